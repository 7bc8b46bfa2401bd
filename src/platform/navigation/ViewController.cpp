/*
 * Manages a screen's controller: it loads the view lazily, keeps a tree of child controllers, and
 * runs modal presentation and dismissal over the window's root view. It also keeps one root
 * controller per window and turns the window to fit the topmost presented screen. Presentation
 * links a presenter (the top of a parent chain) to one presented controller through paired guarded
 * pointers. A generation counter lets a late finish step see that a newer presentation or a
 * dismissal has replaced it. Appearance callbacks come in will-then-did pairs, and the did half
 * runs after the slide animation or on the scheduler's next turn.
 */
#include "platform/navigation/ViewController.h"

#include "platform/device/Device.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/Animation.h"
#include "platform/views/View.h"

#include <algorithm>
#include <map>

namespace ui {

namespace {

// Seconds a presented screen takes to slide up when presented or down when dismissed.
constexpr double kPresentationDuration = 0.3;

// Guarded pointers read as null once a root controller is deleted, so a lookup never yields a
// dangling controller.
std::map<const Window *, QPointer<ViewController>> &rootControllers()
{
    static std::map<const Window *, QPointer<ViewController>> roots;
    return roots;
}

// A null start yields null; a controller with no parent is its own top.
ViewController *topOfParentChain(ViewController *controller)
{
    while (controller && controller->parentViewController())
        controller = controller->parentViewController();
    return controller;
}

// The same walk over superviews; it gives the host when the presenter's view is in no window with
// a root view.
View *topOfViewTree(View *view)
{
    while (view && view->superview())
        view = view->superview();
    return view;
}

} // namespace

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // Child and presented screens go first, while this controller's view, which their views may
    // sit in, still exists.
    deleteChildScreens();
    // removeFromParentViewController() keeps the QObject parent, so a parent that does not own
    // this controller may still list it; unlinking keeps that list free of a dangling entry.
    if (m_parent)
        m_parent->m_children.removeOne(this);
    // Children still listed here were not deleted above because another QObject owns them; they
    // are left parentless instead of pointing at this controller.
    for (ViewController *child : std::as_const(m_children))
        child->m_parent = nullptr;
    // The presenter's link is cleared only while it still names this controller, so a newer
    // presentation is kept.
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
    delete m_view.data();
}

void ViewController::deleteChildScreens()
{
    const QList<ViewController *> found = findChildren<ViewController *>(Qt::FindDirectChildrenOnly);
    // Guarded, because a screen's destructor may delete another screen in the list; that entry
    // then reads null, and deleting null does nothing.
    QList<QPointer<ViewController>> screens;
    for (ViewController *screen : found)
        screens.append(screen);
    // Newest first: what is presented, then the top of a stack, down to the first child.
    for (auto it = screens.crbegin(); it != screens.crend(); ++it)
        delete it->data();
}

View *ViewController::view()
{
    // m_loadingView stops recursion: a view() call made inside loadView() returns null instead of
    // loading again.
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        // If an override of loadView() sets no view, the controller still gets a plain
        // screen-sized one.
        if (!m_view)
            setView(new View(QRectF(QPointF(0, 0), Window::defaultScreenSize())));
        m_loadingView = false;
        // Runs after the flag is cleared, so view() inside viewDidLoad() returns the loaded view.
        viewDidLoad();
    }
    return m_view.data();
}

void ViewController::setView(View *view)
{
    if (view == m_view)
        return;
    // The old view is deleted even if it is still on screen.
    delete m_view.data();
    m_view = view;
}

void ViewController::loadView()
{
    auto *plain = new View(QRectF(QPointF(0, 0), Window::defaultScreenSize()));
    plain->setBackgroundColor(Qt::white);
    plain->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setView(plain);
}

void ViewController::setTitle(const QString &title)
{
    m_title = title;
    navigationItem()->setTitle(title);
}

NavigationItem *ViewController::navigationItem()
{
    // Built lazily with the title set so far; QObject parenting deletes it with the controller.
    if (!m_navigationItem) {
        m_navigationItem = new NavigationItem(m_title);
        m_navigationItem->setParent(this);
    }
    return m_navigationItem;
}

void ViewController::addChildViewController(ViewController *child)
{
    // Null, self and an existing child are ignored, so adding twice never lists a child twice.
    if (!child || child == this || child->m_parent == this)
        return;
    // A child of another controller is detached first, so its
    // didMoveToParentViewController(nullptr) comes before willMoveToParentViewController(this).
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    m_children.append(child);
    child->m_parent = this;
    child->setParent(this);
}

void ViewController::removeFromParentViewController()
{
    if (!m_parent)
        return;
    // The former parent stays the QObject owner until someone else takes the controller.
    m_parent->m_children.removeOne(this);
    m_parent = nullptr;
    didMoveToParentViewController(nullptr);
}

NavigationController *ViewController::navigationController() const
{
    // Walks m_parent links, not QObject parents: a presented screen is its presenter's QObject
    // child but has no m_parent, so it finds nothing through it.
    for (ViewController *c = m_parent.data(); c; c = c->m_parent.data()) {
        if (auto *navigation = qobject_cast<NavigationController *>(c))
            return navigation;
    }
    // A screen presented inside no navigation controller of its own belongs to none.
    return nullptr;
}

Window *ViewController::window() const
{
    // The view is not loaded here; a controller whose view is unloaded has no window.
    return m_view ? m_view->window() : nullptr;
}

void ViewController::presentViewController(ViewController *controller, bool animated, Completion completion)
{
    if (!controller)
        return;
    ViewController *presenter = topOfParentChain(this);
    // The new screen is dropped and its completion never runs.
    if (presenter->m_presented) {
        platform::Log::line(QStringLiteral("A screen is already presented; the new one is not shown."));
        return;
    }
    View *presenterView = presenter->view();
    Window *window = presenterView->window();
    View *host = window && window->rootView() ? window->rootView() : topOfViewTree(presenterView);

    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    // The presenter owns the presented controller, so deleting the presenter deletes it too.
    controller->setParent(presenter);
    controller->m_beingPresented = true;
    // A finish step that finds a different number (a dismissal or a newer presentation changed it)
    // does nothing.
    const int generation = ++controller->m_presentationGeneration;

    View *view = controller->view();
    // The links are already set, so the new screen picks the orientation, and the host's bounds
    // read below already have the turned size.
    if (window)
        updateInterfaceOrientation(window);
    const QRectF full = host->bounds();
    host->addSubview(view);
    // When animated, the view starts one host height below, e.g. with full at 0,0 390x844 it
    // starts at 0,844 and slides to 0,0.
    view->setFrame(animated ? full.translated(0, full.height()) : full);

    presenter->viewWillDisappear(animated);
    controller->viewWillAppear(animated);

    QPointer<ViewController> presenterGuard(presenter);
    QPointer<ViewController> presented(controller);
    auto finish = [presenterGuard, presented, generation, animated, completion]() {
        if (!presented || presented->m_presentationGeneration != generation)
            return;
        presented->m_beingPresented = false;
        if (presenterGuard)
            presenterGuard->viewDidDisappear(animated);
        presented->viewDidAppear(animated);
        if (completion)
            completion();
    };
    if (animated) {
        QPointer<View> moving(view);
        ui::animate(
            kPresentationDuration,
            [moving, full] {
                if (moving)
                    moving->setFrame(full);
            },
            [finish](bool) { finish(); });
    } else {
        // Unanimated, the did-callbacks and the completion still wait for the scheduler's next
        // turn.
        platform::Scheduler::instance().post(finish);
    }
}

void ViewController::dismissViewController(bool animated, Completion completion)
{
    ViewController *top = topOfParentChain(this);
    // Example: called on presented screen B, which itself presents nothing, the presenter is B's
    // presenter A; called on A, it is A itself.
    ViewController *presenter = top->m_presented ? top : top->m_presenting.data();
    if (!presenter || !presenter->m_presented) {
        // With nothing to dismiss, the completion still runs, on the scheduler's next turn.
        if (completion)
            platform::Scheduler::instance().post(completion);
        return;
    }
    // Everything presented from the dismissed screen goes with it; only the top one is seen
    // leaving.
    QList<QPointer<ViewController>> chain;
    for (ViewController *c = presenter->m_presented.data(); c; c = c->m_presented.data())
        chain.append(c);
    ViewController *visible = chain.last().data();
    for (const auto &c : chain) {
        c->m_beingDismissed = true;
        // Stops a pending presentation finish from reporting these screens as appeared.
        ++c->m_presentationGeneration;
    }

    // Only the visible screen and the presenter get appearance callbacks; screens in between get
    // none.
    visible->viewWillDisappear(animated);
    presenter->viewWillAppear(animated);

    QPointer<ViewController> presenterGuard(presenter);
    QPointer<ViewController> visibleGuard(visible);
    auto finish = [presenterGuard, visibleGuard, chain, animated, completion]() {
        for (const auto &c : chain) {
            if (!c)
                continue;
            if (c->m_view)
                c->m_view->removeFromSuperview();
            c->m_presented = nullptr;
            c->m_presenting = nullptr;
            c->m_beingDismissed = false;
        }
        if (visibleGuard)
            visibleGuard->viewDidDisappear(animated);
        if (presenterGuard) {
            presenterGuard->m_presented = nullptr;
            // Runs after the presenter's link is cleared, so the window turns to suit the
            // presenter, now on top.
            if (Window *window = presenterGuard->m_view ? presenterGuard->m_view->window() : nullptr)
                updateInterfaceOrientation(window);
            presenterGuard->viewDidAppear(animated);
        }
        for (const auto &c : chain) {
            // Deleted once control returns to the event loop, after the completion below has run.
            if (c)
                c->deleteLater();
        }
        if (completion)
            completion();
    };
    // A visible screen without a loaded view is not animated.
    if (animated && visible->m_view) {
        QPointer<View> moving(visible->m_view.data());
        // Slides down by its own height from where it is, e.g. 0,0 390x844 moves to 0,844.
        const QRectF from = moving->frame();
        ui::animate(
            kPresentationDuration,
            [moving, from] {
                if (moving)
                    moving->setFrame(from.translated(0, from.height()));
            },
            [finish](bool) { finish(); });
    } else {
        platform::Scheduler::instance().post(finish);
    }
}

void updateInterfaceOrientation(Window *window)
{
    ViewController *root = window ? rootViewController(window) : nullptr;
    if (!root)
        return;
    ViewController *top = root;
    QList<ViewController *> presented;
    while (ViewController *next = top->presentedViewController()) {
        presented.append(next);
        top = next;
    }
    const InterfaceOrientations supported = top->supportedInterfaceOrientations();
    const bool allowsLandscape = supported & (InterfaceOrientationLandscapeLeft | InterfaceOrientationLandscapeRight);
    const bool allowsPortrait = supported & (InterfaceOrientationPortrait | InterfaceOrientationPortraitUpsideDown);
    const QSizeF size = window->screenSize();
    const platform::Device::Orientation device = platform::Device::current().orientation();
    // If the screen supports only one kind, that kind wins; a screen supporting neither is treated
    // as portrait.
    bool landscape = allowsLandscape;
    if (allowsLandscape && allowsPortrait) {
        // Face up, face down or unknown: the screen stays as it is, as a phone laid flat does.
        landscape = platform::Device::isLandscape(device)
            || (!platform::Device::isPortrait(device) && size.width() > size.height());
    }
    // Example: 390x844 turning to landscape becomes 844x390; a window already at the target size
    // is left alone.
    const qreal longSide = std::max(size.width(), size.height());
    const qreal shortSide = std::min(size.width(), size.height());
    const QSizeF turned = landscape ? QSizeF(longSide, shortSide) : QSizeF(shortSide, longSide);
    if (turned == size)
        return;
    window->setScreenSize(turned);
    for (ViewController *screen : std::as_const(presented)) {
        // isViewLoaded() keeps this walk from loading views; each loaded presented view is refit
        // to its superview's new bounds.
        if (View *view = screen->isViewLoaded() ? screen->view() : nullptr; view && view->superview())
            view->setFrame(view->superview()->bounds());
    }
}

void setRootViewController(Window *window, ViewController *controller)
{
    if (!window)
        return;
    // operator[] creates an empty slot for a window seen for the first time.
    QPointer<ViewController> &slot = rootControllers()[window];
    ViewController *old = slot.data();
    if (old == controller)
        return;
    // Order: old willDisappear, new willAppear, root view swap, old didDisappear, new didAppear.
    if (old)
        old->viewWillDisappear(false);
    slot = controller;
    if (!controller) {
        window->setRootView(nullptr);
        if (old)
            old->viewDidDisappear(false);
        return;
    }
    // The old root controller is not deleted here.
    controller->setParent(window);
    View *view = controller->view();
    controller->viewWillAppear(false);
    window->setRootView(view);
    if (old)
        old->viewDidDisappear(false);
    controller->viewDidAppear(false);
}

ViewController *rootViewController(const Window *window)
{
    // find(), not operator[], so a lookup adds no entry.
    const auto it = rootControllers().find(window);
    return it == rootControllers().end() ? nullptr : it->second.data();
}

} // namespace ui
