#pragma once

#include "platform/layout/LayoutConstraint.h"

#include <vector>

namespace ui {

class View;

// The glue between views and the constraint layout engine. The view API itself is on View
// (anchors, constraints(), systemLayoutSizeFittingSize(), ...); this class keeps the engine's
// hooks installed and holds what the constraint maker remembers per view.
class ViewLayout {
public:
    // Installs the engine's hooks into View; every entry point of the constraint API calls it.
    static void ensureInstalled();

    // Constraints made for a view by the constraint maker that are still alive.
    static std::vector<LayoutConstraintPtr> madeConstraints(View *view);
    static void setMadeConstraints(View *view, const std::vector<LayoutConstraintPtr> &constraints);

    // The nearest view that holds both views (or the one view); nullptr when they are in
    // different trees.
    static View *nearestCommonAncestor(View *first, View *second);

    // Holding an active constraint on its owner (engine internals; use setActive/addConstraint).
    static void attach(const LayoutConstraintPtr &constraint, View *owner);
    static void detach(LayoutConstraint *constraint, bool markForLayout);
};

} // namespace ui
