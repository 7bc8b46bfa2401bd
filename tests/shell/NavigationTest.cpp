/*
 * Tests the navigation stack's push lock and popping back to a screen class. Three tests drive a
 * bare KWNavigationController against the platform Scheduler's clock. A push made while
 * animiting() is true is dropped and its controller deleted, and the flag clears after the
 * transition or once the pushed screen is shown. The last test launches the shell app through
 * ShellTest and pops its navigation stack to the lower of two class matches.
 */
#include "ShellFixture.h"

#include "shell/QBCommonViewController.h"

#include "platform/navigation/ViewController.h"

namespace shelltest {
namespace {

// Two distinct empty screen classes give the class-based pop something to tell apart.
class PlainScreen : public ui::ViewController {
    Q_OBJECT
};

class OtherScreen : public ui::ViewController {
    Q_OBJECT
};

using NavigationTest = ShellTest;

TEST(KWNavigationControllerTest, SecondPushDuringTheAnimationIsDroppedThenPushesWork)
{
    // Resetting first keeps timers left by another test from firing here; the reset at the end
    // does the same for the tests that follow.
    platform::Scheduler::instance().reset();
    KWNavigationController navigation(new PlainScreen);
    navigation.view();
    navigation.pushViewController(new PlainScreen, true);
    EXPECT_TRUE(navigation.animiting());
    QPointer<ui::ViewController> dropped = new PlainScreen;
    navigation.pushViewController(dropped, true);
    EXPECT_EQ(navigation.viewControllers().size(), 2);
    // The dropped controller goes away through a posted DeferredDelete event, so those events are
    // flushed before checking that the QPointer went null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dropped);

    // Advancing just past TransitionDuration ends the animation, so the next push is accepted and
    // the stack grows to three.
    platform::Scheduler::instance().advance(ui::NavigationController::TransitionDuration + 0.01);
    EXPECT_FALSE(navigation.animiting());
    navigation.pushViewController(new PlainScreen, true);
    EXPECT_EQ(navigation.viewControllers().size(), 3);
    platform::Scheduler::instance().reset();
}

TEST(KWNavigationControllerTest, UnanimatedPushHoldsTheFlagUntilShown)
{
    platform::Scheduler::instance().reset();
    KWNavigationController navigation(new PlainScreen);
    navigation.view();
    // Even an unanimated push sets the flag and holds it until the shown report, which runPending
    // delivers. The second push, made in between, is dropped, leaving two controllers.
    navigation.pushViewController(new PlainScreen, false);
    EXPECT_TRUE(navigation.animiting());
    navigation.pushViewController(new PlainScreen, false);
    platform::Scheduler::instance().runPending();
    EXPECT_FALSE(navigation.animiting());
    EXPECT_EQ(navigation.viewControllers().size(), 2);
    platform::Scheduler::instance().reset();
}

TEST(KWNavigationControllerTest, LockReleasedAfterTheAnimationWhenNoShownReportComes)
{
    platform::Scheduler::instance().reset();
    KWNavigationController navigation(new PlainScreen);
    navigation.view();
    // With no shown handler, only the transition timer can release the lock: it is still held at
    // half the duration and free just after the full duration.
    navigation.onDidShowViewController = nullptr;
    navigation.pushViewController(new PlainScreen, true);
    platform::Scheduler::instance().advance(ui::NavigationController::TransitionDuration / 2);
    EXPECT_TRUE(navigation.animiting());
    platform::Scheduler::instance().advance(ui::NavigationController::TransitionDuration / 2 + 0.01);
    EXPECT_FALSE(navigation.animiting());
    platform::Scheduler::instance().reset();
}

TEST_F(NavigationTest, PopToClasses_PopsToTheLowerOfTwoMatches)
{
    AppDelegate &app = launch();
    advance(2);
    KWNavigationController *navigation = app.bvAppNavigation();
    auto *plain = new PlainScreen;
    navigation->pushViewController(plain, false);
    advance(0.1);
    navigation->pushViewController(new OtherScreen, false);
    advance(0.1);
    navigation->pushViewController(new PlainScreen, false);
    advance(0.1);
    ASSERT_EQ(navigation->viewControllers().size(), 4);

    // An empty class list, and a class that is not on the stack, both return false without
    // popping.
    EXPECT_FALSE(app.popToViewControllerIfContainss({}, false));
    EXPECT_FALSE(app.popToViewControllerIfContainss({ &QBCommonViewController::staticMetaObject }, false));
    EXPECT_TRUE(app.containsViewController(&OtherScreen::staticMetaObject));
    // Stack is root, plain, OtherScreen, PlainScreen. Both listed classes match, and the pop lands
    // on the lowest match, plain at index 1, leaving two controllers.
    EXPECT_TRUE(app.popToViewControllerIfContainss(
        { &OtherScreen::staticMetaObject, &PlainScreen::staticMetaObject }, false));
    advance(0.1);
    ASSERT_EQ(navigation->viewControllers().size(), 2);
    EXPECT_EQ(navigation->topViewController(), plain);
}

} // namespace
} // namespace shelltest

#include "NavigationTest.moc"
