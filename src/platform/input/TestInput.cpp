/*
 * Drives the touch, wheel and pinch paths the way a person would, for tests. Touch calls go to the
 * TouchDispatcher of the view's window. For a tree shown in no window, they go to a dispatcher
 * kept per top view in a static map, whose hit test converts window points into the top view's
 * coordinates. Wheel and pinch go through the window when there is one; otherwise they walk from
 * the hit view up through its superviews until one handles them.
 */
#include "platform/input/TestInput.h"

#include "platform/input/TouchDispatcher.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

#include <map>
#include <memory>

namespace ui::test {

namespace {

// Climbs superviews to the root; a null view gives null.
View *topOf(View *view)
{
    while (view && view->superview())
        view = view->superview();
    return view;
}

// Trees not shown in a window get a dispatcher of their own, kept while the top view lives.
TouchDispatcher &dispatcherFor(View *anyView)
{
    if (Window *window = anyView->window())
        return window->touchDispatcher();
    struct Entry {
        QPointer<View> top;
        std::unique_ptr<TouchDispatcher> dispatcher;
    };
    static std::map<const View *, Entry> dispatchers;
    // Entries whose top view is gone are swept before the lookup, so a new tree at a reused
    // address gets a fresh dispatcher rather than one whose hit test always returns null.
    for (auto it = dispatchers.begin(); it != dispatchers.end();) {
        if (!it->second.top)
            it = dispatchers.erase(it);
        else
            ++it;
    }
    View *top = topOf(anyView);
    Entry &entry = dispatchers[top];
    // The hit test holds its own QPointer, so it returns null instead of touching the top view
    // once that view is destroyed.
    if (!entry.dispatcher) {
        entry.top = top;
        QPointer<View> guard(top);
        entry.dispatcher = std::make_unique<TouchDispatcher>([guard](const QPointF &point) -> View * {
            if (!guard)
                return nullptr;
            return guard->hitTest(guard->convertPointFrom(point, nullptr));
        });
    }
    return *entry.dispatcher;
}

} // namespace

void tap(View *view)
{
    tap(view, view->bounds().center());
}

void tap(View *view, const QPointF &point)
{
    // The dispatcher works in window coordinates; press and release at one point, so the touch
    // never moves.
    const QPointF windowPoint = view->convertPointTo(point, nullptr);
    TouchDispatcher &dispatcher = dispatcherFor(view);
    dispatcher.press(windowPoint);
    dispatcher.release(windowPoint);
}

void press(Window *window, const QPointF &p) { window->touchDispatcher().press(p); }
void move(Window *window, const QPointF &p) { window->touchDispatcher().move(p); }
void release(Window *window, const QPointF &p) { window->touchDispatcher().release(p); }
void cancel(Window *window) { window->touchDispatcher().cancel(); }
// These pass window points straight through, unlike tap and longPress, which convert from the
// view's own coordinates.
void press(View *view, const QPointF &p) { dispatcherFor(view).press(p); }
void move(View *view, const QPointF &p) { dispatcherFor(view).move(p); }
void release(View *view, const QPointF &p) { dispatcherFor(view).release(p); }
void cancel(View *view) { dispatcherFor(view).cancel(); }

void drag(View *view, const QPointF &from, const QPointF &to, int steps, double seconds)
{
    // Zero or negative steps become one, so there is at least one move and no division by zero.
    // With the defaults, 10 steps over 0.2 s advance 0.02 s before each move, and move i lands at
    // from + (to - from) * i / 10.
    steps = std::max(1, steps);
    TouchDispatcher &dispatcher = dispatcherFor(view);
    auto &scheduler = platform::Scheduler::instance();
    dispatcher.press(from);
    for (int i = 1; i <= steps; ++i) {
        // Only a virtual clock is advanced; with a real one, the moves follow each other without
        // waiting.
        if (scheduler.isVirtual())
            scheduler.advance(seconds / steps);
        dispatcher.move(from + (to - from) * (qreal(i) / steps));
    }
    dispatcher.release(to);
}

void longPress(View *view, const QPointF &point, double seconds)
{
    const QPointF windowPoint = view->convertPointTo(point, nullptr);
    TouchDispatcher &dispatcher = dispatcherFor(view);
    dispatcher.press(windowPoint);
    // The hold is counted on the scheduler's clock, advanced here without the isVirtual check that
    // drag makes.
    platform::Scheduler::instance().advance(seconds);
    dispatcher.release(windowPoint);
}

bool wheel(View *view, const QPointF &windowPoint, const QPointF &delta)
{
    if (Window *window = view->window())
        return window->scrollWheel(windowPoint, delta);
    // Without a window, hit-test in the top view's coordinates, then offer the delta to the hit
    // view and each superview in turn; the first that returns true ends the walk.
    View *top = topOf(view);
    for (View *v = top->hitTest(top->convertPointFrom(windowPoint, nullptr)); v; v = v->superview()) {
        if (v->wheelScrolled(delta))
            return true;
    }
    return false;
}

bool pinch(View *view, const QPointF &windowPoint, double factor)
{
    if (Window *window = view->window())
        return window->pinch(windowPoint, factor);
    View *top = topOf(view);
    for (View *v = top->hitTest(top->convertPointFrom(windowPoint, nullptr)); v; v = v->superview()) {
        // Each view gets the pinch centre in its own coordinates, while wheel passes only the
        // delta.
        if (v->pinched(factor, v->convertPointFrom(windowPoint, nullptr)))
            return true;
    }
    return false;
}

} // namespace ui::test
