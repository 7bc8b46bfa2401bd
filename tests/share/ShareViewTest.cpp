/*
 * Checks the sharing panel's own behaviour on a 320 × 568 screen: which buttons a mask gives and
 * where they sit, how showing and hiding animate and whom they tell, how a platform's answer
 * reaches the notice, how the device turns the panel, and who owns a screen's panel. The fixture's
 * makePanel replaces the previous panel and only builds it; tests call showView and advance time
 * themselves. buttons() and tapPlatform read the ShareButtonView children of the sub panel in
 * their order, and noticeText reads the panel's HUD. AnsweringDelegate records each disappear
 * message it receives, noting whether a window came with it.
 */
#include "share/ShareButton.h"
#include "share/ShareButtonView.h"
#include "share/ShareRegistration.h"
#include "share/ShareView.h"

#include "shell/IncomingURLDispatcher.h"
#include "shell/KWNavigationController.h"
#include "shell/StandInScreen.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/AlertView.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/vendor/WeChatApi.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QtMath>

#include <gtest/gtest.h>

namespace {

// A screen that answers the panel's optional messages.
struct AnsweringDelegate : QObject, didShareTouchedDelegate {
    // One entry per call, disappear(window) or disappear(null), in arrival order.
    QStringList received;
    // Returning true is what makes the panel send the message; a delegate without this interface
    // gets nothing.
    bool answersShareViewWDidDisAppaer() const override { return true; }
    void shareViewWDidDisAppaer(ui::Window *window) override
    {
        received << (window ? QStringLiteral("disappear(window)") : QStringLiteral("disappear(null)"));
    }
};

class ShareViewTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        registerShareServices();
        // The layout numbers below hold for this 320 × 568 screen.
        platform::Device::current().setScreenSize(QSizeF(320, 568));
        m_screen = show(new StandInScreen(QStringLiteral("列表")));
    }
    void TearDown() override
    {
        delete m_panel.data();
        closeWindow();
        ScreenTest::TearDown();
    }

    ShareView *makePanel(quint8 mask, QObject *delegate = nullptr)
    {
        delete m_panel.data();
        // The delegate may be null or any QObject; status 0 is the mode that does not turn with
        // the device.
        m_panel = new ShareView(delegate, navigation());
        m_panel->setShareStatus(0);
        m_panel->setShareModel(mask);
        m_panel->setShareRow(4);
        m_panel->configureUI();
        return m_panel;
    }

    QList<ShareButtonView *> buttons() const
    {
        QList<ShareButtonView *> list;
        // Only ShareButtonView children count, in the sub panel's subview order.
        for (ui::View *view : m_panel->shareSubBgView()->subviews()) {
            if (auto *button = qobject_cast<ShareButtonView *>(view))
                list << button;
        }
        return list;
    }

    // Taps the platform's rounded button, as a person does.
    bool tapPlatform(const QString &title)
    {
        for (ShareButtonView *button : buttons()) {
            if (button->shareName()->text() == title)
                return tap(button->shareButton());
        }
        return false;
    }

    QString noticeText() const
    {
        // Needs a panel; empty when its HUD is missing or not showing.
        ui::HUD *hud = m_panel->shareProgress();
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }

    StandInScreen *m_screen { nullptr };
    QPointer<ShareView> m_panel;
};

TEST_F(ShareViewTest, MaskGivesButtonsInBitOrderAndTheSubPanelHeight)
{
    struct Case {
        quint8 mask;
        QStringList titles;
        float height;
    };
    // Each mask bit, lowest first, stands for one button in the listed order: 0xC0 keeps bits 6
    // and 7, mail and text, and 0xFD clears bit 1, 腾讯微博. The heights fit 30 + 109 × rows + 44: one
    // row gives 183, two rows give 292 for seven or eight buttons.
    const QList<Case> cases {
        { 0xC0, { QStringLiteral("邮件分享"), QStringLiteral("短信分享") }, 183 },
        { 0xFD,
          { QStringLiteral("新浪微博"), QStringLiteral("微信好友"), QStringLiteral("微信朋友圈"), QStringLiteral("QQ空间"),
            QStringLiteral("QQ分享"), QStringLiteral("邮件分享"), QStringLiteral("短信分享") },
          292 },
        { 0xFF,
          { QStringLiteral("新浪微博"), QStringLiteral("腾讯微博"), QStringLiteral("微信好友"), QStringLiteral("微信朋友圈"),
            QStringLiteral("QQ空间"), QStringLiteral("QQ分享"), QStringLiteral("邮件分享"), QStringLiteral("短信分享") },
          292 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        makePanel(c.mask);
        QStringList shown;
        for (ShareButtonView *button : buttons())
            shown << button->shareName()->text();
        EXPECT_EQ(shown, c.titles);
        // shareArray holds the same titles in the same order.
        EXPECT_EQ(m_panel->shareArray(), c.titles);
        EXPECT_FLOAT_EQ(m_panel->calculateHeightSize(), c.height);
        EXPECT_DOUBLE_EQ(m_panel->shareSubBgView()->frame().height(), c.height);
    }
}

TEST_F(ShareViewTest, SevenButtonsSitFourThenThreeWithTheCancelBarAt246)
{
    makePanel(0xFD);
    const QList<ShareButtonView *> list = buttons();
    ASSERT_EQ(list.size(), 7);
    // With 60-wide buttons and a 24 margin each side, columns step by (320 − 48 − 60) / 3 ≈ 70.67,
    // giving 24, 94.67, 165.33 and 236.
    const double xs[] = { 24, 94.6667, 165.3333, 236 };
    for (int i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        const QRectF frame = list[i]->frame();
        EXPECT_NEAR(frame.x(), xs[i % 4], 0.001);
        // Rows are 109 high starting at 30, so the second row begins at 139.
        EXPECT_DOUBLE_EQ(frame.y(), 109.0 * (i / 4) + 30);
        EXPECT_EQ(frame.size(), QSizeF(60, 109));
    }
    ASSERT_TRUE(m_panel->cancelButton());
    // The cancel bar sits at 30 + 2 × 109 − 2 = 246 and is 46 high, ending at the sub panel's
    // height of 292.
    EXPECT_EQ(m_panel->cancelButton()->frame(), QRectF(0, 246, 320, 46));
    EXPECT_EQ(m_panel->cancelButton()->title(), QStringLiteral("取消"));
    // The icons as the package draws them.
    EXPECT_EQ(ShareButtonView::imageNameForTitle(QStringLiteral("微信好友")), QStringLiteral("weiXinTimeline"));
    EXPECT_EQ(ShareButtonView::imageNameForTitle(QStringLiteral("邮件分享")), QStringLiteral("message"));
    // A button's content is its platform title.
    EXPECT_EQ(list[0]->shareButton()->content(), QStringLiteral("新浪微博"));
}

TEST_F(ShareViewTest, ARowOfFewerThanTwoCountsAsFour)
{
    makePanel(0xC0);
    // Row 1 is below two, so configureUI uses 4 and the second button keeps the four-column x.
    m_panel->setShareRow(1);
    m_panel->configureUI();
    EXPECT_EQ(m_panel->shareRow(), 4);
    EXPECT_NEAR(buttons().at(1)->frame().x(), 94.6667, 0.001);
}

TEST_F(ShareViewTest, ARebuildDropsEveryOldButtonAndMarksThePanelHidden)
{
    makePanel(0xFF);
    m_panel->showView();
    advance(0.5);
    ASSERT_TRUE(m_panel->isShow());
    // Rebuilding a shown panel marks it hidden and replaces its eight buttons by two.
    m_panel->setShareModel(0xC0);
    m_panel->configureUI();
    advance(0.1);
    EXPECT_FALSE(m_panel->isShow());
    EXPECT_EQ(buttons().size(), 2);
    EXPECT_EQ(findViews([](ui::View *v) { return qobject_cast<ShareButtonView *>(v) != nullptr; }).size(), 0)
        << "the rebuilt panel is transparent until shown";
}

TEST_F(ShareViewTest, ShowRaisesTheSubPanelAndTheBackdropTapHidesIt)
{
    AnsweringDelegate answering;
    makePanel(0xC0, &answering);
    m_panel->showView();
    advance(0.4);
    EXPECT_TRUE(findText(QStringLiteral("邮件分享")));
    // Shown, the sub panel rises to 568 − 183 = 385, its bottom on the screen's, over a backdrop
    // at alpha 0.5.
    EXPECT_DOUBLE_EQ(m_panel->shareSubBgView()->frame().y(), 568 - 183);
    EXPECT_DOUBLE_EQ(m_panel->shareBgView()->alpha(), 0.5);
    // A backdrop tap tells the answering delegate, with a window, and marks the panel hidden at
    // once.
    ASSERT_TRUE(tap(m_panel->shareBgView()));
    EXPECT_EQ(answering.received, QStringList { QStringLiteral("disappear(window)") });
    EXPECT_FALSE(m_panel->isShow());
    advance(0.3);
    EXPECT_TRUE(m_panel->superview()) << "the panel leaves the window only when the hide animation ends";
    advance(0.1);
    EXPECT_FALSE(m_panel->superview());
    EXPECT_TRUE(m_panel) << "the screen's panel lives on hidden";
}

TEST_F(ShareViewTest, OnlyADelegateThatAnswersIsToldOfTheBackdropTap)
{
    // A plain QObject lacks the delegate interface, so the backdrop tap only hides the panel.
    QObject silent;
    makePanel(0xC0, &silent);
    m_panel->showView();
    advance(0.4);
    ASSERT_TRUE(tap(m_panel->shareBgView()));
    advance(0.4);
    EXPECT_FALSE(m_panel->superview());

    AnsweringDelegate answering;
    makePanel(0xC0, &answering);
    m_panel->showView();
    advance(0.4);
    // The cancel bar hides the panel as well but never sends the message.
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    advance(0.4);
    EXPECT_TRUE(answering.received.isEmpty()) << "the cancel bar never sends it";
    EXPECT_FALSE(m_panel->superview());
}

TEST_F(ShareViewTest, HidingTwiceIsSafeAndLeavesThePanelOutOfTheWindow)
{
    makePanel(0xC0);
    m_panel->showView();
    advance(0.4);
    // The second hideView runs during the first's animation and the third after it; the panel ends
    // out of the window and marked hidden.
    m_panel->hideView();
    advance(0.1);
    m_panel->hideView();
    advance(0.4);
    EXPECT_FALSE(m_panel->superview());
    m_panel->hideView();
    advance(0.4);
    EXPECT_FALSE(m_panel->superview());
    EXPECT_FALSE(m_panel->isShow());
}

TEST_F(ShareViewTest, ThePlatformAnswerShowsOnceOnThePanelThatShared)
{
    // WXApi gets an app id before the 微信好友 share is made.
    platform::vendor::WXApi::shared().registerApp(QStringLiteral("wxsample"));
    ShareView *other = new ShareView(nullptr, navigation());
    QPointer<ShareView> otherGuard(other);
    makePanel(0xFD);
    m_panel->setShareTitle(QStringLiteral("标题"));
    m_panel->setShareBrief(QStringLiteral("简介"));
    m_panel->showView();
    advance(0.4);

    // Posts the dispatcher's WeChat notification with the answer text under the key value.
    auto post = [](const QString &value) {
        platform::NotificationCenter::defaultCenter().post(IncomingURLDispatcher::kShowWeiXinNotification, nullptr,
                                                           { { QStringLiteral("value"), value } });
    };
    // No share waits yet, so the answer is not shown.
    post(QStringLiteral("微信分享成功"));
    EXPECT_EQ(noticeText(), QString()) << "no share waits: a WeChat sign-in's answer shows nothing";

    ASSERT_TRUE(tapPlatform(QStringLiteral("微信好友")));
    ASSERT_TRUE(platform::vendor::WXApi::shared().pendingRequest());
    // An empty value shows nothing and leaves the share waiting, as the next post still shows.
    post(QString());
    EXPECT_EQ(noticeText(), QString());
    post(QStringLiteral("微信分享成功"));
    EXPECT_EQ(noticeText(), QStringLiteral("微信分享成功"));
    // Only the panel that shared shows it.
    EXPECT_FALSE(other->shareProgress() && other->shareProgress()->isShowing());
    advance(2.5);
    // Once shown, the same answer again shows nothing.
    post(QStringLiteral("微信分享成功"));
    EXPECT_EQ(noticeText(), QString()) << "shown once";
    delete otherGuard.data();
}

TEST_F(ShareViewTest, InFullScreenModeTheDeviceTurnsThePanelTowardsLandscapeOnly)
{
    struct Case {
        int from;
        int to;
        double angle;
    };
    // Each pair maps device orientations, given as ints, to the turn in radians: 2→3 gives −3π/2,
    // 2→4 gives 3π/2, and the rest ±π/2.
    const QList<Case> cases { { 1, 4, -M_PI_2 }, { 1, 3, M_PI_2 }, { 5, 4, -M_PI_2 }, { 2, 3, -3 * M_PI_2 },
                              { 2, 4, 3 * M_PI_2 }, { 3, 4, -M_PI_2 }, { 4, 3, M_PI_2 } };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ShareView::rotationAngle(c.from, c.to), c.angle) << c.from << "->" << c.to;

    makePanel(0xC0);
    platform::Device::current().setOrientation(platform::Device::Orientation::LandscapeRight);
    advance(1);
    // Status 0 ignores the device's orientation.
    EXPECT_EQ(m_panel->transform(), QTransform()) << "mode 0 does not turn";
    platform::Device::current().setOrientation(platform::Device::Orientation::Portrait);
    // Status 1 with configureUI lays the panel out on the swapped screen, 568 × 320.
    m_panel->setShareStatus(1);
    m_panel->configureUI();
    EXPECT_EQ(m_panel->frame().size(), QSizeF(568, 320));
    // FaceUp is not a landscape orientation and leaves the transform alone; LandscapeRight then
    // turns it by −π/2.
    platform::Device::current().setOrientation(platform::Device::Orientation::FaceUp);
    advance(1);
    EXPECT_EQ(m_panel->transform(), QTransform());
    platform::Device::current().setOrientation(platform::Device::Orientation::LandscapeRight);
    advance(1);
    EXPECT_EQ(m_panel->transform(), QTransform().rotateRadians(-M_PI_2));
}

TEST_F(ShareViewTest, TheBaseScreenOwnsItsLastPanelUntilItMakesTheNext)
{
    // sharing().show makes the screen's panel and shows it; the QPointer tracks whether it still
    // exists.
    m_screen->sharing().show(QStringLiteral("标题"), QStringLiteral("简介"), QString(), QVariant());
    QPointer<SharePanel> first = m_screen->sharing().panel();
    ASSERT_TRUE(first);
    advance(0.4);
    EXPECT_TRUE(first->isShow());
    first->hideView();
    advance(0.4);
    EXPECT_TRUE(first) << "hidden, it lives on";
    // The next show deletes the first panel and makes a new one.
    m_screen->sharing().show(QStringLiteral("标题"), QStringLiteral("简介"), QString(), QVariant());
    EXPECT_FALSE(first);
    EXPECT_TRUE(m_screen->sharing().panel());
}

} // namespace
