/*
 * Setters that change one measure of a view's frame and keep the rest. Each one reads the frame,
 * edits a copy and writes it back with setFrame.
 */
#include "widgets/ViewExtends.h"

namespace bv {

namespace {

// Changes one measure of the view's frame and sets it back.
template <typename Edit>
void editFrame(ui::View &view, Edit edit)
{
    QRectF frame = view.frame();
    edit(frame);
    view.setFrame(frame);
}

} // namespace

void setX(ui::View &view, qreal value)
{
    // moveLeft keeps the width, so the right edge moves too: x 20 on a frame spanning 10..110
    // gives 20..120.
    editFrame(view, [value](QRectF &frame) { frame.moveLeft(value); });
}

void setY(ui::View &view, qreal value)
{
    editFrame(view, [value](QRectF &frame) { frame.moveTop(value); });
}

void setW(ui::View &view, qreal value)
{
    // setWidth keeps the left edge and moves only the right one.
    editFrame(view, [value](QRectF &frame) { frame.setWidth(value); });
}

void setH(ui::View &view, qreal value)
{
    editFrame(view, [value](QRectF &frame) { frame.setHeight(value); });
}

void setSize(ui::View &view, const QSizeF &value)
{
    view.setFrame(QRectF(view.frame().topLeft(), value));
}

void setOrigin(ui::View &view, const QPointF &value)
{
    view.setFrame(QRectF(value, view.frame().size()));
}

} // namespace bv
