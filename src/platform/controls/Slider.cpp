/*
 * Turns touches into a value between the minimum and the maximum, and paints the track and thumb.
 * touchesBegan clears the changed flag and tracks the touch. touchesMoved tracks only while the
 * control is tracking. touchesEnded tracks once more, then sends one ValueChanged if the value
 * moved and the slider is not continuous. track() maps the touch x through valueAt() and sends
 * ValueChanged on each change when continuous. Both valueAt() and draw() inset the travel by half
 * a thumb at each end.
 */
#include "platform/controls/Slider.h"

#include "platform/input/Touch.h"

#include <QtGui/QPainter>

namespace ui {

Slider::Slider(const QRectF &frame) : Control(frame) {}

void Slider::setValue(qreal value, bool animated)
{
    Q_UNUSED(animated);
    // The upper bound is at least the minimum, so the clamp stays ordered even when the maximum is
    // set below the minimum; the value then equals the minimum. The animated flag is not used, and
    // the value changes at once.
    m_value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    setNeedsDisplay();
}

void Slider::setMinimumValue(qreal value)
{
    m_minimum = value;
    // Each range setter re-clamps the current value. Starting from the defaults with value 0.5,
    // setting minimum 5 before maximum 10 moves the value to 5, and it stays 5 after the maximum
    // changes.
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
    setNeedsDisplay();
}

void Slider::setMaximumTrackTintColor(const QColor &color)
{
    m_maximumTint = color;
    setNeedsDisplay();
}

void Slider::setMinimumTrackImage(const Image &image)
{
    m_minimumTrackImage = image;
    setNeedsDisplay();
}

void Slider::setMaximumTrackImage(const Image &image)
{
    m_maximumTrackImage = image;
    setNeedsDisplay();
}

void Slider::setThumbImage(const Image &image)
{
    m_thumbImage = image;
    // The thumb image decides thumbSize(), which sets both the intrinsic height and the track
    // inset, so layout and drawing are both refreshed.
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

QSizeF Slider::thumbSize() const
{
    return m_thumbImage.isNull() ? QSizeF(ThumbSize, ThumbSize) : m_thumbImage.size();
}

QSizeF Slider::intrinsicContentSize() const
{
    // A 40-point-high thumb image gives height 40. Without an image, the 28-point thumb gives 31.
    return QSizeF(NoIntrinsicMetric, std::max<qreal>(31, thumbSize().height()));
}

qreal Slider::valueAt(qreal x) const
{
    const qreal thumb = thumbSize().width();
    // The travel is the width less one thumb. It is kept at least 1, so a view narrower than its
    // thumb never divides by zero or goes negative.
    const qreal usable = std::max<qreal>(1, width() - thumb);
    // Width 228 with a 28-point thumb leaves 200 points of travel. An x of 114 (bounds at 0) gives
    // (114 - 14) / 200 = 0.5, the middle of the range. Touches past either end clamp to 0 or 1.
    const qreal fraction = std::clamp((x - bounds().x() - thumb / 2) / usable, 0.0, 1.0);
    return m_minimum + fraction * (m_maximum - m_minimum);
}

void Slider::track(const Touch &touch)
{
    const qreal next = valueAt(touch.locationIn(this).x());
    // An unchanged value does nothing. Holding still sends no ValueChanged and does not mark the
    // drag as changed.
    if (next == m_value)
        return;
    setValue(next);
    // Remembered so that a non-continuous slider can send its single ValueChanged at release.
    m_changedWhileTracking = true;
    if (m_continuous)
        sendActions(ControlEvent::ValueChanged);
}

void Slider::touchesBegan(const Touch &touch)
{
    Control::touchesBegan(touch);
    // After the base handler, a disabled slider ignores the touch. Otherwise the changed flag
    // starts fresh for this drag, and a press on the track jumps the value there.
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
    // A last track at release makes the value follow where the finger lifted.
    if (isTracking())
        track(touch);
    // Read before the base handler runs, so the release decision uses this drag's flag.
    const bool changed = m_changedWhileTracking;
    Control::touchesEnded(touch);
    if (changed && !m_continuous)
        sendActions(ControlEvent::ValueChanged);
}

void Slider::draw(QPainter *painter, const QRectF &rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // An empty or inverted range draws the thumb at the left end instead of dividing by zero.
    const qreal fraction = m_maximum > m_minimum ? (m_value - m_minimum) / (m_maximum - m_minimum) : 0;
    const qreal cy = rect.center().y();
    const QSizeF thumb = thumbSize();
    const qreal left = rect.left() + thumb.width() / 2;
    const qreal right = rect.right() - thumb.width() / 2;
    const qreal x = left + (right - left) * fraction;
    // Setting any one image switches to this path. Each part is drawn from its image, or as a
    // 2-point tinted line when it has none.
    if (!m_thumbImage.isNull() || !m_minimumTrackImage.isNull() || !m_maximumTrackImage.isNull()) {
        auto track = [&](const Image &image, const QColor &tint, qreal from, qreal to) {
            if (to <= from)
                return;
            if (image.isNull()) {
                painter->fillRect(QRectF(from, cy - 1, to - from, 2), tint);
                return;
            }
            const qreal h = image.size().height();
            image.draw(painter, QRectF(from, cy - h / 2, to - from, h));
        };
        // The maximum part runs from the thumb to 2 points inside the right edge and the minimum
        // part from 2 points inside the left edge to the thumb. The thumb is drawn last, over
        // both.
        track(m_maximumTrackImage, m_maximumTint, x, rect.right() - 2);
        track(m_minimumTrackImage, m_minimumTint, rect.left() + 2, x);
        if (m_thumbImage.isNull()) {
            painter->setPen(QPen(QColor(0, 0, 0, 40), 0.5));
            painter->setBrush(Qt::white);
            painter->drawEllipse(QPointF(x, cy), thumb.width() / 2 - 0.5, thumb.height() / 2 - 0.5);
        } else {
            m_thumbImage.draw(painter, QRectF(x - thumb.width() / 2, cy - thumb.height() / 2, thumb.width(), thumb.height()));
        }
        painter->restore();
        return;
    }
    // Without images, the whole track is drawn in the maximum tint, the part up to the thumb is
    // drawn over it in the minimum tint, and then a white thumb with a faint outline.
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_maximumTint);
    painter->drawRoundedRect(QRectF(left, cy - 1, right - left, 2), 1, 1);
    painter->setBrush(m_minimumTint);
    painter->drawRoundedRect(QRectF(left, cy - 1, x - left, 2), 1, 1);
    painter->setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter->setBrush(Qt::white);
    painter->drawEllipse(QPointF(x, cy), thumb.width() / 2 - 0.5, thumb.height() / 2 - 0.5);
    painter->restore();
}

} // namespace ui
