/*
 * Tests view controllers, the navigation controller's stack, its navigation bar and modal
 * presentation against a scheduler whose clock the tests advance by hand. Screen writes each
 * lifecycle callback into a shared journal, and the fixture collects each onDidShowViewController
 * call in shown, so tests can compare exact order and counts. Animated transitions finish only
 * after enough simulated time has passed, while unanimated ones finish on the next turn,
 * advance(0). The fixture installs a navigation controller with a root screen in a window and then
 * clears the journal, so each test starts from an idle stack with root already shown.
 */
#include "platform/input/TestInput.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/View.h"

#include <gtest/gtest.h>

#include <memory>

using ui::NavigationController;
using ui::ViewController;

namespace {

// A screen that writes its life into a shared journal: "name:event".
class Screen : public ViewController {
public:
    // The journal is borrowed, not owned, so it must outlive the screen.
    Screen(QString name, QStringList *journal) : m_name(std::move(name)), m_journal(journal) {}
    void viewDidLoad() override { log("didLoad"); }
    void viewWillAppear(bool) override { log("willAppear"); }
    void viewDidAppear(bool) override { log("didAppear"); }
    void viewWillDisappear(bool) override { log("willDisappear"); }
    void viewDidDisappear(bool) override { log("didDisappear"); }
    // Counts the exact journal entries for this screen, so tests can assert that a callback ran
    // once whatever the order.
    int count(const QString &event) const { return m_journal->count(m_name + ":" + event); }

private:
    void log(const QString &event) { m_journal->append(m_name + ":" + event); }
    QString m_name;
    QStringList *m_journal;
};

void advance(double seconds)
{
    // Moves the scheduler forward by the given seconds. advance(0) runs only the work already due,
    // which is how unanimated transitions complete.
    platform::Scheduler::instance().advance(seconds);
}

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<ui::Window>();
        // The fixture holds only the window. The root screen and the controller are created with
        // new and handed to setRootViewController, and the fixture keeps plain pointers to them.
        root = new Screen("root", &journal);
        navigation = new NavigationController(root);
        // Records the name plus " animated", so tests see both which screen was shown and how.
        navigation->onDidShowViewController = [this](ViewController *c, bool animated) {
            shown << QStringLiteral("%1%2").arg(c->objectName(), animated ? " animated" : "");
        };
        root->setObjectName("root");
        ui::setRootViewController(window.get(), navigation);
        // Finishes the root's first appearance. Clearing the journal afterwards hides those setup
        // events from the tests.
        advance(0);
        journal.clear();
    }
    Screen *make(const QString &name)
    {
        // The fixture does not own the screens made here. A screen that is never pushed must be
        // owned by its test, as the stranger in the popToViewController test is.
        auto *screen = new Screen(name, &journal);
        screen->setObjectName(name);
        return screen;
    }

    QStringList journal;
    QStringList shown;
    std::unique_ptr<ui::Window> window;
    Screen *root { nullptr };
    NavigationController *navigation { nullptr };
};

TEST(ViewControllerTest, ViewController_LoadsItsViewOnFirstAccess)
{
    QStringList journal;
    // The view is loaded lazily. The first view() call creates it with a 375 by 667 frame and
    // calls viewDidLoad once, and a second call returns the same view without another journal
    // entry.
    Screen screen("s", &journal);
    EXPECT_FALSE(screen.isViewLoaded());
    ui::View *view = screen.view();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(screen.isViewLoaded());
    EXPECT_EQ(view->frame(), QRectF(0, 0, 375, 667));
    EXPECT_EQ(screen.view(), view);
    EXPECT_EQ(journal, QStringList({ "s:didLoad" }));
}

TEST(ViewControllerTest, ViewController_ChildControllersAndTabItem)
{
    QStringList journal;
    auto *parent = new Screen("p", &journal);
    auto *child = new Screen("c", &journal);
    parent->addChildViewController(child);
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_EQ(parent->childViewControllers(), QList<ViewController *>({ child }));
    child->tabBarItem().title = "资讯";
    child->tabBarItem().tag = 12;
    EXPECT_EQ(child->tabBarItem().tag, 12);
    // The child is detached before both are deleted, so the parent is left with no child pointing
    // to freed memory.
    child->removeFromParentViewController();
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(parent->childViewControllers().isEmpty());
    delete child;
    delete parent;
}

TEST_F(NavigationTest, Window_RootControllerAppearsOnce)
{
    QStringList own;
    ui::Window other;
    auto *screen = new Screen("only", &own);
    // Setting the root of another window runs load and both appear callbacks at once, with no
    // scheduler turn, as the journal checked right after shows.
    ui::setRootViewController(&other, screen);
    EXPECT_EQ(own, QStringList({ "only:didLoad", "only:willAppear", "only:didAppear" }));
    EXPECT_EQ(other.rootView(), screen->view());
    EXPECT_EQ(ui::rootViewController(&other), screen);
}

TEST_F(NavigationTest, NavigationController_AnimatedPushCallsEachCallbackOnceAndShowsAtTheEnd)
{
    Screen *detail = make("detail");
    // An animated push loads the new view and calls the will-callbacks at once. The did-callbacks
    // and the show notification wait until the animation ends.
    navigation->pushViewController(detail, true);
    EXPECT_EQ(navigation->topViewController(), detail);
    EXPECT_EQ(detail->navigationController(), navigation);
    EXPECT_EQ(journal, QStringList({ "detail:didLoad", "root:willDisappear", "detail:willAppear" }));
    EXPECT_TRUE(shown.isEmpty());
    // The transition is still running after 0.2 s and has ended by 0.4 s, so its length lies
    // between the two.
    advance(0.2);
    EXPECT_TRUE(shown.isEmpty());
    advance(0.2);
    EXPECT_EQ(shown, QStringList({ "detail animated" }));
    EXPECT_EQ(journal.mid(3), QStringList({ "root:didDisappear", "detail:didAppear" }));
    EXPECT_EQ(detail->view()->frame(), QRectF(0, 0, 375, 667));
    // Once the root is covered, its view is taken out of the hierarchy.
    EXPECT_EQ(root->view()->superview(), nullptr);
}

TEST_F(NavigationTest, NavigationController_UnanimatedPushShowsOnTheNextTurn)
{
    Screen *detail = make("detail");
    // Even without animation, the show notification waits for the next scheduler turn.
    navigation->pushViewController(detail, false);
    EXPECT_TRUE(shown.isEmpty());
    advance(0);
    EXPECT_EQ(shown, QStringList({ "detail" }));
    EXPECT_EQ(detail->count("didAppear"), 1);
}

TEST_F(NavigationTest, NavigationController_PushDuringAnAnimationKeepsAConsistentStack)
{
    Screen *first = make("first");
    Screen *second = make("second");
    navigation->pushViewController(first, true);
    advance(0.1);
    // The stack changes at once when a push arrives mid-animation. The first push still completes,
    // so first gets each of the four callbacks exactly once rather than being skipped.
    navigation->pushViewController(second, true);
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController *>({ root, first, second }));
    advance(1.0);
    EXPECT_EQ(shown, QStringList({ "first animated", "second animated" }));
    for (const QString &event : { "willAppear", "didAppear", "willDisappear", "didDisappear" }) {
        EXPECT_EQ(first->count(event), 1) << event.toStdString();
    }
    EXPECT_EQ(second->count("willAppear"), 1);
    EXPECT_EQ(second->count("didAppear"), 1);
    EXPECT_EQ(root->count("didDisappear"), 1);
    // Only the top screen's view is in the container, where it belongs.
    EXPECT_EQ(second->view()->superview(), navigation->view());
    EXPECT_EQ(second->view()->frame(), QRectF(0, 0, 375, 667));
    EXPECT_EQ(first->view()->superview(), nullptr);

    // Popping back re-shows first at full frame, and shown ends with a third entry for it.
    navigation->popViewController(true);
    advance(1.0);
    EXPECT_EQ(navigation->topViewController(), first);
    EXPECT_EQ(first->view()->frame(), QRectF(0, 0, 375, 667));
    EXPECT_EQ(shown.last(), "first animated");
}

TEST_F(NavigationTest, NavigationController_PopAndPopToRoot)
{
    Screen *a = make("a");
    Screen *b = make("b");
    Screen *c = make("c");
    navigation->pushViewController(a, false);
    navigation->pushViewController(b, false);
    navigation->pushViewController(c, false);
    advance(0);
    journal.clear();

    // popViewController returns the removed screen. With animation, only the will-callbacks run at
    // once.
    EXPECT_EQ(navigation->popViewController(true), c);
    EXPECT_EQ(journal, QStringList({ "c:willDisappear", "b:willAppear" }));
    advance(0.5);
    EXPECT_EQ(journal.mid(2), QStringList({ "c:didDisappear", "b:didAppear" }));
    journal.clear();

    // Returns every removed screen from bottom to top, and the journal below shows that a receives
    // no callbacks.
    const QList<ViewController *> popped = navigation->popToRootViewController(false);
    EXPECT_EQ(popped, QList<ViewController *>({ a, b }));
    advance(0);
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController *>({ root }));
    // The screen that was never on top in between is not told anything.
    EXPECT_EQ(journal, QStringList({ "b:willDisappear", "root:willAppear", "b:didDisappear", "root:didAppear" }));
    // With only the root left, a pop changes nothing and returns nullptr.
    EXPECT_EQ(navigation->popViewController(false), nullptr);
}

TEST_F(NavigationTest, NavigationController_SetViewControllersReplacesTheStack)
{
    Screen *tabs = make("tabs");
    // The root is replaced too, so it gets didDisappear and tabs becomes the view in the
    // container.
    navigation->setViewControllers({ tabs }, false);
    advance(0);
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController *>({ tabs }));
    EXPECT_EQ(tabs->count("didAppear"), 1);
    EXPECT_EQ(root->count("didDisappear"), 1);
    EXPECT_EQ(tabs->view()->superview(), navigation->view());
}

TEST_F(NavigationTest, NavigationController_DeletedScreenLeavesTheStack)
{
    Screen *a = make("a");
    Screen *b = make("b");
    navigation->pushViewController(a, false);
    navigation->pushViewController(b, false);
    advance(0);
    // Deleting a screen on the stack takes it out of viewControllers without any pop.
    delete a;
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController *>({ root, b }));
}

TEST_F(NavigationTest, NavigationController_PopToViewController)
{
    Screen *a = make("a");
    Screen *b = make("b");
    navigation->pushViewController(a, false);
    navigation->pushViewController(b, false);
    advance(0);
    // Returns the screens that were above a.
    EXPECT_EQ(navigation->popToViewController(a, true), QList<ViewController *>({ b }));
    advance(0.5);
    EXPECT_EQ(navigation->topViewController(), a);
    // A stranger is not on the stack, so the call returns an empty list and leaves the stack
    // alone. unique_ptr owns the stranger because no stack does.
    const std::unique_ptr<Screen> stranger(make("stranger"));
    EXPECT_TRUE(navigation->popToViewController(stranger.get(), true).isEmpty());
}

TEST_F(NavigationTest, NavigationController_LeftEdgePanPops)
{
    Screen *detail = make("detail");
    navigation->pushViewController(detail, false);
    advance(0);
    // A drag that starts 5 points from the left edge and ends at x = 300, on a 375-point screen,
    // pops back to root at full frame.
    ui::test::drag(detail->view(), QPointF(5, 300), QPointF(300, 305));
    advance(1.0);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_EQ(root->view()->frame(), QRectF(0, 0, 375, 667));

    Screen *again = make("again");
    navigation->pushViewController(again, false);
    advance(0);
    // With interactive pop turned off, the same drag leaves the top screen in place.
    navigation->setInteractivePopEnabled(false);
    ui::test::drag(again->view(), QPointF(5, 300), QPointF(300, 305));
    advance(1.0);
    EXPECT_EQ(navigation->topViewController(), again);
}

TEST_F(NavigationTest, NavigationController_ShortEdgePanSnapsBack)
{
    Screen *detail = make("detail");
    navigation->pushViewController(detail, false);
    advance(0);
    // A drag that ends at x = 60 travels only 55 points. The screen stays, slides back to full
    // frame, and root's view is removed again.
    ui::test::drag(detail->view(), QPointF(5, 300), QPointF(60, 300), 10, 2.0);
    advance(1.0);
    EXPECT_EQ(navigation->topViewController(), detail);
    EXPECT_EQ(detail->view()->frame(), QRectF(0, 0, 375, 667));
    EXPECT_EQ(root->view()->superview(), nullptr);
}

TEST_F(NavigationTest, NavigationBar_ShowsTheTopItemAndABackButton)
{
    Screen *detail = make("detail");
    detail->setTitle("详情");
    bool shared = false;
    // The button's action is a closure that tapping the bar's right view calls.
    detail->navigationItem()->setRightBarButtonItem(new ui::BarButtonItem("分享", [&] { shared = true; }));
    navigation->pushViewController(detail, false);
    advance(0);
    ui::NavigationBar *bar = navigation->navigationBar();
    EXPECT_EQ(bar->topItem(), detail->navigationItem());
    ASSERT_NE(bar->titleViewShown(), nullptr);
    EXPECT_EQ(bar->titleViewShown()->shownText(), std::optional<QString>("详情"));
    ASSERT_NE(bar->leftViewShown(), nullptr);
    // The bar supplies a back button with its own text when the item has no left button.
    EXPECT_EQ(bar->leftViewShown()->shownText(), std::optional<QString>("返回"));
    ui::test::tap(bar->rightViewShown());
    EXPECT_TRUE(shared);
    // The back button pops with animation, which is why time is advanced before the check.
    ui::test::tap(bar->leftViewShown());
    advance(1.0);
    EXPECT_EQ(navigation->topViewController(), root);

    // Hiding the bar through the controller hides the bar view itself.
    navigation->setNavigationBarHidden(true);
    EXPECT_TRUE(bar->isHidden());
}

TEST(NavigationBarTest, NavigationBar_StandaloneWithOneItem)
{
    // For a bar with no controller, pushing an item makes the bar its parent. The custom left view
    // sits 8 points in and 20 down, and the title is centred at x = 160, half of the 320 width.
    ui::NavigationBar bar(QRectF(0, 0, 320, 64));
    auto *item = new ui::NavigationItem();
    bar.pushNavigationItem(item, false);
    EXPECT_EQ(item->parent(), &bar);
    auto *custom = new ui::View(QRectF(0, 0, 44, 44));
    item->setLeftBarButtonItem(new ui::BarButtonItem(custom));
    item->setTitle("标题");
    EXPECT_EQ(bar.leftViewShown(), custom);
    EXPECT_EQ(custom->frame(), QRectF(8, 20, 44, 44));
    EXPECT_EQ(bar.titleViewShown()->frame().center().x(), 160);
    bar.setBarTintColor(QColor("#ff0000"));
    bar.setTranslucent(false);
    EXPECT_EQ(bar.barTintColor(), QColor("#ff0000"));
    EXPECT_FALSE(bar.isTranslucent());
}

TEST_F(NavigationTest, Presentation_PresentAndDismissRunTheirCompletions)
{
    Screen *form = make("form");
    bool presented = false;
    // Presenting adds the form's view to the window's root view at once. After 0.31 s the
    // animation has ended, the completion has run, and the appearance callbacks have fired.
    navigation->presentViewController(form, true, [&] { presented = true; });
    EXPECT_EQ(navigation->presentedViewController(), form);
    EXPECT_EQ(form->presentingViewController(), navigation);
    EXPECT_TRUE(form->isBeingPresented());
    EXPECT_EQ(form->view()->superview(), window->rootView());
    EXPECT_FALSE(presented);
    advance(0.31);
    EXPECT_TRUE(presented);
    EXPECT_EQ(form->view()->frame(), QRectF(0, 0, 375, 667));
    EXPECT_EQ(form->count("didAppear"), 1);
    EXPECT_EQ(root->count("didDisappear"), 1);

    bool dismissed = false;
    // Dismissal is asked of the presented screen itself and finishes on the same timing, restoring
    // root's appearance.
    form->dismissViewController(true, [&] { dismissed = true; });
    EXPECT_TRUE(form->isBeingDismissed());
    advance(0.31);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(form->count("didDisappear"), 1);
    EXPECT_EQ(root->count("didAppear"), 1);
}

TEST_F(NavigationTest, Presentation_UnanimatedCompletesOnTheNextTurn)
{
    Screen *sheet = make("sheet");
    bool done = false;
    // Presenting from root, which sits inside the navigation controller, makes the navigation
    // controller the presenter.
    root->presentViewController(sheet, false, [&] { done = true; });
    EXPECT_EQ(sheet->presentingViewController(), navigation);
    EXPECT_FALSE(done);
    advance(0);
    EXPECT_TRUE(done);
    done = false;
    // The presenter can dismiss as well, and without animation it completes on the next turn.
    navigation->dismissViewController(false, [&] { done = true; });
    advance(0);
    EXPECT_TRUE(done);
}

TEST_F(NavigationTest, Presentation_PresentedNavigationControllerPushesItsOwnScreens)
{
    Screen *form = make("form");
    // A presented navigation controller keeps its own stack. Pushes on it leave the outer
    // controller's top unchanged.
    auto *modal = new NavigationController(form);
    navigation->presentViewController(modal, false);
    advance(0);
    EXPECT_EQ(form->navigationController(), modal);
    EXPECT_EQ(form->count("didAppear"), 1);
    Screen *step = make("step");
    modal->pushViewController(step, false);
    advance(0);
    EXPECT_EQ(step->count("didAppear"), 1);
    EXPECT_EQ(navigation->topViewController(), root);
}

} // namespace
