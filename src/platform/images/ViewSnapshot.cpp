/*
 * Renders a view's graphics-item subtree into a bitmap by painting the items directly.
 * snapshotView lays the view out and sizes an image to its bounds times the scale. It fills the
 * image black or clear, then hands paintItem a painter mapped onto the view's bounds. paintItem
 * recurses: it paints children that stack behind first, then the item itself, then the remaining
 * children. Each is drawn under its transform relative to its parent, with opacity multiplied down
 * the tree and clipping applied where the flags ask.
 */
#include "platform/images/ViewSnapshot.h"

#include "platform/navigation/Window.h"
#include "platform/views/View.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

bool stacksBehind(const QGraphicsItem *item)
{
    return item->zValue() < 0 || (item->flags() & QGraphicsItem::ItemStacksBehindParent);
}

// Paints the item and its children as the scene would: children in stacking order, each in its
// own coordinates, with its opacity and its parent's clipping.
void paintItem(QPainter &painter, QGraphicsItem *item, bool isRoot)
{
    // The root is painted even when hidden or transparent; a hidden or fully transparent child is
    // skipped along with its whole subtree.
    if (!isRoot && (!item->isVisible() || item->opacity() <= 0))
        return;
    painter.save();
    if (!isRoot && !(item->flags() & QGraphicsItem::ItemIgnoresParentOpacity))
        painter.setOpacity(painter.opacity() * item->opacity());
    QList<QGraphicsItem *> children = item->childItems();
    // A stable sort keeps childItems order among equal z values, so siblings at the same z paint
    // in list order.
    std::stable_sort(children.begin(), children.end(),
                     [](const QGraphicsItem *a, const QGraphicsItem *b) { return a->zValue() < b->zValue(); });
    const bool clipsChildren = item->flags() & QGraphicsItem::ItemClipsChildrenToShape;
    const auto paintChildren = [&](bool behind) {
        for (QGraphicsItem *child : std::as_const(children)) {
            if (stacksBehind(child) != behind)
                continue;
            painter.save();
            if (clipsChildren)
                painter.setClipPath(item->shape(), Qt::IntersectClip);
            // Maps the child's coordinates into the parent's, on top of the parent's current
            // transform.
            painter.setTransform(child->itemTransform(item), true);
            paintItem(painter, child, false);
            painter.restore();
        }
    };
    paintChildren(true);
    QStyleOptionGraphicsItem option;
    option.exposedRect = item->boundingRect();
    option.rect = option.exposedRect.toAlignedRect();
    painter.save();
    if (item->flags() & QGraphicsItem::ItemClipsToShape)
        painter.setClipPath(item->shape(), Qt::IntersectClip);
    item->paint(&painter, &option, nullptr);
    painter.restore();
    paintChildren(false);
    painter.restore();
}

} // namespace

Image snapshotView(View &view, qreal scale, SnapshotBackground background)
{
    // Zero or a negative scale falls back to the screen scale.
    if (scale <= 0)
        scale = Window::defaultScreenScale();
    view.layoutIfNeeded();
    const QRectF bounds = view.bounds();
    // For example, bounds of 100.3 × 40 points at scale 2 give 201 × 80 pixels; an empty view
    // still gets a 1 × 1 image.
    const QSize pixels(std::max(1, int(std::ceil(bounds.width() * scale))),
                       std::max(1, int(std::ceil(bounds.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(background == SnapshotBackground::Opaque ? Qt::black : Qt::transparent);
    if (!bounds.isEmpty()) {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        painter.translate(-bounds.topLeft());
        paintItem(painter, &view, true);
    }
    return Image(image, scale);
}

} // namespace ui
