#pragma once

#include "platform/navigation/ViewController.h"
#include "platform/runtime/WeakSlot.h"

#include <QtCore/QList>

#include <functional>

namespace ui {

class NavigationBar;
class NavigationController;
class PanGestureRecognizer;

// Told when a screen is about to come on top and when it has; held weakly by the controller.
class NavigationControllerDelegate : public platform::WeakAnchor {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController &navigationController, ViewController *controller,
                                        bool animated)
    {
        Q_UNUSED(navigationController);
        Q_UNUSED(controller);
        Q_UNUSED(animated);
    }
    virtual void didShowViewController(NavigationController &navigationController, ViewController *controller,
                                       bool animated)
    {
        Q_UNUSED(navigationController);
        Q_UNUSED(controller);
        Q_UNUSED(animated);
    }
};

// A stack of screens. The top screen's view fills the controller's view; the navigation bar
// (64 points at the top, status bar area included) lies over it unless hidden.
//
// A push or pop slides the views horizontally over TransitionDuration through ui::animate, or
// happens on the next turn of the scheduler when not animated. Appearance: the leaving top
// gets viewWillDisappear and the arriving one viewWillAppear when the transition starts, the
// did- callbacks when it ends, then onDidShowViewController runs. A push or pop requested while
// a transition runs first completes that transition (its callbacks run at once), so the stack
// is always the list of screens pushed and every callback runs once. Popped screens are
// deleted later.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr double TransitionDuration = 0.35;
    static constexpr double BarHeight = 64;

    explicit NavigationController(ViewController *rootViewController = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *controller, bool animated);
    // Returns the popped controller (nullptr when only the root is left).
    ViewController *popViewController(bool animated);
    // Pops everything above `controller`; returns what was popped (bottom first).
    QList<ViewController *> popToViewController(ViewController *controller, bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);
    QList<ViewController *> viewControllers() const { return m_stack; }
    ViewController *topViewController() const { return m_stack.isEmpty() ? nullptr : m_stack.last(); }
    // The top one, or the screen it presents.
    ViewController *visibleViewController() const;
    bool isTransitioning() const { return bool(m_pendingFinish); }

    NavigationBar *navigationBar();
    bool isNavigationBarHidden() const { return m_navigationBarHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // A pan starting at the left edge drags the top screen away and pops it.
    bool isInteractivePopEnabled() const { return m_interactivePopEnabled; }
    void setInteractivePopEnabled(bool enabled) { m_interactivePopEnabled = enabled; }
    // Made with the controller's view (asking for it loads the view).
    PanGestureRecognizer *interactivePopGestureRecognizer();

    // After a push or pop has finished: (the screen now on top, whether it was animated).
    std::function<void(ViewController *, bool)> onDidShowViewController;
    // When a transition starts: (the screen about to be on top, animated).
    std::function<void(ViewController *, bool)> onWillShowViewController;
    // Told after the callbacks above; forgotten when it is destroyed.
    NavigationControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(NavigationControllerDelegate *delegate) { m_delegate = delegate; }

    // The top screen decides rotation.
    bool shouldAutorotate() const override;
    InterfaceOrientations supportedInterfaceOrientations() const override;

    // Appearance of the controller itself passes to the top screen.
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    enum class Direction { Forward, Backward };

    void transition(ViewController *from, ViewController *to, Direction direction, bool animated,
                    QList<ViewController *> removed);
    void finishTransitionNow();
    void updateNavigationBar();
    void layoutContainer();
    void onPopPan();
    void track(ViewController *controller);
    QRectF contentFrame() const;

    QList<ViewController *> m_stack;
    platform::WeakSlot<NavigationControllerDelegate> m_delegate;
    NavigationBar *m_navigationBar { nullptr };
    bool m_navigationBarHidden { false };
    bool m_interactivePopEnabled { true };
    bool m_visible { false };
    PanGestureRecognizer *m_popPan { nullptr };
    std::function<void()> m_pendingFinish;
    int m_transitionGeneration { 0 };
    // The screen below the top while the edge pan drags.
    QPointer<ViewController> m_interactiveBelow;
};

} // namespace ui
