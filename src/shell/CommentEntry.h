#pragma once

#include "shell/CommentSheet.h"
#include "shell/KWCommentOnViewDelegate.h"

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/WeakSlot.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace ui {
class ViewController;
}

// A screen's comment entry points: the comment list pushed for a content, and the comment input
// sheet (made through ShellServices) over the whole window, which the keyboard's notices drive
// while the screen is on screen. The entry keeps the last sheet it opened (the sheet hides and
// ends itself).
class CommentEntry {
public:
    // What the sheet is opened for; a null text leaves the sheet's own value.
    struct Sheet {
        QString contentId;
        QString commentHostUrl;
        QString commentTitle;
        // The comment kind and, for a community comment, its type and the comment replied to;
        // unset when the sheet is opened without them.
        std::optional<QString> type;
        std::optional<QString> commentType;
        std::optional<QString> replyCommentId;
    };

    // `delegate` hears the sheet (the screen); the entry forgets it when it goes. `screen` is
    // the screen the comment list is pushed from.
    explicit CommentEntry(KWCommentOnViewDelegate *delegate, ui::ViewController *screen = nullptr)
        : m_delegate(delegate), m_screen(screen)
    {
    }

    // Pushes the comment list ("KWCommentOnViewController") of a content from the screen, with
    // the module id as its idString.
    void pushList(const QString &contentId, const QString &moduleId) const;

    // Opens a new sheet in the window's "sheet" overlay and focuses it; the earlier sheet is
    // dropped. nullptr when no sheet can be made.
    CommentSheet *open(const Sheet &sheet);
    // A sheet for a content's comment, without a kind.
    CommentSheet *open(const QString &contentId, const QString &commentHostUrl, const QString &commentTitle)
    {
        return open({ contentId, commentHostUrl, commentTitle, std::nullopt, std::nullopt, std::nullopt });
    }
    // A sheet replying to `replyCommentId` (empty: to the content) with the comment's kinds.
    CommentSheet *open(const QString &contentId, const QString &replyCommentId, const QString &commentHostUrl,
                       const QString &commentTitle, const QString &type, const QString &commentType)
    {
        return open({ contentId, commentHostUrl, commentTitle, type, commentType, replyCommentId });
    }
    CommentSheet *sheet() const { return m_sheet.data(); }

    // Keyboard notices reach the open sheet between start and stop (the screen's appearance).
    void startFollowingKeyboard();
    void stopFollowingKeyboard();
    void keyboardWillShow(const platform::Notification &notification);
    void keyboardWillHide(const platform::Notification &notification);

private:
    platform::WeakSlot<KWCommentOnViewDelegate> m_delegate;
    ui::ViewController *m_screen;
    QPointer<CommentSheet> m_sheet;
    platform::ObserverToken m_showObserver;
    platform::ObserverToken m_hideObserver;
};
