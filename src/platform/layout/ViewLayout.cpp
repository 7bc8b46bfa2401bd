/*
 * Connects views to the constraint layout engine and implements the constraint, anchor and
 * view-side constraint API. ensureInstalled plugs three hooks into View: layout runs pending
 * updateConstraints and then a per-root engine in layout mode, intrinsic size changes bump a
 * counter, and removal from a superview detaches ancestor constraints that reach into the leaving
 * subtree. Each constraint is held by a shared pointer in its owner view's ViewLayoutState list,
 * and attach and detach keep that list and the constraint's m_owner in step while marking the
 * owner for layout. Fitting sizes use a separate fitting-mode engine kept in the same state.
 */
#include "platform/layout/ViewLayout.h"

#include "platform/layout/LayoutAnchor.h"
#include "platform/layout/LayoutEngine.h"
#include "platform/runtime/Log.h"
#include "platform/views/View.h"

#include <algorithm>

namespace ui {

using layout::LayoutEngine;
using layout::ViewLayoutState;
using layout::existingLayoutState;
using layout::layoutState;

namespace {

// Children are handled before the view itself, so a view's updateConstraints runs after its
// subviews' have. Unless wholeSubtree is set, descent skips children that translate their
// autoresizing mask into constraints, together with everything below them.
void runUpdateConstraints(View *view, bool wholeSubtree)
{
    const QList<View *> subviews = view->subviews();
    for (View *child : subviews) {
        if (wholeSubtree || !child->translatesAutoresizingMaskIntoConstraints())
            runUpdateConstraints(child, wholeSubtree);
    }
    if (view->needsUpdateConstraints())
        view->updateConstraints();
}

void layoutHook(View *view)
{
    // Layout starts from the root LayoutEngine::scopeRoot gives, not from the view itself, and a
    // root that does not use constraints is left untouched.
    View *root = LayoutEngine::scopeRoot(view);
    if (!LayoutEngine::usesConstraints(root))
        return;
    runUpdateConstraints(root, false);
    ViewLayoutState &state = layoutState(root);
    // The engine is made lazily once per root and kept in its state, so later layout passes reuse
    // it.
    if (!state.layoutEngine)
        state.layoutEngine = std::make_unique<LayoutEngine>(root, LayoutEngine::Mode::Layout);
    state.layoutEngine->layout();
}

void intrinsicSizeChangedHook(View *view)
{
    // Only the counter changes here; nothing is marked for layout.
    ++layoutState(view).intrinsicGeneration;
}

bool involvesSubtree(const LayoutConstraint &constraint, const View *subtree)
{
    const View *first = constraint.firstItem();
    const View *second = constraint.secondItem();
    // Either item inside the subtree is enough; a constraint without a second item is judged by
    // its first alone.
    return (first && first->isDescendantOfView(subtree)) || (second && second->isDescendantOfView(subtree));
}

void willRemoveFromSuperviewHook(View *view)
{
    // Every ancestor is checked because a constraint is owned by the nearest common ancestor of
    // its items, which may sit any number of levels above the leaving view.
    for (View *ancestor = view->superview(); ancestor; ancestor = ancestor->superview()) {
        ViewLayoutState *state = existingLayoutState(ancestor);
        if (!state || state->constraints.empty())
            continue;
        // A copy, because detach erases from state->constraints and looping over the original
        // would invalidate its iterators.
        const std::vector<LayoutConstraintPtr> constraints = state->constraints;
        for (const LayoutConstraintPtr &constraint : constraints) {
            if (involvesSubtree(*constraint, view))
                ViewLayout::detach(constraint.get(), true);
        }
    }
}

QString attributeName(LayoutAttribute attribute)
{
    switch (attribute) {
    case LayoutAttribute::Left:
        return QStringLiteral("left");
    case LayoutAttribute::Right:
        return QStringLiteral("right");
    case LayoutAttribute::Top:
        return QStringLiteral("top");
    case LayoutAttribute::Bottom:
        return QStringLiteral("bottom");
    case LayoutAttribute::Leading:
        return QStringLiteral("leading");
    case LayoutAttribute::Trailing:
        return QStringLiteral("trailing");
    case LayoutAttribute::Width:
        return QStringLiteral("width");
    case LayoutAttribute::Height:
        return QStringLiteral("height");
    case LayoutAttribute::CenterX:
        return QStringLiteral("centerX");
    case LayoutAttribute::CenterY:
        return QStringLiteral("centerY");
    case LayoutAttribute::NotAnAttribute:
        break;
    }
    // NotAnAttribute, and any value outside the listed cases, falls through to this name.
    return QStringLiteral("notAnAttribute");
}

} // namespace

void ViewLayout::ensureInstalled()
{
    // Assigning the same three function pointers again is harmless, so every entry point that may
    // need the hooks calls this.
    View::s_constraintLayoutHook = &layoutHook;
    View::s_intrinsicSizeChangedHook = &intrinsicSizeChangedHook;
    View::s_willRemoveFromSuperviewHook = &willRemoveFromSuperviewHook;
}

std::vector<LayoutConstraintPtr> ViewLayout::madeConstraints(View *view)
{
    std::vector<LayoutConstraintPtr> result;
    if (ViewLayoutState *state = existingLayoutState(view)) {
        // The list holds weak pointers, so constraints already freed are skipped without notice.
        for (const std::weak_ptr<LayoutConstraint> &weak : state->madeConstraints) {
            if (LayoutConstraintPtr constraint = weak.lock())
                result.push_back(constraint);
        }
    }
    return result;
}

void ViewLayout::setMadeConstraints(View *view, const std::vector<LayoutConstraintPtr> &constraints)
{
    ViewLayoutState &state = layoutState(view);
    // Stored as weak pointers: recording constraints here does not keep them alive.
    state.madeConstraints.assign(constraints.begin(), constraints.end());
}

// With no first item there is no owner; with no second, the first item owns the constraint alone.
View *ViewLayout::nearestCommonAncestor(View *first, View *second)
{
    if (!first)
        return nullptr;
    if (!second)
        return first;
    // Walks up from first itself and returns the first view that second descends from; for
    // siblings A and B under P, A is passed over and P is returned, and views in separate trees
    // give nullptr.
    for (View *candidate = first; candidate; candidate = candidate->superview()) {
        if (second->isDescendantOfView(candidate))
            return candidate;
    }
    return nullptr;
}

void ViewLayout::attach(const LayoutConstraintPtr &constraint, View *owner)
{
    ensureInstalled();
    // Already owned by this view: no duplicate entry and no layout mark.
    if (constraint->owner() == owner)
        return;
    // A constraint has at most one owner, so moving it first detaches it from the previous owner,
    // which is marked for layout.
    if (constraint->owner())
        detach(constraint.get(), true);
    // The owner's list holds the strong reference, and m_owner is the back link that owner() and
    // detach read.
    layoutState(owner).constraints.push_back(constraint);
    constraint->m_owner = owner;
    owner->setNeedsLayout();
}

void ViewLayout::detach(LayoutConstraint *constraint, bool markForLayout)
{
    View *owner = constraint->owner();
    if (!owner)
        return;
    // Keep the constraint alive while it leaves its owner's list.
    const LayoutConstraintPtr keep = constraint->shared_from_this();
    // Cleared before the list is searched, so the constraint reports no owner even when the owner
    // has no layout state.
    constraint->m_owner = nullptr;
    if (ViewLayoutState *state = existingLayoutState(owner)) {
        auto &list = state->constraints;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [constraint](const LayoutConstraintPtr &c) { return c.get() == constraint; }),
                   list.end());
    }
    if (markForLayout)
        owner->setNeedsLayout();
}

// LayoutConstraint

LayoutConstraintPtr LayoutConstraint::create(View *firstItem, LayoutAttribute firstAttribute,
                                             LayoutRelation relation, View *secondItem,
                                             LayoutAttribute secondAttribute, double multiplier, double constant)
{
    LayoutConstraintPtr constraint(new LayoutConstraint());
    constraint->m_firstItem = firstItem;
    constraint->m_firstAttribute = firstAttribute;
    constraint->m_relation = relation;
    constraint->m_secondItem = secondItem;
    // Remembers whether a second view was given at creation, so itemsAlive can tell a freed second
    // view from none at all.
    constraint->m_hasSecondItem = secondItem != nullptr;
    // Without a second view the second attribute is forced to NotAnAttribute, whatever was passed.
    constraint->m_secondAttribute = secondItem ? secondAttribute : LayoutAttribute::NotAnAttribute;
    constraint->m_multiplier = multiplier;
    constraint->m_constant = constant;
    return constraint;
}

void LayoutConstraint::setConstant(double constant)
{
    // An unchanged constant does not mark the owner for layout.
    if (constant == m_constant)
        return;
    m_constant = constant;
    if (View *owner = m_owner.data())
        owner->setNeedsLayout();
}

void LayoutConstraint::setPriority(double priority)
{
    // Clamped into the range from 1 up to Required before comparing, so 0 becomes 1 and anything
    // above Required becomes Required.
    priority = std::clamp(priority, 1.0, LayoutPriority::Required);
    if (priority == m_priority)
        return;
    const bool wasRequired = m_priority >= LayoutPriority::Required;
    const bool required = priority >= LayoutPriority::Required;
    // An active constraint may not cross between required and optional; the change is logged and
    // the old priority kept, while an inactive constraint may switch freely.
    if (isActive() && wasRequired != required) {
        platform::Log::line(QStringLiteral("Changing the priority of the active constraint %1 between required "
                                           "and optional is not supported; it keeps %2.")
                                .arg(description())
                                .arg(m_priority));
        return;
    }
    m_priority = priority;
    if (View *owner = m_owner.data())
        owner->setNeedsLayout();
}

void LayoutConstraint::setActive(bool active)
{
    if (active == isActive())
        return;
    if (!active) {
        ViewLayout::detach(this, true);
        return;
    }
    // A freed view or a missing first attribute is logged and the constraint stays inactive.
    if (!itemsAlive() || m_firstAttribute == LayoutAttribute::NotAnAttribute) {
        platform::Log::line(QStringLiteral("Unable to activate the constraint %1: a view is missing.").arg(description()));
        return;
    }
    // The owner is the nearest common ancestor of the two items, or the first item alone when
    // there is no second.
    View *owner = ViewLayout::nearestCommonAncestor(firstItem(), secondItem());
    if (!owner) {
        platform::Log::line(
            QStringLiteral("Unable to activate the constraint %1: its views have no common ancestor.").arg(description()));
        return;
    }
    // shared_from_this works here because create always hands the constraint out inside a shared
    // pointer.
    ViewLayout::attach(shared_from_this(), owner);
}

void LayoutConstraint::activate(const std::vector<LayoutConstraintPtr> &constraints)
{
    // Null entries are skipped, and each constraint activates on its own, so one that fails does
    // not stop the rest.
    for (const LayoutConstraintPtr &constraint : constraints) {
        if (constraint)
            constraint->setActive(true);
    }
}

void LayoutConstraint::deactivate(const std::vector<LayoutConstraintPtr> &constraints)
{
    for (const LayoutConstraintPtr &constraint : constraints) {
        if (constraint)
            constraint->setActive(false);
    }
}

bool LayoutConstraint::itemsAlive() const
{
    // The second item is required to be alive only when one was given at creation.
    return !m_firstItem.isNull() && (!m_hasSecondItem || !m_secondItem.isNull());
}

bool LayoutConstraint::involves(const View *view) const
{
    return view && (m_firstItem.data() == view || m_secondItem.data() == view);
}

QString LayoutConstraint::viewName(const View *view)
{
    if (!view)
        return QStringLiteral("(nil)");
    // Class name, then the address in hex, then the object name in quotes and the tag when
    // nonzero, for example Label:0x1f00'title'(tag 3).
    QString name = view->className() + QStringLiteral(":0x") + QString::number(quintptr(view), 16);
    if (!view->objectName().isEmpty())
        name += QLatin1Char('\'') + view->objectName() + QLatin1Char('\'');
    if (view->tag() != 0)
        name += QStringLiteral("(tag %1)").arg(view->tag());
    return name;
}

QString LayoutConstraint::description() const
{
    // Builds text such as A.width == 2*B.height + 10 @750 (name), leaving out a multiplier of 1, a
    // zero constant and a required priority.
    QString text = viewName(firstItem()) + QLatin1Char('.') + attributeName(m_firstAttribute);
    switch (m_relation) {
    case LayoutRelation::Equal:
        text += QStringLiteral(" == ");
        break;
    case LayoutRelation::GreaterThanOrEqual:
        text += QStringLiteral(" >= ");
        break;
    case LayoutRelation::LessThanOrEqual:
        text += QStringLiteral(" <= ");
        break;
    }
    if (m_hasSecondItem) {
        if (m_multiplier != 1.0)
            text += QString::number(m_multiplier) + QLatin1Char('*');
        text += viewName(secondItem()) + QLatin1Char('.') + attributeName(m_secondAttribute);
        if (m_constant != 0.0)
            text += (m_constant > 0 ? QStringLiteral(" + ") : QStringLiteral(" - ")) + QString::number(std::abs(m_constant));
    } else {
        // Without a second item the right-hand side is the constant alone, printed even when it is
        // 0.
        text += QString::number(m_constant);
    }
    if (m_priority < LayoutPriority::Required)
        text += QStringLiteral(" @") + QString::number(m_priority);
    if (!m_identifier.isEmpty())
        text += QStringLiteral(" (") + m_identifier + QLatin1Char(')');
    return text;
}

// LayoutAnchor

LayoutConstraintPtr LayoutAnchor::make(LayoutRelation relation, const LayoutAnchor *other, double multiplier,
                                       double constant) const
{
    // A null other means no second view, and create then sets the second attribute to
    // NotAnAttribute.
    return LayoutConstraint::create(m_view, m_attribute, relation, other ? other->m_view : nullptr,
                                    other ? other->m_attribute : LayoutAttribute::NotAnAttribute, multiplier,
                                    constant);
}

LayoutConstraintPtr LayoutAnchor::constraintEqualTo(const LayoutAnchor &other, double constant) const
{
    return make(LayoutRelation::Equal, &other, 1.0, constant);
}

LayoutConstraintPtr LayoutAnchor::constraintGreaterThanOrEqualTo(const LayoutAnchor &other, double constant) const
{
    return make(LayoutRelation::GreaterThanOrEqual, &other, 1.0, constant);
}

LayoutConstraintPtr LayoutAnchor::constraintLessThanOrEqualTo(const LayoutAnchor &other, double constant) const
{
    return make(LayoutRelation::LessThanOrEqual, &other, 1.0, constant);
}

LayoutConstraintPtr LayoutAnchor::constraintEqualTo(const LayoutAnchor &other, double multiplier, double constant) const
{
    return make(LayoutRelation::Equal, &other, multiplier, constant);
}

LayoutConstraintPtr LayoutAnchor::constraintGreaterThanOrEqualTo(const LayoutAnchor &other, double multiplier,
                                                                 double constant) const
{
    return make(LayoutRelation::GreaterThanOrEqual, &other, multiplier, constant);
}

LayoutConstraintPtr LayoutAnchor::constraintLessThanOrEqualTo(const LayoutAnchor &other, double multiplier,
                                                              double constant) const
{
    return make(LayoutRelation::LessThanOrEqual, &other, multiplier, constant);
}

LayoutConstraintPtr LayoutAnchor::constraintEqualToConstant(double constant) const
{
    return make(LayoutRelation::Equal, nullptr, 1.0, constant);
}

LayoutConstraintPtr LayoutAnchor::constraintGreaterThanOrEqualToConstant(double constant) const
{
    return make(LayoutRelation::GreaterThanOrEqual, nullptr, 1.0, constant);
}

LayoutConstraintPtr LayoutAnchor::constraintLessThanOrEqualToConstant(double constant) const
{
    return make(LayoutRelation::LessThanOrEqual, nullptr, 1.0, constant);
}

// View's constraint API

LayoutAnchor View::leftAnchor() { return LayoutAnchor(this, LayoutAttribute::Left); }
LayoutAnchor View::rightAnchor() { return LayoutAnchor(this, LayoutAttribute::Right); }
LayoutAnchor View::leadingAnchor() { return LayoutAnchor(this, LayoutAttribute::Leading); }
LayoutAnchor View::trailingAnchor() { return LayoutAnchor(this, LayoutAttribute::Trailing); }
LayoutAnchor View::topAnchor() { return LayoutAnchor(this, LayoutAttribute::Top); }
LayoutAnchor View::bottomAnchor() { return LayoutAnchor(this, LayoutAttribute::Bottom); }
LayoutAnchor View::widthAnchor() { return LayoutAnchor(this, LayoutAttribute::Width); }
LayoutAnchor View::heightAnchor() { return LayoutAnchor(this, LayoutAttribute::Height); }
LayoutAnchor View::centerXAnchor() { return LayoutAnchor(this, LayoutAttribute::CenterX); }
LayoutAnchor View::centerYAnchor() { return LayoutAnchor(this, LayoutAttribute::CenterY); }

std::vector<std::shared_ptr<LayoutConstraint>> View::constraints() const
{
    // Returns a copy of the owned list; a view without layout state gives an empty one.
    if (const ViewLayoutState *state = existingLayoutState(this))
        return state->constraints;
    return {};
}

void View::addConstraint(const std::shared_ptr<LayoutConstraint> &constraint)
{
    if (!constraint)
        return;
    View *first = constraint->firstItem();
    View *second = constraint->secondItem();
    // itemsAlive is checked before first is dereferenced, and both items have to lie within this
    // view's subtree.
    if (!constraint->itemsAlive() || !first->isDescendantOfView(this) || (second && !second->isDescendantOfView(this))) {
        platform::Log::line(QStringLiteral("Unable to install the constraint %1 on %2: it involves views outside it.")
                                .arg(constraint->description(), LayoutConstraint::viewName(this)));
        return;
    }
    ViewLayout::attach(constraint, this);
}

void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>> &constraints)
{
    for (const auto &constraint : constraints)
        addConstraint(constraint);
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint> &constraint)
{
    // Only a constraint this view owns is removed; any other is ignored.
    if (constraint && constraint->owner() == this)
        ViewLayout::detach(constraint.get(), true);
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>> &constraints)
{
    for (const auto &constraint : constraints)
        removeConstraint(constraint);
}

double View::contentHuggingPriority(LayoutAxis axis) const
{
    const ViewLayoutState *state = existingLayoutState(this);
    // Index 0 is horizontal, 1 vertical; before any state exists the defaults are DefaultLow for
    // hugging and DefaultHigh for compression resistance.
    return state ? state->hugging[int(axis == LayoutAxis::Vertical)] : LayoutPriority::DefaultLow;
}

void View::setContentHuggingPriority(double priority, LayoutAxis axis)
{
    ViewLayout::ensureInstalled();
    layoutState(this).hugging[int(axis == LayoutAxis::Vertical)] = std::clamp(priority, 1.0, LayoutPriority::Required);
    // The superview is marked for layout rather than this view.
    if (View *parent = superview())
        parent->setNeedsLayout();
}

double View::contentCompressionResistancePriority(LayoutAxis axis) const
{
    const ViewLayoutState *state = existingLayoutState(this);
    return state ? state->compression[int(axis == LayoutAxis::Vertical)] : LayoutPriority::DefaultHigh;
}

void View::setContentCompressionResistancePriority(double priority, LayoutAxis axis)
{
    ViewLayout::ensureInstalled();
    layoutState(this).compression[int(axis == LayoutAxis::Vertical)] =
        std::clamp(priority, 1.0, LayoutPriority::Required);
    if (View *parent = superview())
        parent->setNeedsLayout();
}

void View::updateConstraintsIfNeeded()
{
    ViewLayout::ensureInstalled();
    // Unlike the layout hook, this descends through the whole subtree, including children that
    // translate their autoresizing mask.
    runUpdateConstraints(this, true);
}

QSizeF View::systemLayoutSizeFittingSize(const QSizeF &targetSize, double horizontalPriority, double verticalPriority)
{
    updateConstraintsIfNeeded();
    ViewLayoutState &state = layoutState(this);
    // The fitting engine is separate from the layout engine and belongs to this view itself, not
    // to its scope root.
    if (!state.fittingEngine)
        state.fittingEngine = std::make_unique<LayoutEngine>(this, LayoutEngine::Mode::Fitting);
    return state.fittingEngine->fit(targetSize, horizontalPriority, verticalPriority);
}

QSizeF View::systemLayoutSizeFittingSize(const QSizeF &targetSize)
{
    // Both axes are pulled at the fitting-size level, so neither dimension is held at the target.
    return systemLayoutSizeFittingSize(targetSize, LayoutPriority::FittingSizeLevel, LayoutPriority::FittingSizeLevel);
}

} // namespace ui
