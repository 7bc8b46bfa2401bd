#pragma once

#include <QtCore/QPointF>

namespace ui {

class View;
class Window;

// Input as a person gives it, for tests. Points named `windowPoint` are window coordinates;
// for a view tree not shown in a window, the top view's scene coordinates.
namespace test {

// Press and release at `point` of the view (its own coordinates); the centre when omitted.
void tap(View *view);
void tap(View *view, const QPointF &point);
// One touch sequence on the window (or on the tree of `anyViewOfTree` when no window shows it).
void press(Window *window, const QPointF &windowPoint);
void move(Window *window, const QPointF &windowPoint);
void release(Window *window, const QPointF &windowPoint);
void cancel(Window *window);
void press(View *anyViewOfTree, const QPointF &windowPoint);
void move(View *anyViewOfTree, const QPointF &windowPoint);
void release(View *anyViewOfTree, const QPointF &windowPoint);
void cancel(View *anyViewOfTree);
// Press at `from`, move in `steps` equal steps to `to` (advancing the virtual clock by
// `seconds` / steps before each move, so gestures see a velocity), release at `to`.
void drag(View *anyViewOfTree, const QPointF &fromWindowPoint, const QPointF &toWindowPoint,
          int steps = 10, double seconds = 0.2);
// Press, hold for `seconds` on the scheduler's clock, release.
void longPress(View *view, const QPointF &point, double seconds = 0.6);
// A wheel turn over a window point (see View::wheelScrolled).
bool wheel(View *anyViewOfTree, const QPointF &windowPoint, const QPointF &delta);
// Two fingers spreading (factor > 1) or closing over a window point.
bool pinch(View *anyViewOfTree, const QPointF &windowPoint, double factor);

} // namespace test
} // namespace ui
