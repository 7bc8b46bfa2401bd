/*
 * Builds equal-relation layout constraints that pin a view inside its superview or fix its size.
 * Any side or size given as NoMargin is skipped. The constraints are added to the view that owns
 * them and also returned, so callers can change or remove them later.
 */
#include "core/MarginFunction.h"

#include "platform/runtime/Log.h"
#include "platform/views/View.h"

std::vector<ui::LayoutConstraintPtr> MarginFunction::marginViewInSupView(ui::View *view, ui::View *supView,
                                                                         double top, double left, double bottom,
                                                                         double right)
{
    // With either view missing, a log line is written and an empty list returned, so nothing is
    // added anywhere.
    if (!view || !supView) {
        platform::Log::line(QStringLiteral("marginViewInSupView: a view is missing"));
        return {};
    }
    // Without this the view's autoresizing mask would add its own constraints beside the ones made
    // here.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    std::vector<ui::LayoutConstraintPtr> made;
    auto pin = [&](double margin, ui::LayoutAttribute attribute, double sign) {
        // Exact comparison with the sentinel; any other value, zero included, makes a constraint.
        if (margin == NoMargin)
            return;
        made.push_back(ui::LayoutConstraint::create(view, attribute, ui::LayoutRelation::Equal, supView, attribute,
                                                    1.0, sign * margin));
    };
    pin(top, ui::LayoutAttribute::Top, 1.0);
    pin(left, ui::LayoutAttribute::Left, 1.0);
    // Trailing sides take a negated constant: bottom 10 gives view.bottom = supView.bottom - 10,
    // so the view ends 10 inside.
    pin(bottom, ui::LayoutAttribute::Bottom, -1.0);
    pin(right, ui::LayoutAttribute::Right, -1.0);
    // Added to supView because each constraint relates the view to it.
    supView->addConstraints(made);
    return made;
}

std::vector<ui::LayoutConstraintPtr> MarginFunction::marginSizeView(ui::View *view, double width, double height)
{
    if (!view)
        return {};
    std::vector<ui::LayoutConstraintPtr> made;
    // With no second item the constant alone is the size: width 44 gives width = 44.
    if (width != NoMargin)
        made.push_back(ui::LayoutConstraint::create(view, ui::LayoutAttribute::Width, ui::LayoutRelation::Equal,
                                                    nullptr, ui::LayoutAttribute::NotAnAttribute, 1.0, width));
    if (height != NoMargin)
        made.push_back(ui::LayoutConstraint::create(view, ui::LayoutAttribute::Height, ui::LayoutRelation::Equal,
                                                    nullptr, ui::LayoutAttribute::NotAnAttribute, 1.0, height));
    view->addConstraints(made);
    return made;
}
