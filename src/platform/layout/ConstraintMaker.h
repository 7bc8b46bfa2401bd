#pragma once

#include "platform/layout/LayoutAnchor.h"
#include "platform/layout/LayoutConstraint.h"
#include "platform/views/Geometry.h"

#include <QtCore/QPointF>
#include <QtCore/QSizeF>

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class View;

// One statement of the maker: attributes of the view, a relation to a target, then modifiers.
//   make.left().equalTo(other).offset(10);
//   make.width().equalTo(80).priority(750);
//   make.top().equalTo(title->bottomAnchor()).offset(4);
//   make.edges().equalTo(superview).insets(EdgeInsets(10, 12, 10, 12));
// A constant target of an edge or centre means the same attribute of the superview.
class ConstraintDescription {
public:
    ConstraintDescription &left() { return add(LayoutAttribute::Left); }
    ConstraintDescription &right() { return add(LayoutAttribute::Right); }
    ConstraintDescription &top() { return add(LayoutAttribute::Top); }
    ConstraintDescription &bottom() { return add(LayoutAttribute::Bottom); }
    ConstraintDescription &leading() { return add(LayoutAttribute::Leading); }
    ConstraintDescription &trailing() { return add(LayoutAttribute::Trailing); }
    ConstraintDescription &width() { return add(LayoutAttribute::Width); }
    ConstraintDescription &height() { return add(LayoutAttribute::Height); }
    ConstraintDescription &centerX() { return add(LayoutAttribute::CenterX); }
    ConstraintDescription &centerY() { return add(LayoutAttribute::CenterY); }
    ConstraintDescription &edges();
    ConstraintDescription &size();
    ConstraintDescription &center();

    // The same attributes of another view.
    ConstraintDescription &equalTo(View *view) { return relate(LayoutRelation::Equal, view); }
    ConstraintDescription &equalTo(const LayoutAnchor &anchor) { return relate(LayoutRelation::Equal, anchor); }
    ConstraintDescription &equalTo(double constant) { return relate(LayoutRelation::Equal, constant); }
    ConstraintDescription &equalTo(int constant) { return relate(LayoutRelation::Equal, double(constant)); }
    ConstraintDescription &equalTo(const QSizeF &size) { return relate(LayoutRelation::Equal, size); }
    ConstraintDescription &greaterThanOrEqualTo(View *view) { return relate(LayoutRelation::GreaterThanOrEqual, view); }
    ConstraintDescription &greaterThanOrEqualTo(const LayoutAnchor &anchor)
    {
        return relate(LayoutRelation::GreaterThanOrEqual, anchor);
    }
    ConstraintDescription &greaterThanOrEqualTo(double constant)
    {
        return relate(LayoutRelation::GreaterThanOrEqual, constant);
    }
    ConstraintDescription &greaterThanOrEqualTo(int constant)
    {
        return relate(LayoutRelation::GreaterThanOrEqual, double(constant));
    }
    ConstraintDescription &greaterThanOrEqualTo(const QSizeF &size)
    {
        return relate(LayoutRelation::GreaterThanOrEqual, size);
    }
    ConstraintDescription &lessThanOrEqualTo(View *view) { return relate(LayoutRelation::LessThanOrEqual, view); }
    ConstraintDescription &lessThanOrEqualTo(const LayoutAnchor &anchor)
    {
        return relate(LayoutRelation::LessThanOrEqual, anchor);
    }
    ConstraintDescription &lessThanOrEqualTo(double constant) { return relate(LayoutRelation::LessThanOrEqual, constant); }
    ConstraintDescription &lessThanOrEqualTo(int constant)
    {
        return relate(LayoutRelation::LessThanOrEqual, double(constant));
    }
    ConstraintDescription &lessThanOrEqualTo(const QSizeF &size) { return relate(LayoutRelation::LessThanOrEqual, size); }

    // Added to the target (the constant itself for a constant target).
    ConstraintDescription &offset(double offset);
    // Inward: + for left, top and leading; - for right, bottom and trailing.
    ConstraintDescription &inset(double inset);
    ConstraintDescription &insets(const EdgeInsets &insets);
    ConstraintDescription &sizeOffset(const QSizeF &offset);
    ConstraintDescription &centerOffset(const QPointF &offset);
    ConstraintDescription &multipliedBy(double multiplier);
    ConstraintDescription &dividedBy(double divider) { return multipliedBy(divider != 0 ? 1.0 / divider : 1.0); }
    ConstraintDescription &priority(double priority);
    ConstraintDescription &priorityLow() { return priority(LayoutPriority::DefaultLow); }
    ConstraintDescription &priorityMedium() { return priority(500); }
    ConstraintDescription &priorityHigh() { return priority(LayoutPriority::DefaultHigh); }

    // The constraints of the statement (made at the relation, installed after the block).
    LayoutConstraintPtr constraint() const { return m_constraints.empty() ? nullptr : m_constraints.front(); }
    const std::vector<LayoutConstraintPtr> &constraints() const { return m_constraints; }

private:
    friend class ConstraintMaker;
    explicit ConstraintDescription(View *view) : m_view(view) {}

    ConstraintDescription &add(LayoutAttribute attribute);
    ConstraintDescription &relate(LayoutRelation relation, View *view);
    ConstraintDescription &relate(LayoutRelation relation, const LayoutAnchor &anchor);
    ConstraintDescription &relate(LayoutRelation relation, double constant);
    ConstraintDescription &relate(LayoutRelation relation, const QSizeF &size);
    void make(LayoutAttribute attribute, LayoutRelation relation, View *second, LayoutAttribute secondAttribute,
              double constant);
    void setOffsets(const std::function<double(LayoutAttribute)> &offsetFor);

    View *m_view;
    std::vector<LayoutAttribute> m_attributes;
    std::vector<LayoutConstraintPtr> m_constraints;
    std::vector<double> m_baseConstants;
    bool m_related { false };
};

// Collects the statements of a block and installs them (see makeConstraints()).
class ConstraintMaker {
public:
    enum class Mode { Make, Remake, Update };

    explicit ConstraintMaker(View *view) : m_view(view) {}
    ConstraintMaker(const ConstraintMaker &) = delete;
    ConstraintMaker &operator=(const ConstraintMaker &) = delete;

    ConstraintDescription &left() { return statement().left(); }
    ConstraintDescription &right() { return statement().right(); }
    ConstraintDescription &top() { return statement().top(); }
    ConstraintDescription &bottom() { return statement().bottom(); }
    ConstraintDescription &leading() { return statement().leading(); }
    ConstraintDescription &trailing() { return statement().trailing(); }
    ConstraintDescription &width() { return statement().width(); }
    ConstraintDescription &height() { return statement().height(); }
    ConstraintDescription &centerX() { return statement().centerX(); }
    ConstraintDescription &centerY() { return statement().centerY(); }
    ConstraintDescription &edges() { return statement().edges(); }
    ConstraintDescription &size() { return statement().size(); }
    ConstraintDescription &center() { return statement().center(); }

    // Make: activates them. Remake: first removes what the maker made for the view before.
    // Update: a statement matching an earlier one (same views, attributes, relation,
    // multiplier and priority) changes that one's constant instead of adding another.
    std::vector<LayoutConstraintPtr> install(Mode mode);

private:
    ConstraintDescription &statement();

    View *m_view;
    std::vector<std::unique_ptr<ConstraintDescription>> m_statements;
};

// The view is switched to constraint layout (its frame no longer becomes constraints).
// Returns the constraints installed by the block.
std::vector<LayoutConstraintPtr> makeConstraints(View *view, const std::function<void(ConstraintMaker &)> &block);
std::vector<LayoutConstraintPtr> remakeConstraints(View *view, const std::function<void(ConstraintMaker &)> &block);
std::vector<LayoutConstraintPtr> updateConstraints(View *view, const std::function<void(ConstraintMaker &)> &block);

} // namespace ui
