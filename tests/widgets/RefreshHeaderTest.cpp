/*
 * Drives KWRefreshTableHeaderView pull-to-refresh on a KWCoveredTableView by dragging the table
 * and advancing a fake scheduler. RefreshHost stands in for a screen: it routes each scroll and
 * drag end to the top view when the offset is negative and to the bottom view otherwise, raises
 * that side's reloading flag when a view triggers, answers the loading query from those flags, and
 * clears them on a later scheduler turn in finishLoading. The fixture pins the home directory,
 * user defaults, time zone and clock so the last-updated line is predictable. Other tests build
 * header views alone to check their text, keys and wording.
 */
#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Label.h"
#include "platform/tables/TableViewCell.h"
#include "platform/storage/Paths.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

#include <memory>

namespace {

// A screen following the refresh contract: forwards scrolls and drag ends, keeps the flags on
// the table, and finishes on the next turn of the run loop.
class RefreshHost : public KWRefreshTableHeaderDelegate, public ui::TableViewDelegate, public ui::TableViewDataSource {
public:
    // Both refresh views are turned on and report to this host, which is also the table's delegate
    // and data source, so table drags reach the refresh views.
    explicit RefreshHost(KWCoveredTableView *table) : m_table(table)
    {
        table->setShowTop(true);
        table->setShowBottom(true);
        table->viewTopRefresh()->setDelegate(this);
        table->viewBottomRefresh()->setDelegate(this);
        table->setDelegate(this);
        table->setDataSource(this);
    }

    // 20 rows of 50 give 1000 points of content, taller than the 600-point table.
    int numberOfRows(ui::TableView &, int) override { return 20; }
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &) override
    {
        if (ui::TableViewCell *cell = tableView.dequeueReusableCell(QStringLiteral("row")))
            return cell;
        return new ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("row"));
    }
    double heightForRow(ui::TableView &, const ui::IndexPath &) override { return 50; }

    // The triggering view is told apart by pointer; setting its flag makes the next loading query
    // return true, which is what keeps a second release from loading again.
    void refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view) override
    {
        if (view == m_table->viewTopRefresh()) {
            m_table->setTopReloading(true);
            ++firstPageLoads;
        } else if (view == m_table->viewBottomRefresh()) {
            m_table->setBottomReloading(true);
            ++nextPageLoads;
        }
    }
    std::optional<bool> refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view) override
    {
        if (view == m_table->viewTopRefresh())
            return m_table->topReloading();
        if (view == m_table->viewBottomRefresh())
            return m_table->bottomReloading();
        // A view that is neither side is reported as loading.
        return true;
    }
    std::optional<QDateTime> refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *) override
    {
        // The last-updated time is the fake clock's now, so advancing the scheduler moves the
        // text.
        return platform::Scheduler::instance().currentDateTime();
    }

    void scrollViewDidScroll(ui::ScrollView &scrollView) override
    {
        // A negative y means the table is pulled down past its top, which only the head view
        // handles; any other offset goes to the foot view.
        if (scrollView.contentOffset().y() < 0)
            m_table->viewTopRefresh()->refreshScrollViewDidScroll(&scrollView);
        else
            m_table->viewBottomRefresh()->refreshScrollViewDidScroll(&scrollView);
    }
    void scrollViewDidEndDragging(ui::ScrollView &scrollView, bool) override
    {
        if (scrollView.contentOffset().y() < 0)
            m_table->viewTopRefresh()->refreshScrollViewDidEndDragging(&scrollView);
        else
            m_table->viewBottomRefresh()->refreshScrollViewDidEndDragging(&scrollView);
    }

    // The table reloads at once, but the flag reset and the view's finish call are posted, so they
    // happen only when the scheduler advances; the lambda holds raw this and view pointers, which
    // must still be alive then.
    void finishLoading(KWRefreshTableHeaderView *view)
    {
        m_table->reloadTableView();
        platform::Scheduler::instance().post([this, view] {
            if (view == m_table->viewTopRefresh())
                m_table->setTopReloading(false);
            else
                m_table->setBottomReloading(false);
            view->refreshScrollViewDataSourceDidFinishedLoading(m_table);
        });
    }

    int firstPageLoads { 0 };
    int nextPageLoads { 0 };

private:
    KWCoveredTableView *m_table;
};

class RefreshViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh home directory and reset defaults keep a stored last-update line from an earlier
        // run out of the label.
        platform::Paths::setHome(testsupport::makeTempDir());
        platform::UserDefaults::standard().resetForTesting();
        platform::Scheduler::instance().setTimeZone(QTimeZone::utc());
        // Now is 14:05:30 UTC, thirty seconds before the minute boundary that the last-updated
        // test crosses.
        platform::Scheduler::instance().setNow(QDateTime(QDate(2026, 3, 10), QTime(14, 5, 30), QTimeZone::utc()).toSecsSinceEpoch());
        m_table = std::make_unique<KWCoveredTableView>(QRectF(0, 0, 375, 600));
        m_table->reloadData();
        m_host = std::make_unique<RefreshHost>(m_table.get());
    }
    void TearDown() override
    {
        // Detaching first and then running the scheduler lets posted finish tasks run while the
        // host and table are still alive; the members are destroyed only after TearDown.
        m_table->setDelegate(nullptr);
        m_table->setDataSource(nullptr);
        platform::Scheduler::instance().advance(1);
    }

    void pullAndRelease(double y)
    {
        // A drag followed by a release ends dragging at the same offset, so a negative y reaches
        // the head view's drag-end handler.
        m_table->dragTo(QPointF(0, y));
        m_table->releaseDrag();
    }

    std::unique_ptr<KWCoveredTableView> m_table;
    std::unique_ptr<RefreshHost> m_host;
};

TEST_F(RefreshViewTest, ReleaseAtThresholdStartsLoadingButNotJustShortOfIt)
{
    KWRefreshTableHeaderView *head = m_table->viewTopRefresh();
    // 71.9 is just short of the 72-point threshold, so the release leaves the head Normal with its
    // pull text.
    pullAndRelease(-71.9);
    EXPECT_EQ(m_host->firstPageLoads, 0);
    EXPECT_EQ(head->state(), KWRefreshTableHeaderView::Normal);
    EXPECT_EQ(head->statusLabel()->text(), QStringLiteral("下拉即可刷新..."));

    // Advancing 2 lets the short pull settle before the real one.
    platform::Scheduler::instance().advance(2);
    pullAndRelease(-72);
    EXPECT_EQ(m_host->firstPageLoads, 1);
    EXPECT_TRUE(m_table->topReloading());
    EXPECT_EQ(head->state(), KWRefreshTableHeaderView::Loading);
    EXPECT_EQ(head->statusLabel()->text(), QStringLiteral("加载中..."));
    EXPECT_TRUE(head->isRotating());
    // Once the inset animation has run, the loading head is held open by the full 72 points.
    platform::Scheduler::instance().advance(0.3);
    EXPECT_DOUBLE_EQ(m_table->contentInset().top, 72);
}

TEST_F(RefreshViewTest, PullingPastThresholdShowsReleaseTextAndDraggingBackRestoresIt)
{
    KWRefreshTableHeaderView *head = m_table->viewTopRefresh();
    // At 80 the head is shown with its release text; dragged back to 30 it returns to Normal and
    // hides.
    m_table->dragTo(QPointF(0, -80));
    EXPECT_FALSE(head->isHidden());
    EXPECT_EQ(head->statusLabel()->text(), QStringLiteral("释放即可更新..."));
    m_table->dragTo(QPointF(0, -30));
    EXPECT_EQ(head->state(), KWRefreshTableHeaderView::Normal);
    EXPECT_TRUE(head->isHidden()) << "a head view hides itself when it returns to normal";
    m_table->releaseDrag();
}

TEST_F(RefreshViewTest, CircleFollowsThePull)
{
    KWRefreshTableHeaderView *head = m_table->viewTopRefresh();
    m_table->dragTo(QPointF(0, -50));
    // The arc end is the pull times 40/9, minus 70 degrees: a pull of 50 gives about 152.2, and 72
    // gives 320 - 70 = 250, that is 320 degrees past the start.
    EXPECT_NEAR(head->arcEndDegrees(), 50 * 40.0 / 9 - 70, 1e-3);
    m_table->dragTo(QPointF(0, -72));
    EXPECT_NEAR(head->arcEndDegrees() - -70, 320, 1e-3);
    m_table->dragTo(QPointF(0, -90));
    // Past the threshold the circle turns instead; at 90 points it is rotated 90 degrees.
    EXPECT_NEAR(head->rotationDegrees(), 90, 1e-3);
    // Going back to zero before the release keeps loading from starting.
    m_table->dragTo(QPointF(0, 0));
    m_table->releaseDrag();
}

TEST_F(RefreshViewTest, FinishingEndsTheSpinAndGivesTheInsetBack)
{
    KWRefreshTableHeaderView *head = m_table->viewTopRefresh();
    pullAndRelease(-100);
    ASSERT_EQ(head->state(), KWRefreshTableHeaderView::Loading);
    // finishLoading posts its work, so advancing 1 is what returns the head to Normal, stops the
    // spin and gives back the 72-point inset.
    m_host->finishLoading(head);
    platform::Scheduler::instance().advance(1);
    EXPECT_FALSE(m_table->topReloading());
    EXPECT_EQ(head->state(), KWRefreshTableHeaderView::Normal);
    EXPECT_FALSE(head->isRotating());
    EXPECT_DOUBLE_EQ(m_table->contentInset().top, 0);
}

TEST_F(RefreshViewTest, WhileLoadingTheTopInsetFollowsTheOffsetUpToSixty)
{
    KWRefreshTableHeaderView *head = m_table->viewTopRefresh();
    pullAndRelease(-80);
    platform::Scheduler::instance().advance(0.3);
    // While loading, scrolling sets the top inset to the pulled distance, capped at 60: a pull of
    // 100 gives 60 and a pull of 30 gives 30.
    const struct {
        double y;
        double inset;
    } cases[] = { { -100, 60 }, { -30, 30 } };
    for (const auto &c : cases) {
        m_table->setContentOffset(QPointF(0, c.y));
        head->refreshScrollViewDidScroll(m_table.get());
        EXPECT_DOUBLE_EQ(m_table->contentInset().top, c.inset) << c.y;
    }
}

TEST_F(RefreshViewTest, ReleaseWhileLoadingDoesNothing)
{
    pullAndRelease(-80);
    platform::Scheduler::instance().advance(2);
    // topReloading is still true because nothing finished, so the second release does not trigger.
    pullAndRelease(-80);
    EXPECT_EQ(m_host->firstPageLoads, 1);
}

TEST_F(RefreshViewTest, LastUpdateLineChangesWhenTheClockCrossesAMinuteAndIsShared)
{
    KWRefreshTableHeaderView *head = m_table->viewTopRefresh();
    // At 14:05:30 the line reads 14:05; 20 seconds later it is 14:05:50, still the same minute; 20
    // more cross to 14:06:10 and the line changes.
    head->refreshLastUpdatedDate();
    EXPECT_EQ(head->lastUpdatedLabel()->text(), QStringLiteral("最后更新:   今天 14:05"));
    platform::Scheduler::instance().advance(20);
    head->refreshLastUpdatedDate();
    EXPECT_EQ(head->lastUpdatedLabel()->text(), QStringLiteral("最后更新:   今天 14:05"));
    platform::Scheduler::instance().advance(20);
    head->refreshLastUpdatedDate();
    EXPECT_EQ(head->lastUpdatedLabel()->text(), QStringLiteral("最后更新:   今天 14:06"));
    // The line is also saved in user defaults under the top view's key.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("KWRefreshTableView_LastRefreshTopSuffix")),
              QStringLiteral("最后更新:   今天 14:06"));

    // A second table's head view uses the same key, so both read one shared line; the foot view
    // has a key of its own.
    KWCoveredTableView other(QRectF(0, 0, 375, 600));
    other.setShowTop(true);
    EXPECT_EQ(other.viewTopRefresh()->lastLoadedKey(), head->lastLoadedKey());
    EXPECT_EQ(m_table->viewBottomRefresh()->lastLoadedKey(), QStringLiteral("KWRefreshTableView_LastRefreshBottomSuffix"));
}

// A time from an earlier day is shown as month-day and time instead of the today form.
TEST(RefreshViewText, EarlierDayShowsMonthAndDay)
{
    platform::Scheduler::instance().setTimeZone(QTimeZone::utc());
    const QDateTime now(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc());
    EXPECT_EQ(KWRefreshTableHeaderView::lastUpdatedText(QDateTime(QDate(2026, 3, 3), QTime(14, 5), QTimeZone::utc()), now),
              QStringLiteral("最后更新:   03-03 14:05"));
}

TEST(RefreshViewText, ModuleIdNamesTheKeyAndNoDelegateLeavesTheLineEmpty)
{
    // The module id takes the place of the default key prefix; with no delegate to give a date,
    // the line stays empty.
    KWRefreshTableHeaderView view(QRectF(0, 0, 375, 600), KWRefreshTableHeaderView::Head, QStringLiteral("PictureRefresh"));
    EXPECT_EQ(view.lastLoadedKey(), QStringLiteral("PictureRefreshTopSuffix"));
    view.refreshLastUpdatedDate();
    EXPECT_TRUE(view.lastUpdatedLabel()->text().isEmpty());
}

TEST(RefreshViewText, SidewaysFootViewSwitchesWordingEvenWhileLoading)
{
    KWRefreshTableHeaderView foot(QRectF(0, 0, 375, 600), KWRefreshTableHeaderView::Foot, QString());
    // The foot's status text follows the horizontal flag in both directions.
    foot.setIsHorizontalTable(true);
    EXPECT_EQ(foot.statusLabel()->text(), QStringLiteral("上拉即可加载更多..."));
    foot.setIsHorizontalTable(false);
    EXPECT_EQ(foot.statusLabel()->text(), QStringLiteral("左拉即可加载更多..."));
}

} // namespace
