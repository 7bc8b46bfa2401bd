#pragma once

// The program's view tree as its control socket dumps it (ui::Window::dumpTree), for finding
// where on the window a person would tap: frames in window coordinates, texts, visibility.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace desktop {

struct ViewNode {
    QString className;
    QString text;
    QRectF frame;
    // Drawn: neither it nor an ancestor is hidden or fully transparent.
    bool shown { false };
    // The part of the frame inside every ancestor's frame and the window.
    QRectF visibleFrame;
    std::vector<ViewNode> children;
};

class ViewTree {
public:
    ViewTree() = default;
    static ViewTree fromJson(const QJsonObject &window);

    bool isEmpty() const { return m_root.children.empty(); }
    QSizeF windowSize() const { return m_root.frame.size(); }

    // Every shown view that the predicate accepts, in drawing order. The pointers found live as
    // long as the tree, so a tree that is about to go may not be searched.
    QList<const ViewNode *> find(const std::function<bool(const ViewNode &)> &accept) const &;
    QList<const ViewNode *> find(const std::function<bool(const ViewNode &)> &accept) && = delete;
    // A shown view whose text is exactly `text` and whose frame is entirely visible (nothing
    // above it is taken into account but its ancestors' frames), or nullptr. The last one drawn
    // wins, as a finger would hit it.
    const ViewNode *findText(const QString &text) const &;
    const ViewNode *findText(const QString &text) && = delete;
    // Whether a shown view of that class is on the window.
    bool contains(const QString &className) const;

private:
    ViewNode m_root;
};

} // namespace desktop
