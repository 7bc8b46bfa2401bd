/*
 * Slider.cpp implements the slider control: setValue() and the bounds setters keep the value
 * between the minimum and the maximum. The touch handlers turn the touch's x into a value through
 * valueAt() and track(), sending ValueChanged on each change when continuous, or once at release
 * otherwise. draw() paints the track and thumb from the current value's fraction of the range.
 */
#include "platform/Slider.h"

#include "platform/Touch.h"

#include <QtGui/QPainter>

namespace ui {

Slider::Slider(const QRectF &frame) : Control(frame) {}

void Slider::setValue(qreal value, bool animated)
{
    Q_UNUSED(animated);
    // The upper bound is never below the minimum, so a maximum set under the minimum pins the
    // value to the minimum; `animated` has no effect.
    m_value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    update();
}

void Slider::setMinimumValue(qreal value)
{
    m_minimum = value;
    // Re-clamps the current value against the new bound.
    setValue(m_value);
}

void Slider::setMaximumValue(qreal value)
{
    m_maximum = value;
    setValue(m_value);
}

void Slider::setMinimumTrackTintColor(const QColor &color)
{
    m_minimumTint = color;
    update();
}

void Slider::setMaximumTrackTintColor(const QColor &color)
{
    m_maximumTint = color;
    update();
}

qreal Slider::valueAt(qreal x) const
{
    // The thumb's centre travels the width less one thumb. For example, a 228-wide slider has 200
    // usable; a touch 114 from its left edge gives (114 - 14) / 200 = 0.5, which is 5 on a 0–10
    // range.
    const qreal usable = std::max<qreal>(1, width() - ThumbSize);
    const qreal fraction = std::clamp((x - bounds().x() - ThumbSize / 2) / usable, 0.0, 1.0);
    return m_minimum + fraction * (m_maximum - m_minimum);
}

void Slider::track(const Touch &touch)
{
    const qreal next = valueAt(touch.locationIn(this).x());
    // An unchanged value neither marks the drag as changed nor sends an action.
    if (next == m_value)
        return;
    setValue(next);
    m_changedWhileTracking = true;
    if (m_continuous)
        sendActions(ControlEvent::ValueChanged);
}

void Slider::touchesBegan(const Touch &touch)
{
    Control::touchesBegan(touch);
    if (!isEnabled())
        return;
    m_changedWhileTracking = false;
    track(touch);
}

void Slider::touchesMoved(const Touch &touch)
{
    if (!isTracking())
        return;
    track(touch);
}

void Slider::touchesEnded(const Touch &touch)
{
    if (isTracking())
        track(touch);
    // The final track() above may still set the flag, so it is read only after that step.
    const bool changed = m_changedWhileTracking;
    Control::touchesEnded(touch);
    if (changed && !m_continuous)
        sendActions(ControlEvent::ValueChanged);
}

void Slider::draw(QPainter *painter, const QRectF &rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // An empty or inverted range draws the thumb at the left end.
    const qreal fraction = m_maximum > m_minimum ? (m_value - m_minimum) / (m_maximum - m_minimum) : 0;
    const qreal cy = rect.center().y();
    const qreal left = rect.left() + ThumbSize / 2;
    const qreal right = rect.right() - ThumbSize / 2;
    const qreal x = left + (right - left) * fraction;
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_maximumTint);
    painter->drawRoundedRect(QRectF(left, cy - 1, right - left, 2), 1, 1);
    painter->setBrush(m_minimumTint);
    painter->drawRoundedRect(QRectF(left, cy - 1, x - left, 2), 1, 1);
    painter->setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter->setBrush(Qt::white);
    painter->drawEllipse(QPointF(x, cy), ThumbSize / 2 - 0.5, ThumbSize / 2 - 0.5);
    painter->restore();
}

} // namespace ui
