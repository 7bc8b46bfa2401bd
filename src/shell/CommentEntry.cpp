/*
 * Carries out a screen's comment entry points. pushList builds the registered comment list screen
 * and hands it the content and module ids. open makes a fresh sheet through ShellServices, fills
 * it from a Sheet and lays it over the window. The keyboard observers forward show and hide
 * notices to whichever sheet is still alive. m_sheet is a QPointer, so once a sheet ends itself
 * every forwarder finds it null and does nothing.
 */
#include "shell/CommentEntry.h"

#include "shell/AppDelegate.h"
#include "shell/CommentListScreen.h"
#include "shell/Navigator.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellServices.h"

#include "platform/navigation/Window.h"
#include "platform/text/Keyboard.h"

void CommentEntry::pushList(const QString &contentId, const QString &moduleId) const
{
    // Without a screen to push from there is nowhere to show the list, so no list is even made.
    if (!m_screen)
        return;
    ui::ViewController *list = ScreenRegistry::shared().create(QStringLiteral("KWCommentOnViewController"));
    if (!list)
        return;
    // The registry hands back a plain view controller, and each setter applies only when the made
    // screen has that interface; a screen with neither interface is still shown, just without ids.
    if (auto *comments = dynamic_cast<CommentListScreen *>(list))
        comments->set_idStr(contentId);
    if (auto *screen = qobject_cast<QBCommonViewController *>(list))
        screen->setIdString(moduleId);
    Navigator::show(list, m_screen);
}

CommentSheet *CommentEntry::open(const Sheet &sheet)
{
    // Cleared first so that a failed make leaves sheet() null rather than pointing at the earlier
    // sheet.
    m_sheet.clear();
    const auto &make = ShellServices::shared().makeCommentSheet;
    CommentSheet *made = make ? make() : nullptr;
    if (!made)
        return nullptr;
    m_sheet = made;
    made->setCommentDelegate(m_delegate);
    made->set_cIdStr(sheet.contentId);
    // Unset optionals leave the sheet's own values; for example, the three-argument open passes no
    // kinds, so only the id, host and title reach the sheet.
    if (sheet.type)
        made->set_commentType(*sheet.type);
    if (sheet.commentType)
        made->set_sqCommentType(*sheet.commentType);
    if (sheet.replyCommentId)
        made->set_replyCommentId(*sheet.replyCommentId);
    if (!sheet.commentHostUrl.isNull())
        made->set_commentHostUrl(sheet.commentHostUrl);
    if (!sheet.commentTitle.isNull())
        made->set_commentViewTitle(sheet.commentTitle);
    AppDelegate *app = AppDelegate::shared();
    // Falls back to the key window when there is no delegate or it has no window; with neither,
    // the sheet is still returned, unattached.
    ui::Window *window = app && app->window() ? app->window() : ui::Window::keyWindow();
    if (window)
        window->overlay(QStringLiteral("sheet"))->addSubview(made);
    made->keyboardshow();
    return made;
}

void CommentEntry::startFollowingKeyboard()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // The lambdas capture this, and the tokens are what keep the observations alive;
    // stopFollowingKeyboard resets both tokens to end them.
    m_showObserver = center.addObserver(ui::Keyboard::WillShowNotification,
                                        [this](const platform::Notification &n) { keyboardWillShow(n); });
    m_hideObserver = center.addObserver(ui::Keyboard::WillHideNotification,
                                        [this](const platform::Notification &n) { keyboardWillHide(n); });
}

void CommentEntry::stopFollowingKeyboard()
{
    m_showObserver.reset();
    m_hideObserver.reset();
}

void CommentEntry::keyboardWillShow(const platform::Notification &notification)
{
    if (m_sheet)
        m_sheet->ckeyboardWillShow(notification);
}

void CommentEntry::keyboardWillHide(const platform::Notification &notification)
{
    if (m_sheet)
        m_sheet->cshowkeyboardWillHide(notification);
}
