/*
 * Paints a view as a graphics item; its bounding rectangle and shape both come from the painted
 * bounds, rounded at the masked corners when a corner radius is set. A paint fills the background
 * with a pattern brush or a colour, draws the layer image placed by rectForContentMode, and then
 * calls the overridable draw(). The border is stroked last so it lies on top of the content. When
 * a border is drawn, the painter state is saved before clipping and restored before the stroke, so
 * the clip set for clipsToBounds never cuts the border.
 */
#include "platform/views/View.h"

#include "platform/images/Image.h"
#include "platform/views/CornerMask.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

// View's drawing: its background, layer contents, border and outline, apart from its layout.

namespace ui {

// Places content of size w by h inside bounds according to the mode. An empty content size, and
// any mode the switch does not handle, yields the bounds themselves. Edge and corner modes keep
// the natural size and centre along the free axis, so content larger than the bounds overflows
// them.
QRectF rectForContentMode(ContentMode mode, const QSizeF &content, const QRectF &bounds)
{
    if (content.isEmpty())
        return bounds;
    const qreal w = content.width();
    const qreal h = content.height();
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const qreal sx = bounds.width() / w;
        const qreal sy = bounds.height() / h;
        // Fit takes the smaller scale so all the content shows, and fill takes the larger so the
        // bounds are covered. For content 200x100 in bounds 100x100, sx is 0.5 and sy is 1; fit
        // scales to 100x50 and fill stays at 200x100, and either result is centred.
        const qreal s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return centeredRect(QSizeF(w * s, h * s), bounds);
    }
    case ContentMode::Center:
        return centeredRect(content, bounds);
    case ContentMode::Top:
        return QRectF(bounds.x() + (bounds.width() - w) / 2, bounds.y(), w, h);
    case ContentMode::Bottom:
        return QRectF(bounds.x() + (bounds.width() - w) / 2, bounds.bottom() - h, w, h);
    case ContentMode::Left:
        return QRectF(bounds.x(), bounds.y() + (bounds.height() - h) / 2, w, h);
    case ContentMode::Right:
        return QRectF(bounds.right() - w, bounds.y() + (bounds.height() - h) / 2, w, h);
    case ContentMode::TopLeft:
        return QRectF(bounds.topLeft(), content);
    case ContentMode::TopRight:
        return QRectF(bounds.right() - w, bounds.y(), w, h);
    case ContentMode::BottomLeft:
        return QRectF(bounds.x(), bounds.bottom() - h, w, h);
    case ContentMode::BottomRight:
        return QRectF(bounds.right() - w, bounds.bottom() - h, w, h);
    }
    return bounds;
}

QRectF View::boundingRect() const
{
    return m_paintedBounds;
}

// Follows the painted outline, so collision and hit tests respect the rounded corners.
QPainterPath View::shape() const
{
    if (m_cornerRadius > 0)
        return roundedPath(m_paintedBounds, m_cornerRadius, maskedCorners(this));
    QPainterPath path;
    path.addRect(m_paintedBounds);
    return path;
}

void View::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    const QRectF rect = m_paintedBounds;
    if (rect.isEmpty())
        return;
    // One rounded path serves the background fill, the content clip and clipsToBounds, so all
    // three share the same outline.
    const bool rounded = m_cornerRadius > 0;
    if (rounded)
        painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (rounded)
        path = roundedPath(rect, m_cornerRadius, maskedCorners(this));
    // A non-null pattern takes precedence over the background colour; the colour is filled only
    // when it is valid and not fully transparent.
    if (m_backgroundPattern && !m_backgroundPattern->isNull()) {
        QBrush brush(m_backgroundPattern->patternPixmap());
        const qreal scale = m_backgroundPattern->scale();
        // The pixmap is scaled by 1/scale and anchored at the rect's top-left, so a pattern with
        // scale 2 tiles at half its pixel size, starting at the view's corner rather than the
        // painter's origin.
        brush.setTransform(QTransform::fromScale(1 / scale, 1 / scale)
                           * QTransform::fromTranslate(rect.x(), rect.y()));
        if (rounded)
            painter->fillPath(path, brush);
        else
            painter->fillRect(rect, brush);
    } else if (m_presentation.backgroundColor.isValid() && m_presentation.backgroundColor.alpha() > 0) {
        if (rounded)
            painter->fillPath(path, m_presentation.backgroundColor);
        else
            painter->fillRect(rect, m_presentation.backgroundColor);
    }
    // Clipping to the bounds covers the view's own content too (an aspect-filled picture),
    // not only its subviews. The scene restores the painter after each item, so the state is
    // saved here only when a border is drawn after the content.
    const bool border = m_borderWidth > 0 && m_borderColor.isValid() && m_borderColor.alpha() > 0;
    // This save pairs with the restore after draw(), so the border below is stroked without the
    // clip.
    if (border)
        painter->save();
    if (m_clipsToBounds) {
        if (rounded)
            painter->setClipPath(path, Qt::IntersectClip);
        else
            painter->setClipRect(rect, Qt::IntersectClip);
    }
    // The inner save and restore keep the smooth-pixmap hint and the extra rounded clip from
    // reaching draw().
    if (!m_layerContents.isNull()) {
        painter->save();
        if (rounded)
            painter->setClipPath(path, Qt::IntersectClip);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The device-independent size places a high-density image at its logical size.
        const QSizeF contentSize = m_layerContents.deviceIndependentSize();
        painter->drawImage(rectForContentMode(m_contentMode, contentSize, rect), m_layerContents);
        painter->restore();
    }
    // Subclasses paint here, after the layer contents and beneath the border, still inside any
    // clip.
    draw(painter, rect);
    if (border)
        painter->restore();
    if (border) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(m_borderColor, m_borderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // The pen is centred on its path, so insetting by half the width keeps the whole stroke
        // inside rect, and shrinking the radius by the same half keeps the stroke on the outer
        // curve. Width 4 and radius 10 give an inset of 2 and a radius of 8; a radius of 2 or less
        // gives square corners.
        const qreal half = m_borderWidth / 2;
        const QRectF inner = rect.adjusted(half, half, -half, -half);
        const qreal radius = std::max<qreal>(0, m_cornerRadius - half);
        if (radius > 0)
            painter->drawPath(roundedPath(inner, radius, maskedCorners(this)));
        else
            painter->drawRect(inner);
        painter->restore();
    }
}

// Does nothing by default; an override draws custom content within the painted bounds.
void View::draw(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(painter);
    Q_UNUSED(rect);
}

} // namespace ui
