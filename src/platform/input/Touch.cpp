/*
 * Converts the stored window locations into a target view's coordinates, returning them unchanged
 * for a null target.
 */
#include "platform/input/Touch.h"

#include "platform/views/View.h"

namespace ui {

QPointF Touch::locationIn(const View *target) const
{
    return target ? target->convertPointFrom(windowLocation, nullptr) : windowLocation;
}

QPointF Touch::previousLocationIn(const View *target) const
{
    return target ? target->convertPointFrom(previousWindowLocation, nullptr) : previousWindowLocation;
}

} // namespace ui
