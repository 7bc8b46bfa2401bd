/*
 * Short reads of a view's frame in the bv namespace: its position, its size and its right and
 * bottom edges, next to the setters. right is x plus width and bottom is y plus height. A view at
 * 10,20 sized 100 by 50 gives right 110 and bottom 70.
 */
#pragma once

#include "platform/views/View.h"

// Frame accessors on every view; they keep no state of their own.
namespace bv {

inline qreal x(const ui::View &view) { return view.frame().x(); }
inline qreal y(const ui::View &view) { return view.frame().y(); }
inline qreal w(const ui::View &view) { return view.frame().width(); }
inline qreal h(const ui::View &view) { return view.frame().height(); }
inline QSizeF size(const ui::View &view) { return view.frame().size(); }
inline QPointF origin(const ui::View &view) { return view.frame().topLeft(); }
inline qreal right(const ui::View &view) { return view.frame().right(); }
inline qreal bottom(const ui::View &view) { return view.frame().bottom(); }

void setX(ui::View &view, qreal value);
void setY(ui::View &view, qreal value);
void setW(ui::View &view, qreal value);
void setH(ui::View &view, qreal value);
void setSize(ui::View &view, const QSizeF &value);
void setOrigin(ui::View &view, const QPointF &value);

} // namespace bv
