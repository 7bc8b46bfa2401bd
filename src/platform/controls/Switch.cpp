/*
 * Draws and toggles a fixed-size switch. Any frame size is replaced by 51 x 31. A tap flips the
 * state and sends ValueChanged, while setOn() changes the state without sending anything.
 */
#include "platform/controls/Switch.h"
#include "platform/views/SystemColors.h"

#include <QtGui/QPainter>

namespace ui {

// Only the origin of the given frame is kept.
Switch::Switch(const QRectF &frame) : Control(QRectF(frame.topLeft(), QSizeF(51, 31))) {}

void Switch::setOn(bool on, bool animated)
{
    Q_UNUSED(animated);
    m_on = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(const QColor &color)
{
    m_onTint = color;
    setNeedsDisplay();
}

QSizeF Switch::sizeThatFits(const QSizeF &) const { return QSizeF(51, 31); }
QSizeF Switch::intrinsicContentSize() const { return QSizeF(51, 31); }

// Toggling here, not through setOn(), is what makes a user's tap send ValueChanged.
void Switch::tapped()
{
    m_on = !m_on;
    setNeedsDisplay();
    sendActions(ControlEvent::ValueChanged);
}

void Switch::draw(QPainter *painter, const QRectF &rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal radius = rect.height() / 2;
    // When off, the track is white with a 1.5-point outline in the sheet background colour. When
    // on, it is filled with the on tint and has no outline.
    painter->setPen(m_on ? Qt::NoPen : QPen(ui::systemColor::sheetBackground(), 1.5));
    painter->setBrush(m_on ? m_onTint : QColor(Qt::white));
    painter->drawRoundedRect(rect.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    const qreal knob = rect.height() - 4;
    // At height 31 the knob is 27 points, inset 2 points. On, its left edge is 51 - 27 - 2 = 22;
    // off, it is 2.
    const QRectF knobRect(m_on ? rect.right() - knob - 2 : rect.left() + 2, rect.top() + 2, knob, knob);
    painter->setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter->setBrush(Qt::white);
    painter->drawEllipse(knobRect);
    painter->restore();
}

} // namespace ui
