#include "platform/views/View.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QSet>

#include <algorithm>
#include <vector>

// View's layout: autoresizing, the coalesced and bounded layout passes, sizing, and the
// constraint engine's hooks.

namespace ui {

namespace {

std::vector<QPointer<View>> &dirtyRoots()
{
    static std::vector<QPointer<View>> roots;
    return roots;
}

// The posted layout pass; a handle rather than a flag, so a scheduler reset (tests) that
// drops the pass does not keep later passes from being posted.
platform::ScheduledHandle s_layoutPass;

void scheduleLayoutPass(View *root)
{
    dirtyRoots().emplace_back(root);
    if (s_layoutPass.isPending())
        return;
    s_layoutPass = platform::Scheduler::instance().after(0, [] { View::runPendingLayouts(); });
}

constexpr int kMaxLayoutPasses = 8;

// The first view of the subtree still marked after the last pass, depth first.
const View *stillMarked(const View *view)
{
    if (view->needsLayout())
        return view;
    for (const View *child : view->subviews()) {
        if (const View *found = stillMarked(child))
            return found;
    }
    return nullptr;
}

void reportUnsettledLayout(const View *root)
{
    // Once per kind of view: a tree that never settles would otherwise report at every paint.
    static QSet<QString> reported;
    const View *culprit = stillMarked(root);
    const QString name = culprit ? culprit->className() : root->className();
    if (reported.contains(name))
        return;
    reported.insert(name);
    platform::Log::line(QStringLiteral("Layout of %1 did not settle after %2 passes: %3 keeps asking for layout.")
                            .arg(root->className())
                            .arg(kMaxLayoutPasses)
                            .arg(name));
}

} // namespace

void View::resizeSubviews(const QSizeF &oldSize)
{
    if (!m_autoresizesSubviews)
        return;
    const QSizeF newSize = m_bounds.size();
    for (View *child : m_subviews)
        child->autoresize(oldSize, newSize);
}

namespace {

// Shares `delta` among the flexible parts of (leading margin, size, trailing margin),
// in proportion to their current lengths (equally when they are all zero).
void distribute(qreal delta, bool flexLead, bool flexSize, bool flexTrail, qreal &lead, qreal &size,
                qreal trail)
{
    const int count = int(flexLead) + int(flexSize) + int(flexTrail);
    if (count == 0 || delta == 0)
        return;
    const qreal total = (flexLead ? std::max<qreal>(0, lead) : 0) + (flexSize ? std::max<qreal>(0, size) : 0)
        + (flexTrail ? std::max<qreal>(0, trail) : 0);
    auto share = [&](bool flexible, qreal length) -> qreal {
        if (!flexible)
            return 0;
        return total > 0 ? delta * std::max<qreal>(0, length) / total : delta / count;
    };
    const qreal leadShare = share(flexLead, lead);
    const qreal sizeShare = share(flexSize, size);
    lead += leadShare;
    size += sizeShare;
}

} // namespace

void View::autoresize(const QSizeF &oldSuperSize, const QSizeF &newSuperSize)
{
    if (m_autoresizingMask == AutoresizingNone || !m_translatesAutoresizing)
        return;
    QRectF f = frame();
    qreal left = f.x();
    qreal width = f.width();
    const qreal right = oldSuperSize.width() - f.right();
    distribute(newSuperSize.width() - oldSuperSize.width(), m_autoresizingMask & FlexibleLeftMargin,
               m_autoresizingMask & FlexibleWidth, m_autoresizingMask & FlexibleRightMargin, left, width,
               right);
    qreal top = f.y();
    qreal height = f.height();
    const qreal bottom = oldSuperSize.height() - f.bottom();
    distribute(newSuperSize.height() - oldSuperSize.height(), m_autoresizingMask & FlexibleTopMargin,
               m_autoresizingMask & FlexibleHeight, m_autoresizingMask & FlexibleBottomMargin, top,
               height, bottom);
    setFrame(QRectF(left, top, std::max<qreal>(0, width), std::max<qreal>(0, height)));
}

void View::setNeedsLayout()
{
    m_needsLayout = true;
    markSubtreeNeedsLayout();
}

void View::markSubtreeNeedsLayout()
{
    View *top = this;
    m_subtreeNeedsLayout = true;
    for (View *v = superview(); v; v = v->superview()) {
        top = v;
        if (v->m_subtreeNeedsLayout)
            return; // already on the way to a scheduled pass
        v->m_subtreeNeedsLayout = true;
    }
    scheduleLayoutPass(top);
}

int View::layoutIfNeeded()
{
    // Layouts may mark views again (a wrapping label measured at its new width, a frame set by
    // a superview's layout); passes repeat until the tree settles. The rounds are counted here,
    // over the whole subtree, and never per level: per-level rounds multiply with the depth of
    // the tree. A tree that keeps marking itself stops after a bounded number of passes.
    int pass = 0;
    for (; pass < kMaxLayoutPasses && (m_subtreeNeedsLayout || m_needsLayout); ++pass)
        layoutSubtree();
    if (m_subtreeNeedsLayout || m_needsLayout)
        reportUnsettledLayout(this);
    return pass;
}

void View::layoutSubtree()
{
    m_subtreeNeedsLayout = false;
    if (m_needsLayout) {
        m_needsLayout = false;
        if (s_constraintLayoutHook)
            s_constraintLayoutHook(this);
        layoutSubviews();
    }
    const QList<View *> children = m_subviews;
    for (View *child : children) {
        if (child->superview() == this && (child->m_subtreeNeedsLayout || child->m_needsLayout))
            child->layoutSubtree();
    }
}

int View::runPendingLayouts(const QList<View *> &alsoThese)
{
    std::vector<QPointer<View>> roots;
    roots.swap(dirtyRoots());
    auto topOf = [](View *view) {
        while (View *parent = view->superview())
            view = parent;
        return view;
    };
    // Each tree once, however often it was marked: a tree that does not settle gets one
    // bounded run here, not one per mark.
    std::vector<QPointer<View>> tops;
    auto addTop = [&](View *view) {
        View *top = topOf(view);
        if (std::find(tops.begin(), tops.end(), top) == tops.end())
            tops.emplace_back(top);
    };
    for (const QPointer<View> &root : roots) {
        if (root)
            addTop(root.data());
    }
    std::vector<View *> named;
    for (View *view : alsoThese) {
        if (view) {
            addTop(view);
            named.push_back(topOf(view));
        }
    }
    int passes = 0;
    for (const QPointer<View> &top : tops) {
        if (!top)
            continue;
        const bool isNamed = std::find(named.begin(), named.end(), top.data()) != named.end();
        const int run = top->layoutIfNeeded();
        if (isNamed)
            passes += run;
    }
    return passes;
}

QSizeF View::sizeThatFits(const QSizeF &size) const
{
    Q_UNUSED(size);
    return m_bounds.size();
}

void View::sizeToFit()
{
    const QRectF f = frame();
    setFrame(QRectF(f.topLeft(), sizeThatFits(f.size())));
}

QSizeF View::intrinsicContentSize() const
{
    return QSizeF(NoIntrinsicMetric, NoIntrinsicMetric);
}

void View::invalidateIntrinsicContentSize()
{
    if (s_intrinsicSizeChangedHook)
        s_intrinsicSizeChangedHook(this);
    if (View *parent = superview())
        parent->setNeedsLayout();
}

void View::setNeedsUpdateConstraints()
{
    m_needsUpdateConstraints = true;
    setNeedsLayout();
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates)
{
    m_translatesAutoresizing = translates;
}

void View::setConstraintState(std::unique_ptr<ConstraintState> state)
{
    m_constraintState = std::move(state);
}

} // namespace ui
