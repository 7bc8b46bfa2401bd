/*
 * Tracks one press from touchesBegan until touchesEnded or touchesCancelled. While the touch is
 * inside the bounds the control is highlighted, and each phase fires the actions of its event:
 * TouchDown, TouchUpInside, TouchUpOutside or TouchCancel. The setters for enabled, selected and
 * highlighted return early when nothing changes, and otherwise call stateChanged and redraw.
 */
#include "platform/controls/Control.h"

#include "platform/input/Touch.h"

namespace ui {

Control::Control(const QRectF &frame) : View(frame) {}

void Control::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Disabling also clears the highlight, so a disabled control never reports Highlighted, and
    // stateChanged runs once for both changes.
    if (!enabled)
        m_highlighted = false;
    stateChanged();
    setNeedsDisplay();
}

void Control::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    stateChanged();
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    stateChanged();
    setNeedsDisplay();
}

ControlState Control::state() const
{
    ControlState s = ControlStateNormal;
    // The flags combine: a pressed, selected control gives Highlighted|Selected (5).
    if (m_highlighted)
        s |= ControlStateHighlighted;
    if (!m_enabled)
        s |= ControlStateDisabled;
    if (m_selected)
        s |= ControlStateSelected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment)
{
    m_horizontalAlignment = alignment;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment)
{
    m_verticalAlignment = alignment;
    setNeedsLayout();
}

void Control::addAction(ControlEvent event, Action action)
{
    // Empty functions are dropped, so sendActions never calls an empty std::function.
    if (action)
        m_actions[event].push_back(std::move(action));
}

void Control::removeActions(ControlEvent event)
{
    m_actions.erase(event);
}

void Control::sendActions(ControlEvent event)
{
    const auto it = m_actions.find(event);
    if (it == m_actions.end())
        return;
    // An action may delete the control or change the list.
    const std::vector<Action> actions = it->second;
    for (const Action &action : actions)
        action();
}

View *Control::hitTest(const QPointF &point)
{
    // A disabled control and its subviews are left out of hit testing.
    if (!m_enabled)
        return nullptr;
    return View::hitTest(point);
}

void Control::touchesBegan(const Touch &touch)
{
    Q_UNUSED(touch);
    if (!m_enabled)
        return;
    m_tracking = true;
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
}

void Control::touchesMoved(const Touch &touch)
{
    if (!m_tracking)
        return;
    // While tracking, the highlight follows the finger in and out of the bounds.
    setHighlighted(pointInside(touch.locationIn(this)));
}

void Control::touchesEnded(const Touch &touch)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    setHighlighted(false);
    // Disabled during the press: the highlight is cleared but no end event is sent.
    if (!m_enabled)
        return;
    // tapped may destroy the control; the QPointer is then null, and the actions are skipped.
    QPointer<Control> self(this);
    if (pointInside(touch.locationIn(this))) {
        tapped();
        if (self)
            sendActions(ControlEvent::TouchUpInside);
    } else {
        // A release outside the bounds does not call tapped.
        sendActions(ControlEvent::TouchUpOutside);
    }
}

void Control::touchesCancelled(const Touch &touch)
{
    Q_UNUSED(touch);
    if (!m_tracking)
        return;
    m_tracking = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

} // namespace ui
