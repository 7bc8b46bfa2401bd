#pragma once

#include "shell/CommentSheet.h"

#include <QtCore/QPointer>

namespace ui {
class TextView;
}

// The comment input sheet: covers the screen with a tap-to-dismiss overlay and an input bar
// that rides on the keyboard. Posting the comment comes with the comment screens.
class KWCommentOnView : public CommentSheet {
    Q_OBJECT
public:
    static constexpr double kBarHeight = 50;
    static constexpr double kMoveSeconds = 0.3;

    KWCommentOnView();

    QString className() const override { return QStringLiteral("KWCommentOnView"); }

    void setCommentDelegate(KWCommentOnViewDelegate *delegate) override { m_delegate = delegate; }
    KWCommentOnViewDelegate *commentDelegate() const { return m_delegate; }
    void set_cIdStr(const QString &contentId) override { m_cIdStr = contentId; }
    void set_commentHostUrl(const QString &url) override { m_commentHostUrl = url; }
    void set_commentViewTitle(const QString &title) override { m_commentViewTitle = title; }
    void set_commentType(const QString &type) override { m_commentType = type; }
    void set_sqCommentType(const QString &type) override { m_sqCommentType = type; }
    void set_replyCommentId(const QString &commentId) override { m_replyCommentId = commentId; }
    QString cIdStr() const { return m_cIdStr; }
    QString commentHostUrl() const { return m_commentHostUrl; }
    QString commentViewTitle() const { return m_commentViewTitle; }
    QString commentType() const { return m_commentType; }
    QString sqCommentType() const { return m_sqCommentType; }
    QString replyCommentId() const { return m_replyCommentId; }

    void keyboardshow() override;
    void ckeyboardWillShow(const platform::Notification &notification) override;
    void cshowkeyboardWillHide(const platform::Notification &notification) override;

    ui::View *overlayView() const { return m_overlay.data(); }
    ui::View *inputBar() const { return m_bar.data(); }

private:
    KWCommentOnViewDelegate *m_delegate { nullptr };
    QString m_cIdStr;
    QString m_commentHostUrl;
    QString m_commentViewTitle;
    QString m_commentType;
    QString m_sqCommentType;
    QString m_replyCommentId;
    QPointer<ui::View> m_overlay;
    QPointer<ui::View> m_bar;
    QPointer<ui::TextView> m_textView;
};
