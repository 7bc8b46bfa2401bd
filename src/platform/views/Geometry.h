#pragma once

#include <QtCore/QMarginsF>
#include <QtCore/QMetaType>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

namespace ui {

// Distances inward from each edge of a rectangle, in points.
struct EdgeInsets {
    qreal top { 0 };
    qreal left { 0 };
    qreal bottom { 0 };
    qreal right { 0 };

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(qreal t, qreal l, qreal b, qreal r) : top(t), left(l), bottom(b), right(r) {}

    constexpr bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
    constexpr qreal horizontal() const { return left + right; }
    constexpr qreal vertical() const { return top + bottom; }
    constexpr bool operator==(const EdgeInsets &) const = default;
};

// The rectangle shrunk by the insets (negative insets grow it).
inline QRectF insetRect(const QRectF &rect, const EdgeInsets &insets)
{
    return QRectF(rect.x() + insets.left, rect.y() + insets.top,
                  rect.width() - insets.left - insets.right,
                  rect.height() - insets.top - insets.bottom);
}

inline QPointF rectCenter(const QRectF &rect) { return rect.center(); }

// A centred rectangle of `size` inside `container`.
inline QRectF centeredRect(const QSizeF &size, const QRectF &container)
{
    return QRectF(container.x() + (container.width() - size.width()) / 2,
                  container.y() + (container.height() - size.height()) / 2, size.width(),
                  size.height());
}

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Where content of `contentSize` goes inside `bounds` for a content mode.
QRectF rectForContentMode(ContentMode mode, const QSizeF &contentSize, const QRectF &bounds);

enum class TextAlignment { Left, Center, Right, Justified, Natural };

} // namespace ui

Q_DECLARE_METATYPE(ui::EdgeInsets)
