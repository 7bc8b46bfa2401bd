#include "widgets/ViewExtends.h"

namespace bv {

void setX(ui::View &view, qreal value)
{
    QRectF frame = view.frame();
    frame.moveLeft(value);
    view.setFrame(frame);
}

void setY(ui::View &view, qreal value)
{
    QRectF frame = view.frame();
    frame.moveTop(value);
    view.setFrame(frame);
}

void setW(ui::View &view, qreal value)
{
    QRectF frame = view.frame();
    frame.setWidth(value);
    view.setFrame(frame);
}

void setH(ui::View &view, qreal value)
{
    QRectF frame = view.frame();
    frame.setHeight(value);
    view.setFrame(frame);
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
