/*
 * Exercises the pull-to-refresh header and the load-more footer attached to a scroll view 480
 * points tall holding 1000 points of content. Pulls are driven either by setting the drag offset
 * and releasing, or by synthetic touches. The scheduler's virtual clock is advanced so the delayed
 * refresh callbacks and the inset animations finish. The header is 54 points tall and sits above
 * the content; pulling it fully into view arms it, and releasing then refreshes by adding its
 * height to the top inset. The footer adds 44 points of bottom inset and starts loading as soon as
 * it comes fully into view.
 */
#include "platform/controls/Label.h"
#include "platform/input/TestInput.h"
#include "platform/runtime/Scheduler.h"
#include "platform/tables/RefreshFooter.h"
#include "platform/tables/RefreshHeader.h"
#include "platform/views/ScrollView.h"

#include <gtest/gtest.h>

#include <memory>

using ui::RefreshState;

namespace {

class RefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scroll = std::make_unique<ui::ScrollView>(QRectF(0, 0, 320, 480));
        scroll->setContentSize(QSizeF(320, 1000));
    }
    // Moves the shared virtual clock, running any callbacks and animation steps that fall due.
    static void advance(double seconds) { platform::Scheduler::instance().advance(seconds); }

    std::unique_ptr<ui::ScrollView> scroll;
};

TEST_F(RefreshTest, RefreshHeader_SitsAboveTheContent)
{
    ui::RefreshHeader *header = ui::RefreshHeader::attach(scroll.get(), [] {});
    EXPECT_EQ(header->superview(), scroll.get());
    EXPECT_EQ(header->frame(), QRectF(0, -54, 320, 54));
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_EQ(header->stateLabel()->text(), "下拉刷新");
}

TEST_F(RefreshTest, RefreshHeader_PullReleaseRefreshAndEnd)
{
    int refreshes = 0;
    QList<RefreshState> states;
    ui::RefreshHeader *header = ui::RefreshHeader::attach(scroll.get(), [&] { ++refreshes; });
    header->onStateChanged = [&](RefreshState s) { states << s; };

    // 27 is half the 54-point header, so pullingPercent is 0.5 while the state stays Idle, short
    // of the threshold.
    scroll->dragTo(QPointF(0, -27));
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_DOUBLE_EQ(header->pullingPercent(), 0.5);

    scroll->dragTo(QPointF(0, -60));
    EXPECT_EQ(header->state(), RefreshState::Pulling);
    EXPECT_EQ(header->stateLabel()->text(), "松开立即刷新");

    // Back above the threshold, then past it again.
    scroll->dragTo(QPointF(0, -40));
    // At -40 less than the header's 54 points show, so Pulling falls back to Idle, and that change
    // is reported too.
    EXPECT_EQ(header->state(), RefreshState::Idle);
    scroll->dragTo(QPointF(0, -80));
    EXPECT_EQ(header->state(), RefreshState::Pulling);

    // Releasing while Pulling refreshes: the top inset takes the header's 54 points at once, but
    // the refresh callback waits for the inset animation.
    scroll->releaseDrag();
    EXPECT_EQ(header->state(), RefreshState::Refreshing);
    EXPECT_EQ(header->stateLabel()->text(), "正在刷新数据中...");
    EXPECT_EQ(scroll->contentInset().top, 54);
    EXPECT_EQ(refreshes, 0);
    advance(ui::RefreshHeader::InsetAnimationDuration + 0.01);
    EXPECT_EQ(refreshes, 1);
    advance(2.0);
    // The header stays in view while refreshing.
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, -54));

    bool ended = false;
    header->setEndRefreshingCallback([&] { ended = true; });
    // Ending restores the inset and the offset immediately; the end callback fires only after
    // EndAnimationDuration.
    header->endRefreshing();
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
    EXPECT_FALSE(ended);
    advance(ui::RefreshHeader::EndAnimationDuration + 0.01);
    EXPECT_TRUE(ended);
    EXPECT_EQ(header->pullingPercent(), 0);
    // No initial Idle is listed, because the callback is set after attach and only changes are
    // reported.
    EXPECT_EQ(states, QList<RefreshState>({ RefreshState::Pulling, RefreshState::Idle, RefreshState::Pulling,
                                            RefreshState::Refreshing, RefreshState::Idle }));
}

TEST_F(RefreshTest, RefreshHeader_ReleaseShortOfTheThresholdDoesNotRefresh)
{
    int refreshes = 0;
    ui::RefreshHeader *header = ui::RefreshHeader::attach(scroll.get(), [&] { ++refreshes; });
    // 50 is short of the 54-point threshold, so the release just lets the view spring back to
    // offset 0.
    scroll->dragTo(QPointF(0, -50));
    scroll->releaseDrag();
    advance(2.0);
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
}

TEST_F(RefreshTest, RefreshHeader_RespectsAnExistingTopInset)
{
    scroll->setContentInset(ui::EdgeInsets(64, 0, 0, 0));
    scroll->setContentOffset(QPointF(0, -64));
    ui::RefreshHeader *header = ui::RefreshHeader::attach(scroll.get(), [] {});
    // The pull is measured from the existing -64 resting offset, so -124 is 60 points of pull,
    // past 54. Refreshing then adds 54 on top of the 64 inset, and ending restores 64.
    scroll->dragTo(QPointF(0, -64 - 60));
    EXPECT_EQ(header->state(), RefreshState::Pulling);
    scroll->releaseDrag();
    advance(1.0);
    EXPECT_EQ(scroll->contentInset().top, 64 + 54);
    EXPECT_EQ(scroll->contentOffset().y(), -64 - 54);
    header->endRefreshing();
    advance(1.0);
    EXPECT_EQ(scroll->contentInset().top, 64);
    EXPECT_EQ(scroll->contentOffset().y(), -64);
}

TEST_F(RefreshTest, RefreshHeader_BeginRefreshingFromCodeScrollsItIntoView)
{
    int refreshes = 0;
    ui::RefreshHeader *header = ui::RefreshHeader::attach(scroll.get(), [&] { ++refreshes; });
    // Started from code, the header is scrolled to -54 at once, and the callback has run by 0.3 s
    // later.
    header->beginRefreshing();
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, -54));
    advance(0.3);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RefreshTest, RefreshHeader_RealPullThroughTouches)
{
    int refreshes = 0;
    ui::RefreshHeader *header = ui::RefreshHeader::attach(scroll.get(), [&] { ++refreshes; });
    // 10 points to start the pan, then 150 points of finger give 75 points of pull.
    ui::test::drag(scroll.get(), QPointF(160, 100), QPointF(160, 260));
    // 75 points of pull pass the 54-point threshold, so the lift ends in Refreshing.
    EXPECT_EQ(header->state(), RefreshState::Refreshing);
    advance(1.0);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RefreshTest, RefreshFooter_TriggersWhenTheEndComesIntoView)
{
    int loads = 0;
    ui::RefreshFooter *footer = ui::RefreshFooter::attach(scroll.get(), [&] { ++loads; });
    // Attaching reserves the footer's 44 points as bottom inset and places the footer at the
    // content's end, y = 1000.
    EXPECT_EQ(scroll->contentInset().bottom, 44);
    EXPECT_EQ(footer->frame(), QRectF(0, 1000, 320, 44));
    EXPECT_EQ(footer->stateLabel()->text(), "上拉加载更多");

    scroll->dragTo(QPointF(0, 500));
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    // An offset of 500 shows content only down to 980, so the footer is not in view. 1000 + 44 -
    // 480 = 564 shows it whole, which starts loading mid-drag, before any release; the callback is
    // deferred to the next scheduler run.
    scroll->dragTo(QPointF(0, 1000 + 44 - 480));
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
    EXPECT_EQ(loads, 0);
    advance(0);
    EXPECT_EQ(loads, 1);
    scroll->releaseDrag();

    // More content arrives: the footer moves under it.
    scroll->setContentSize(QSizeF(320, 1500));
    footer->endRefreshing();
    // endRefreshing rereads the content size and moves the footer to the new end, y = 1500.
    EXPECT_EQ(footer->frame().y(), 1500);
    EXPECT_EQ(footer->state(), RefreshState::Idle);

    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->stateLabel()->text(), "没有更多数据了");
    scroll->dragTo(QPointF(0, 1500 + 44 - 480));
    scroll->releaseDrag();
    // In NoMoreData, reaching the end and releasing loads nothing, so loads stays at 1.
    advance(1.0);
    EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
    EXPECT_EQ(loads, 1);

    footer->resetNoMoreData();
    EXPECT_EQ(footer->state(), RefreshState::Idle);
}

TEST_F(RefreshTest, RefreshFooter_ShortContentLoadsOnAPullUp)
{
    // At 200 points the content ends above the view's bottom, so a 30-point drag leaves the footer
    // Idle, and only the release starts loading.
    scroll->setContentSize(QSizeF(320, 200));
    int loads = 0;
    ui::RefreshFooter *footer = ui::RefreshFooter::attach(scroll.get(), [&] { ++loads; });
    scroll->dragTo(QPointF(0, 30));
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    scroll->releaseDrag();
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
    advance(1.0);
    EXPECT_EQ(loads, 1);
}

TEST_F(RefreshTest, RefreshFooter_RemovedGivesBackItsInset)
{
    ui::RefreshFooter *footer = ui::RefreshFooter::attach(scroll.get(), [] {});
    footer->removeFromSuperview();
    // Removing the footer takes back its 44 points; the test then deletes the removed footer
    // itself.
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    delete footer;
}

} // namespace
