/*
 * Draws and drives the spinning wheel. The constructor and setStyle pick the colour from the
 * style. startAnimating and stopAnimating add and remove one endless rotation under a single key
 * and show or hide the view. draw paints twelve spokes that brighten from faint to full. The
 * view's size comes from the style alone, whatever size it is offered.
 */
#include "platform/controls/ActivityIndicator.h"

#include "platform/views/Layer.h"
#include "platform/views/SystemColors.h"

#include <QtGui/QPainter>

#include <cmath>

namespace ui {

namespace {
// One shared key, so stopAnimating removes exactly the rotation that startAnimating added.
const QString kSpinKey = QStringLiteral("ActivityIndicatorSpin");
}

ActivityIndicator::ActivityIndicator(Style style) : View(), m_style(style)
{
    setUserInteractionEnabled(false);
    m_color = style == Style::Gray ? ui::systemColor::gray() : QColor(Qt::white);
    setFrame(QRectF(QPointF(0, 0), naturalSize()));
    // Starts hidden because it starts stopped and hidesWhenStopped defaults to true.
    setHidden(true);
}

QSizeF ActivityIndicator::naturalSize() const
{
    return m_style == Style::WhiteLarge ? QSizeF(37, 37) : QSizeF(20, 20);
}

void ActivityIndicator::setStyle(Style style)
{
    m_style = style;
    m_color = style == Style::Gray ? ui::systemColor::gray() : QColor(Qt::white);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void ActivityIndicator::setColor(const QColor &color)
{
    m_color = color;
    setNeedsDisplay();
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While spinning the wheel stays visible; the new flag takes effect at the next stop.
    if (!m_animating)
        setHidden(hides);
}

void ActivityIndicator::startAnimating()
{
    // Repeated starts return here, so the rotation is never added twice.
    if (m_animating)
        return;
    m_animating = true;
    setHidden(false);
    addAnimation(kSpinKey, LayerAnimation::endlessRotation(1.0));
}

void ActivityIndicator::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    removeAnimation(kSpinKey);
    if (m_hidesWhenStopped)
        setHidden(true);
}

QSizeF ActivityIndicator::sizeThatFits(const QSizeF &size) const
{
    Q_UNUSED(size);
    return naturalSize();
}

QSizeF ActivityIndicator::intrinsicContentSize() const
{
    return naturalSize();
}

void ActivityIndicator::draw(QPainter *painter, const QRectF &rect)
{
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    if (radius <= 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.center());
    // Spoke thickness is 18% of the radius, at least 1.5: the 20-point wheel has radius 10 and
    // width 1.8.
    const qreal width = std::max<qreal>(1.5, radius * 0.18);
    for (int i = 0; i < 12; ++i) {
        QColor spoke = m_color;
        // Alpha rises linearly from 0.25 on the first spoke (i=0) to 1.0 on the twelfth (i=11).
        spoke.setAlphaF(float(0.25 + 0.75 * (i / 11.0)));
        QPen pen(spoke, width);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        // Each spoke runs from half the radius to the rim, pulled in by half the pen width so the
        // round cap stays inside.
        painter->drawLine(QPointF(0, -radius * 0.5), QPointF(0, -radius + width / 2));
        // Twelve turns of 30 degrees make a full circle; restore undoes them.
        painter->rotate(30);
    }
    painter->restore();
}

} // namespace ui
