#pragma once

#include "platform/runtime/NotificationCenter.h"
#include "platform/views/View.h"

#include <QtCore/QString>

class KWCommentOnViewDelegate;

// The comment input sheet as the base screens drive it. The content library provides the
// sheet (KWCommentOnView) through ShellServices::makeCommentSheet.
class CommentSheet : public ui::View {
    Q_OBJECT
public:
    using ui::View::View;

    // Not owned.
    virtual void setCommentDelegate(KWCommentOnViewDelegate *delegate) = 0;
    virtual void set_cIdStr(const QString &contentId) = 0;
    virtual void set_commentHostUrl(const QString &url) = 0;
    virtual void set_commentViewTitle(const QString &title) = 0;
    virtual void set_commentType(const QString &type) = 0;
    virtual void set_sqCommentType(const QString &type) = 0;
    virtual void set_replyCommentId(const QString &commentId) = 0;
    // Focuses the text view, which raises the keyboard.
    virtual void keyboardshow() = 0;
    virtual void ckeyboardWillShow(const platform::Notification &notification) = 0;
    virtual void cshowkeyboardWillHide(const platform::Notification &notification) = 0;
};
