#pragma once

#include <QtCore/QPointF>
#include <QtCore/QPointer>

namespace ui {

class View;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger (or the mouse button) on the screen. Locations are kept in window coordinates;
// locationIn() converts them to any view's own (bounds) coordinates.
struct Touch {
    TouchPhase phase { TouchPhase::Began };
    QPointF windowLocation;
    QPointF previousWindowLocation;
    QPointF startWindowLocation;
    // The view the touch began in (the hit view); stays the same for the whole touch.
    QPointer<View> view;
    int tapCount { 1 };
    double timestamp { 0 };

    // Location in `target`'s coordinates; null target: window coordinates.
    QPointF locationIn(const View *target) const;
    QPointF previousLocationIn(const View *target) const;
    // Location in the hit view's coordinates.
    QPointF location() const { return locationIn(view.data()); }
};

} // namespace ui
