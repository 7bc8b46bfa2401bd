/*
 * Checks the core View behaviours: geometry, tag search, subview order, deletion, autoresizing,
 * the layout schedule, bounds origin, hit testing, touch delivery and sizing. CountingView counts
 * layoutSubviews calls. TouchRecorder appends the name of each touch phase it receives and keeps
 * the location where a touch began, so tests can see which view got a touch and in what
 * coordinates.
 */
#include "platform/input/TestInput.h"
#include "platform/input/Touch.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/View.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ui;

namespace {

class CountingView : public View {
public:
    using View::View;
    void layoutSubviews() override { ++layouts; }
    int layouts { 0 };
};

class TouchRecorder : public View {
public:
    using View::View;
    void touchesBegan(const Touch &touch) override { events << QStringLiteral("began"); began = touch.location(); }
    void touchesEnded(const Touch &) override { events << QStringLiteral("ended"); }
    void touchesCancelled(const Touch &) override { events << QStringLiteral("cancelled"); }
    QStringList events;
    QPointF began;
};

} // namespace

TEST(View, FrameBoundsAndCenterAgree)
{
    View view(QRectF(10.5, 20.25, 100, 50));
    EXPECT_EQ(view.frame(), QRectF(10.5, 20.25, 100, 50));
    EXPECT_EQ(view.bounds(), QRectF(0, 0, 100, 50));
    // The center is the origin plus half the size: 10.5 + 50 and 20.25 + 25.
    EXPECT_EQ(view.center(), QPointF(60.5, 45.25));
    view.setCenter(QPointF(50, 50));
    EXPECT_EQ(view.frame(), QRectF(0, 25, 100, 50));
    view.setTransform(QTransform::fromScale(2, 2));
    // Scaling by 2 about the center (50, 50) doubles the frame to 200 by 100 around it, giving
    // origin (-50, 0); bounds keep the untransformed size.
    EXPECT_EQ(view.frame(), QRectF(-50, 0, 200, 100));
    EXPECT_EQ(view.bounds().size(), QSizeF(100, 50));
}

TEST(View, ViewWithTagSearchesSelfThenDepthFirstInSubviewOrder)
{
    View root(QRectF(0, 0, 100, 100));
    auto *a = new View();
    auto *a1 = new View();
    auto *b = new View();
    a->setTag(1);
    a1->setTag(7);
    b->setTag(7);
    root.addSubview(a);
    a->addSubview(a1);
    root.addSubview(b);
    // a1 is found before b, its sibling's later peer, because a's subtree is searched first.
    EXPECT_EQ(root.viewWithTag(7), a1);
    EXPECT_EQ(root.viewWithTag(1), a);
    // The root itself is checked first, and a view with no tag set matches 0.
    EXPECT_EQ(root.viewWithTag(0), &root);
    EXPECT_EQ(root.viewWithTag(99), nullptr);
}

TEST(View, SubviewOrderOperations)
{
    View root;
    auto *a = new View();
    auto *b = new View();
    auto *c = new View();
    root.addSubview(a);
    root.addSubview(b);
    // Index 0 puts c first: c, a, b.
    root.insertSubview(c, 0);
    EXPECT_EQ(root.subviews(), (QList<View *> { c, a, b }));
    root.bringSubviewToFront(c);
    EXPECT_EQ(root.subviews(), (QList<View *> { a, b, c }));
    root.sendSubviewToBack(b);
    EXPECT_EQ(root.subviews(), (QList<View *> { b, a, c }));
    // b moves to just above c: a, c, b.
    root.insertSubviewAbove(b, c);
    EXPECT_EQ(root.subviews(), (QList<View *> { a, c, b }));
    // b moves to just below a: b, a, c.
    root.insertSubviewBelow(b, a);
    EXPECT_EQ(root.subviews(), (QList<View *> { b, a, c }));
    a->removeFromSuperview();
    EXPECT_EQ(root.subviews(), (QList<View *> { b, c }));
    EXPECT_EQ(a->superview(), nullptr);
    View other;
    other.addSubview(a);
    EXPECT_EQ(a->superview(), &other);
    EXPECT_TRUE(a->isDescendantOfView(&other));
}

TEST(View, DeletingASubviewRemovesItFromItsSuperview)
{
    View root;
    auto *a = new View();
    root.addSubview(a);
    // Deleting a child removes it from its parent's list, so no stale pointer is left behind.
    delete a;
    EXPECT_TRUE(root.subviews().isEmpty());
}

struct AutoresizeCase {
    AutoresizingMask mask;
    QRectF expected;
};

class AutoresizeTest : public ::testing::TestWithParam<AutoresizeCase> {};

TEST_P(AutoresizeTest, SubviewFollowsSuperviewResize)
{
    View parent(QRectF(0, 0, 100, 100));
    auto *child = new View(QRectF(10, 20, 50, 40));
    child->setAutoresizingMask(GetParam().mask);
    parent.addSubview(child);
    // The parent grows by 100 points of width and 50 of height; each case below says where that
    // extra space goes.
    parent.setFrame(QRectF(0, 0, 200, 150));
    EXPECT_EQ(child->frame(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    View, AutoresizeTest,
    ::testing::Values(AutoresizeCase { AutoresizingNone, QRectF(10, 20, 50, 40) },
                      AutoresizeCase { FlexibleWidth | FlexibleHeight, QRectF(10, 20, 150, 90) },
                      AutoresizeCase { FlexibleLeftMargin | FlexibleTopMargin, QRectF(110, 70, 50, 40) },
                      AutoresizeCase { FlexibleRightMargin | FlexibleBottomMargin, QRectF(10, 20, 50, 40) },
                      // Left margin 10 and width 50 share 100 extra points 1:5.
                      AutoresizeCase { FlexibleLeftMargin | FlexibleWidth, QRectF(10 + 100.0 / 6, 20, 50 + 500.0 / 6, 40) }));

TEST(View, LayoutRunsOnceOnTheNextTurnOrAtLayoutIfNeeded)
{
    auto &scheduler = platform::Scheduler::instance();
    CountingView view(QRectF(0, 0, 10, 10));
    // Building the view schedules one layout, run on the scheduler's next turn.
    scheduler.runPending();
    const int initial = view.layouts;
    EXPECT_EQ(initial, 1);
    view.setNeedsLayout();
    view.setNeedsLayout();
    // Repeated setNeedsLayout calls are merged and wait for the next turn.
    EXPECT_EQ(view.layouts, initial);
    scheduler.runPending();
    EXPECT_EQ(view.layouts, initial + 1);
    view.setNeedsLayout();
    // layoutIfNeeded runs a pending layout at once; the call after it finds nothing pending.
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, initial + 2);
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, initial + 2);
    // A size change marks the view as needing layout again.
    view.setFrame(QRectF(0, 0, 20, 10));
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, initial + 3);
}

TEST(View, BoundsOriginShiftsSubviewsOnScreenAndInHitTests)
{
    View root(QRectF(0, 0, 100, 100));
    auto *content = new View(QRectF(0, 0, 100, 300));
    root.addSubview(content);
    root.setBoundsOrigin(QPointF(0, 150));
    // With the bounds origin at y 150, content's y 160 appears 10 points below the root's top.
    EXPECT_EQ(content->convertPointTo(QPointF(0, 160), nullptr), QPointF(0, 10));
    // Hit points are in the root's bounds coordinates, so y 160 falls inside the scrolled content.
    EXPECT_EQ(root.hitTest(QPointF(50, 160)), content);
    root.setBoundsOrigin(QPointF(0, -50));
    // With the origin at y -50, content starts 50 points down, so y -20 hits only the root.
    EXPECT_EQ(root.hitTest(QPointF(50, -20)), &root);
}

TEST(View, HitTestSkipsHiddenTransparentDisabledAndOutsideParent)
{
    View root(QRectF(0, 0, 100, 100));
    auto *under = new View(QRectF(0, 0, 100, 100));
    auto *top = new View(QRectF(0, 0, 100, 100));
    root.addSubview(under);
    root.addSubview(top);
    EXPECT_EQ(root.hitTest(QPointF(50, 50)), top);
    top->setHidden(true);
    EXPECT_EQ(root.hitTest(QPointF(50, 50)), under);
    top->setHidden(false);
    top->setAlpha(0);
    EXPECT_EQ(root.hitTest(QPointF(50, 50)), under);
    top->setAlpha(1);
    top->setUserInteractionEnabled(false);
    // Hidden, fully transparent and interaction-disabled views are each passed over for the one
    // beneath.
    EXPECT_EQ(root.hitTest(QPointF(50, 50)), under);

    // A child sticking out of a small parent is hit only inside the parent's bounds.
    auto *small = new View(QRectF(0, 0, 20, 20));
    auto *sticking = new View(QRectF(0, 0, 60, 60));
    small->addSubview(sticking);
    root.addSubview(small);
    EXPECT_EQ(root.hitTest(QPointF(10, 10)), sticking);
    // (40, 40) lies outside the 20 by 20 parent, so its oversized child is not hit there. The
    // disabled top is skipped, so the point falls to under.
    EXPECT_EQ(root.hitTest(QPointF(40, 40)), under);
}

TEST(View, TapDeliversTouchesToTheHitViewInItsCoordinates)
{
    View root(QRectF(0, 0, 200, 200));
    auto *recorder = new TouchRecorder(QRectF(50, 60, 100, 100));
    root.addSubview(recorder);
    // The tap point is given in recorder's own coordinates and arrives unchanged, not as the
    // root's (55, 67).
    test::tap(recorder, QPointF(5, 7));
    EXPECT_EQ(recorder->events, (QStringList { "began", "ended" }));
    EXPECT_EQ(recorder->began, QPointF(5, 7));
}

TEST(View, PlainViewsPassTouchesToTheirSuperview)
{
    View root(QRectF(0, 0, 200, 200));
    auto *recorder = new TouchRecorder(QRectF(0, 0, 200, 200));
    auto *inner = new View(QRectF(10, 10, 50, 50));
    root.addSubview(recorder);
    recorder->addSubview(inner);
    // The plain inner view does not handle the touch, so its superview records both phases.
    test::tap(inner);
    EXPECT_EQ(recorder->events, (QStringList { "began", "ended" }));
}

TEST(View, SizeToFitKeepsOriginAndIntrinsicSizeDefaultsToNoMetric)
{
    View view(QRectF(5, 5, 10, 10));
    // With no intrinsic size, sizeToFit leaves the whole frame unchanged.
    view.sizeToFit();
    EXPECT_EQ(view.frame(), QRectF(5, 5, 10, 10));
    EXPECT_EQ(view.intrinsicContentSize(), QSizeF(View::NoIntrinsicMetric, View::NoIntrinsicMetric));
}
