/*
 * Keeps a view's choice of rounded corners as a dynamic Qt property next to its corner radius, and
 * builds the outline that rounds only those corners. setMaskedCorners() writes both values,
 * maskedCorners() reads the property back, and roundedPath() turns a rectangle, radius and corner
 * set into a closed path.
 */
#include "platform/views/CornerMask.h"

#include "platform/views/View.h"

#include <QtCore/QVariant>

#include <algorithm>

namespace ui {
namespace {

constexpr const char *kCornersProperty = "bvMaskedCorners";

} // namespace

void setMaskedCorners(View *view, RectCorners corners, qreal radius)
{
    if (!view)
        return;
    view->setProperty(kCornersProperty, int(corners));
    view->setCornerRadius(radius);
}

RectCorners maskedCorners(const View *view)
{
    const QVariant value = view ? view->property(kCornersProperty) : QVariant();
    // A view that never had the property, or a null view, counts as rounding all four corners.
    return value.isValid() ? RectCorners(value.toInt()) : RectCorners(RectCornerAllCorners);
}

QPainterPath roundedPath(const QRectF &rect, qreal radius, RectCorners corners)
{
    QPainterPath path;
    // The radius is capped at half the shorter side: a 100 by 30 rectangle with radius 20 gets 15.
    radius = std::min({ radius, rect.width() / 2, rect.height() / 2 });
    if (radius <= 0 || !corners) {
        path.addRect(rect);
        return path;
    }
    if (corners == RectCornerAllCorners) {
        path.addRoundedRect(rect, radius, radius);
        return path;
    }
    const qreal d = radius * 2;
    // The path runs clockwise from the top edge, starting where the top-left arc would end if that
    // corner is rounded.
    path.moveTo(rect.left() + ((corners & RectCornerTopLeft) ? radius : 0), rect.top());
    if (corners & RectCornerTopRight) {
        path.lineTo(rect.right() - radius, rect.top());
        // A negative sweep turns clockwise on screen: from 90 degrees (top) to 0 (right).
        path.arcTo(QRectF(rect.right() - d, rect.top(), d, d), 90, -90);
    } else {
        path.lineTo(rect.topRight());
    }
    if (corners & RectCornerBottomRight) {
        path.lineTo(rect.right(), rect.bottom() - radius);
        path.arcTo(QRectF(rect.right() - d, rect.bottom() - d, d, d), 0, -90);
    } else {
        path.lineTo(rect.bottomRight());
    }
    if (corners & RectCornerBottomLeft) {
        path.lineTo(rect.left() + radius, rect.bottom());
        path.arcTo(QRectF(rect.left(), rect.bottom() - d, d, d), 270, -90);
    } else {
        path.lineTo(rect.bottomLeft());
    }
    if (corners & RectCornerTopLeft) {
        path.lineTo(rect.left(), rect.top() + radius);
        path.arcTo(QRectF(rect.left(), rect.top(), d, d), 180, -90);
    }
    // Closing draws the last side back to the start, which is the exact corner when top-left is
    // square.
    path.closeSubpath();
    return path;
}

} // namespace ui
