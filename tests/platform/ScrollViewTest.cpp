/*
 * Tests a scroll view's dragging, deceleration, bounce, paging, insets, zoom, wheel and nested
 * scrolling. Each test drives the view either with direct drag calls or with synthetic touches,
 * and moves time forward on a shared scheduler to step animations. The fixture builds a 320x480
 * view over 2000-point-tall content, so the vertical offset runs from 0 to 1520. It also attaches
 * a delegate that records each callback as a string, so tests can compare the exact order. Time
 * moves only when advance is called, so an assertion after an advance sees the state at that
 * simulated instant.
 */
#include "platform/input/GestureRecognizer.h"
#include "platform/input/TestInput.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/Animation.h"
#include "platform/views/ScrollView.h"

#include <gtest/gtest.h>

#include <memory>

using ui::ScrollView;

namespace {

// Writes down every delegate callback, in order.
class RecordingDelegate : public ui::ScrollViewDelegate {
public:
    // Repeated didScroll and didZoom calls collapse into one entry, so sequences can be compared
    // without counting per-frame callbacks.
    QStringList events;
    QPointF lastVelocity;
    QPointF proposedTarget;
    // When set, overwrites the target offset the scroll view proposes in willEndDragging;
    // proposedTarget still keeps the value from before the replacement.
    std::optional<QPointF> replaceTarget;
    // Returned from viewForZoomingInScrollView; it stays null unless a test assigns a view.
    ui::View *zoomView { nullptr };

    void scrollViewDidScroll(ScrollView &) override
    {
        // Appends only when the previous entry differs, so a run of scroll callbacks during one
        // animation records a single "didScroll", while a scroll after another event records a new
        // one.
        if (events.isEmpty() || events.last() != "didScroll")
            events << "didScroll";
    }
    void scrollViewWillBeginDragging(ScrollView &) override { events << "willBeginDragging"; }
    void scrollViewWillEndDragging(ScrollView &, QPointF velocity, QPointF *target) override
    {
        events << "willEndDragging";
        lastVelocity = velocity;
        // Read before any replacement, so tests can check the target the scroll view computed on
        // its own.
        proposedTarget = *target;
        if (replaceTarget)
            *target = *replaceTarget;
    }
    void scrollViewDidEndDragging(ScrollView &, bool willDecelerate) override
    {
        events << (willDecelerate ? "didEndDragging(decelerate)" : "didEndDragging(stop)");
    }
    void scrollViewWillBeginDecelerating(ScrollView &) override { events << "willBeginDecelerating"; }
    void scrollViewDidEndDecelerating(ScrollView &) override { events << "didEndDecelerating"; }
    void scrollViewDidEndScrollingAnimation(ScrollView &) override { events << "didEndScrollingAnimation"; }
    ui::View *viewForZoomingInScrollView(ScrollView &) override { return zoomView; }
    void scrollViewDidZoom(ScrollView &) override
    {
        if (events.isEmpty() || events.last() != "didZoom")
            events << "didZoom";
    }
    void scrollViewDidScrollToTop(ScrollView &) override { events << "didScrollToTop"; }
};

class CountingScrollView : public ScrollView {
public:
    using ScrollView::ScrollView;
    // Counts layoutSubviews calls, so a test can check that changing the offset leads to a layout.
    int layouts { 0 };
    void layoutSubviews() override
    {
        ++layouts;
        // Calls the base so that counting leaves layout behaviour unchanged.
        ScrollView::layoutSubviews();
    }
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 480-tall view over 2000-tall content gives a largest vertical offset of 2000 - 480 =
        // 1520, the limit the fling, wheel and clamp tests use.
        scroll = std::make_unique<CountingScrollView>(QRectF(0, 0, 320, 480));
        scroll->setContentSize(QSizeF(320, 2000));
        scroll->setDelegate(&delegate);
    }
    // Detaches the delegate so nothing the scroll view does after the test body reaches the
    // recorder.
    void TearDown() override { scroll->setDelegate(nullptr); }
    // The scheduler is a singleton shared by every test; advancing it steps decelerations and
    // animations by simulated seconds.
    static void advance(double seconds) { platform::Scheduler::instance().advance(seconds); }

    RecordingDelegate delegate;
    std::unique_ptr<CountingScrollView> scroll;
};

TEST_F(ScrollViewTest, ScrollView_DragPastTopReadsNegativeOffsetAndBouncesBack)
{
    // dragTo sets the offset directly, so -80 is read back unhalved, unlike the touch-driven drag
    // further down, where the overshoot is halved.
    scroll->dragTo(QPointF(0, -80));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, -80));
    EXPECT_TRUE(scroll->isDragging());

    scroll->releaseDrag();
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_TRUE(scroll->isDecelerating());
    // A release outside the range with no speed still decelerates, because it has to bounce back,
    // so didEndDragging reports decelerate and willBeginDecelerating follows.
    EXPECT_EQ(delegate.events, QStringList({ "willBeginDragging", "didScroll", "willEndDragging",
                                             "didEndDragging(decelerate)", "willBeginDecelerating" }));
    // The proposed target is the nearest in-range offset, 0.
    EXPECT_EQ(delegate.proposedTarget, QPointF(0, 0));

    advance(0.1);
    // After 0.1 s the bounce is partway, strictly between -80 and 0.
    EXPECT_LT(scroll->contentOffset().y(), 0);
    EXPECT_GT(scroll->contentOffset().y(), -80);
    advance(2.0);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
    EXPECT_FALSE(scroll->isDecelerating());
    // mid(5) skips the five events already checked; the bounce's many scroll frames appear as one
    // "didScroll" because of the collapsing above.
    EXPECT_EQ(delegate.events.mid(5), QStringList({ "didScroll", "didEndDecelerating" }));
}

TEST_F(ScrollViewTest, ScrollView_ReleaseInRangeWithoutSpeedDoesNotDecelerate)
{
    // 300 lies within 0..1520 and there is no speed, so the view stops where it is and sends no
    // deceleration events.
    scroll->dragTo(QPointF(0, 300));
    scroll->releaseDrag();
    EXPECT_EQ(delegate.events, QStringList({ "willBeginDragging", "didScroll", "willEndDragging",
                                             "didEndDragging(stop)" }));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 300));
}

TEST_F(ScrollViewTest, ScrollView_FlingDeceleratesTowardsTheProjectedTarget)
{
    scroll->dragTo(QPointF(0, 100));
    scroll->releaseDrag(QPointF(0, 1000));
    // The projected target is offset + velocity × decelerationTime, and the delegate receives it
    // unchanged.
    EXPECT_EQ(delegate.proposedTarget, QPointF(0, 100 + 1000 * scroll->decelerationTime()));
    EXPECT_EQ(delegate.lastVelocity, QPointF(0, 1000));
    advance(5.0);
    // With a 2-point tolerance, the expected 600 matches the projection only when decelerationTime
    // is 0.5 (100 + 1000 × 0.5).
    EXPECT_NEAR(scroll->contentOffset().y(), 600, 2.0);
    EXPECT_EQ(delegate.events.count("didEndDecelerating"), 1);
}

TEST_F(ScrollViewTest, ScrollView_FlingPastTheEndComesBackToTheEnd)
{
    scroll->dragTo(QPointF(0, 1400));
    // From 1400 at 3000 points per second, the projection lies far past 1520, so the content first
    // overshoots the end and then settles back on it.
    scroll->releaseDrag(QPointF(0, 3000));
    advance(0.15);
    EXPECT_GT(scroll->contentOffset().y(), 1520);
    advance(3.0);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 2000 - 480));
}

TEST_F(ScrollViewTest, ScrollView_DelegateCanChangeTheTargetOffset)
{
    // The delegate forces 250 although the projection would be about 600, and deceleration ends
    // exactly on the replaced target.
    delegate.replaceTarget = QPointF(0, 250);
    scroll->dragTo(QPointF(0, 100));
    scroll->releaseDrag(QPointF(0, 1000));
    advance(1.0);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 250));
    EXPECT_EQ(delegate.events.last(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, ScrollView_TouchHoldsDeceleratingContent)
{
    auto *child = new ui::View(QRectF(0, 0, 320, 2000));
    scroll->addSubview(child);
    scroll->dragTo(QPointF(0, 100));
    scroll->releaseDrag(QPointF(0, 2000));
    advance(0.1);
    ASSERT_TRUE(scroll->isDecelerating());
    // A press during deceleration stops it at once, and the offset stays where it was while time
    // advances and the finger stays down.
    ui::test::press(scroll.get(), QPointF(100, 100));
    EXPECT_FALSE(scroll->isDecelerating());
    const QPointF held = scroll->contentOffset();
    advance(1.0);
    EXPECT_EQ(scroll->contentOffset(), held);
    ui::test::release(scroll.get(), QPointF(100, 100));
}

TEST_F(ScrollViewTest, ScrollView_RealDragThroughTouchesRubberBandsHalfTheOvershoot)
{
    ScrollView *s = scroll.get();
    // The pan begins after 10 points; then the offset follows the finger, halved past the top.
    ui::test::press(s, QPointF(100, 100));
    // 20 points of movement passes the 10-point threshold, so the pan begins here.
    ui::test::move(s, QPointF(100, 120));
    ui::test::move(s, QPointF(100, 200));
    EXPECT_TRUE(s->isDragging());
    // The finger has moved 100 points down from the press; halving past the top gives -50, so the
    // threshold points are not subtracted from the distance.
    EXPECT_DOUBLE_EQ(s->contentOffset().y(), -50);
    ui::test::release(s, QPointF(100, 200));
    EXPECT_FALSE(s->isDragging());
    // Releasing above the top must bounce back, so deceleration starts.
    EXPECT_TRUE(delegate.events.contains("didEndDragging(decelerate)"));
    advance(2.0);
    EXPECT_EQ(s->contentOffset(), QPointF(0, 0));
}

TEST_F(ScrollViewTest, ScrollView_RealDragUpMovesTheContentByTheFingerDistance)
{
    ScrollView *s = scroll.get();
    ui::test::press(s, QPointF(100, 400));
    ui::test::move(s, QPointF(100, 380));
    ui::test::move(s, QPointF(100, 250));
    // The finger moved 150 points up (400 to 250), and the offset follows the whole distance,
    // including the 20 points before the pan began.
    EXPECT_DOUBLE_EQ(s->contentOffset().y(), 150);
    ui::test::release(s, QPointF(100, 250));
    advance(3.0);
    // Whatever speed remains at release can only carry the content further, never back below 150.
    EXPECT_GE(s->contentOffset().y(), 150);
}

TEST_F(ScrollViewTest, ScrollView_PanGestureCanBeObserved)
{
    QList<ui::GestureState> states;
    // The action runs each time the recognizer reports, so the list holds its states in order.
    scroll->panGestureRecognizer()->addAction([&](ui::GestureRecognizer &r) { states << r.state(); });
    ui::test::drag(scroll.get(), QPointF(100, 300), QPointF(100, 200));
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.first(), ui::GestureState::Began);
    EXPECT_EQ(states.last(), ui::GestureState::Ended);
}

TEST_F(ScrollViewTest, ScrollView_WithoutBounceStopsAtTheEdge)
{
    scroll->setBounces(false);
    ui::test::press(scroll.get(), QPointF(100, 100));
    ui::test::move(scroll.get(), QPointF(100, 200));
    // Without bounce, a downward drag at the top would push the offset negative, so it stays
    // clamped at 0.
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
    ui::test::release(scroll.get(), QPointF(100, 200));
}

// Offset reached by the drag, horizontal speed at release, and the page offset the view must
// settle on.
struct PagingCase {
    double dragToX;
    double velocityX;
    double expectedX;
};

class ScrollViewPagingTest : public ScrollViewTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(ScrollViewPagingTest, ScrollView_PagingSettlesOnAPage)
{
    const PagingCase c = GetParam();
    // Three 320-wide pages give page offsets 0, 320 and 640; the test starts on the middle page.
    scroll->setContentSize(QSizeF(320 * 3, 480));
    scroll->setPagingEnabled(true);
    scroll->setContentOffset(QPointF(320, 0));
    scroll->dragTo(QPointF(c.dragToX, 0));
    scroll->releaseDrag(QPointF(c.velocityX, 0));
    advance(1.0);
    EXPECT_EQ(scroll->contentOffset(), QPointF(c.expectedX, 0));
    // Paging snaps the proposed target itself, so the delegate already sees the page offset.
    EXPECT_EQ(delegate.proposedTarget, QPointF(c.expectedX, 0));
}

// Half a page is 160 points: 400 is 80 past 320 and returns, 500 is 180 past and moves on, speed
// overrides a short drag, and 900 lies beyond the last page's offset of 640.
INSTANTIATE_TEST_SUITE_P(Pages, ScrollViewPagingTest,
                         ::testing::Values(PagingCase { 400, 0, 320 },     // short drag: back
                                           PagingCase { 500, 0, 640 },     // past half: next
                                           PagingCase { 350, 800, 640 },   // quick flick: next
                                           PagingCase { 300, -800, 0 },    // flick back: previous
                                           PagingCase { 900, 0, 640 }));   // never past the last

TEST_F(ScrollViewTest, ScrollView_ContentInsetChangesInsideAnAnimation)
{
    // -60 is outside the range while the inset is zero; the inset set next makes it valid.
    scroll->setContentOffset(QPointF(0, -60));
    bool finished = false;
    ui::animate(
        0.3,
        [&] {
            scroll->setContentInset(ui::EdgeInsets(60, 0, 0, 0));
        },
        [&](bool) { finished = true; });
    EXPECT_EQ(scroll->contentInset().top, 60);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, -60));
    // Inside an animation block the inset takes effect at once, and the minimum offset becomes
    // minus the top inset.
    EXPECT_EQ(scroll->minimumContentOffset(), QPointF(0, -60));

    // Removing the inset moves the minimum back to 0, so -60 falls out of range and is pulled in
    // at once, not at the end of the animation.
    ui::animate(0.3, [&] { scroll->setContentInset(ui::EdgeInsets()); });
    // The offset outside the new range comes back into it.
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
    // 0.31 s is just past the first animation's 0.3 s duration, so its completion has run.
    advance(0.31);
    EXPECT_TRUE(finished);
}

TEST_F(ScrollViewTest, ScrollView_ViewsAboveTheContentScrollWithIt)
{
    // The header sits above the content origin, at y = -50.
    auto *header = new ui::View(QRectF(0, -50, 320, 50));
    scroll->addSubview(header);
    const int layoutsBefore = scroll->layouts;
    // An offset of -50 brings the header's top to the view's top, and the raised layout count
    // shows that an offset change causes a layout.
    scroll->setContentOffset(QPointF(0, -50));
    EXPECT_GT(scroll->layouts, layoutsBefore);
    // The header's top-left corner is now at the scroll view's top-left corner.
    EXPECT_EQ(header->convertPointTo(QPointF(0, 0), nullptr), scroll->convertPointTo(QPointF(0, -50), nullptr));
    // Bounds start at the content offset, so the content point (0, -50) maps to the same scene
    // point as the bounds' top-left.
    EXPECT_EQ(scroll->mapToScene(QPointF(0, -50)), scroll->mapToScene(scroll->bounds().topLeft()));
}

TEST_F(ScrollViewTest, ScrollView_AnimatedOffsetEndsWithScrollingAnimationCallback)
{
    // The animated form moves gradually: partway after 0.1 s, and done by 0.4 s with a closing
    // didEndScrollingAnimation.
    scroll->setContentOffset(QPointF(0, 400), true);
    advance(0.1);
    const double midway = scroll->contentOffset().y();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 400);
    advance(0.3);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 400));
    EXPECT_EQ(delegate.events.last(), "didEndScrollingAnimation");
}

TEST_F(ScrollViewTest, ScrollView_WheelScrollsWithinTheRange)
{
    // The wheel event is reported as handled, and a 120-point delta moves the offset by 120.
    EXPECT_TRUE(ui::test::wheel(scroll.get(), QPointF(100, 100), QPointF(0, 120)));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 120));
    // Wheel deltas are clamped: +5000 stops at 1520, and -9000 stops at 0.
    scroll->wheelScrolled(QPointF(0, 5000));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 1520));
    scroll->wheelScrolled(QPointF(0, -9000));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
}

TEST_F(ScrollViewTest, ScrollView_ScrollRectToVisibleMovesTheLeast)
{
    // The rect 900..1000 lies below the visible 0..480, so the view scrolls just enough to align
    // its bottom: 1000 - 480 = 520.
    scroll->scrollRectToVisible(QRectF(0, 900, 320, 100), false);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 1000 - 480));
    // 600..650 already lies within the visible 520..1000, so nothing moves.
    scroll->scrollRectToVisible(QRectF(0, 600, 320, 50), false);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 1000 - 480));
    // 100..150 lies above the visible area, so its top is aligned instead, giving 100.
    scroll->scrollRectToVisible(QRectF(0, 100, 320, 50), false);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 100));
}

TEST_F(ScrollViewTest, ScrollView_ScrollsToTopUnlessTurnedOff)
{
    // With a 64-point top inset, the top offset is -64 rather than 0.
    scroll->setContentInset(ui::EdgeInsets(64, 0, 0, 0));
    scroll->setContentOffset(QPointF(0, 700));
    EXPECT_TRUE(scroll->scrollToTop());
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, -64));
    EXPECT_EQ(delegate.events.last(), "didScrollToTop");
    scroll->setScrollsToTop(false);
    scroll->setContentOffset(QPointF(0, 700));
    // With scrollsToTop off, the call reports false.
    EXPECT_FALSE(scroll->scrollToTop());
}

TEST_F(ScrollViewTest, ScrollView_ZoomScalesTheViewForZooming)
{
    auto *image = new ui::View(QRectF(0, 0, 320, 480));
    scroll->addSubview(image);
    scroll->setContentSize(QSizeF(320, 480));
    delegate.zoomView = image;
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(3);

    // Zoom 2 doubles both the content size and the zoomed view's frame; the view's centre, content
    // point (160, 240), becomes (320, 480), so the offset is (320 - 160, 480 - 240) = (160, 240).
    scroll->setZoomScale(2);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentSize(), QSizeF(640, 960));
    EXPECT_EQ(image->frame(), QRectF(0, 0, 640, 960));
    EXPECT_TRUE(delegate.events.contains("didZoom"));
    // The centre stays in place.
    EXPECT_EQ(scroll->contentOffset(), QPointF(160, 240));

    // Scales beyond the maximum are clamped to 3.
    scroll->setZoomScale(10);
    EXPECT_EQ(scroll->zoomScale(), 3);

    // A 160x240 rect in a 320x480 view needs scale 320 / 160 = 2, and its origin (0, 0) gives
    // offset (0, 0).
    scroll->zoomToRect(QRectF(0, 0, 160, 240), true);
    advance(0.5);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
}

TEST_F(ScrollViewTest, ScrollView_IndicatorsShowWhileMovingOnly)
{
    EXPECT_FALSE(scroll->isVerticalScrollIndicatorVisible());
    scroll->dragTo(QPointF(0, 100));
    // The content is as wide as the view, so only the vertical indicator shows while dragging.
    EXPECT_TRUE(scroll->isVerticalScrollIndicatorVisible());
    EXPECT_FALSE(scroll->isHorizontalScrollIndicatorVisible());
    scroll->releaseDrag();
    advance(1.0);
    // Indicators hide again once movement has ended.
    EXPECT_FALSE(scroll->isVerticalScrollIndicatorVisible());
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->dragTo(QPointF(0, 200));
    // When turned off, the vertical indicator stays hidden even during a drag.
    EXPECT_FALSE(scroll->isVerticalScrollIndicatorVisible());
    scroll->releaseDrag();
}

TEST_F(ScrollViewTest, ScrollView_HorizontalDragInAVerticalScrollerMovesTheEnclosingPager)
{
    ui::View root(QRectF(0, 0, 320, 480));
    // The outer pager scrolls horizontally over two pages; the inner view scrolls only vertically.
    auto *pager = new ScrollView(QRectF(0, 0, 320, 480));
    pager->setContentSize(QSizeF(640, 480));
    pager->setPagingEnabled(true);
    root.addSubview(pager);
    auto *inner = new ScrollView(QRectF(0, 0, 320, 480));
    inner->setContentSize(QSizeF(320, 2000));
    pager->addSubview(inner);

    ui::test::press(&root, QPointF(200, 200));
    ui::test::move(&root, QPointF(180, 201));
    // The movement is almost purely horizontal (100 points across, 2 down), which the inner view
    // cannot scroll, so the enclosing pager takes the pan.
    ui::test::move(&root, QPointF(100, 202));
    EXPECT_TRUE(pager->isDragging());
    EXPECT_FALSE(inner->isDragging());
    // The pager's offset follows the finger's 100 points unhalved, because 100 lies within its
    // 0..320 range.
    EXPECT_EQ(pager->contentOffset(), QPointF(100, 0));
    EXPECT_EQ(inner->contentOffset(), QPointF(0, 0));
    ui::test::release(&root, QPointF(100, 202));
    advance(1.0);
}

} // namespace
