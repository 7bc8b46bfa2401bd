/*
 * Keeps a stack of screen controllers and moves between them. Each push, pop, pop-to or replace
 * first settles any running transition, then edits m_stack and the child links. It then hands a
 * from/to pair to transition, which places the views, sends the will- callbacks and parks the rest
 * of the work in m_pendingFinish. That closure runs once: when the slide ends, on the next
 * scheduler turn, or earlier through finishTransitionNow, with m_transitionGeneration telling a
 * late completion that its transition was already finished. The edge pan drags the top view by
 * hand and ends in an ordinary animated pop or an animated snap back.
 */
#include "platform/navigation/NavigationController.h"

#include "platform/input/GestureRecognizer.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/Animation.h"
#include "platform/views/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// How far the screen underneath sits to the left while the top one slides over it.
constexpr double kUnderlapFactor = 0.3;
// Width in points of the left-edge strip where the interactive pop pan must start.
constexpr double kEdgeWidth = 20;
// The pan's horizontal release velocity above which it pops even when dragged less than half the
// width.
constexpr double kPopSpeed = 300;
// Seconds for the snap back when the pan ends without popping.
constexpr double kCancelDuration = 0.25;

// The views' slide of a push (`forward`) or a pop: the new top comes in from the right over the
// old one, which moves a little to the left; a pop does the reverse.
void slide(View *toView, View *fromView, const QRectF &frame, bool forward, bool alreadyPlaced,
           AnimationCompletion done)
{
    // Worked case, w = 320: a push starts the new view at x = 320 and ends the old one at x = -96.
    // A pop starts the new view at -96 unless it is already on screen (dragged by the edge pan),
    // and ends the old one at 320.
    const double w = frame.width();
    if (forward)
        toView->setFrame(frame.translated(w, 0));
    else if (!alreadyPlaced)
        toView->setFrame(frame.translated(-w * kUnderlapFactor, 0));
    const QRectF fromEnd = forward ? frame.translated(-w * kUnderlapFactor, 0) : frame.translated(w, 0);
    // Weak handles, so the animation block skips a view deleted before it runs.
    QPointer<View> toMoving(toView);
    QPointer<View> fromMoving(fromView);
    ui::animate(
        NavigationController::TransitionDuration,
        [toMoving, fromMoving, frame, fromEnd] {
            if (toMoving)
                toMoving->setFrame(frame);
            if (fromMoving)
                fromMoving->setFrame(fromEnd);
        },
        done);
}

// The navigation controller's own view: it keeps the top screen's view and the bar sized.
class NavigationContainerView : public View {
public:
    using View::View;
    QString className() const override { return QStringLiteral("NavigationContainer"); }
};

} // namespace

// The root screen goes straight in as child and stack bottom, with no transition; without one the
// stack starts empty.
NavigationController::NavigationController(ViewController *rootViewController)
{
    if (rootViewController) {
        track(rootViewController);
        addChildViewController(rootViewController);
        m_stack.append(rootViewController);
        rootViewController->didMoveToParentViewController(this);
    }
}

NavigationController::~NavigationController()
{
    // The pending transition captures this controller; it must not run any more.
    m_pendingFinish = nullptr;
    // Bumping the generation makes a completion already posted or attached to an animation find a
    // mismatch and return.
    ++m_transitionGeneration;
    // The stack's screens go while the stack they leave still exists, top first.
    deleteChildScreens();
}

// The connection has this controller as context, so it is dropped if the navigation controller
// goes first.
void NavigationController::track(ViewController *controller)
{
    // A screen deleted by someone else leaves the stack instead of dangling in it.
    connect(controller, &QObject::destroyed, this, [this, controller] { m_stack.removeAll(controller); });
}

void NavigationController::loadView()
{
    auto *container = new NavigationContainerView(QRectF(QPointF(0, 0), Window::defaultScreenSize()));
    container->setBackgroundColor(Qt::white);
    container->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    container->setClipsToBounds(true);
    setView(container);

    // The bar spans the container's width at BarHeight; it is added first so screen views can
    // later be inserted below it.
    m_navigationBar = new NavigationBar(QRectF(0, 0, container->width(), BarHeight));
    m_navigationBar->setAutoresizingMask(FlexibleWidth);
    m_navigationBar->setHidden(m_navigationBarHidden);
    // The back button runs an ordinary animated pop.
    m_navigationBar->onBack = [this] { popViewController(true); };
    container->addSubview(m_navigationBar);

    m_popPan = new PanGestureRecognizer([this](GestureRecognizer &) { onPopPan(); });
    m_popPan->shouldBegin = [this](GestureRecognizer &) {
        // No pan when disabled, with a single screen, or while a transition is still pending.
        if (!m_interactivePopEnabled || m_stack.size() < 2 || m_pendingFinish)
            return false;
        View *container = view();
        const QPointF translation = m_popPan->translationInView(container);
        // The touch's starting point is the current location minus the translation so far.
        // Example: a start at x = 10 with translation (40, 15) begins; translation (40, 50), or a
        // start at x = 30, does not.
        const QPointF start = m_popPan->locationInView(container) - translation;
        return start.x() <= kEdgeWidth && translation.x() > std::abs(translation.y());
    };
    container->addGestureRecognizer(m_popPan);

    // A root screen given to the constructor is shown here directly, below the bar and filling the
    // container.
    if (ViewController *top = topViewController()) {
        View *topView = top->view();
        topView->setFrame(contentFrame());
        topView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        container->insertSubviewBelow(topView, m_navigationBar);
    }
    updateNavigationBar();
}

QRectF NavigationController::contentFrame() const
{
    // Empty before the view is loaded. view() is non-const, hence the cast, but it cannot load
    // anything here because isViewLoaded was checked.
    return isViewLoaded() ? const_cast<NavigationController *>(this)->view()->bounds() : QRectF();
}

NavigationBar *NavigationController::navigationBar()
{
    // Asking for the view runs loadView, which makes the bar.
    view();
    return m_navigationBar;
}

PanGestureRecognizer *NavigationController::interactivePopGestureRecognizer()
{
    view();
    return m_popPan;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated);
    // Kept so that a bar made later by loadView starts hidden too; the change itself is immediate.
    m_navigationBarHidden = hidden;
    if (m_navigationBar)
        m_navigationBar->setHidden(hidden);
}

ViewController *NavigationController::visibleViewController() const
{
    ViewController *top = topViewController();
    if (top && top->presentedViewController())
        return top->presentedViewController();
    return top;
}

void NavigationController::updateNavigationBar()
{
    if (!m_navigationBar)
        return;
    // One item per screen, bottom first, so the bar's top item is the top screen's. Before
    // loadView there is no bar and nothing is done.
    QList<NavigationItem *> items;
    for (ViewController *controller : std::as_const(m_stack))
        items.append(controller->navigationItem());
    m_navigationBar->setItems(items, false);
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    if (!controller || controller == this)
        return;
    // A screen may appear on the stack only once.
    if (m_stack.contains(controller)) {
        platform::Log::line(QStringLiteral("A screen already on the navigation stack is not pushed again."));
        return;
    }
    // Settle the running transition first, so `from` is the top it left in place.
    finishTransitionNow();
    ViewController *from = topViewController();
    track(controller);
    addChildViewController(controller);
    m_stack.append(controller);
    transition(from, controller, Direction::Forward, animated, {});
}

ViewController *NavigationController::popViewController(bool animated)
{
    finishTransitionNow();
    if (m_stack.size() < 2)
        return nullptr;
    ViewController *popped = m_stack.takeLast();
    // Only the will-move call happens now; removal from the children and deletion wait for the
    // transition's finish.
    popped->willMoveToParentViewController(nullptr);
    transition(popped, m_stack.last(), Direction::Backward, animated, { popped });
    return popped;
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    finishTransitionNow();
    const int index = int(m_stack.indexOf(controller));
    // Nothing to do when `controller` is not on the stack or is already on top.
    if (index < 0 || index == m_stack.size() - 1)
        return {};
    // Example: stack [A, B, C, D], pop to B. Removed is [C, D], the stack becomes [A, B], and the
    // slide goes from D to B.
    const QList<ViewController *> removed = m_stack.mid(index + 1);
    m_stack = m_stack.mid(0, index + 1);
    for (ViewController *r : removed)
        r->willMoveToParentViewController(nullptr);
    transition(removed.last(), controller, Direction::Backward, animated, removed);
    return removed;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    if (m_stack.isEmpty())
        return {};
    return popToViewController(m_stack.first(), animated);
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    finishTransitionNow();
    QList<ViewController *> list;
    // Null, this controller and repeats are dropped; the first occurrence keeps its place.
    for (ViewController *c : controllers) {
        if (c && c != this && !list.contains(c))
            list.append(c);
    }
    const QList<ViewController *> old = m_stack;
    ViewController *oldTop = topViewController();
    QList<ViewController *> removed;
    for (ViewController *c : old) {
        if (!list.contains(c))
            removed.append(c);
    }
    for (ViewController *c : list) {
        if (!old.contains(c)) {
            track(c);
            addChildViewController(c);
        }
    }
    for (ViewController *r : removed)
        r->willMoveToParentViewController(nullptr);
    m_stack = list;
    ViewController *newTop = topViewController();
    // With the same top, or no top at all, nothing slides: removed screens go at once and new ones
    // are settled at once.
    if (newTop == oldTop || !newTop) {
        if (!newTop && oldTop && oldTop->isViewLoaded())
            oldTop->view()->removeFromSuperview();
        for (ViewController *r : removed) {
            r->removeFromParentViewController();
            r->deleteLater();
        }
        for (ViewController *c : list) {
            if (!old.contains(c))
                c->didMoveToParentViewController(this);
        }
        updateNavigationBar();
        return;
    }
    // A new top that was already on the stack lay below the old one, so it comes back like a pop;
    // otherwise it arrives like a push.
    const Direction direction = old.contains(newTop) ? Direction::Backward : Direction::Forward;
    // Screens added below the new top are in place at once.
    for (ViewController *c : list) {
        if (!old.contains(c) && c != newTop)
            c->didMoveToParentViewController(this);
    }
    transition(oldTop, newTop, direction, animated, removed);
}

void NavigationController::transition(ViewController *from, ViewController *to, Direction direction,
                                      bool animated, QList<ViewController *> removed)
{
    View *container = view();
    const QRectF frame = contentFrame();
    View *toView = to->view();
    View *fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    // True when the edge pan has already put the arriving view in the container at its dragged
    // position, which the slide then starts from.
    const bool alreadyPlaced = toView->superview() == container;
    toView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // On a push the arriving view goes just under the bar; on a pop it goes under the leaving
    // view, so that view slides off over it.
    if (direction == Direction::Forward || !fromView)
        container->insertSubviewBelow(toView, m_navigationBar);
    else if (!alreadyPlaced)
        container->insertSubviewBelow(toView, fromView);
    if (!alreadyPlaced)
        toView->setFrame(frame);

    if (onWillShowViewController)
        onWillShowViewController(to, animated);
    if (m_delegate)
        m_delegate->willShowViewController(*this, to, animated);
    // Decided once here, so the did- callbacks in the finish match the will- ones even if
    // visibility changes meanwhile.
    const bool appearance = m_visible;
    if (appearance) {
        if (from)
            from->viewWillDisappear(animated);
        to->viewWillAppear(animated);
    }
    updateNavigationBar();

    const int generation = ++m_transitionGeneration;
    // Screens may be deleted before the finish runs, so it holds weak handles.
    QPointer<ViewController> fromGuard(from);
    QPointer<ViewController> toGuard(to);
    QList<QPointer<ViewController>> removedGuards;
    for (ViewController *r : removed)
        removedGuards.append(r);
    m_pendingFinish = [this, fromGuard, toGuard, removedGuards, direction, animated, appearance, frame]() {
        View *container = view();
        // The leaving view is taken out and reset to the full frame, so a later return starts from
        // a clean position.
        if (fromGuard && fromGuard != toGuard && fromGuard->isViewLoaded()) {
            View *leaving = fromGuard->view();
            if (leaving->superview() == container)
                leaving->removeFromSuperview();
            leaving->setFrame(frame);
        }
        // Undoes any slide offset left on the arriving view.
        if (toGuard)
            toGuard->view()->setFrame(container->bounds());
        if (appearance) {
            if (fromGuard)
                fromGuard->viewDidDisappear(animated);
            if (toGuard)
                toGuard->viewDidAppear(animated);
        }
        for (const auto &r : removedGuards) {
            if (!r)
                continue;
            r->removeFromParentViewController();
            r->deleteLater();
        }
        // A backward move ends on a screen that was already a child, so only a push completes the
        // move here.
        if (direction == Direction::Forward && toGuard)
            toGuard->didMoveToParentViewController(this);
        if (onDidShowViewController && toGuard)
            onDidShowViewController(toGuard.data(), animated);
        if (m_delegate && toGuard)
            m_delegate->didShowViewController(*this, toGuard.data(), animated);
    };

    auto runFinish = platform::guard(this, [this, generation](bool) {
        // A mismatch means finishTransitionNow or the destructor has already dealt with this
        // transition.
        if (m_transitionGeneration != generation || !m_pendingFinish)
            return;
        auto finish = std::move(m_pendingFinish);
        // Cleared before running, so a push made from a callback inside can set its own pending
        // finish without it being wiped afterwards.
        m_pendingFinish = nullptr;
        finish();
    });

    // With no leaving view to slide against, or with no animation, the finish still runs later, on
    // the next scheduler turn, never inside this call.
    if (!animated || !fromView || fromView == toView) {
        platform::Scheduler::instance().post([runFinish] { runFinish(true); });
        return;
    }
    slide(toView, fromView, frame, direction == Direction::Forward, alreadyPlaced, runFinish);
}

void NavigationController::finishTransitionNow()
{
    if (!m_pendingFinish)
        return;
    auto finish = std::move(m_pendingFinish);
    m_pendingFinish = nullptr;
    // The animation or posted task still holding this transition's completion now sees a different
    // generation.
    ++m_transitionGeneration;
    finish();
}

void NavigationController::onPopPan()
{
    View *container = view();
    const QRectF frame = contentFrame();
    const double w = frame.width();
    ViewController *top = topViewController();
    switch (m_popPan->state()) {
    case GestureState::Began: {
        if (m_stack.size() < 2 || !top)
            return;
        ViewController *below = m_stack.at(m_stack.size() - 2);
        // Remembered so that Changed and Ended move the same screen.
        m_interactiveBelow = below;
        View *belowView = below->view();
        belowView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        container->insertSubviewBelow(belowView, top->view());
        // The screen below starts tucked left, as at the end of a push.
        belowView->setFrame(frame.translated(-w * kUnderlapFactor, 0));
        break;
    }
    case GestureState::Changed: {
        if (!m_interactiveBelow || !top)
            return;
        // Example, w = 320: tx = 160 puts the top at 160 and the one below at -96 × 0.5 = -48.
        const double tx = std::clamp(m_popPan->translationInView(container).x(), 0.0, w);
        top->view()->setFrame(frame.translated(tx, 0));
        m_interactiveBelow->view()->setFrame(frame.translated(-w * kUnderlapFactor * (1 - tx / w), 0));
        break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled:
    case GestureState::Failed: {
        if (!m_interactiveBelow || !top)
            return;
        QPointer<ViewController> below = m_interactiveBelow;
        m_interactiveBelow = nullptr;
        const double tx = m_popPan->translationInView(container).x();
        const double vx = m_popPan->velocityInView(container).x();
        // Pops when released past half the width or flicked fast. The pop's slide starts from the
        // dragged positions, since the view below is already placed.
        if (m_popPan->state() == GestureState::Ended && (tx > w / 2 || vx > kPopSpeed)) {
            popViewController(true);
            return;
        }
        QPointer<View> topView(top->view());
        QPointer<View> belowView(below->view());
        ui::animate(
            kCancelDuration,
            [topView, belowView, frame, w] {
                if (topView)
                    topView->setFrame(frame);
                if (belowView)
                    belowView->setFrame(frame.translated(-w * kUnderlapFactor, 0));
            },
            platform::guard(this, [this, below](bool) {
                // Leaves the view alone if the screen below became the top meanwhile, or if a
                // transition now owns the views.
                if (!below || topViewController() == below || m_pendingFinish)
                    return;
                View *v = below->view();
                if (v->superview() == view())
                    v->removeFromSuperview();
                v->setFrame(contentFrame());
            }));
        break;
    }
    default:
        break;
    }
}

// An empty stack allows rotation and, below, portrait.
bool NavigationController::shouldAutorotate() const
{
    ViewController *top = topViewController();
    return top ? top->shouldAutorotate() : true;
}

InterfaceOrientations NavigationController::supportedInterfaceOrientations() const
{
    ViewController *top = topViewController();
    return top ? top->supportedInterfaceOrientations() : InterfaceOrientations(InterfaceOrientationPortrait);
}

void NavigationController::viewWillAppear(bool animated)
{
    // m_visible tells transitions whether to send appearance callbacks; it turns false only at
    // did-disappear.
    m_visible = true;
    if (ViewController *top = topViewController())
        top->viewWillAppear(animated);
}

void NavigationController::viewDidAppear(bool animated)
{
    m_visible = true;
    if (ViewController *top = topViewController())
        top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated)
{
    if (ViewController *top = topViewController())
        top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated)
{
    m_visible = false;
    if (ViewController *top = topViewController())
        top->viewDidDisappear(animated);
}

} // namespace ui
