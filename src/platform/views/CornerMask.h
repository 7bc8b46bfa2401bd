#pragma once

#include <QtCore/QFlags>
#include <QtCore/QRectF>
#include <QtGui/QPainterPath>

namespace ui {

class View;

// Which corners of a view its corner radius rounds (all of them unless chosen otherwise): a pill
// made of several views rounds only its outer corners.
enum RectCorner {
    RectCornerTopLeft = 1 << 0,
    RectCornerTopRight = 1 << 1,
    RectCornerBottomLeft = 1 << 2,
    RectCornerBottomRight = 1 << 3,
    RectCornerAllCorners = 0xf,
};
Q_DECLARE_FLAGS(RectCorners, RectCorner)
Q_DECLARE_OPERATORS_FOR_FLAGS(RectCorners)

// Rounds only `corners` of the view with `radius` (its corner radius becomes `radius`).
void setMaskedCorners(View *view, RectCorners corners, qreal radius);
RectCorners maskedCorners(const View *view);
// The outline of `rect` with `radius` on `corners` and square corners elsewhere.
QPainterPath roundedPath(const QRectF &rect, qreal radius, RectCorners corners);

} // namespace ui
