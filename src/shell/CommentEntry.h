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

    // `delegate` hears the sheet (the screen); the entry forgets it when it goes.
    explicit CommentEntry(KWCommentOnViewDelegate *delegate) : m_delegate(delegate) {}

    // Pushes the comment list ("KWCommentOnViewController") of a content from `from`, with the
    // module id as its idString.
    static void pushList(const QString &contentId, const QString &moduleId, ui::ViewController *from);

    // Opens a new sheet in the window's "sheet" overlay and focuses it; the earlier sheet is
    // dropped. nullptr when no sheet can be made.
    CommentSheet *open(const Sheet &sheet);
    CommentSheet *sheet() const { return m_sheet.data(); }

    // Keyboard notices reach the open sheet between start and stop (the screen's appearance).
    void startFollowingKeyboard();
    void stopFollowingKeyboard();
    void keyboardWillShow(const platform::Notification &notification);
    void keyboardWillHide(const platform::Notification &notification);

private:
    platform::WeakSlot<KWCommentOnViewDelegate> m_delegate;
    QPointer<CommentSheet> m_sheet;
    platform::ObserverToken m_showObserver;
    platform::ObserverToken m_hideObserver;
};
