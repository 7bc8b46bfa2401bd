#pragma once

#include "platform/layout/LayoutConstraint.h"

namespace ui {

class View;

// One edge, centre or dimension of a view, for making constraints (inactive until activated).
class LayoutAnchor {
public:
    LayoutAnchor(View *view, LayoutAttribute attribute) : m_view(view), m_attribute(attribute) {}

    View *view() const { return m_view; }
    LayoutAttribute attribute() const { return m_attribute; }
    bool isDimension() const
    {
        return m_attribute == LayoutAttribute::Width || m_attribute == LayoutAttribute::Height;
    }

    // this = other + constant (and the other relations).
    LayoutConstraintPtr constraintEqualTo(const LayoutAnchor &other, double constant = 0.0) const;
    LayoutConstraintPtr constraintGreaterThanOrEqualTo(const LayoutAnchor &other, double constant = 0.0) const;
    LayoutConstraintPtr constraintLessThanOrEqualTo(const LayoutAnchor &other, double constant = 0.0) const;
    // this = multiplier * other + constant (dimensions, such as an aspect ratio).
    LayoutConstraintPtr constraintEqualTo(const LayoutAnchor &other, double multiplier, double constant) const;
    LayoutConstraintPtr constraintGreaterThanOrEqualTo(const LayoutAnchor &other, double multiplier,
                                                       double constant) const;
    LayoutConstraintPtr constraintLessThanOrEqualTo(const LayoutAnchor &other, double multiplier,
                                                    double constant) const;
    // A dimension compared with a constant.
    LayoutConstraintPtr constraintEqualToConstant(double constant) const;
    LayoutConstraintPtr constraintGreaterThanOrEqualToConstant(double constant) const;
    LayoutConstraintPtr constraintLessThanOrEqualToConstant(double constant) const;

private:
    LayoutConstraintPtr make(LayoutRelation relation, const LayoutAnchor *other, double multiplier,
                             double constant) const;

    View *m_view;
    LayoutAttribute m_attribute;
};

} // namespace ui
