/*
 * Tests the list screen's normal paths for column "2": the first load of a style without columns,
 * how often rows are measured, when a cached first page is fetched again, the pull-down threshold
 * and time line, and pull-up paging with its end. Server pages come from module_2.json, which
 * fixtureIds reads back for comparison. m_shown records the PageSource of each page as it is
 * shown, and cache stores a page at a given time relative to kStart.
 */
#include "ListUI1ScreenTest.h"

namespace listscreen {
namespace {

// A style without columns gets exactly one table, a hidden column strip and no request to
// /columns. The page gets one request, and its first showing comes from the server.
TEST_F(ListScreenTest, StyleWithoutColumns_LoadsTheSingleListAndNeverAsksForColumns)
{
    ListUI1 *screen = open("2");
    ASSERT_EQ(screen->tableViewArray().size(), 1);
    KWCoveredTableView *table = screen->currentTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(screen->hasColumn());
    EXPECT_TRUE(screen->slideSwitchView()->topScrollView()->isHidden());
    EXPECT_EQ(screen->slideSwitchView()->superview(), screen->view());

    ASSERT_TRUE(waitForRows(table, 20));
    EXPECT_EQ(targets(pagePath("2")), QStringList { pagePath("2") });
    EXPECT_TRUE(m_server->requests("/columns").isEmpty());
    // The first rows start under the top bar; the main list ends with the module's bottom padding.
    EXPECT_DOUBLE_EQ(table->topCoverHeight(), 64);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(0).height(), 64);
    EXPECT_DOUBLE_EQ(table->bottomCoverHeight(), 50);
    EXPECT_FALSE(table->visibleCells().isEmpty());
    EXPECT_EQ(m_shown.value(0), ListUI1::PageSource::Server);
    // Component 21 has items, so its section has rows above the main list.
    EXPECT_GT(screen->numberOfRows(*table, 0), 0);
}

// Scrolling 2000 points into 200 cached rows measures some of them. Two reloads at the same width
// must add no further measurement, and the first count can never exceed the main rows plus section
// 0's rows.
TEST_F(ListScreenTest, ReloadMeasuresOnlyRowsNotMeasuredAtThatWidth)
{
    // A fresh stored page of 200 rows: shown from the store, no request.
    cache(firstPageUrl("2"), items(200, 5000, QStringLiteral("行")), kStart);
    ListUI1 *screen = open("2");
    KWCoveredTableView *table = screen->currentTableView();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(mainRows(table), 200);
    table->setContentOffset(QPointF(0, 2000));
    table->layoutIfNeeded();
    const int measured = screen->rowMeasureCount();
    EXPECT_GT(measured, 0);
    EXPECT_LE(measured, 200 + screen->numberOfRows(*table, 0));
    for (int i = 0; i < 2; ++i) {
        table->reloadTableView();
        table->layoutIfNeeded();
    }
    EXPECT_EQ(screen->rowMeasureCount(), measured);
}

// The age of a cached page in seconds, and whether opening the screen should then request a new
// page.
struct CacheAge {
    double seconds;
    bool requested;
};

// Ages 0 and 600 count as fresh and 601 and 86400 as stale, so the limit is more than 600 seconds,
// with exactly 600 still fresh. In every case the cached rows are shown before any reply arrives
// and without a loading logo.
TEST_F(ListScreenTest, CachedFirstPage_ShownAtOnceAndAskedForOnlyWhenOlderThanTenMinutes)
{
    const CacheAge ages[] = { { 0, false }, { 600, false }, { 601, true }, { 86400, true } };
    for (const CacheAge &age : ages) {
        SCOPED_TRACE(age.seconds);
        // Overwrites the earlier pass's entry with an empty value before storing this pass's page.
        DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, firstPageUrl("2"), QJsonValue());
        cache(firstPageUrl("2"), items(3, 900, QStringLiteral("缓存")), kStart - age.seconds);
        m_server->clearLog();
        m_shown.clear();

        ListUI1 *screen = open("2");
        KWCoveredTableView *table = screen->currentTableView();
        // Painted from the cache while the view loaded, before any reply.
        EXPECT_EQ(mainRows(table), 3);
        EXPECT_EQ(m_shown.value(0), ListUI1::PageSource::Cache);
        EXPECT_EQ(screen->oneColumn()->mdlNews.value(0)->titleStr, QStringLiteral("缓存 0"));
        EXPECT_EQ(screen->loadState().logo() ? screen->loadState().logo()->superview() : nullptr, nullptr)
            << "no loading tip over cached rows";

        // For a stale page, the 20 server rows replace the 3 cached ones, so the first title no
        // longer matches the cached one.
        if (age.requested) {
            ASSERT_TRUE(waitForRows(table, 20));
            EXPECT_EQ(requestCount(pagePath("2")), 1);
            EXPECT_NE(screen->oneColumn()->mdlNews.value(0)->titleStr, QStringLiteral("缓存 0"));
        } else {
            // advance(0) lets timers that are already due fire, so a zero request count for a
            // fresh page is meaningful.
            drain();
            advance(0);
            EXPECT_EQ(requestCount(pagePath("2")), 0);
            EXPECT_EQ(mainRows(table), 3);
        }
        closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A release at 71.9 points leaves the list alone, while 72 starts a refresh. Once the reply lands,
// the header returns to Normal and the top inset to 0.
TEST_F(ListScreenTest, PullDown_ReleasedAtThresholdRefreshesButNotJustShortOfIt)
{
    ListUI1 *screen = open("2");
    KWCoveredTableView *table = screen->currentTableView();
    ASSERT_TRUE(waitForRows(table, 20));
    advance(1);
    m_server->clearLog();

    pull(table, -71.9);
    EXPECT_FALSE(table->topReloading());
    drain();
    advance(0);
    EXPECT_EQ(requestCount(pagePath("2")), 0);
    advance(1);

    pull(table, -72);
    EXPECT_TRUE(table->topReloading());
    EXPECT_EQ(table->viewTopRefresh()->state(), KWRefreshTableHeaderView::Loading);
    ASSERT_TRUE(waitFor([&] { return requestCount(pagePath("2")) == 1 && !table->topReloading(); }));
    EXPECT_EQ(table->viewTopRefresh()->state(), KWRefreshTableHeaderView::Normal);
    advance(1);
    EXPECT_DOUBLE_EQ(table->contentInset().top, 0);
    EXPECT_EQ(mainRows(table), 20);
}

// The time line shows minutes only: the refresh at 14:05:50 keeps 14:05, and the one at 14:06:10
// shows 14:06.
TEST_F(ListScreenTest, PullDown_LastUpdateLineFollowsTheClockAcrossAMinute)
{
    ListUI1 *screen = open("2");
    KWCoveredTableView *table = screen->currentTableView();
    ASSERT_TRUE(waitForRows(table, 20));
    ui::Label *line = table->viewTopRefresh()->lastUpdatedLabel();

    pull(table, -80);
    ASSERT_TRUE(waitFor([&] { return !table->topReloading(); }));
    EXPECT_EQ(line->text(), QStringLiteral("最后更新:   今天 14:05"));

    advance(20); // 14:05:50
    pull(table, -80);
    ASSERT_TRUE(waitFor([&] { return !table->topReloading(); }));
    EXPECT_EQ(line->text(), QStringLiteral("最后更新:   今天 14:05"));

    advance(20); // 14:06:10
    pull(table, -80);
    ASSERT_TRUE(waitFor([&] { return !table->topReloading(); }));
    EXPECT_EQ(line->text(), QStringLiteral("最后更新:   今天 14:06"));
}

// The next page is asked for with from=20, the number of main list rows, even though component
// 21's rows sit above them. Rows 20 to 39 must match fixture ids 20 to 39.
TEST_F(ListScreenTest, PullUp_LoadsTheNextPageCountingOnlyMainListItems)
{
    ListUI1 *screen = open("2");
    KWCoveredTableView *table = screen->currentTableView();
    ASSERT_TRUE(waitForRows(table, 20));
    advance(1);
    const double before = table->contentSize().height();
    EXPECT_FALSE(table->viewBottomRefresh()->superview() == nullptr);

    pullUp(table);
    EXPECT_TRUE(table->bottomReloading());
    EXPECT_EQ(table->viewBottomRefresh()->state(), KWRefreshTableHeaderView::Loading);
    ASSERT_TRUE(waitForRows(table, 40));
    // Component 21's items are not counted in "from".
    EXPECT_TRUE(targets(pagePath("2")).contains(pagePath("2") + QStringLiteral("?from=20")));
    EXPECT_EQ(table->viewBottomRefresh()->state(), KWRefreshTableHeaderView::Normal);
    EXPECT_GT(table->contentSize().height(), before);
    // The load-more view moved under the new content.
    EXPECT_DOUBLE_EQ(table->viewBottomRefresh()->frame().y(),
                     std::max(table->contentSize().height() - table->bottomCoverHeight(), table->frame().height()));
    EXPECT_EQ(ids(screen->oneColumn().get()).mid(20), fixtureIds("module_2.json", 20, 20));
    advance(1);
    EXPECT_DOUBLE_EQ(table->contentInset().bottom, 0);
}

// The fixture pages return 20, 20, 5 and then nothing, so the fourth request asks for from=45. The
// empty reply posts a notice and detaches the load-more view with no delegate. Paging stays off
// until a pull-down loads a new first page.
TEST_F(ListScreenTest, PullUp_EmptyNextPageEndsPagingUntilAPullDown)
{
    ListUI1 *screen = open("2");
    KWCoveredTableView *table = screen->currentTableView();
    ASSERT_TRUE(waitForRows(table, 20));
    for (const int rows : { 40, 45 }) {
        advance(1);
        pullUp(table);
        ASSERT_TRUE(waitForRows(table, rows));
    }
    advance(1);
    pullUp(table);
    ASSERT_TRUE(waitFor([&] { return requestCount(pagePath("2")) == 4 && !table->bottomReloading(); }));
    EXPECT_TRUE(targets(pagePath("2")).contains(pagePath("2") + QStringLiteral("?from=45")));
    EXPECT_EQ(noticeTitle(), QStringLiteral("没有更多内容了"));
    EXPECT_EQ(noticeDetail(), QString());
    EXPECT_FALSE(table->showBottom());
    EXPECT_EQ(table->viewBottomRefresh()->superview(), nullptr);
    EXPECT_EQ(table->viewBottomRefresh()->delegate(), nullptr);
    EXPECT_EQ(mainRows(table), 45);

    // Pulling up again asks for nothing and leaves no inset behind.
    advance(3);
    pullUp(table);
    drain();
    advance(1);
    EXPECT_EQ(requestCount(pagePath("2")), 4);
    EXPECT_DOUBLE_EQ(table->contentInset().bottom, 0);

    table->setContentOffset(QPointF(0, 0));
    pull(table, -80);
    EXPECT_TRUE(table->showBottom());
    EXPECT_EQ(table->viewBottomRefresh()->superview(), table);
    ASSERT_TRUE(waitForRows(table, 20));
    advance(1);
    pullUp(table);
    ASSERT_TRUE(waitForRows(table, 40));
}

// With a 0.3 s delay, a pull-down during a pull-up ends the pull-up within one second. It keeps
// only the new first 20 rows and never shows a NextPage. A pull-up made while a delayed first page
// is pending sends no from=20 request and ends at once.
TEST_F(ListScreenTest, PullDownDuringAPullUp_DropsTheNextPageAndEndsThePullUp)
{
    ListUI1 *screen = open("2");
    KWCoveredTableView *table = screen->currentTableView();
    ASSERT_TRUE(waitForRows(table, 20));
    advance(1);
    m_server->setDelay(pagePath("2"), 0.3);
    pullUp(table);
    ASSERT_TRUE(table->bottomReloading());

    table->setContentOffset(QPointF(0, 0));
    pull(table, -80);
    EXPECT_TRUE(table->topReloading());
    advance(1);
    EXPECT_FALSE(table->bottomReloading()) << "the dropped next page ends the pull-up";
    ASSERT_TRUE(waitFor([&] { return !table->topReloading(); }));
    drain();
    advance(1);
    // Only the new first page is shown: the next page asked before it never lands after it.
    EXPECT_EQ(mainRows(table), 20);
    EXPECT_EQ(ids(screen->oneColumn().get()), fixtureIds("module_2.json", 0, 20));
    EXPECT_EQ(m_shown.count(ListUI1::PageSource::NextPage), 0);

    // A pull-up while that first page is on its way asks nothing and ends at once.
    m_server->clearSwitches(pagePath("2"));
    m_server->setDelay(pagePath("2"), 0.3);
    pull(table, -80);
    ASSERT_TRUE(table->topReloading());
    m_server->clearLog();
    pullUp(table);
    advance(1);
    EXPECT_FALSE(table->bottomReloading());
    ASSERT_TRUE(waitFor([&] { return !table->topReloading(); }));
    EXPECT_FALSE(targets(pagePath("2")).contains(pagePath("2") + QStringLiteral("?from=20")));
}

} // namespace
} // namespace listscreen
