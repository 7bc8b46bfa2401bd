/*
 * Exercises TableView's cell reuse, row layout, touch-driven highlight and selection, row updates,
 * scrolling and lazily measured row heights. In the fixture, one Rows object serves as both data
 * source and delegate for a 320x480 table: it builds CountedCell instances, with or without
 * dequeuing, and logs each delegate callback as a string that the tests compare in order. SetUp
 * resets CountedCell's static counter, so each test can bound how many cells its table created.
 * TearDown detaches both roles before the fixture is destroyed. Later tests cover sectioned
 * layout, a refresh header rendered inside a window, and rows measured only when shown.
 */
#include "platform/controls/Label.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/tables/RefreshHeader.h"
#include "support/TestSupport.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include "platform/input/TestInput.h"
#include "platform/runtime/Scheduler.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"

#include <gtest/gtest.h>

#include <memory>

using ui::IndexPath;
using ui::TableView;
using ui::TableViewCell;

namespace {

// A cell with two labels that counts how many were ever made.
class CountedCell : public TableViewCell {
public:
    // Counts every CountedCell ever built, across tables; only SetUp resets it, so tests outside
    // the fixture do not touch it.
    static inline int constructed = 0;
    explicit CountedCell(const QString &identifier)
        : TableViewCell(ui::TableViewCellStyle::Default, identifier)
    {
        ++constructed;
        // Fixed frame inside the content view; cellForRow sets its text and textAt reads it back.
        title = new ui::Label(QRectF(15, 4, 200, 20));
        contentView()->addSubview(title);
    }
    void prepareForReuse() override
    {
        TableViewCell::prepareForReuse();
        // Counts each time the table readies this cell for another row, after the base class has
        // done its part.
        ++reuses;
    }
    void setHighlighted(bool highlighted, bool animated) override
    {
        TableViewCell::setHighlighted(highlighted, animated);
        // Records every highlight change in order, including the base call's argument.
        highlightLog << highlighted;
    }
    ui::Label *title { nullptr };
    int reuses { 0 };
    QList<bool> highlightLog;
};

class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // One entry per section, holding its row count; the default is a single section of 1000 rows.
    QList<int> counts { 1000 };
    // When false, cellForRow never asks the table's pool, so every call builds a cell and
    // ownCellsMade counts the calls.
    bool useDequeue { true };
    QString prefix { QStringLiteral("row") };
    QStringList events;
    int ownCellsMade { 0 };

    int numberOfSections(TableView &) override { return int(counts.size()); }
    // QList::value answers 0 for a section past the end, so an unknown section has no rows.
    int numberOfRows(TableView &, int section) override { return counts.value(section); }
    TableViewCell *cellForRow(TableView &table, const IndexPath &path) override
    {
        // The cast relies on every cell in the pool under "Row" being a CountedCell, which holds
        // because this method is the only maker of such cells in these tables.
        auto *cell = useDequeue ? static_cast<CountedCell *>(table.dequeueReusableCell("Row")) : nullptr;
        if (!cell) {
            cell = new CountedCell("Row");
            ++ownCellsMade;
        }
        // For section 0, row 3 and prefix "row" this gives "row 0-3", which the tests compare
        // through textAt.
        cell->title->setText(QStringLiteral("%1 %2-%3").arg(prefix).arg(path.section).arg(path.row));
        return cell;
    }
    // Every row is 44 points, so row r starts at 44*r and 1000 rows give a content height of
    // 44000.
    double heightForRow(TableView &, const IndexPath &) override { return 44; }
    void didHighlightRow(TableView &, const IndexPath &path) override
    {
        // Events are stored as "<kind> <row>", so tests can check both which callbacks came and
        // their exact order.
        events << QStringLiteral("highlight %1").arg(path.row);
    }
    void didUnhighlightRow(TableView &, const IndexPath &path) override
    {
        events << QStringLiteral("unhighlight %1").arg(path.row);
    }
    void didSelectRow(TableView &, const IndexPath &path) override
    {
        events << QStringLiteral("select %1").arg(path.row);
    }
    void didDeselectRow(TableView &, const IndexPath &path) override
    {
        events << QStringLiteral("deselect %1").arg(path.row);
    }
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset before the table is built, so the counter only sees cells made for this test's
        // table.
        CountedCell::constructed = 0;
        table = std::make_unique<TableView>(QRectF(0, 0, 320, 480));
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        // Lays out the first screen of rows at once; the tests read visible cells without asking
        // for a layout.
        table->reloadData();
    }
    void TearDown() override
    {
        // Detached here because the table member is destroyed before rows, and nothing must call
        // into the fixture while it is being torn down.
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
    }
    // Drives the shared scheduler forward so that timed work, such as animated scrolling, runs to
    // its end.
    static void advance(double seconds) { platform::Scheduler::instance().advance(seconds); }
    QString textAt(const IndexPath &path) const
    {
        // cellForRowAtIndexPath answers null for a row with no cell in view, and textAt then
        // returns an empty string.
        auto *cell = static_cast<CountedCell *>(table->cellForRowAtIndexPath(path));
        return cell ? cell->title->text() : QString();
    }

    Rows rows;
    // Declared after rows, so it is destroyed first and never outlives its data source.
    std::unique_ptr<TableView> table;
};

TEST_F(TableViewTest, TableView_OnlyRowsInViewHaveCells)
{
    // 480 points of 44-point rows: rows 0 to 10.
    EXPECT_EQ(table->visibleCells().size(), 11);
    EXPECT_EQ(table->indexPathsForVisibleRows().first(), IndexPath(0, 0));
    EXPECT_EQ(table->indexPathsForVisibleRows().last(), IndexPath(0, 10));
    // Width of the table by 1000 rows of 44 points.
    EXPECT_EQ(table->contentSize(), QSizeF(320, 44000));
    EXPECT_EQ(textAt(IndexPath(0, 3)), "row 0-3");
    // Row 3 starts at 3*44 = 132.
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 3))->frame(), QRectF(0, 132, 320, 44));
}

TEST_F(TableViewTest, TableView_ScrollingAThousandRowsReusesCells)
{
    // Steps of 97 points jump more than two rows at a time. The loop stops short of the last
    // offset, which the next line sets exactly at 44000 - 480 = 43520.
    for (double y = 0; y <= 44000 - 480; y += 97)
        table->setContentOffset(QPointF(0, y));
    table->setContentOffset(QPointF(0, 44000 - 480));

    // A 480-point view of 44-point rows shows at most 12 rows at once (parts of the first and
    // last), so 13 allows one spare cell.
    EXPECT_LE(CountedCell::constructed, 13);
    // Each step moves less than the view's height, so every one of the 1000 rows comes into view
    // and is asked for at least once.
    EXPECT_GE(table->cellRequestCount(), 1000);
    EXPECT_LE(table->visibleCells().size(), 12);
    // At offset 43520, row 999 spans 43956 to 44000, the bottom edge of the view.
    EXPECT_EQ(table->indexPathsForVisibleRows().last(), IndexPath(0, 999));
    EXPECT_EQ(textAt(IndexPath(0, 999)), "row 0-999");
    // Cells in view plus the pool are all the table ever made.
    EXPECT_EQ(table->visibleCells().size() + table->reusableCellCount(), CountedCell::constructed);
    for (TableViewCell *cell : table->visibleCells()) {
        EXPECT_FALSE(cell->isHidden());
        // Passes for any count that is not negative; it only reads the field of every cell on
        // screen.
        EXPECT_GT(static_cast<CountedCell *>(cell)->reuses + 1, 0);
    }
}

TEST_F(TableViewTest, TableView_DequeueAnswersNothingWithoutRegistrationOrPool)
{
    // A table with no data source and no registrations, so its pool is empty.
    TableView fresh(QRectF(0, 0, 320, 480));
    EXPECT_EQ(fresh.dequeueReusableCell("Row"), nullptr);
    // The factory gives the cell an empty identifier, yet the next assertions expect the dequeued
    // cell to report "Registered".
    fresh.registerClass([] { return new CountedCell(QString()); }, "Registered");
    TableViewCell *made = fresh.dequeueReusableCell("Registered");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->reuseIdentifier(), "Registered");
    // This cell was never handed to a table, so the test deletes it itself.
    delete made;
}

TEST_F(TableViewTest, TableView_WithoutDequeueTheCallerMakesEveryCell)
{
    rows.useDequeue = false;
    // Reload so the table asks again with dequeuing turned off.
    table->reloadData();
    const int before = rows.ownCellsMade;
    // Offset 440 is exactly 10 rows. Rows 0 to 9 leave and rows 11 to 20 enter (row 20 starts at
    // 880, inside 440 to 920), so 10 new cells are made.
    table->setContentOffset(QPointF(0, 440));
    EXPECT_EQ(rows.ownCellsMade - before, 10);
}

TEST_F(TableViewTest, TableView_IndexPathForCellIsNoneOffScreen)
{
    TableViewCell *first = table->cellForRowAtIndexPath(IndexPath(0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(table->indexPathForCell(first), IndexPath(0, 0));
    // Row 11 comes into view, then leaves it again: its cell waits in the pool.
    table->setContentOffset(QPointF(0, 20));
    TableViewCell *row11 = table->cellForRowAtIndexPath(IndexPath(0, 11));
    ASSERT_NE(row11, nullptr);
    table->setContentOffset(QPointF(0, 0));
    EXPECT_EQ(table->indexPathForCell(row11), std::nullopt);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 11)), nullptr);
    EXPECT_TRUE(row11->isHidden());
    EXPECT_EQ(table->reusableCellCount(), 1);
}

TEST_F(TableViewTest, TableView_TapHighlightsOnTouchDownAndSelectsOnRelease)
{
    auto *cell = static_cast<CountedCell *>(table->cellForRowAtIndexPath(IndexPath(0, 2)));
    // Row 2 spans 88 to 132, so y = 108 falls inside it.
    const QPointF point(100, 2 * 44 + 20);
    ui::test::press(table.get(), point);
    EXPECT_TRUE(cell->isHighlighted());
    // The row is highlighted on press, before any release.
    EXPECT_EQ(rows.events, QStringList({ "highlight 2" }));
    ui::test::release(table.get(), point);
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(rows.events, QStringList({ "highlight 2", "unhighlight 2", "select 2" }));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 2));

    ui::test::tap(table->cellForRowAtIndexPath(IndexPath(0, 5)));
    // The new row's highlight and unhighlight come before the old row is deselected and the new
    // one selected.
    EXPECT_EQ(rows.events.mid(3), QStringList({ "highlight 5", "unhighlight 5", "deselect 2", "select 5" }));
    EXPECT_FALSE(cell->isSelected());

    // Clearing the only selection leaves indexPathForSelectedRow empty.
    table->deselectRow(IndexPath(0, 5), true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath(0, 5))->isSelected());
}

TEST_F(TableViewTest, TableView_DragOverARowDoesNotSelectIt)
{
    // The press at y = 300 lands in row 6 (264 to 308), which the table highlights.
    ui::test::press(table.get(), QPointF(100, 300));
    // After the first move, the later checks expect the highlight to be withdrawn and no row
    // selected.
    ui::test::move(table.get(), QPointF(100, 290));
    ui::test::move(table.get(), QPointF(100, 200));
    ui::test::release(table.get(), QPointF(100, 200));
    EXPECT_FALSE(rows.events.filter("select").size());
    EXPECT_TRUE(rows.events.contains("highlight 6"));
    EXPECT_TRUE(rows.events.contains("unhighlight 6"));
    // The total drag is 300 - 200 = 100 points upward, which scrolls the content down by 100.
    EXPECT_EQ(table->contentOffset(), QPointF(0, 100));
    // Lets any motion started by the release finish before teardown.
    advance(2.0);
}

TEST_F(TableViewTest, TableView_ReloadDataAsksAgainAndClearsSelection)
{
    // ScrollPosition None selects without scrolling.
    table->selectRow(IndexPath(0, 1), false, ui::TableViewScrollPosition::None);
    rows.counts = { 3 };
    rows.prefix = "new";
    table->reloadData();
    EXPECT_EQ(table->numberOfRows(0), 3);
    EXPECT_EQ(table->visibleCells().size(), 3);
    EXPECT_EQ(textAt(IndexPath(0, 2)), "new 0-2");
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // Three rows of 44 points.
    EXPECT_EQ(table->contentSize().height(), 132);
}

TEST_F(TableViewTest, TableView_InsertAndDeleteRowsKeepCellsOfOtherRows)
{
    TableViewCell *row1 = table->cellForRowAtIndexPath(IndexPath(0, 1));
    // The count is raised before the insert, so the data source already agrees with the new row
    // count.
    rows.counts = { 1001 };
    table->insertRows({ IndexPath(0, 0) }, ui::TableViewRowAnimation::Automatic);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 2)), row1);
    // Old row 1 is now row 2 at 2*44 = 88, and it keeps its existing cell.
    EXPECT_EQ(row1->frame().y(), 88);

    rows.counts = { 999 };
    // Removing new row 0 and old row 0 brings old row 1 to the top.
    table->deleteRows({ IndexPath(0, 0), IndexPath(0, 1) }, ui::TableViewRowAnimation::Fade);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 0)), row1);
    EXPECT_EQ(table->numberOfRows(0), 999);
}

TEST_F(TableViewTest, TableView_ReloadRowsAsksForThoseRowsOnly)
{
    const int before = table->cellRequestCount();
    rows.prefix = "again";
    // Only row 4 is asked for again, so only it picks up the new prefix, while row 5 keeps "row".
    table->reloadRows({ IndexPath(0, 4) }, ui::TableViewRowAnimation::None);
    EXPECT_EQ(table->cellRequestCount() - before, 1);
    EXPECT_EQ(textAt(IndexPath(0, 4)), "again 0-4");
    EXPECT_EQ(textAt(IndexPath(0, 5)), "row 0-5");
}

TEST_F(TableViewTest, TableView_ScrollToRowPositions)
{
    table->scrollToRow(IndexPath(0, 100), ui::TableViewScrollPosition::Top, false);
    // Top puts row 100's top edge, 100*44 = 4400, at the top of the view.
    EXPECT_EQ(table->contentOffset().y(), 4400);
    table->scrollToRow(IndexPath(0, 100), ui::TableViewScrollPosition::Bottom, false);
    // Bottom puts the row's bottom edge, 4444, at the bottom of the view: 4444 - 480 = 3964.
    EXPECT_EQ(table->contentOffset().y(), 4444 - 480);
    table->scrollToRow(IndexPath(0, 100), ui::TableViewScrollPosition::Middle, false);
    // Middle centres the row: its centre 4422 minus half the height, 240, gives 4182.
    EXPECT_EQ(table->contentOffset().y(), 4422 - 240);
    // Row 999 at Top would need offset 43956, so the offset is held at the largest one, 43520. The
    // scroll is animated, so half a second is advanced before checking.
    table->scrollToRow(IndexPath(0, 999), ui::TableViewScrollPosition::Top, true);
    advance(0.5);
    EXPECT_EQ(table->contentOffset().y(), 44000 - 480);
    EXPECT_EQ(table->indexPathsForVisibleRows().last(), IndexPath(0, 999));
}

class SectionedRows : public Rows {
public:
    QString titleForHeader(TableView &, int section) override { return QStringLiteral("Section %1").arg(section); }
    // A fixed 30-point header for each section.
    double heightForHeader(TableView &, int) override { return 30; }
};

TEST(TableViewSections, TableView_SectionsHeadersAndTableHeaderAreLaidOutInOrder)
{
    SectionedRows rows;
    rows.counts = { 2, 3 };
    TableView table(QRectF(0, 0, 320, 480));
    // The table header takes the first 100 points, before any section.
    table.setTableHeaderView(new ui::View(QRectF(0, 0, 320, 100)));
    table.setTableFooterView(new ui::View(QRectF(0, 0, 320, 40)));
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.reloadData();
    // Section 0's header spans 100 to 130, its rows start at 130 and 174, and section 1's header
    // begins at 218. Section 1's rows then end at 248 + 3*44 = 380.
    EXPECT_EQ(table.rectForHeaderInSection(0), QRectF(0, 100, 320, 30));
    EXPECT_EQ(table.rectForRow(IndexPath(0, 1)), QRectF(0, 174, 320, 44));
    EXPECT_EQ(table.rectForHeaderInSection(1), QRectF(0, 218, 320, 30));
    EXPECT_EQ(table.rectForRow(IndexPath(1, 0)), QRectF(0, 248, 320, 44));
    EXPECT_EQ(table.tableFooterView()->frame(), QRectF(0, 380, 320, 40));
    // The 40-point footer, placed at 380, ends the content at 420. That is less than 480, so all 5
    // cells are in view.
    EXPECT_EQ(table.contentSize().height(), 420);
    ASSERT_NE(table.headerViewForSection(1), nullptr);
    EXPECT_EQ(table.visibleCells().size(), 5);

    // A plain table's header stays at the top while its section scrolls under it.
    table.setContentOffset(QPointF(0, 260));
    // At offset 260, section 1's header would sit at 218, above the view. Its rows run to 380, so
    // the header is held at the view's top edge, 260.
    EXPECT_EQ(table.headerViewForSection(1)->frame().y(), 260);
    table.setDelegate(nullptr);
    table.setDataSource(nullptr);
}

TEST(TableViewSections, TableView_BackgroundViewCoversTheVisibleArea)
{
    Rows rows;
    rows.counts = { 50 };
    TableView table(QRectF(0, 0, 320, 480));
    table.setDataSource(&rows);
    // Given an empty frame here, it is expected to take the table's visible area on layout.
    table.setBackgroundView(new ui::View());
    table.reloadData();
    table.setContentOffset(QPointF(0, 300));
    // Matches the bounds at the current offset: origin (0, 300) and the full 320x480 size.
    EXPECT_EQ(table.backgroundView()->frame(), QRectF(0, 300, 320, 480));
    table.setDataSource(nullptr);
}

} // namespace

namespace {

class PulledTableScreen : public ui::ViewController {
public:
    void viewDidLoad() override
    {
        // The table fills the screen's view and is added as its subview, so the window's teardown
        // may delete it before this screen.
        table = new TableView(view()->bounds());
        rows.counts = { 30 };
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        view()->addSubview(table);
        // Attached with an action that does nothing, since the test only checks how the header
        // looks and what state it is in.
        header = ui::RefreshHeader::attach(table, [] {});
        table->reloadData();
    }
    ~PulledTableScreen() override
    {
        // The window may have deleted the view (and the table) already.
        if (table) {
            table->setDelegate(nullptr);
            table->setDataSource(nullptr);
        }
    }
    Rows rows;
    // QPointer becomes null if the table is deleted first, which the destructor checks.
    QPointer<TableView> table;
    ui::RefreshHeader *header { nullptr };
};

TEST(TableViewWindow, TableView_PulledTableShowsItsRefreshHeaderInTheWindow)
{
    ui::Window window;
    auto *screen = new PulledTableScreen();
    ui::setRootViewController(&window, screen);
    // Pulling 80 points past the top puts the header in its Pulling state.
    screen->table->dragTo(QPointF(0, -80));
    EXPECT_EQ(screen->header->state(), ui::RefreshState::Pulling);

    const QJsonObject tree = window.dumpTree();
    const QString dump = QString::fromUtf8(QJsonDocument(tree).toJson());
    // The dumped tree must hold the header's pulling text and the first row's text.
    EXPECT_TRUE(dump.contains("松开立即刷新"));
    EXPECT_TRUE(dump.contains("row 0-0"));
    // The header lies in the 80 points above the first row, in window coordinates.
    const QRectF headerInWindow = screen->header->convertRectTo(screen->header->bounds(), nullptr);
    // Passing nullptr converts to window coordinates. The 54-point header ends at y = 80, where
    // the pulled first row begins, and spans the 375-point width.
    EXPECT_EQ(headerInWindow, QRectF(0, 80 - 54, 375, 54));

    const QImage image = window.renderToImage(1);
    ASSERT_FALSE(image.isNull());
    const QString path = testsupport::makeTempDir() + "/pulled.png";
    EXPECT_TRUE(image.save(path));
    // Something is drawn in the header's band and in the first row.
    auto inked = [&](const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 160)
                    return true;
        return false;
    };
    // Rows 30 to 74, inside the header's band from 26 to 80.
    EXPECT_TRUE(inked(QRect(100, 30, 175, 45)));
    // Rows 82 to 121, inside the first row, which spans 80 to 124 after the pull.
    EXPECT_TRUE(inked(QRect(0, 82, 200, 40)));
    // Lets go and runs the scheduler so the table can settle before the window is destroyed.
    screen->table->releaseDrag();
    platform::Scheduler::instance().advance(1.0);
}

} // namespace

namespace {

// Rows of 30, 60 or 90 points in two sections with headers and footers, counting the heights
// asked.
class MeasuredRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    QList<int> counts { 40, 40 };
    QList<IndexPath> asked;

    // Repeats 30, 60, 90 down each section, shifted by section: (0,0) is 30, (0,2) is 90, (1,0) is
    // 60.
    static double heightOf(const IndexPath &path) { return 30.0 * (1 + (path.row + path.section) % 3); }
    int numberOfSections(TableView &) override { return int(counts.size()); }
    int numberOfRows(TableView &, int section) override { return counts.value(section); }
    // Builds a plain cell when the pool has none; only heights matter to these tests.
    TableViewCell *cellForRow(TableView &table, const IndexPath &) override
    {
        auto *cell = table.dequeueReusableCell("Row");
        return cell ? cell : new TableViewCell(ui::TableViewCellStyle::Default, "Row");
    }
    double heightForRow(TableView &, const IndexPath &path) override
    {
        // Every height request is recorded, so tests can count them and find duplicates.
        asked << path;
        return heightOf(path);
    }
    double heightForHeader(TableView &, int) override { return 20; }
    double heightForFooter(TableView &, int) override { return 10; }

    // Where a row starts when every height is known.
    double exactTop(const IndexPath &path) const
    {
        // Adds a 20-point header for each section, the rows above, and a 10-point footer for each
        // section that comes before. For example, (0,2) gives 20 + 30 + 60 = 110. Section 0's 40
        // rows sum to 2370, so (1,0) starts at 20 + 2370 + 10 + 20 = 2420.
        double y = 0;
        for (int s = 0; s <= path.section; ++s) {
            y += 20;
            const int rows = s == path.section ? path.row : counts.value(s);
            for (int r = 0; r < rows; ++r)
                y += heightOf(IndexPath(s, r));
            if (s < path.section)
                y += 10;
        }
        return y;
    }
};

TEST(TableView, EstimatedHeightsMeasureOnlyTheRowsShownAndAboveThem)
{
    MeasuredRows rows;
    TableView table(QRectF(0, 0, 320, 300));
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    // With an estimate set, rows are only measured when needed; the rest count 50 points each.
    table.setEstimatedRowHeight(50);
    table.layoutIfNeeded();

    // 300 points of rows of 30, 60, 90...: the first six or so, not the eighty.
    EXPECT_LE(rows.asked.size(), 8);
    for (const IndexPath &path : table.indexPathsForVisibleRows()) {
        EXPECT_TRUE(rows.asked.contains(path)) << path;
        EXPECT_EQ(table.rectForRow(path).top(), rows.exactTop(path)) << path;
    }
    const int measured = int(rows.asked.size());
    double exactMeasured = 0;
    for (int r = 0; r < measured; ++r)
        exactMeasured += MeasuredRows::heightOf(IndexPath(0, r));
    // Section 0's header, measured rows at their true height, every other row of both sections at
    // 50, section 0's footer, then section 1's header and footer.
    EXPECT_EQ(table.contentSize().height(), 20 + exactMeasured + (80 - measured) * 50 + 10 + 20 + 10);

    // Scrolling measures what comes into view and keeps everything above exact, across the
    // section boundary.
    table.setContentOffset(QPointF(0, 2700));
    table.layoutIfNeeded();
    for (const IndexPath &path : table.indexPathsForVisibleRows())
        EXPECT_EQ(table.rectForRow(path).top(), rows.exactTop(path)) << path;
    QList<IndexPath> unique;
    // A measured height is kept, so no path may be asked for a second time.
    for (const IndexPath &path : rows.asked) {
        EXPECT_FALSE(unique.contains(path)) << "measured twice: " << path;
        unique << path;
    }

    // A row far below is placed exactly when asked for (scrolling to it measures the rows
    // before it), and a point finds its row on measured rows.
    const IndexPath last(1, 39);
    // Row (1,39) starts exactly where the summed true heights put it.
    EXPECT_EQ(table.rectForRow(last).top(), rows.exactTop(last));
    EXPECT_EQ(table.indexPathForRowAtPoint(QPointF(10, rows.exactTop(IndexPath(1, 5)) + 1)), IndexPath(1, 5));
    table.layoutIfNeeded();
    // Once every row is measured, content ends after the last row (60 points) and section 1's
    // 10-point footer.
    EXPECT_EQ(table.contentSize().height(), rows.exactTop(last) + MeasuredRows::heightOf(last) + 10);

    // A reload estimates again; without an estimate every row is measured at once.
    table.setContentOffset(QPointF(0, 0));
    rows.asked.clear();
    // A reload drops the measured heights and goes back to estimating, so only about the first
    // screen is asked for.
    table.reloadData();
    table.layoutIfNeeded();
    EXPECT_LE(rows.asked.size(), 8);
    rows.asked.clear();
    // An estimate of 0 turns estimation off, so the next layout measures all 80 rows.
    table.setEstimatedRowHeight(0);
    table.layoutIfNeeded();
    EXPECT_EQ(rows.asked.size(), 80);
}

} // namespace
