/*
 * Builds a ViewTree from the JSON dump of one window and answers searches over it. readNode copies
 * each node's class, text and frame and passes two things down from its parent: whether it is
 * shown, and the part of the window its ancestors leave visible. The searches walk shown nodes
 * parent before children, so later matches are drawn later, and they skip a hidden node's whole
 * subtree.
 */
#include "ViewTree.h"

#include <QtCore/QJsonArray>

namespace desktop {
namespace {

// A missing alpha counts as 1; an alpha of 0.01 or less hides the node and, through parentShown,
// all of its children.
ViewNode readNode(const QJsonObject &object, bool parentShown, const QRectF &parentVisible)
{
    ViewNode node;
    node.className = object.value(QStringLiteral("class")).toString();
    node.text = object.value(QStringLiteral("text")).toString();
    const QJsonArray frame = object.value(QStringLiteral("frame")).toArray();
    node.frame = QRectF(frame.at(0).toDouble(), frame.at(1).toDouble(), frame.at(2).toDouble(), frame.at(3).toDouble());
    node.shown = parentShown && !object.value(QStringLiteral("hidden")).toBool()
        && object.value(QStringLiteral("alpha")).toDouble(1) > 0.01;
    // Clipping compounds down the tree. For example, a window of 800 wide and a frame of
    // (700,10,200,40) give a visible frame of (700,10,100,40), so findText will not accept that
    // node.
    node.visibleFrame = node.frame.intersected(parentVisible);
    for (const QJsonValue &child : object.value(QStringLiteral("children")).toArray())
        node.children.push_back(readNode(child.toObject(), node.shown, node.visibleFrame));
    return node;
}

void collect(const ViewNode &node, const std::function<bool(const ViewNode &)> &accept, QList<const ViewNode *> &out)
{
    if (!node.shown)
        return;
    if (accept(node))
        out.append(&node);
    for (const ViewNode &child : node.children)
        collect(child, accept, out);
}

} // namespace

ViewTree ViewTree::fromJson(const QJsonObject &window)
{
    ViewTree tree;
    const QJsonArray frame = window.value(QStringLiteral("frame")).toArray();
    // The root's bounds start at (0,0), whatever position the window's frame gives, because child
    // frames are in window coordinates.
    const QRectF bounds(0, 0, frame.at(2).toDouble(), frame.at(3).toDouble());
    tree.m_root = readNode(window, true, bounds);
    return tree;
}

QList<const ViewNode *> ViewTree::find(const std::function<bool(const ViewNode &)> &accept) const &
{
    QList<const ViewNode *> found;
    collect(m_root, accept, found);
    return found;
}

const ViewNode *ViewTree::findText(const QString &text) const &
{
    const QList<const ViewNode *> found = find([&](const ViewNode &node) {
        // Requiring the visible frame to equal the frame keeps only views that lie whole inside
        // every ancestor.
        return node.text == text && !node.frame.isEmpty() && node.visibleFrame == node.frame;
    });
    return found.isEmpty() ? nullptr : found.last();
}

bool ViewTree::contains(const QString &className) const
{
    // A shown view that is clipped entirely away has an empty visible frame and does not count.
    return !find([&](const ViewNode &node) { return node.className == className && !node.visibleFrame.isEmpty(); })
                .isEmpty();
}

} // namespace desktop
