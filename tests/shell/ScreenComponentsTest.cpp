// The parts a base screen holds: the two HUDs, the share entry and the comment entry, each on its
// own (the base screen's own tests drive them through the screen).
#include "shell/CommentEntry.h"
#include "shell/KWCommentOnViewDelegate.h"
#include "shell/LoadingHUD.h"
#include "shell/NoticeHUD.h"
#include "shell/ScreenKit.h"
#include "shell/ShareEntry.h"
#include "shell/ShellServices.h"

#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Keyboard.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A share panel that remembers what it was given.
class RecordingPanel : public SharePanel {
public:
    // Each override only stores its argument or counts the call, so tests can read back exactly
    // what ShareEntry set on the panel.
    void setShareStatus(int status) override { this->status = status; }
    void setShareModel(quint8 mask) override { this->mask = mask; }
    void setShareRow(int perRow) override { this->perRow = perRow; }
    void configureUI() override { ++configured; }
    void setShareTitle(const QString &text) override { title = text; }
    void setShareBrief(const QString &text) override { brief = text; }
    void setShareUrl(const QString &text) override { url = text; }
    void setShareImage(const QImage &picture) override { image = picture; }
    bool isShow() const override { return shown; }
    void showView() override { shown = true; }
    void hideView() override { shown = false; }

    // Starts at -1 so that a later value of 0 shows the entry really set the status.
    int status { -1 };
    quint8 mask { 0 };
    int perRow { 0 };
    int configured { 0 };
    QString title;
    QString brief;
    // The "unset" default lets a test tell a link that was never set apart from one set to an
    // empty string.
    QString url { QStringLiteral("unset") };
    QImage image;
    bool shown { false };
};

// A comment sheet that remembers what it was given and the keyboard notices it heard.
class RecordingSheet : public CommentSheet {
public:
    // Like the panel, the sheet records every setter, and the keyboard handlers only count their
    // calls.
    void setCommentDelegate(KWCommentOnViewDelegate *value) override { delegate = value; }
    void set_cIdStr(const QString &value) override { contentId = value; }
    void set_commentHostUrl(const QString &value) override { hostUrl = value; }
    void set_commentViewTitle(const QString &value) override { title = value; }
    void set_commentType(const QString &value) override { type = value; }
    void set_sqCommentType(const QString &value) override { commentType = value; }
    void set_replyCommentId(const QString &value) override { replyId = value; }
    void keyboardshow() override { ++focused; }
    void ckeyboardWillShow(const platform::Notification &) override { ++shows; }
    void cshowkeyboardWillHide(const platform::Notification &) override { ++hides; }

    KWCommentOnViewDelegate *delegate { nullptr };
    QString contentId;
    // These fields start as "unset" so a test can confirm that empty or nullopt fields of the open
    // request are skipped rather than written.
    QString hostUrl { QStringLiteral("unset") };
    QString title { QStringLiteral("unset") };
    QString type { QStringLiteral("unset") };
    QString commentType { QStringLiteral("unset") };
    QString replyId { QStringLiteral("unset") };
    int focused { 0 };
    int shows { 0 };
    int hides { 0 };
};

// A delegate that does nothing; it exists so a test can compare the sheet's delegate pointer with
// its address or let it be destroyed early.
struct Listener : KWCommentOnViewDelegate {
    void commentOnViewShowMessage(const QVariant &, const QString &) override {}
    void commentOnViewInitData() override {}
    void commentOnViewpushViewController(ui::ViewController *) override {}
};

class ScreenComponentsTest : public ::testing::Test {
protected:
    // The shared services are cleared so no panel or sheet maker survives from an earlier test.
    void SetUp() override
    {
        platform::Scheduler::instance().reset();
        ShellServices::shared().resetForTesting();
        m_window = std::make_unique<ui::Window>(QSizeF(375, 667));
        m_root = new ui::View(QRectF(0, 0, 375, 667));
        m_window->setRootView(m_root);
        // It becomes the key window; the comment sheet test relies on this, because
        // CommentEntry::open is given no view yet its sheet ends up on this window's sheet
        // overlay.
        m_window->makeKey();
    }
    void TearDown() override
    {
        // Runs five seconds first so pending HUD and toast timers fire while the window still
        // exists, then destroys the window and flushes deleteLater requests before clearing the
        // services.
        platform::Scheduler::instance().advance(5);
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellServices::shared().resetForTesting();
        platform::Scheduler::instance().reset();
    }
    std::unique_ptr<ui::Window> m_window;
    ui::View *m_root { nullptr };
};

TEST_F(ScreenComponentsTest, NoticeShowsTwoSecondsAndNothingWithoutText)
{
    ui::ViewController screen;
    m_root->addSubview(screen.view());
    // The notice places its HUD on this screen's view, which is why the screen's view is added to
    // the root first.
    NoticeHUD notice(&screen);
    // An empty title and detail make no HUD at all, so hud() stays null until the first real
    // message.
    notice.show(QString(), QString());
    EXPECT_EQ(notice.hud(), nullptr) << "an empty notice makes nothing";

    notice.showNetworkError();
    ui::HUD *hud = notice.hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->superview(), screen.view());
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->labelText(), QStringLiteral("网络连接错误"));
    EXPECT_EQ(hud->detailsLabelText(), QStringLiteral("请检查网络链接后重试"));
    // With kSeconds as the display time, the HUD still shows at kSeconds - 0.1 and has hidden by
    // kSeconds + 0.4.
    platform::Scheduler::instance().advance(NoticeHUD::kSeconds - 0.1);
    EXPECT_TRUE(hud->isShowing());
    platform::Scheduler::instance().advance(0.5);
    EXPECT_FALSE(hud->isShowing());
    // The next notice reuses the HUD.
    notice.show(QStringLiteral("评论成功"), QString());
    // Hiding does not delete the HUD, so a later message gets the same object back.
    EXPECT_EQ(notice.hud(), hud);
}

TEST_F(ScreenComponentsTest, LoadingHUDStaysAtLeastHalfASecond)
{
    struct Case {
        double shownFor;
        double hiddenAfter;
    };
    // Case {0.2, 0.3}: hide is called at 0.2, the check at 0.2 + 0.25 = 0.45 still sees it
    // showing, and by 0.85 it is gone. Case {1.0, 0.0}: the half second has already passed, so the
    // midway check is skipped and only the final 0.4 is given for the hide to finish.
    const Case cases[] = { { 0.2, 0.3 }, { 1.0, 0.0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shownFor);
        LoadingHUD loading;
        loading.attach(m_root);
        loading.show();
        EXPECT_TRUE(loading.hud()->isShowing());
        platform::Scheduler::instance().advance(c.shownFor);
        loading.hide();
        if (c.hiddenAfter > 0) {
            platform::Scheduler::instance().advance(c.hiddenAfter - 0.05);
            EXPECT_TRUE(loading.hud()->isShowing());
        }
        platform::Scheduler::instance().advance(0.4);
        EXPECT_FALSE(loading.hud()->isShowing());
    }
    // Never attached, so show has nowhere to place a HUD and both calls do nothing.
    LoadingHUD none;
    none.show();
    none.hide();
    EXPECT_EQ(none.hud(), nullptr);
}

TEST_F(ScreenComponentsTest, WindowHUDLivesForItsScreenOrForOneMessage)
{
    auto &scheduler = platform::Scheduler::instance();
    // A screen's HUD sits on the window's HUD layer and is shown and hidden as often as its
    // screen likes.
    QPointer<ui::HUD> kept = screenkit::makeWindowHUD(m_root);
    // A QPointer clears itself when the HUD is deleted, which is how the checks below see whether
    // the HUD still exists.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->superview(), m_window->overlay(QStringLiteral("hud")));
    // Showing and hiding do not delete a screen's HUD; it is still there one second later.
    kept->show(true);
    kept->hide(false);
    scheduler.advance(1);
    ASSERT_TRUE(kept);
    // At the screen's end a message on its way out stays for its time, then goes.
    screenkit::showText(kept, QStringLiteral("已保存"), 1.0);
    EXPECT_EQ(kept->labelText(), QStringLiteral("已保存"));
    screenkit::releaseWindowHUD(kept);
    scheduler.advance(0.5);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->isShowing());
    scheduler.advance(2);
    EXPECT_FALSE(kept);
    // A spinner goes with its screen.
    QPointer<ui::HUD> spinner = screenkit::makeWindowHUD(m_root);
    // A spinner has no set end time, so releasing it deletes it within a second.
    spinner->show(true);
    screenkit::releaseWindowHUD(spinner);
    scheduler.advance(1);
    EXPECT_FALSE(spinner);
    // A one-message HUD goes once hidden.
    QPointer<ui::HUD> once = screenkit::makeWindowHUD(m_root, screenkit::HUDLife::UntilHidden);
    // With UntilHidden, the HUD deletes itself once the one-second message has hidden; two seconds
    // is enough for that.
    screenkit::showText(once, QStringLiteral("举报成功"), 1.0, QStringLiteral("谢谢"));
    EXPECT_EQ(once->detailsLabelText(), QStringLiteral("谢谢"));
    scheduler.advance(2);
    EXPECT_FALSE(once);
}

TEST_F(ScreenComponentsTest, ToastReplacesTheOneShowingAndGoesAfterTwoSeconds)
{
    auto &scheduler = platform::Scheduler::instance();
    // The first toast starts at 0 and the second at 1, and the second replaces the first, so the
    // first is either deleted or hidden.
    QPointer<ui::HUD> first = screenkit::showToast(m_root, QStringLiteral("已拉黑"));
    scheduler.advance(1);
    QPointer<ui::HUD> second = screenkit::showToast(m_root, QStringLiteral("网络异常"));
    ASSERT_TRUE(second);
    EXPECT_FALSE(first && first->isShowing());
    EXPECT_TRUE(second->isShowing());
    EXPECT_EQ(second->detailsLabelText(), QStringLiteral("网络异常"));
    // The second toast's two seconds run from its own start at 1, so it is still showing at 2.5
    // and gone by 3.5.
    scheduler.advance(1.5);
    EXPECT_TRUE(second && second->isShowing()) << "two seconds from its own start";
    scheduler.advance(1);
    EXPECT_FALSE(second);
    // With no view to show on, showToast returns nullptr instead of making a HUD.
    EXPECT_EQ(screenkit::showToast(nullptr, QStringLiteral("无处")), nullptr);
}

TEST_F(ScreenComponentsTest, ShareEntryOwnsItsLastPanel)
{
    QObject owner;
    QList<QObject *> delegates;
    // The maker records the delegate it is given; the check below shows that ShareEntry passes its
    // owner as that delegate.
    ShellServices::shared().makeSharePanel = [&delegates](QObject *delegate, ui::NavigationController *) {
        delegates << delegate;
        return new RecordingPanel;
    };
    auto entry = std::make_unique<ShareEntry>(&owner);
    auto *first = static_cast<RecordingPanel *>(entry->show(QStringLiteral("标题"), QStringLiteral("摘要"), QString(), QVariant()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(delegates, QList<QObject *> { &owner });
    // The panel's mask is ShareEntry::platformMask(), and the mask always contains Mail and Sms.
    EXPECT_EQ(first->mask, ShareEntry::platformMask());
    EXPECT_EQ(first->mask & (SharePanel::Mail | SharePanel::Sms), SharePanel::Mail | SharePanel::Sms);
    EXPECT_EQ(first->status, 0);
    EXPECT_EQ(first->perRow, 4);
    EXPECT_EQ(first->url, QStringLiteral("unset")) << "an empty link is not set";
    EXPECT_TRUE(first->shown);

    // Taken before the second show, so the deletion of the first panel can be seen.
    QPointer<SharePanel> dropped(first);
    QImage picture(4, 4, QImage::Format_ARGB32);
    auto *second = static_cast<RecordingPanel *>(entry->show(QStringLiteral("t"), QString(), QStringLiteral("h"), QVariant::fromValue(picture)));
    // Showing again deletes the panel the entry held before, so only one panel belongs to the
    // entry at a time.
    EXPECT_TRUE(dropped.isNull()) << "the earlier panel goes";
    EXPECT_EQ(second->url, QStringLiteral("h"));
    EXPECT_EQ(second->image.size(), QSize(4, 4));
    // hide only hides the panel; the entry still holds it.
    entry->hide();
    EXPECT_FALSE(second->shown);
    EXPECT_EQ(entry->panel(), second);

    QPointer<SharePanel> last(second);
    // Destroying the entry deletes the panel it holds last.
    entry.reset();
    EXPECT_TRUE(last.isNull()) << "the entry's end deletes its panel";
}

TEST_F(ScreenComponentsTest, ShareEntryWithoutAPanelMakerShowsNothing)
{
    QObject owner;
    ShareEntry entry(&owner);
    // SetUp cleared the services, so there is no panel maker; show returns nullptr and the entry
    // keeps no panel.
    EXPECT_EQ(entry.show(QStringLiteral("t"), QString(), QString(), QVariant()), nullptr);
    EXPECT_EQ(entry.panel(), nullptr);
}

TEST_F(ScreenComponentsTest, CommentSheetOpensOverTheWindowAndHearsTheKeyboardOnlyWhileFollowing)
{
    ShellServices::shared().makeCommentSheet = [] { return new RecordingSheet; };
    Listener listener;
    CommentEntry entry(&listener);
    // The fields are, in order: content id, host URL, title, type, comment type and reply id. Here
    // only the content id is given; the empty strings and nullopts are not passed to the sheet.
    auto *sheet = static_cast<RecordingSheet *>(entry.open({ QStringLiteral("c-9"), QString(), QString(), std::nullopt,
                                                              std::nullopt, std::nullopt }));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->superview(), m_window->overlay(QStringLiteral("sheet")));
    EXPECT_EQ(sheet->delegate, &listener);
    EXPECT_EQ(sheet->contentId, QStringLiteral("c-9"));
    EXPECT_EQ(sheet->hostUrl, QStringLiteral("unset")) << "a null address is not set";
    EXPECT_EQ(sheet->type, QStringLiteral("unset"));
    // open calls keyboardshow once, which the sheet counts.
    EXPECT_EQ(sheet->focused, 1);

    auto &center = platform::NotificationCenter::defaultCenter();
    // Before startFollowingKeyboard the entry forwards no keyboard notifications, so the sheet
    // hears nothing.
    center.post(ui::Keyboard::WillShowNotification);
    EXPECT_EQ(sheet->shows, 0) << "not following yet";
    entry.startFollowingKeyboard();
    center.post(ui::Keyboard::WillShowNotification);
    center.post(ui::Keyboard::WillHideNotification);
    EXPECT_EQ(sheet->shows, 1);
    EXPECT_EQ(sheet->hides, 1);
    // After stopFollowingKeyboard, later keyboard notifications are no longer forwarded.
    entry.stopFollowingKeyboard();
    center.post(ui::Keyboard::WillShowNotification);
    EXPECT_EQ(sheet->shows, 1);

    // A community reply: every field, and the earlier sheet is no longer the entry's.
    auto *reply = static_cast<RecordingSheet *>(entry.open({ QStringLiteral("p-1"), QStringLiteral("http://h/comment/create"),
                                                              QStringLiteral("评论"), QStringLiteral("seekHelp2"),
                                                              QStringLiteral("vice"), QStringLiteral("c-3") }));
    EXPECT_EQ(entry.sheet(), reply);
    EXPECT_EQ(reply->hostUrl, QStringLiteral("http://h/comment/create"));
    EXPECT_EQ(reply->title, QStringLiteral("评论"));
    EXPECT_EQ(reply->type, QStringLiteral("seekHelp2"));
    EXPECT_EQ(reply->commentType, QStringLiteral("vice"));
    EXPECT_EQ(reply->replyId, QStringLiteral("c-3"));
    // Both sheets are deleted here, before TearDown destroys the window they sit on.
    delete sheet;
    delete reply;
}

TEST_F(ScreenComponentsTest, CommentEntryForgetsAScreenThatHasGone)
{
    ShellServices::shared().makeCommentSheet = [] { return new RecordingSheet; };
    auto listener = std::make_unique<Listener>();
    CommentEntry entry(listener.get());
    // The listener is destroyed before open, so the sheet made next has to get a null delegate
    // instead of a pointer to the gone object.
    listener.reset();
    auto *sheet = static_cast<RecordingSheet *>(entry.open({ QStringLiteral("c-1"), QString(), QString(), std::nullopt,
                                                              std::nullopt, std::nullopt }));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->delegate, nullptr) << "a sheet opened after its screen went hears nobody";
    delete sheet;
}

} // namespace
