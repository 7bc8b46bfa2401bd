/*
 * Tests alerts, action sheets and the HUD against a key Window whose root is an empty View. The
 * fixture makes the window key so that show and present have somewhere to attach, and the one test
 * without the fixture checks what happens when no key window exists. The static tapButton helpers
 * press a button by title or index, and the callback receives that button's index. The shared
 * Scheduler is advanced by hand to let animations and delays finish before the test checks what is
 * left in the view tree.
 */
#include "platform/controls/Label.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/overlays/AlertView.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>

#include <memory>

#include "platform/controls/Button.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct DialogFixture : ::testing::Test {
    DialogFixture()
    {
        window = std::make_unique<Window>(QSizeF(375, 667));
        // The fixture never deletes root, so once setRootView hands it over, the window's tree is
        // what holds it.
        root = new View();
        window->setRootView(root);
        // show and present need a key window, as the test without a window below shows.
        window->makeKey();
    }
    std::unique_ptr<Window> window;
    View *root { nullptr };
    platform::Scheduler &scheduler { platform::Scheduler::instance() };
};

using Dialog = DialogFixture;

} // namespace

TEST_F(Dialog, AlertCallsBackWithTheTappedButtonIndex)
{
    QList<int> indexes;
    // Cancel takes index 0, so the one other button, 确定, is index 1, and that is what the callback
    // receives.
    auto *alert = new AlertView(QStringLiteral("提示"), QStringLiteral("确定要退出登录吗？"), QStringLiteral("取消"),
                                { QStringLiteral("确定") }, [&](int index) { indexes << index; });
    ASSERT_TRUE(alert->show());
    EXPECT_EQ(AlertView::visibleAlerts(), QList<AlertView *> { alert });
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_TRUE(AlertView::tapButton(QStringLiteral("确定")));
    EXPECT_EQ(indexes, QList<int> { 1 });
    // The alert leaves visibleAlerts as soon as it is tapped. Its view stays in the window's
    // "alert" overlay until the scheduler moves on one second.
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    scheduler.advance(1);
    EXPECT_TRUE(window->overlay(QStringLiteral("alert"))->subviews().isEmpty());
}

TEST_F(Dialog, PresentShowsTheAlertConfiguredAndCallsBack)
{
    QList<int> indexes;
    // The configure callback switches the style to plain text input, so textFieldAtIndex(0) exists
    // once the alert is shown.
    AlertView *alert = AlertView::present(QStringLiteral("修改备注"), QString(), QStringLiteral("取消"),
                                          { QStringLiteral("修改") }, [&](int index) { indexes << index; },
                                          [](AlertView &made) { made.setAlertViewStyle(AlertView::Style::PlainTextInput); });
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(AlertView::visibleAlerts(), QList<AlertView *> { alert });
    EXPECT_NE(alert->textFieldAtIndex(0), nullptr);
    EXPECT_TRUE(AlertView::tapButton(QStringLiteral("修改")));
    EXPECT_EQ(indexes, QList<int> { 1 });
}

// Without a window nothing can show: present gives nothing back and the alert is gone, callback
// and all (the callback's captures are released, so nothing it holds leaks).
TEST(AlertPresent, WithoutAWindowTheAlertIsDeletedNotLeaked)
{
    // With the scheduler reset and no key window, present still runs the configure callback, but
    // it returns null and destroys the alert along with its callback. The lambda's copy of held is
    // therefore the last owner to go, and the weak_ptr expires.
    platform::Scheduler::instance().reset();
    ASSERT_EQ(Window::keyWindow(), nullptr);
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    bool configured = false;
    AlertView *alert = AlertView::present(QStringLiteral("推送消息"), QStringLiteral("内容"), QStringLiteral("我知道了"),
                                          { QStringLiteral("去看看") }, [held](int) { ++*held; },
                                          [&configured](AlertView &) { configured = true; });
    held.reset();
    EXPECT_EQ(alert, nullptr);
    EXPECT_TRUE(configured);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());

    // The unique_ptr overload behaves the same way: the alert passed in is deleted, which the
    // QPointer sees as null, and an empty pointer also returns null.
    auto made = std::make_unique<AlertView>(QStringLiteral("t"), QString(), QStringLiteral("OK"));
    QPointer<AlertView> tracked(made.get());
    EXPECT_EQ(AlertView::present(std::move(made)), nullptr);
    EXPECT_TRUE(tracked.isNull());
    EXPECT_EQ(AlertView::present(std::unique_ptr<AlertView>()), nullptr);
}

TEST_F(Dialog, AlertShowsItsTextsInTheTree)
{
    auto *alert = new AlertView(QStringLiteral("标题"), QStringLiteral("内容"), QStringLiteral("好"));
    alert->show();
    // dumpTree gives the window's tree as JSON, and the title and message must appear in it as
    // text. tapButton(0) then taps cancel.
    const QByteArray dump = QJsonDocument(window->dumpTree()).toJson();
    EXPECT_TRUE(dump.contains("标题"));
    EXPECT_TRUE(dump.contains("内容"));
    EXPECT_TRUE(AlertView::tapButton(0));
}

TEST_F(Dialog, TouchesDoNotReachTheScreenBehindAnAlert)
{
    int taps = 0;
    // The button covers the whole screen, so the tap at (20, 20) lands on it unless the alert
    // blocks touches. After the alert is dismissed and a second passes, the same tap counts.
    auto *button = new Button(QRectF(0, 0, 375, 667));
    button->onTouchUpInside = [&] { ++taps; };
    root->addSubview(button);
    auto *alert = new AlertView(QStringLiteral("t"), QString(), QStringLiteral("OK"));
    alert->show();
    test::tap(button, QPointF(20, 20));
    EXPECT_EQ(taps, 0);
    AlertView::tapButton(0);
    scheduler.advance(1);
    test::tap(button, QPointF(20, 20));
    EXPECT_EQ(taps, 1);
}

TEST_F(Dialog, ActionSheetIndexesDestructiveFirstAndCancelLast)
{
    QList<int> indexes;
    // Indexes run destructive first, then the others in order, then cancel: 删除 is 0, 微信 1, 微博 2
    // and 取消 3.
    auto *sheet = new ActionSheet(QStringLiteral("分享到"), QStringLiteral("取消"), QStringLiteral("删除"),
                                  { QStringLiteral("微信"), QStringLiteral("微博") }, [&](int i) { indexes << i; });
    ASSERT_TRUE(sheet->show());
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), QStringLiteral("微博"));
    EXPECT_TRUE(ActionSheet::tapButton(QStringLiteral("微博")));
    EXPECT_EQ(indexes, QList<int> { 2 });
}

TEST_F(Dialog, TappingOutsideAnActionSheetCancels)
{
    QList<int> indexes;
    // With no destructive button, 拍照 is 0 and cancel is 1. After half a second a tap at (100, 50)
    // away from the buttons reports cancel's index.
    auto *sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(), { QStringLiteral("拍照") },
                                  [&](int i) { indexes << i; });
    sheet->show();
    scheduler.advance(0.5);
    test::tap(sheet, QPointF(100, 50));
    EXPECT_EQ(indexes, QList<int> { 1 });
}

TEST_F(Dialog, HudHidesAfterTheDelayAndIsRemoved)
{
    // Hide is delayed 1.5 seconds. At one second the HUD still shows; by two it has been deleted,
    // so the QPointer is null and HUDForView finds nothing.
    QPointer<HUD> hud = HUD::showHUDAddedTo(root, true);
    hud->setMode(HUD::Mode::Text);
    hud->setLabelText(QStringLiteral("加载成功"));
    hud->hide(true, 1.5);
    scheduler.advance(1.0);
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isShowing());
    scheduler.advance(1.0);
    EXPECT_FALSE(hud);
    EXPECT_EQ(HUD::HUDForView(root), nullptr);
}

TEST_F(Dialog, HudKeptForReuseStaysHidden)
{
    // A HUD added by hand is only hidden by hide. After half a second its completion has run, it
    // is hidden but still a subview of root, and show brings it back.
    auto *hud = new HUD(root);
    root->addSubview(hud);
    hud->setLabelText(QStringLiteral("正在加载"));
    hud->setDetailsLabelText(QStringLiteral("请稍候"));
    hud->show(false);
    EXPECT_FALSE(hud->isHidden());
    // With a label and a details text set, the box must be wider than its two margins.
    EXPECT_GT(hud->box()->frame().width(), 2 * hud->margin());
    bool completed = false;
    hud->completion = [&] { completed = true; };
    hud->hide(true);
    scheduler.advance(0.5);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(hud->isHidden());
    EXPECT_EQ(hud->superview(), root);
    hud->show(true);
    EXPECT_FALSE(hud->isHidden());
}
