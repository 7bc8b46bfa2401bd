/*
 * Lays out a subtree of views by turning their frames and constraints into a linear solver problem
 * and writing the solved frames back. Each view in scope gets a Record with left, top, width and
 * height variables measured in the root's coordinates. Views that translate their autoresizing
 * mask are pinned to their frames; constraint-laid views are walked into, get intrinsic-size
 * constraints and receive new frames. Both layout() and fit() run sync(), which refreshes records,
 * installed constraints and pins, and then solve(). Epochs mark what each pass touched so that
 * stale entries are removed at its end, and each Slot keeps one solver constraint whose constant
 * alone changes while its shape holds.
 */
#include "platform/layout/LayoutEngine.h"

#include "platform/controls/Label.h"
#include "platform/layout/ViewLayout.h"
#include "platform/runtime/Log.h"

#include <algorithm>
#include <cmath>

namespace ui::layout {

namespace {

// Values closer than this count as equal, so a pass neither calls setFrame nor remeasures for
// rounding noise.
constexpr double kFrameTolerance = 1e-9;

// A multi-line label without its own wrap width wraps at the width the constraints give it,
// so its height is measured again at the solved width.
bool wrapsToWidth(View *view)
{
    auto *label = qobject_cast<Label *>(view);
    // A numberOfLines of 1 never wraps, and a positive preferredMaxLayoutWidth already gives the
    // label its wrap width.
    return label && label->numberOfLines() != 1 && label->preferredMaxLayoutWidth() <= 0;
}

QSizeF sizeAtWidth(View *view, double width)
{
    // This is reached only for views that wrapsToWidth identified as a Label, which the
    // static_cast assumes.
    auto *label = static_cast<Label *>(view);
    const QSizeF size = label->textSize(std::max(width, 0.0));
    // A negative width is measured as 0, and the reported width never exceeds the width offered:
    // text 200 wide measured at 120 reports 120.
    return QSizeF(std::min(size.width(), std::max(width, 0.0)), size.height());
}

double clampPriority(double priority)
{
    // Keeps the caller's fitting priorities optional, so a fitting target yields to required
    // constraints instead of conflicting with them.
    return std::clamp(priority, 1.0, LayoutPriority::StrongestOptional);
}

bool differs(double a, double b)
{
    return std::abs(a - b) > kFrameTolerance;
}

} // namespace

ViewLayoutState::ViewLayoutState() = default;
ViewLayoutState::~ViewLayoutState() = default;

ViewLayoutState &layoutState(View *view)
{
    // Reuses the view's state when it is a ViewLayoutState. Otherwise a new one is created and
    // handed to the view, and the returned reference points into that object.
    if (auto *state = dynamic_cast<ViewLayoutState *>(view->constraintState()))
        return *state;
    auto state = std::make_unique<ViewLayoutState>();
    ViewLayoutState &result = *state;
    view->setConstraintState(std::move(state));
    return result;
}

ViewLayoutState *existingLayoutState(const View *view)
{
    return view ? dynamic_cast<ViewLayoutState *>(view->constraintState()) : nullptr;
}

LayoutEngine::LayoutEngine(View *root, Mode mode) : m_root(root), m_mode(mode) {}

LayoutEngine::~LayoutEngine() = default;

View *LayoutEngine::scopeRoot(View *view)
{
    // Climbs while each view is constraint-laid and has a superview, so the scope ends at the
    // first ancestor that keeps its frame, or at the top of the tree.
    View *root = view;
    while (!root->translatesAutoresizingMaskIntoConstraints() && root->superview())
        root = root->superview();
    return root;
}

bool LayoutEngine::usesConstraints(View *root)
{
    const ViewLayoutState *state = existingLayoutState(root);
    // A root takes part when it holds constraints, already has an engine, or has at least one
    // child laid out by constraints.
    if (state && (!state->constraints.empty() || state->layoutEngine))
        return true;
    const QList<View *> subviews = root->subviews();
    return std::any_of(subviews.begin(), subviews.end(),
                       [](View *child) { return !child->translatesAutoresizingMaskIntoConstraints(); });
}

LayoutEngine::Record *LayoutEngine::find(View *view) const
{
    auto it = m_records.find(view);
    if (it == m_records.end() || it->second->view.isNull())
        return nullptr;
    return it->second.get();
}

LayoutEngine::Record &LayoutEngine::record(View *view, Kind kind, View *parent)
{
    auto it = m_records.find(view);
    if (it != m_records.end() && it->second->view.isNull()) {
        // A deleted view's address was reused.
        clearRecord(*it->second);
        m_records.erase(it);
        it = m_records.end();
    }
    if (it == m_records.end()) {
        auto fresh = std::make_unique<Record>();
        fresh->view = view;
        fresh->kind = kind;
        it = m_records.emplace(view, std::move(fresh)).first;
    }
    Record &result = *it->second;
    // When a view changes kind, for example from pinned to constraint-laid, it loses its pins and
    // intrinsic slots so that the old rules do not linger.
    if (result.kind != kind) {
        clearRecord(result);
        result.kind = kind;
    }
    // Parent and epoch are refreshed on every call, which keeps the record through this pass's
    // sweep.
    result.parent = parent;
    result.epoch = m_epoch;
    return result;
}

void LayoutEngine::clearRecord(Record &record)
{
    for (Slot &slot : record.pins)
        clearSlot(slot);
    for (Slot &slot : record.intrinsic)
        clearSlot(slot);
    record.pinnedParent = nullptr;
    record.intrinsicGeneration = 0;
    // A size or width of -1 means unmeasured, and generation 0 forces updateIntrinsic to measure
    // again.
    record.intrinsicSize = QSizeF(-1, -1);
    record.wrapWidth = -1;
}

void LayoutEngine::clearSlot(Slot &slot)
{
    // A slot the solver refused is not in the solver but may be queued in m_pending, so both are
    // undone before the slot is reset.
    if (slot.added)
        m_solver.removeConstraint(slot.constraint);
    if (slot.pending)
        m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), &slot), m_pending.end());
    slot = Slot();
}

// The terms and the label's source are made only when the slot is (re)created: later passes
// change nothing but the constant, and building either on every pass was most of a pass's
// cost. The label's text is made only when a failure is reported, so its source holds what it
// reads by value.
template <typename MakeTerms, typename MakeLabel>
void LayoutEngine::setSlot(Slot &slot, const MakeTerms &variables, Relation relation, double constant,
                           double priority, const MakeLabel &label)
{
    // With the same priority and relation, only the constant changes. The expression constant
    // holds the negated wanted value, which is why -constant is passed here and why
    // updateIntrinsic negates it when reading it back.
    if (!slot.constraint.isNull() && slot.priority == priority && slot.relation == relation) {
        if (slot.wanted == constant)
            return;
        bool done = false;
        if (slot.added) {
            done = m_solver.setExpressionConstant(slot.constraint, -constant);
        } else {
            m_solver.setExpressionConstant(slot.constraint, -constant);
            done = slot.added = m_solver.addConstraint(slot.constraint);
        }
        slot.wanted = constant;
        // A refusal here may only conflict with another change of this pass, so the slot waits for
        // retryPending instead of failing now.
        if (!done && !slot.pending) {
            slot.pending = true;
            m_pending.push_back(&slot);
        }
        return;
    }
    // Any change of priority or relation rebuilds the constraint from fresh terms.
    clearSlot(slot);
    slot.constraint = Constraint(variables(), relation, Expression(constant), priority);
    slot.constraint.setLabel(label());
    slot.priority = priority;
    slot.relation = relation;
    slot.added = m_solver.addConstraint(slot.constraint);
    slot.wanted = constant;
    if (!slot.added) {
        slot.pending = true;
        m_pending.push_back(&slot);
    }
}

// Changes made one at a time can conflict on the way (a required maximum raised after the
// matching minimum): what was refused is tried again until nothing more goes in, and only
// what still fails is reported. A constant the solver still refuses may only disagree with
// another change of the pass (a width held both by the edges and by an equal width, all
// moved at once), so its constraint leaves the solver and waits to come back with it.
void LayoutEngine::retryPending()
{
    auto attempt = [this](Slot &slot) {
        if (slot.added) {
            if (m_solver.setExpressionConstant(slot.constraint, -slot.wanted))
                return true;
            m_solver.removeConstraint(slot.constraint);
        }
        m_solver.setExpressionConstant(slot.constraint, -slot.wanted);
        slot.added = m_solver.addConstraint(slot.constraint);
        return slot.added;
    };
    // Passes repeat while at least one slot got in, because each accepted slot can unblock
    // another: a raised maximum lets the raised minimum in on the next pass.
    for (bool progress = true; progress && !m_pending.empty();) {
        progress = false;
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (attempt(**it)) {
                (*it)->pending = false;
                it = m_pending.erase(it);
                progress = true;
            } else {
                ++it;
            }
        }
    }
    m_solver.setReportsFailures(true);
    // What still fails is reported once and stays out until its constant changes.
    for (Slot *slot : m_pending) {
        attempt(*slot);
        slot->pending = false;
    }
    m_pending.clear();
}

QRectF LayoutEngine::frameInRoot(View *view) const
{
    View *parent = view->superview();
    if (!parent || !m_root)
        return view->frame();
    // Maps the frame through the parent into root coordinates, then subtracts the root's bounds
    // origin to match the root's left and top fixed at 0: with a bounds origin of (0, 40), a y of
    // 100 becomes 60.
    const QRectF inRoot = parent->convertRectTo(view->frame(), m_root.data());
    return inRoot.translated(-m_root->bounds().topLeft());
}

void LayoutEngine::pinFrame(Record &record, const QRectF &frame, View *parent)
{
    Record *parentRecord = find(parent);
    // A frame is pinned only relative to a recorded parent; without one, the view gets no pins.
    if (!parentRecord)
        return;
    // A new parent changes the terms of the position pins, so all four are rebuilt.
    if (record.pinnedParent != parent) {
        for (Slot &slot : record.pins)
            clearSlot(slot);
        record.pinnedParent = parent;
    }
    // Pins are strongest optional rather than required, so a conflicting required constraint wins
    // instead of being refused.
    const double priority = LayoutPriority::StrongestOptional;
    // The label source captures the view by QPointer and the text as a pointer, so it refers to
    // nothing on this stack frame.
    const auto name = [&record](const char *what) {
        return [view = record.view, what] { return LayoutConstraint::viewName(view.data()) + QLatin1String(what); };
    };
    setSlot(
        record.pins[0], [&] { return Expression(record.left) - Expression(parentRecord->left); }, Relation::Equal,
        frame.x(), priority, [&] { return name(".left (frame)"); });
    setSlot(
        record.pins[1], [&] { return Expression(record.top) - Expression(parentRecord->top); }, Relation::Equal,
        frame.y(), priority, [&] { return name(".top (frame)"); });
    setSlot(
        record.pins[2], [&] { return Expression(record.width); }, Relation::Equal, frame.width(), priority,
        [&] { return name(".width (frame)"); });
    setSlot(
        record.pins[3], [&] { return Expression(record.height); }, Relation::Equal, frame.height(), priority,
        [&] { return name(".height (frame)"); });
}

void LayoutEngine::walk(View *view)
{
    const QList<View *> subviews = view->subviews();
    for (View *child : subviews) {
        // A child that keeps its frame is pinned and not walked into, so its own subviews stay out
        // of this engine's records.
        if (child->translatesAutoresizingMaskIntoConstraints()) {
            Record &fixed = record(child, Kind::Fixed, view);
            pinFrame(fixed, child->frame(), view);
        } else {
            Record &native = record(child, Kind::Native, view);
            // Constraint-laid children are listed for intrinsic sizes, for collecting constraints
            // and for frame output, and are then walked into.
            m_natives.push_back(&native);
            walk(child);
        }
    }
}

Expression LayoutEngine::expressionFor(const Record &record, LayoutAttribute attribute) const
{
    switch (attribute) {
    case LayoutAttribute::Left:
    case LayoutAttribute::Leading:
        return Expression(record.left);
    case LayoutAttribute::Right:
    case LayoutAttribute::Trailing:
        // Right and trailing are left + width, and centre X is left + half the width: a view at
        // left 10 with width 40 has right 50 and centre 30.
        return record.left + record.width;
    case LayoutAttribute::CenterX:
        return Expression(record.left) + Expression(record.width, 0.5);
    case LayoutAttribute::Width:
        return Expression(record.width);
    case LayoutAttribute::Top:
        return Expression(record.top);
    case LayoutAttribute::Bottom:
        return record.top + record.height;
    case LayoutAttribute::CenterY:
        return Expression(record.top) + Expression(record.height, 0.5);
    case LayoutAttribute::Height:
        return Expression(record.height);
    case LayoutAttribute::NotAnAttribute:
        break;
    }
    return Expression();
}

void LayoutEngine::install(const LayoutConstraintPtr &constraint)
{
    View *first = constraint->firstItem();
    View *second = constraint->secondItem();
    auto recordOf = [this](View *view) -> Record * {
        // Records from this pass are used as they are. Any other view inside the root is pinned at
        // its current frame, and a view outside the root drops the constraint for this pass.
        if (Record *existing = find(view); existing && existing->epoch == m_epoch)
            return existing;
        if (!view->isDescendantOfView(m_root.data()))
            return nullptr;
        // A view laid out by another engine: it takes part at its current frame.
        Record &foreign = record(view, Kind::Fixed, m_root.data());
        pinFrame(foreign, frameInRoot(view), m_root.data());
        return &foreign;
    };
    Record *firstRecord = recordOf(first);
    Record *secondRecord = second ? recordOf(second) : nullptr;
    if (!firstRecord || (second && !secondRecord))
        return;

    Installed &installed = m_installed[constraint.get()];
    // The map is keyed by the constraint's address. If its items differ from the last pass, the
    // old slot's terms are wrong, so the slot is cleared.
    if (installed.source && (installed.first != first || installed.second != second))
        clearSlot(installed.slot);
    installed.source = constraint;
    installed.first = first;
    installed.second = second;
    installed.epoch = m_epoch;

    Relation relation = Relation::Equal;
    if (constraint->relation() == LayoutRelation::GreaterThanOrEqual)
        relation = Relation::GreaterOrEqual;
    else if (constraint->relation() == LayoutRelation::LessThanOrEqual)
        relation = Relation::LessOrEqual;
    const double priority = std::clamp(constraint->priority(), 1.0, LayoutPriority::Required);
    // An installed constraint only follows its constant: its terms are built once.
    if (!installed.slot.constraint.isNull() && installed.slot.priority == priority
        && installed.slot.relation == relation) {
        // This test matches setSlot's own, so setSlot only adjusts the constant, and the empty
        // terms and label are never used.
        setSlot(
            installed.slot, [] { return Expression(); }, relation, constraint->constant(), priority,
            [] { return std::function<QString()>(); });
        return;
    }
    auto terms = [&] {
        Expression variables = expressionFor(*firstRecord, constraint->firstAttribute());
        // Builds first − multiplier × second, so left == other.right + 8 becomes left −
        // (other.left + other.width) compared with 8.
        if (secondRecord)
            variables -= expressionFor(*secondRecord, constraint->secondAttribute()) * constraint->multiplier();
        return variables;
    };
    setSlot(installed.slot, terms, relation, constraint->constant(), priority,
            [&constraint] {
                // The description is read lazily through a weak_ptr, so a slot never keeps its
                // LayoutConstraint alive; a constraint that is gone yields an empty label.
                return [source = std::weak_ptr<LayoutConstraint>(constraint)] {
                    const LayoutConstraintPtr held = source.lock();
                    return held ? held->description() : QString();
                };
            });
}

void LayoutEngine::updateIntrinsic(Record &record)
{
    View *view = record.view.data();
    const ViewLayoutState *state = existingLayoutState(view);
    // A view without state counts as generation 1, so it is measured once and then kept until
    // clearRecord resets the generation to 0.
    const std::uint64_t generation = state ? state->intrinsicGeneration : 1;
    const bool wraps = wrapsToWidth(view);
    if (!wraps)
        record.wrapWidth = -1;
    if (generation != record.intrinsicGeneration) {
        record.intrinsicGeneration = generation;
        // A wrapping label measured at a solved width keeps that measurement; until a width is
        // known, its intrinsic content size is used.
        record.intrinsicSize = wraps && record.wrapWidth >= 0 ? sizeAtWidth(view, record.wrapWidth)
                                                             : view->intrinsicContentSize();
    }
    const double hugging[2] = { state ? state->hugging[0] : LayoutPriority::DefaultLow,
                                state ? state->hugging[1] : LayoutPriority::DefaultLow };
    const double compression[2] = { state ? state->compression[0] : LayoutPriority::DefaultHigh,
                                    state ? state->compression[1] : LayoutPriority::DefaultHigh };
    for (int axis = 0; axis < 2; ++axis) {
        const double metric = axis == 0 ? record.intrinsicSize.width() : record.intrinsicSize.height();
        Slot &atLeast = record.intrinsic[axis * 2];
        Slot &atMost = record.intrinsic[axis * 2 + 1];
        // A negative metric means no intrinsic size on that axis, so both of that axis's
        // constraints are removed.
        if (metric < 0) {
            clearSlot(atLeast);
            clearSlot(atMost);
            continue;
        }
        const Variable &dimension = axis == 0 ? record.width : record.height;
        auto terms = [&dimension] { return Expression(dimension); };
        const auto what = [view, axis](const char *rule) {
            return [view = QPointer<View>(view), axis, rule] {
                return LayoutConstraint::viewName(view.data())
                    + (axis == 0 ? QLatin1String(".width") : QLatin1String(".height")) + QLatin1String(rule);
            };
        };
        auto setAtLeast = [&] {
            setSlot(atLeast, terms, Relation::GreaterOrEqual, metric,
                    std::clamp(compression[axis], 1.0, LayoutPriority::Required),
                    [&] { return what(" >= intrinsic (compression resistance)"); });
        };
        auto setAtMost = [&] {
            setSlot(atMost, terms, Relation::LessOrEqual, metric, std::clamp(hugging[axis], 1.0, LayoutPriority::Required),
                    [&] { return what(" <= intrinsic (content hugging)"); });
        };
        // Growing: raise the maximum first; shrinking: lower the minimum first.
        const bool growing = !atMost.constraint.isNull() && metric > -atMost.constraint.expression().constant();
        if (growing) {
            setAtMost();
            setAtLeast();
        } else {
            setAtLeast();
            setAtMost();
        }
    }
}

void LayoutEngine::sync()
{
    View *root = m_root.data();
    ++m_epoch;
    // Failures stay silent until retryPending's final attempt, so conflicts that pass during the
    // pass are not reported.
    m_solver.setReportsFailures(false);
    m_natives.clear();
    Record &rootRecord = record(root, Kind::Root, nullptr);
    const auto rootName = [root](const char *what) {
        return [root = QPointer<View>(root), what] {
            return LayoutConstraint::viewName(root.data()) + QLatin1String(what);
        };
    };
    auto left = [&rootRecord] { return Expression(rootRecord.left); };
    auto top = [&rootRecord] { return Expression(rootRecord.top); };
    auto width = [&rootRecord] { return Expression(rootRecord.width); };
    auto height = [&rootRecord] { return Expression(rootRecord.height); };
    // The root's origin is fixed at 0 once, as required constraints, because every other position
    // is measured from it.
    if (m_rootOrigin[0].constraint.isNull()) {
        setSlot(m_rootOrigin[0], left, Relation::Equal, 0, LayoutPriority::Required,
                [&] { return rootName(".left (root)"); });
        setSlot(m_rootOrigin[1], top, Relation::Equal, 0, LayoutPriority::Required,
                [&] { return rootName(".top (root)"); });
    }
    // Layout holds the root at its bounds size. Fitting only requests the target at the caller's
    // priorities, so intrinsic sizes and other constraints can move it.
    if (m_mode == Mode::Layout) {
        setSlot(rootRecord.pins[2], width, Relation::Equal, root->width(), LayoutPriority::StrongestOptional,
                [&] { return rootName(".width (bounds)"); });
        setSlot(rootRecord.pins[3], height, Relation::Equal, root->height(), LayoutPriority::StrongestOptional,
                [&] { return rootName(".height (bounds)"); });
    } else {
        setSlot(rootRecord.pins[2], width, Relation::Equal, m_target.width(), clampPriority(m_horizontalPriority),
                [&] { return rootName(".width (fitting)"); });
        setSlot(rootRecord.pins[3], height, Relation::Equal, m_target.height(), clampPriority(m_verticalPriority),
                [&] { return rootName(".height (fitting)"); });
    }
    walk(root);

    // This must run before the sweep below, because it refreshes the epochs of constraints that
    // are still present; only the removed ones are then swept.
    const std::vector<LayoutConstraintPtr> live = liveConstraints(root);
    // Removed constraints leave before new ones come, so a replacement never meets the old one.
    for (auto it = m_installed.begin(); it != m_installed.end();) {
        if (it->second.epoch != m_epoch) {
            clearSlot(it->second.slot);
            it = m_installed.erase(it);
        } else {
            ++it;
        }
    }
    for (const LayoutConstraintPtr &constraint : live)
        install(constraint);

    if (m_mode == Mode::Fitting)
        updateIntrinsic(rootRecord);
    for (Record *native : m_natives)
        updateIntrinsic(*native);
    retryPending();

    // Records not touched this pass belong to views that left the scope, and their slots leave the
    // solver with them.
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (it->second->epoch != m_epoch) {
            clearRecord(*it->second);
            it = m_records.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<LayoutConstraintPtr> LayoutEngine::liveConstraints(View *root)
{
    std::vector<View *> owners;
    owners.reserve(m_natives.size() + 1);
    owners.push_back(root);
    for (Record *native : m_natives)
        owners.push_back(native->view.data());
    std::vector<LayoutConstraintPtr> live;
    for (View *owner : owners) {
        ViewLayoutState *state = existingLayoutState(owner);
        if (!state)
            continue;
        // The loop iterates a copy, so it does not depend on what detach does to the owner's list.
        const std::vector<LayoutConstraintPtr> constraints = state->constraints;
        for (const LayoutConstraintPtr &constraint : constraints) {
            // A constraint whose view was deleted or left the owner's subtree goes away.
            if (!constraint->itemsAlive() || !constraint->firstItem()->isDescendantOfView(owner)
                || (constraint->secondItem() && !constraint->secondItem()->isDescendantOfView(owner))) {
                ViewLayout::detach(constraint.get(), false);
                continue;
            }
            live.push_back(constraint);
            auto it = m_installed.find(constraint.get());
            if (it != m_installed.end())
                it->second.epoch = m_epoch;
        }
    }
    return live;
}

void LayoutEngine::solve()
{
    // Writes the solved values into the variables, which every later value() read depends on.
    m_solver.updateVariables();
    // Wrapping labels: measure again at the solved width and solve again, a few rounds at most.
    for (int round = 0; round < 3; ++round) {
        bool changed = false;
        m_solver.setReportsFailures(false);
        for (Record *native : m_natives) {
            View *view = native->view.data();
            if (!view || !wrapsToWidth(view))
                continue;
            const double width = native->width.value();
            // A label already measured at this width is skipped. With wrapWidth -1 and a solved
            // width of 120, the label is measured at 120 and the system is solved again.
            if (!differs(width, native->wrapWidth))
                continue;
            native->wrapWidth = width;
            // Zeroing the generation forces updateIntrinsic to remeasure even though the text is
            // unchanged.
            native->intrinsicGeneration = 0;
            updateIntrinsic(*native);
            changed = true;
        }
        retryPending();
        if (!changed)
            break;
        m_solver.updateVariables();
    }
}

void LayoutEngine::layout()
{
    if (!m_root)
        return;
    m_mode = Mode::Layout;
    sync();
    solve();
    for (Record *native : m_natives) {
        View *view = native->view.data();
        // Frames are written relative to the parent's solved position, because the variables are
        // measured in root coordinates.
        const Record *parent = find(native->parent);
        if (!view || !parent)
            continue;
        const QRectF frame(native->left.value() - parent->left.value(), native->top.value() - parent->top.value(),
                           native->width.value(), native->height.value());
        const QRectF current = view->frame();
        // Only frames that moved beyond the tolerance are set, so an unchanged layout leaves views
        // untouched.
        if (differs(frame.x(), current.x()) || differs(frame.y(), current.y())
            || differs(frame.width(), current.width()) || differs(frame.height(), current.height()))
            view->setFrame(frame);
    }
}

QSizeF LayoutEngine::fit(const QSizeF &target, double horizontalPriority, double verticalPriority)
{
    if (!m_root)
        return QSizeF();
    m_mode = Mode::Fitting;
    m_target = target;
    m_horizontalPriority = horizontalPriority;
    m_verticalPriority = verticalPriority;
    sync();
    solve();
    const Record *root = find(m_root.data());
    // The fitted answer is the root's solved size, which the target only requested at the given
    // priorities.
    return root ? QSizeF(root->width.value(), root->height.value()) : QSizeF();
}

std::optional<QRectF> LayoutEngine::solvedFrame(View *view) const
{
    const Record *record = find(view);
    if (!record)
        return std::nullopt;
    // A record without a parent, such as the root, reports its position from the root's origin.
    const Record *parent = record->parent ? find(record->parent) : nullptr;
    const double x = record->left.value() - (parent ? parent->left.value() : 0.0);
    const double y = record->top.value() - (parent ? parent->top.value() : 0.0);
    return QRectF(x, y, record->width.value(), record->height.value());
}

} // namespace ui::layout
