#pragma once

#include "platform/layout/LayoutPriority.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>
#include <vector>

namespace ui {

class View;

enum class LayoutAttribute {
    NotAnAttribute,
    Left,
    Right,
    Top,
    Bottom,
    Leading, // the left edge (left-to-right layout)
    Trailing, // the right edge
    Width,
    Height,
    CenterX,
    CenterY,
};

enum class LayoutRelation { LessThanOrEqual, Equal, GreaterThanOrEqual };

enum class LayoutAxis { Horizontal, Vertical };

class LayoutConstraint;
using LayoutConstraintPtr = std::shared_ptr<LayoutConstraint>;

// firstItem.firstAttribute <relation> multiplier * secondItem.secondAttribute + constant, at a
// priority (1000 = required). Active constraints are held by the nearest common ancestor of
// their views (the owner) and solved by the layout engine of that part of the tree; the
// constant and an optional priority may change while active.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
public:
    // Without a second item the attribute is compared with the constant (sizes only).
    static LayoutConstraintPtr create(View *firstItem, LayoutAttribute firstAttribute,
                                      LayoutRelation relation, View *secondItem,
                                      LayoutAttribute secondAttribute, double multiplier = 1.0,
                                      double constant = 0.0);

    View *firstItem() const { return m_firstItem.data(); }
    LayoutAttribute firstAttribute() const { return m_firstAttribute; }
    LayoutRelation relation() const { return m_relation; }
    View *secondItem() const { return m_secondItem.data(); }
    LayoutAttribute secondAttribute() const { return m_secondAttribute; }
    double multiplier() const { return m_multiplier; }

    double constant() const { return m_constant; }
    // Re-solves at the next layout pass (incrementally) and marks the owner for layout.
    void setConstant(double constant);
    double priority() const { return m_priority; }
    // 1 ... 1000. An active constraint cannot change between required and optional (as the
    // platform has it); such a change is reported and ignored.
    void setPriority(double priority);
    // Before activation only.
    void setMultiplier(double multiplier) { if (!isActive()) m_multiplier = multiplier; }

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }

    bool isActive() const { return !m_owner.isNull(); }
    // Activation installs the constraint on the nearest common ancestor of its views;
    // views without a common ancestor are reported and the constraint stays inactive.
    void setActive(bool active);
    static void activate(const std::vector<LayoutConstraintPtr> &constraints);
    static void deactivate(const std::vector<LayoutConstraintPtr> &constraints);
    // The view holding the active constraint.
    View *owner() const { return m_owner.data(); }

    // Both items still exist (a constraint whose view was deleted is dropped by the engine).
    bool itemsAlive() const;
    bool involves(const View *view) const;
    // Such as "Label:0x55d0(tag 2).left == View:0x55e0.left + 10 @750".
    QString description() const;
    static QString viewName(const View *view);

private:
    friend class ViewLayout;
    LayoutConstraint() = default;

    QPointer<View> m_firstItem;
    QPointer<View> m_secondItem;
    bool m_hasSecondItem { false };
    LayoutAttribute m_firstAttribute { LayoutAttribute::NotAnAttribute };
    LayoutAttribute m_secondAttribute { LayoutAttribute::NotAnAttribute };
    LayoutRelation m_relation { LayoutRelation::Equal };
    double m_multiplier { 1.0 };
    double m_constant { 0.0 };
    double m_priority { LayoutPriority::Required };
    QString m_identifier;
    QPointer<View> m_owner;
};

} // namespace ui
