/*
 * Converts a touch's current and previous window (scene) positions into a target view's
 * coordinates; with a null target they stay in window coordinates.
 */
#include "platform/Touch.h"

#include "platform/View.h"

namespace ui {

QPointF Touch::locationIn(const View *target) const
{
    return target ? target->mapFromScene(windowLocation) : windowLocation;
}

QPointF Touch::previousLocationIn(const View *target) const
{
    return target ? target->mapFromScene(previousWindowLocation) : previousWindowLocation;
}

} // namespace ui
