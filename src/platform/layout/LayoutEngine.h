#pragma once

#include "platform/layout/Constraint.h"
#include "platform/layout/LayoutConstraint.h"
#include "platform/layout/Solver.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ui::layout {

class LayoutEngine;

// What the layout engine keeps on a view.
struct ViewLayoutState : View::ConstraintState {
    ViewLayoutState();
    ~ViewLayoutState() override;

    // Active constraints the view holds.
    std::vector<LayoutConstraintPtr> constraints;
    // Constraints made for this view by the constraint maker (for remake and update).
    std::vector<std::weak_ptr<LayoutConstraint>> madeConstraints;
    double hugging[2] { LayoutPriority::DefaultLow, LayoutPriority::DefaultLow };
    double compression[2] { LayoutPriority::DefaultHigh, LayoutPriority::DefaultHigh };
    // Bumped whenever the intrinsic content size may have changed.
    std::uint64_t intrinsicGeneration { 1 };
    std::unique_ptr<LayoutEngine> layoutEngine;
    std::unique_ptr<LayoutEngine> fittingEngine;
};

ViewLayoutState &layoutState(View *view);
ViewLayoutState *existingLayoutState(const View *view);

// The solver for one part of a view tree: a root view and the views below it laid out by
// constraints, down to views placed by frame (those take part with their frames fixed, and lay
// out their own subviews with an engine of their own). Variables are in the root's
// coordinates: the root's top-left corner is (0, 0).
class LayoutEngine {
public:
    enum class Mode {
        // The root keeps its bounds size; solved frames are applied to the subviews.
        Layout,
        // The root's size is pulled to a target at given priorities and read back.
        Fitting,
    };

    LayoutEngine(View *root, Mode mode);
    ~LayoutEngine();

    // Brings the solver up to date with the tree and solves; in Layout mode with the root's
    // current size, then sets the frames of the constrained views.
    void layout();
    QSizeF fit(const QSizeF &target, double horizontalPriority, double verticalPriority);

    // The solved frame of a view of this engine, in its superview's coordinates.
    std::optional<QRectF> solvedFrame(View *view) const;

    // Whether the part of the tree under `root` is laid out with constraints at all.
    static bool usesConstraints(View *root);
    // The root of the engine that lays out `view`.
    static View *scopeRoot(View *view);

private:
    enum class Kind { Root, Native, Fixed };

    struct Slot {
        Constraint constraint;
        bool added { false };
        double priority { 0 };
        Relation relation { Relation::Equal };
        // The constant last asked for (the solver may have refused it).
        double wanted { 0 };
        // Refused in this pass, to be tried again after the other changes.
        bool pending { false };
    };

    struct Record {
        QPointer<View> view;
        Kind kind { Kind::Native };
        View *parent { nullptr };
        Variable left, top, width, height;
        std::uint64_t epoch { 0 };
        // Fixed views: left, top, width, height held to the frame; root: width, height.
        std::array<Slot, 4> pins;
        View *pinnedParent { nullptr };
        // Intrinsic size: width >= (compression), width <= (hugging), the same for height.
        std::array<Slot, 4> intrinsic;
        std::uint64_t intrinsicGeneration { 0 };
        QSizeF intrinsicSize { -1, -1 };
        // Width at which a wrapping view's intrinsic height was measured (-1: its own).
        double wrapWidth { -1 };
    };

    struct Installed {
        LayoutConstraintPtr source;
        Slot slot;
        View *first { nullptr };
        View *second { nullptr };
        std::uint64_t epoch { 0 };
    };

    void sync();
    // The constraints held by the root and the native-sized views whose views are all still in
    // their owner's subtree, marked as seen in this sync; the others are detached.
    std::vector<LayoutConstraintPtr> liveConstraints(View *root);
    void solve();
    void walk(View *view);
    Record &record(View *view, Kind kind, View *parent);
    void clearRecord(Record &record);
    void pinFrame(Record &record, const QRectF &frame, View *parent);
    void updateIntrinsic(Record &record);
    void install(const LayoutConstraintPtr &constraint);
    void retryPending();
    Expression expressionFor(const Record &record, LayoutAttribute attribute) const;
    template <typename MakeTerms, typename MakeLabel>
    void setSlot(Slot &slot, const MakeTerms &variables, Relation relation, double constant, double priority,
                 const MakeLabel &label);
    void clearSlot(Slot &slot);
    Record *find(View *view) const;
    QRectF frameInRoot(View *view) const;

    QPointer<View> m_root;
    Mode m_mode;
    Solver m_solver;
    std::unordered_map<View *, std::unique_ptr<Record>> m_records;
    std::unordered_map<const LayoutConstraint *, Installed> m_installed;
    std::vector<Record *> m_natives;
    std::vector<Slot *> m_pending;
    std::array<Slot, 2> m_rootOrigin;
    std::uint64_t m_epoch { 0 };
    QSizeF m_target;
    double m_horizontalPriority { LayoutPriority::StrongestOptional };
    double m_verticalPriority { LayoutPriority::StrongestOptional };
};

} // namespace ui::layout
