#pragma once

#include "platform/layout/LayoutConstraint.h"

#include <vector>

namespace ui {
class View;
}

// Layout-margin helpers over the constraint layout engine.
class MarginFunction {
public:
    // Passed for a margin or a size: no constraint is made for that side (2^63).
    static constexpr double NoMargin = 9223372036854775808.0;

    // Pins `view` inside `supView`: top = supView.top + top, left = supView.left + left,
    // bottom = supView.bottom - bottom, right = supView.right - right, each side unless it is
    // NoMargin. The constraints are added to supView; the view is switched to constraint layout.
    static std::vector<ui::LayoutConstraintPtr> marginViewInSupView(ui::View *view, ui::View *supView, double top,
                                                                    double left, double bottom, double right);
    // Fixes the view's width and height (each unless NoMargin) by constraints on the view itself.
    static std::vector<ui::LayoutConstraintPtr> marginSizeView(ui::View *view, double width, double height);
};
