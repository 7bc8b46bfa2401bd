/*
 * Tests ListUI1's column mode against the fixture's server. The screen opens as one list or from
 * cached columns, and the /columns reply builds one KWCoveredTableView per column. Each column's
 * page replies must end up in its own table while tabs switch, tables scroll or drag, rows are
 * tapped and the screen is left and shown again. ListColumnsTest adds tab taps and a wait for a
 * column count. ListColumnsHeldTest runs one held-reply scenario three times, with a different
 * action while the replies wait.
 */
#include "ListUI1ScreenTest.h"

#include "ServerReply.h"

#include "platform/controls/Label.h"
#include "platform/navigation/NavigationController.h"
#include "platform/tables/TableViewCell.h"

#include <QtCore/QPointer>

namespace listscreen {
namespace {

class ListColumnsTest : public ListScreenTest {
protected:
    // This is the cache key under which tests seed the columns reply and read back what the screen
    // stored.
    QString columnsUrl() const { return ListUI1Address::columns("1").url; }

    static QStringList titles(const ListUI1 *screen)
    {
        QStringList list;
        // A null table shows as "?", so the list comparison fails instead of crashing.
        for (KWCoveredTableView *table : screen->tableViewArray())
            list << (table ? table->title() : QStringLiteral("?"));
        return list;
    }

    // A tap on a tab title; the marker animation ends before the strip reports the tab.
    void selectTab(int index)
    {
        ui::Button *button = m_screen->slideSwitchView()->buttonForTab(index);
        ASSERT_NE(button, nullptr);
        ui::test::tap(button);
        // The extra 0.01 moves past the animation's end, so the strip has reported the tab when
        // this returns.
        advance(SUNSlideSwitchView::MarkerAnimationDuration + 0.01);
    }

    bool waitForColumns(int count)
    {
        // True once the screen holds exactly count tables.
        return waitFor([&] { return m_screen->tableViewArray().size() == count; });
    }
};

TEST_F(ListColumnsTest, NothingCached_StartsAsOneListThenBuildsOneTablePerColumn)
{
    ListUI1 *screen = open("1");
    EXPECT_TRUE(screen->hasColumn());
    // With no cache and before any reply, the screen is a single list, not in column mode, and the
    // tab strip is hidden.
    EXPECT_FALSE(screen->isColumnMode());
    ASSERT_EQ(screen->tableViewArray().size(), 1);
    EXPECT_TRUE(screen->slideSwitchView()->topScrollView()->isHidden());

    ASSERT_TRUE(waitForColumns(4));
    EXPECT_TRUE(screen->isColumnMode());
    EXPECT_EQ(titles(screen), (QStringList { "推荐", "要闻", "本地", "科技" }));
    EXPECT_FALSE(screen->slideSwitchView()->topScrollView()->isHidden());
    EXPECT_EQ(screen->slideSwitchView()->buttonForTab(2)->title(), QStringLiteral("本地"));
    KWCoveredTableView *first = screen->currentTableView();
    ASSERT_EQ(first, screen->tableViewArray().first());
    ASSERT_TRUE(waitForRows(first, 20));
    // The first column's page is fetched with column_id=101, the id of the first column.
    EXPECT_TRUE(targets(pagePath("1")).contains(pagePath("1") + QStringLiteral("?column_id=101")));
    // Exactly one columns request is made, and it carries the module id.
    EXPECT_EQ(targets("/columns"), QStringList { "/columns?module_id=1" });
    // Under the top bar and the 36-point strip.
    EXPECT_DOUBLE_EQ(first->topCoverHeight(), 64 + 36);
    // The carousel has one row, component 12 its items.
    EXPECT_EQ(screen->numberOfRows(*first, 0), 1);
    EXPECT_GT(screen->numberOfRows(*first, 1), 0);
    EXPECT_EQ(screen->sliderCellArray().size(), 1);
    // The first column's rows are the first 20 items of its fixture file.
    EXPECT_EQ(ids(screen->columnsArray().first().get()), fixtureIds("module_1_column_101.json", 0, 20));
    // The column list is cached as the server sent it.
    EXPECT_EQ(DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, columnsUrl()).toArray().size(), 4);
}

TEST_F(ListColumnsTest, CachedColumns_ShownAtOnceThenReplacedByTheServersList)
{
    // The cached columns are stamped 60 before kStart.
    cache(columnsUrl(), QJsonArray { QJsonObject { { "id", 101 }, { "name", "旧推荐" } },
                                     QJsonObject { { "id", 109 }, { "name", "旧栏目" } } },
          kStart - 60);
    ListUI1 *screen = open("1");
    // The cached titles show at once, before the server's list replaces them.
    EXPECT_EQ(titles(screen), (QStringList { "旧推荐", "旧栏目" }));
    EXPECT_FALSE(screen->slideSwitchView()->topScrollView()->isHidden());
    ASSERT_TRUE(waitForColumns(4));
    EXPECT_EQ(titles(screen), (QStringList { "推荐", "要闻", "本地", "科技" }));
    ASSERT_TRUE(waitForRows(screen->currentTableView(), 20));
    EXPECT_EQ(DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, columnsUrl()).toArray().size(), 4);
}

TEST_F(ListColumnsTest, ServerSendsTheCachedColumns_TablesScrollAndRowsStay)
{
    const QJsonArray columns { QJsonObject { { "id", 101 }, { "name", "推荐" } },
                               QJsonObject { { "id", 102 }, { "name", "要闻" } },
                               QJsonObject { { "id", 103 }, { "name", "本地" } },
                               QJsonObject { { "id", 104 }, { "name", "科技" } } };
    cache(columnsUrl(), columns, kStart - 60);
    cache(firstPageUrl("1", QStringLiteral("101")), items(20, 500, "缓存"), kStart - 60);
    // The 0.3 delay lets the screen build its four tables from the cached columns and first page
    // before the same columns come back.
    m_server->setDelay("/columns", 0.3);
    ListUI1 *screen = open("1");
    const QList<KWCoveredTableView *> tables = screen->tableViewArray();
    ASSERT_EQ(tables.size(), 4);
    const ColumnModel *first = screen->columnsArray().first().get();
    EXPECT_EQ(mainRows(tables.first()), 20);
    // This scroll position is set before the reply and must survive it.
    tables.first()->setContentOffset(QPointF(0, 300), false);

    ASSERT_TRUE(waitFor([&] { return !m_server->requests("/columns").isEmpty(); }));
    drain();
    advance(1);
    // Equal columns keep the same table objects and column models, so nothing is rebuilt.
    EXPECT_EQ(screen->tableViewArray(), tables);
    EXPECT_EQ(screen->columnsArray().first().get(), first);
    EXPECT_EQ(tables.first()->contentOffset(), QPointF(0, 300));
    EXPECT_EQ(mainRows(tables.first()), 20);
    EXPECT_FALSE(tables.first()->topReloading());
    // The fresh first page was not asked for, before the reply or after it.
    EXPECT_TRUE(m_server->requests(pagePath("1")).isEmpty());
}

TEST_F(ListColumnsTest, EmptyColumnsReply_KeepsTheCachedColumnsAndTheCache)
{
    const QJsonArray cached { QJsonObject { { "id", 101 }, { "name", "旧推荐" } } };
    cache(columnsUrl(), cached, kStart - 60);
    // The columns route answers with an empty array.
    m_server->setEmptyData("/columns", server::EmptyData::EmptyArray);
    ListUI1 *screen = open("1");
    ASSERT_TRUE(waitFor([&] { return !m_server->requests("/columns").isEmpty(); }));
    drain();
    advance(1);
    EXPECT_EQ(titles(screen), QStringList { "旧推荐" });
    // The empty reply overwrites neither the shown columns nor the cached ones.
    EXPECT_EQ(DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, columnsUrl()).toArray(), cached);
}

TEST_F(ListColumnsTest, SwitchingTabsQuickly_EachReplyGoesToItsOwnColumnAndNoTableStaysLoading)
{
    ListUI1 *screen = open("1");
    ASSERT_TRUE(waitForColumns(4));
    ASSERT_TRUE(waitForRows(screen->currentTableView(), 20));
    advance(1);
    m_server->clearLog();
    // From here each module 1 page answers after 0.3, so replies return after the tabs have moved
    // on.
    m_server->setDelay(pagePath("1"), 0.3);

    // A pull-down on the first column, then three tabs in quick succession.
    KWCoveredTableView *first = screen->currentTableView();
    pull(first, -80);
    EXPECT_TRUE(first->topReloading());
    selectTab(1);
    selectTab(2);
    selectTab(3);
    // Three taps end on the last tab, index 3.
    EXPECT_EQ(screen->selectNum(), 3);
    EXPECT_EQ(screen->currentTableView(), screen->tableViewArray().at(3));

    // Four page requests: the pull-down and one for each of the three tabs chosen.
    ASSERT_TRUE(waitFor([&] { return requestCount(pagePath("1")) == 4; }));
    const QList<KWCoveredTableView *> tables = screen->tableViewArray();
    const QStringList columnIds { "101", "102", "103", "104" };
    // The first column shows its 20 rows before the pull-down's reply: it counts once that reply
    // has been applied too.
    ASSERT_TRUE(waitFor([&] {
        for (int i = 0; i < 4; ++i) {
            if (ids(screen->columnsArray().at(i).get()).size() != 20 || tables.at(i)->topReloading())
                return false;
        }
        return true;
    }));
    advance(1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ColumnModel *column = screen->columnsArray().at(i).get();
        // Each column keeps its own id and its own fixture's first 20 items, so no reply landed in
        // another column. Loading flags and the refresh header are back to normal.
        EXPECT_EQ(column->mdlId, columnIds.at(i));
        EXPECT_EQ(ids(column), fixtureIds(QStringLiteral("module_1_column_%1.json").arg(columnIds.at(i)), 0, 20));
        EXPECT_EQ(mainRows(tables.at(i)), 20);
        EXPECT_FALSE(tables.at(i)->topReloading());
        EXPECT_FALSE(tables.at(i)->bottomReloading());
        EXPECT_EQ(tables.at(i)->viewTopRefresh()->state(), KWRefreshTableHeaderView::Normal);
    }
}

TEST_F(ListColumnsTest, ShorterColumnListAfterARebuild_FallsBackToTheLastTab)
{
    cache(columnsUrl(), QJsonArray { QJsonObject { { "id", 101 }, { "name", "推荐" } },
                                     QJsonObject { { "id", 102 }, { "name", "要闻" } },
                                     QJsonObject { { "id", 103 }, { "name", "本地" } } },
          kStart - 60);
    // The route replaces the columns reply with two columns, one fewer than the three cached.
    m_server->addRoute("GET", "/columns", [](server::ServerRequest &, server::ServerState &) {
        return server::ok(QJsonArray { QJsonObject { { "id", 101 }, { "name", "推荐" } },
                                       QJsonObject { { "id", 102 }, { "name", "要闻" } } });
    });
    m_server->setDelay("/columns", 0.3);
    ListUI1 *screen = open("1");
    ASSERT_EQ(screen->tableViewArray().size(), 3);
    // This picks the third tab, which the reply will remove.
    selectTab(2);
    EXPECT_EQ(screen->selectNum(), 2);

    ASSERT_TRUE(waitForColumns(2));
    // With two columns left, the selection falls back to the last tab, index 1, and the strip's
    // buttons follow it.
    EXPECT_EQ(screen->selectNum(), 1);
    EXPECT_EQ(screen->currentTableView(), screen->tableViewArray().at(1));
    EXPECT_TRUE(screen->slideSwitchView()->buttonForTab(1)->isSelected());
    EXPECT_FALSE(screen->slideSwitchView()->buttonForTab(0)->isSelected());
    ASSERT_TRUE(waitForRows(screen->currentTableView(), 20));
    EXPECT_EQ(ids(screen->columnsArray().at(1).get()), fixtureIds("module_1_column_102.json", 0, 20));

    // The first tab can still be chosen after the rebuild.
    selectTab(0);
    EXPECT_EQ(screen->selectNum(), 0);
}

// Column pages on a slow network: the first column's pull-down and the second column's first
// page held while the person switches tabs, scrolls and leaves by a row. Each table shows its own
// column's rows, row for row, before and after the pages arrive.
enum class Meanwhile { SwitchBack, Scroll, Leave };
// name becomes the test's suffix; meanwhile picks what happens while the replies are held.
struct HeldColumnCase {
    const char *name;
    Meanwhile meanwhile;
};

class ListColumnsHeldTest : public ListColumnsTest, public ::testing::WithParamInterface<HeldColumnCase> {
protected:
    // The table's main-list rows are its column's items, and each cell in view shows its item.
    void expectShowsItsColumn(KWCoveredTableView *table, const ColumnModel *column)
    {
        ASSERT_NE(table, nullptr);
        ASSERT_NE(column, nullptr);
        table->layoutIfNeeded();
        // The component sections come first, so the main list is the section numbered after them.
        const int mainSection = int(m_screen->componentArray().size());
        ASSERT_EQ(table->numberOfRows(mainSection), column->mdlNews.size());
        for (ui::TableViewCell *cell : table->visibleCells()) {
            const std::optional<ui::IndexPath> path = table->indexPathForCell(cell);
            if (!path || path->section != mainSection)
                continue;
            const QString title = column->mdlNews.at(path->row)->titleStr;
            bool shown = false;
            // A breadth-first walk of the cell's view tree, stopping when a label shows the item's
            // title.
            QList<ui::View *> views { cell };
            while (!views.isEmpty() && !shown) {
                ui::View *view = views.takeFirst();
                if (auto *label = qobject_cast<ui::Label *>(view))
                    shown = label->text() == title;
                views << view->subviews();
            }
            EXPECT_TRUE(shown) << "row " << path->row << " does not show " << title.toStdString();
        }
    }
};

TEST_P(ListColumnsHeldTest, EachTableShowsItsOwnColumnWhenItsPageArrives)
{
    constexpr double kHold = 4;
    const HeldColumnCase c = GetParam();
    ListUI1 *screen = open("1");
    ASSERT_TRUE(waitForColumns(4));
    KWCoveredTableView *first = screen->currentTableView();
    ASSERT_TRUE(waitForRows(first, 20));
    advance(1);
    scrollThrough(first, 500, 300);

    // Holds module 1's page replies for kHold seconds. That covers the pull-down's reply for
    // column 0 and column 1's first page after the tab switch, hence two held replies.
    holdReplies(pagePath("1"), kHold);
    pull(first, -80);
    selectTab(1);
    drain();
    ASSERT_EQ(heldReplies(), 2);
    const QList<KWCoveredTableView *> tables = screen->tableViewArray();
    const auto columnOf = [screen](int index) { return screen->columnsArray().at(index).get(); };
    // Even before any reply arrives, each table already matches its column's models.
    expectShowsItsColumn(tables.at(0), columnOf(0));
    expectShowsItsColumn(tables.at(1), columnOf(1));

    switch (c.meanwhile) {
    case Meanwhile::SwitchBack:
        selectTab(0);
        scrollThrough(tables.at(0), 500, 300);
        selectTab(1);
        break;
    case Meanwhile::Scroll:
        scrollThrough(tables.at(1), 500, 300);
        selectTab(0);
        scrollThrough(tables.at(0), 500, 300);
        break;
    case Meanwhile::Leave: {
        selectTab(0);
        // The pull holds table 0 at its top, over the carousel and the component's items: a drag
        // brings the column's rows into view.
        tables.at(0)->dragTo(QPointF(0, 300));
        tables.at(0)->releaseDrag();
        advance(1);
        const int mainSection = int(screen->componentArray().size());
        tables.at(0)->layoutIfNeeded();
        ui::TableViewCell *row = nullptr;
        for (ui::TableViewCell *cell : tables.at(0)->visibleCells()) {
            const std::optional<ui::IndexPath> path = tables.at(0)->indexPathForCell(cell);
            const QPointF top = cell->mapToScene(QPointF(0, 0));
            // The last visible main-list row whose top is at least 120 in scene coordinates and
            // that ends above 600 is chosen, so the tap lands on a row fully in view.
            if (path && path->section == mainSection && top.y() >= 120 && top.y() + cell->height() < 600)
                row = cell;
        }
        ASSERT_NE(row, nullptr);
        ui::test::tap(row);
        advance(1);
        // The detail screen is pushed while both replies are still held.
        ASSERT_NE(dynamic_cast<RecordedDetail *>(navigation()->topViewController()), nullptr);
        break;
    }
    }
    drain();
    EXPECT_EQ(heldReplies(), 2) << "a tab chosen again waits for its page on its way";
    expectShowsItsColumn(tables.at(0), columnOf(0));
    expectShowsItsColumn(tables.at(1), columnOf(1));

    // Waiting kHold releases both held replies.
    advance(kHold);
    drain();
    advance(1);
    EXPECT_EQ(heldReplies(), 0);
    if (c.meanwhile == Meanwhile::Leave) {
        // The test goes back to the list before checking its tables.
        navigation()->popViewController(false);
        advance(1);
    }
    // The held replies must not have replaced the table objects.
    ASSERT_EQ(screen->tableViewArray(), tables);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ids(columnOf(i)).size(), 20);
        EXPECT_FALSE(tables.at(i)->topReloading());
        expectShowsItsColumn(tables.at(i), columnOf(i));
        // Scrolling reuses cells; each must still show its own row afterwards.
        scrollThrough(tables.at(i), 500, 300);
        expectShowsItsColumn(tables.at(i), columnOf(i));
    }
}

INSTANTIATE_TEST_SUITE_P(HeldPages, ListColumnsHeldTest,
                         ::testing::Values(HeldColumnCase { "SwitchedBack", Meanwhile::SwitchBack },
                                           HeldColumnCase { "Scrolled", Meanwhile::Scroll },
                                           HeldColumnCase { "Left", Meanwhile::Leave }),
                         [](const ::testing::TestParamInfo<HeldColumnCase> &info) { return std::string(info.param.name); });

// A columns reply that changes the columns while the person drags a table: the tables are made
// anew, each showing its own column, and a table let go shows no rows of any column.
TEST_F(ListColumnsTest, SlowColumnsReply_ChangesTheColumnsWhileATableIsDragged)
{
    cache(columnsUrl(), QJsonArray { QJsonObject { { "id", 101 }, { "name", "旧推荐" } },
                                     QJsonObject { { "id", 109 }, { "name", "旧栏目" } } },
          kStart - 60);
    cache(firstPageUrl("1", QStringLiteral("101")), items(20, 500, "缓存"), kStart - 60);
    // Holds the columns reply for 4 seconds, so the drag happens while it is pending.
    holdReplies("/columns", 4);
    ListUI1 *screen = open("1");
    ASSERT_EQ(screen->tableViewArray().size(), 2);
    // The QPointer turns null if the rebuild destroys the old table, hence the guards below.
    QPointer<KWCoveredTableView> old = screen->tableViewArray().first();
    EXPECT_EQ(mainRows(old), 20);
    drain();
    ASSERT_EQ(heldReplies(), 1);
    // The table is dragged down to 400, then back to 200, and is still held when the reply lands.
    old->dragTo(QPointF(0, 400));
    advance(0.1);
    old->dragTo(QPointF(0, 200));

    advance(4);
    ASSERT_TRUE(waitForColumns(4));
    if (old) {
        // The drag is let go only if the table survived the rebuild.
        old->releaseDrag();
        advance(0.5);
    }
    // A table let go may be gone by now; one still there shows no rows.
    if (old)
        EXPECT_EQ(old->numberOfRows(int(screen->componentArray().size())), 0);
    drain();
    advance(1);
    EXPECT_EQ(titles(screen), (QStringList { "推荐", "要闻", "本地", "科技" }));
    ASSERT_TRUE(waitForRows(screen->currentTableView(), 20));
    for (int i = 0; i < 4; ++i) {
        KWCoveredTableView *table = screen->tableViewArray().at(i);
        // Each new table's main rows match its own column's item count.
        EXPECT_EQ(mainRows(table), screen->columnsArray().at(i)->mdlNews.size());
    }
}

TEST_F(ListColumnsTest, TappingARow_PushesTheRoutedScreen)
{
    ListUI1 *screen = open("2");
    KWCoveredTableView *table = screen->currentTableView();
    ASSERT_TRUE(waitForRows(table, 20));
    advance(1);
    // The first main-list row that shows fully below the top bar.
    const int mainSection = int(screen->componentArray().size());
    // Scrolls so the first main-list row sits about 100 points below the top, clamped at 0.
    table->setContentOffset(QPointF(0, std::max(0.0, table->rectForRow(ui::IndexPath(mainSection, 0)).y() - 100)));
    table->layoutIfNeeded();
    ui::TableViewCell *cell = nullptr;
    int row = 0;
    for (; row < 20 && !cell; ++row) {
        ui::TableViewCell *candidate = table->cellForRowAtIndexPath(ui::IndexPath(mainSection, row));
        if (!candidate)
            continue;
        const QPointF top = candidate->mapToScene(QPointF(0, 0));
        // A cell counts only if it starts below 64 and ends above 600, so it is fully visible
        // under the top bar.
        if (top.y() >= 64 && top.y() + candidate->height() < 600)
            cell = candidate;
    }
    ASSERT_NE(cell, nullptr);
    // The loop's ++row runs once more after a cell is found, so row is stepped back to the tapped
    // row. A hit at row 0 leaves row at 1 before this line.
    --row;
    ui::test::tap(cell);
    advance(1);

    auto *detail = dynamic_cast<RecordedDetail *>(navigation()->topViewController());
    ASSERT_NE(detail, nullptr);
    // "livmedia#<id>#2": the video detail of that item in module 2.
    EXPECT_EQ(detail->name(), QStringLiteral("DetailsVodViewController"));
    // The detail's id is the fixture item at the tapped row.
    EXPECT_EQ(detail->detailIdStr(), fixtureIds("module_2.json", row, 1).value(0));
    EXPECT_EQ(detail->moduleId(), QStringLiteral("2"));
    // The row's selection is cleared once the detail is pushed.
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
}

} // namespace
} // namespace listscreen
