/*
 * Tests TMQuiltView, a masonry grid that places each cell under the column ending highest, through
 * TileScreen, a TMQuiltViewController subclass that serves Tile cells from given heights, column
 * count and margins and records selections and cell requests. Tile's static counters of made and
 * alive cells let tests see reuse, pooling and deletion, with flushDroppedCells running deferred
 * deletions before counting. masonry computes the expected frames for the default margins of 10,
 * and expectOnlyCellsInView checks that exactly the cells reaching into the visible area are
 * subviews, each in place and labelled. Each test builds its screen in a fresh window through
 * show, then scrolls, taps, reloads or updates the grid.
 */
#include "widgets/TMQuiltView.h"
#include "widgets/TMQuiltViewCell.h"
#include "widgets/TMQuiltViewController.h"

#include "platform/controls/Label.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using ui::IndexPath;

namespace {

// A cell that shows its row and counts how many exist and how often it was pressed.
class Tile : public TMQuiltViewCell {
public:
    // Inline statics shared by all tiles: alive drops in the destructor, while made only rises and
    // is reset in SetUp.
    static inline int alive = 0;
    static inline int made = 0;

    explicit Tile(const QString &identifier) : TMQuiltViewCell(identifier)
    {
        ++alive;
        ++made;
        label = new ui::Label(QRectF(4, 4, 100, 20));
        addSubview(label);
    }
    ~Tile() override { --alive; }
    // The press and release hooks are counted so tests see the pressed look begin and end.
    void startSelectCell() override { ++pressed; }
    void endSelectCell() override { ++released; }

    ui::Label *label { nullptr };
    // The row stays -1 until the screen hands the tile out.
    int row { -1 };
    int pressed { 0 };
    int released { 0 };
};

// A screen that shows tiles of the given heights, the way a grid screen is written.
class TileScreen : public TMQuiltViewController {
public:
    QList<double> heights;
    qint64 columns { 2 };
    QHash<int, double> margins; // by margin type; absent types keep the default
    QList<IndexPath> selected;
    int requests { 0 };

    qint64 quiltViewNumberOfCells(TMQuiltView *) override { return heights.size(); }
    TMQuiltViewCell *quiltViewCellAtIndexPath(TMQuiltView *quiltView, const IndexPath &path) override
    {
        ++requests;
        // The cast holds because this screen only makes Tile cells under this identifier.
        auto *tile = static_cast<Tile *>(quiltView->dequeueReusableCellWithReuseIdentifier(QStringLiteral("Tile")));
        if (!tile)
            tile = new Tile(QStringLiteral("Tile"));
        // A reused tile gets its row and label rewritten; stale text would fail the label check in
        // expectOnlyCellsInView.
        tile->row = path.row;
        tile->label->setText(QStringLiteral("tile %1").arg(path.row));
        return tile;
    }
    void quiltViewDidSelectCellAtIndexPath(TMQuiltView *, const IndexPath &path) override { selected.append(path); }
    qint64 quiltViewNumberOfColumns(TMQuiltView *) override { return columns; }
    // Margin types absent from the hash fall back to 10.
    double quiltViewMargin(TMQuiltView *, TMQuiltViewMarginType type) override { return margins.value(type, 10); }
    double quiltViewHeightForCellAtIndexPath(TMQuiltView *, const IndexPath &path) override
    {
        // A row past the list gives a height of 0.
        return heights.value(path.row);
    }
};

// Where each cell belongs with the default margins of 10: the next cell goes under the column
// that ends highest, the leftmost on a tie.
std::vector<QRectF> masonry(const QList<double> &heights, int columns, double width)
{
    // Default margins leave 10 at each side and 10 between columns: for 375 points and 2 columns,
    // (375 - 20 - 10) / 2 = 172.5.
    const double w = (width - 20 - 10 * (columns - 1)) / columns;
    std::vector<double> bottoms(columns, 0);
    std::vector<QRectF> frames;
    for (double h : heights) {
        int c = 0;
        // Strict less-than keeps the leftmost column on a tie.
        for (int i = 1; i < columns; ++i) {
            if (bottoms[i] < bottoms[c])
                c = i;
        }
        // Top margin and row gap are both 10, so each cell starts 10 under its column's bottom. At
        // 320 points with heights 100, 50, 50, w is 145 and cells land at (10,10), (165,10), then
        // in column 1 again at y 70.
        frames.emplace_back(10 + c * (w + 10), bottoms[c] + 10, w, h);
        bottoms[c] += h + 10;
    }
    return frames;
}

QList<double> variedHeights(int count)
{
    QList<double> heights;
    for (int i = 0; i < count; ++i)
        heights.append(60 + (i * 37) % 90);
    return heights;
}

void flushDroppedCells()
{
    // Cells dropped from the pool are deleted later; running the deferred deletions makes
    // Tile::alive count only living cells.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class QuiltViewTest : public ::testing::Test {
protected:
    void SetUp() override { Tile::made = 0; }
    void TearDown() override
    {
        // Advancing 5 lets glides and animations end; the deletions they caused are then run.
        platform::Scheduler::instance().advance(5);
        flushDroppedCells();
    }

    // Puts a screen of tiles in a phone window; `prepare` sets it up before its view loads.
    TMQuiltView *show(const std::function<void(TileScreen &)> &prepare, QSizeF size = QSizeF(375, 667))
    {
        // Each call replaces the last window, so a loop of cases starts every case on a fresh
        // grid.
        window = std::make_unique<ui::Window>(size);
        screen = new TileScreen();
        // prepare runs before the controller becomes the root, so its data is in place when the
        // view loads.
        prepare(*screen);
        ui::setRootViewController(window.get(), screen);
        window->layoutIfNeeded();
        return screen->quiltView();
    }

    static QList<int> shownRows(TMQuiltView *quilt)
    {
        QList<int> rows;
        for (TMQuiltViewCell *cell : quilt->visibleCells())
            rows.append(static_cast<Tile *>(cell)->row);
        return rows;
    }

    // Only the cells whose frames reach into the visible area exist, each in its place.
    static void expectOnlyCellsInView(TMQuiltView *quilt, const std::vector<QRectF> &frames)
    {
        // Offsets and frames are truncated to integers and both ends are inclusive, so a cell
        // touching an edge counts as in view.
        const int top = static_cast<int>(quilt->contentOffset().y());
        const int bottom = top + static_cast<int>(quilt->height());
        QList<int> expected;
        for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
            const int y = static_cast<int>(frames[i].y());
            if (y <= bottom && y + static_cast<int>(frames[i].height()) >= top)
                expected.append(i);
        }
        ASSERT_FALSE(expected.isEmpty());
        // The visible rows must match in row order.
        EXPECT_EQ(shownRows(quilt), expected) << "offset " << top;
        int tilesInGrid = 0;
        for (ui::View *view : quilt->subviews()) {
            if (auto *tile = dynamic_cast<Tile *>(view)) {
                ++tilesInGrid;
                EXPECT_EQ(tile->frame(), frames.at(tile->row)) << "row " << tile->row;
                EXPECT_EQ(tile->label->text(), QStringLiteral("tile %1").arg(tile->row));
            }
        }
        // Only tiles in view may be subviews; a pooled tile left in the grid would make this count
        // too high.
        EXPECT_EQ(tilesInGrid, expected.size());
    }

    std::unique_ptr<ui::Window> window;
    TileScreen *screen { nullptr };
};

struct PlacementCase {
    const char *name;
    double width;
    qint64 columns;
    QHash<int, double> margins;
    QList<double> heights;
    std::vector<QRectF> frames;
    double contentHeight;
};

TEST_F(QuiltViewTest, QuiltView_PlacesEachCellUnderTheColumnThatEndsHighest)
{
    // Left 20, right 30 and two column gaps of 15 leave (375 - 20 - 30 - 30) / 3, about 98.33, per
    // column.
    const double third = (375.0 - 20 - 15 * 2 - 30) / 3;
    // In the every-margin case the first three cells start at the top margin of 5; column 1,
    // ending at 65, then takes the 20 at 65 + 8 = 73, and column 2, ending at 85, takes the 30 at
    // 93.
    const std::vector<PlacementCase> cases {
        { "three cells, default margins", 320, 2, {}, { 100, 50, 50 },
          { QRectF(10, 10, 145, 100), QRectF(165, 10, 145, 50), QRectF(165, 70, 145, 50) }, 130 },
        { "equal bottoms take the leftmost column", 320, 2, {}, { 50, 50, 50 },
          { QRectF(10, 10, 145, 50), QRectF(165, 10, 145, 50), QRectF(10, 70, 145, 50) }, 130 },
        { "one column", 375, 1, {}, { 30, 40 }, { QRectF(10, 10, 355, 30), QRectF(10, 50, 355, 40) }, 100 },
        { "no column is one column", 375, 0, {}, { 30 }, { QRectF(10, 10, 355, 30) }, 50 },
        { "every margin set", 375, 3,
          { { TMQuiltViewMarginTop, 5 }, { TMQuiltViewMarginLeft, 20 }, { TMQuiltViewMarginRight, 30 },
            { TMQuiltViewMarginBottom, 40 }, { TMQuiltViewMarginColumns, 15 }, { TMQuiltViewMarginRows, 8 } },
          { 100, 60, 80, 20, 30 },
          { QRectF(20, 5, third, 100), QRectF(20 + third + 15, 5, third, 60),
            QRectF(20 + 2 * (third + 15), 5, third, 80), QRectF(20 + third + 15, 73, third, 20),
            QRectF(20 + 2 * (third + 15), 93, third, 30) },
          166 },
        { "no cells", 375, 2, {}, {}, {}, 10 },
    };
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE(c.name);
        TMQuiltView *quilt = show(
            [&](TileScreen &s) {
                s.heights = c.heights;
                s.columns = c.columns;
                s.margins = c.margins;
            },
            QSizeF(c.width, 667));
        EXPECT_EQ(quilt->frame(), QRectF(0, 0, c.width, 667));
        // Every case fits on one screen, so all of its cells are visible.
        ASSERT_EQ(quilt->visibleCells().size(), static_cast<int>(c.frames.size()));
        for (int row = 0; row < static_cast<int>(c.frames.size()); ++row) {
            TMQuiltViewCell *cell = quilt->cellAtIndexPath(IndexPath(0, row));
            ASSERT_NE(cell, nullptr) << "row " << row;
            EXPECT_NEAR(cell->frame().x(), c.frames[row].x(), 1e-4) << "row " << row;
            EXPECT_NEAR(cell->frame().y(), c.frames[row].y(), 1e-4) << "row " << row;
            EXPECT_NEAR(cell->frame().width(), c.frames[row].width(), 1e-4) << "row " << row;
            EXPECT_NEAR(cell->frame().height(), c.frames[row].height(), 1e-4) << "row " << row;
        }
        EXPECT_EQ(quilt->contentSize(), QSizeF(c.width, c.contentHeight));
        // A row one past the last has no cell.
        EXPECT_EQ(quilt->cellAtIndexPath(IndexPath(0, static_cast<int>(c.frames.size()))), nullptr);
    }
}

TEST_F(QuiltViewTest, QuiltView_ScrollingKeepsOnlyCellsInViewAndReusesThem)
{
    const QList<double> heights = variedHeights(200);
    TMQuiltView *quilt = show([&](TileScreen &s) { s.heights = heights; });
    const std::vector<QRectF> frames = masonry(heights, 2, 375);
    expectOnlyCellsInView(quilt, frames);
    // made was zeroed in SetUp, so this is how many tiles the first screen needed; aliveBefore is
    // the count of living tiles that are not this grid's.
    const int firstScreen = Tile::made;
    const int aliveBefore = Tile::alive - firstScreen;

    // A finger flicks the grid up; it glides and comes to rest.
    ui::test::drag(quilt, QPointF(187, 600), QPointF(187, 200), 10, 0.2);
    platform::Scheduler::instance().advance(5);
    EXPECT_GT(quilt->contentOffset().y(), 400);
    expectOnlyCellsInView(quilt, frames);

    // Step by step down and back up: the tiles that leave come back for the rows that enter.
    const int madeBeforeSteps = Tile::made;
    const int requestsBeforeSteps = screen->requests;
    // 21 positions down by 100 and 14 back up by 150, each checked mid-drag.
    for (double y = 0; y <= 2000; y += 100) {
        quilt->dragTo(QPointF(0, y));
        expectOnlyCellsInView(quilt, frames);
    }
    for (double y = 2000; y >= 0; y -= 150) {
        quilt->dragTo(QPointF(0, y));
        expectOnlyCellsInView(quilt, frames);
    }
    quilt->releaseDrag();
    platform::Scheduler::instance().advance(5);
    // More than 60 cell requests but at most 8 new tiles means nearly all were served from the
    // pool.
    EXPECT_GT(screen->requests - requestsBeforeSteps, 60);
    EXPECT_LE(Tile::made - madeBeforeSteps, 8);
    EXPECT_LE(Tile::made, firstScreen + 8);
    EXPECT_LE(quilt->reusableCellCount(QStringLiteral("Tile")), TMQuiltView::MaximumReusableCellsPerIdentifier);

    // A jump to the end puts the tiles of the first screen away at once.
    quilt->dragTo(QPointF(0, quilt->contentSize().height() - quilt->height()));
    quilt->releaseDrag();
    flushDroppedCells();
    expectOnlyCellsInView(quilt, frames);
    EXPECT_TRUE(shownRows(quilt).contains(199));
    const int pooled = quilt->reusableCellCount(QStringLiteral("Tile"));
    EXPECT_LE(pooled, TMQuiltView::MaximumReusableCellsPerIdentifier);
    // Every living tile of this grid is either visible or pooled.
    EXPECT_EQ(Tile::alive - aliveBefore, quilt->visibleCells().size() + pooled);
}

TEST_F(QuiltViewTest, QuiltView_PoolKeepsTenCellsOfAnIdentifierAndDropsTheRest)
{
    const int aliveBefore = Tile::alive;
    // 300 tiles of 20 at a pitch of 30 per column fill the screen with more than twice the pool
    // cap.
    TMQuiltView *quilt = show([&](TileScreen &s) { s.heights = QList<double>(300, 20); });
    const int firstScreen = quilt->visibleCells().size();
    ASSERT_GT(firstScreen, 2 * TMQuiltView::MaximumReusableCellsPerIdentifier);

    // A 3000-point jump leaves every first-screen tile out of view at once, so the pool fills to
    // its cap and the rest are deleted.
    quilt->dragTo(QPointF(0, 3000));
    quilt->releaseDrag();
    flushDroppedCells();

    expectOnlyCellsInView(quilt, masonry(QList<double>(300, 20), 2, 375));
    EXPECT_EQ(quilt->reusableCellCount(QStringLiteral("Tile")), TMQuiltView::MaximumReusableCellsPerIdentifier);
    EXPECT_EQ(Tile::alive - aliveBefore, quilt->visibleCells().size() + TMQuiltView::MaximumReusableCellsPerIdentifier);
}

TEST_F(QuiltViewTest, QuiltView_TapTellsDelegateTheTappedCellsIndex)
{
    const QList<double> heights = variedHeights(60);
    TMQuiltView *quilt = show([&](TileScreen &s) { s.heights = heights; });
    const std::vector<QRectF> frames = masonry(heights, 2, 375);
    // After scrolling to 900, the tap has to be mapped through a scrolled offset.
    quilt->dragTo(QPointF(0, 900));
    quilt->releaseDrag();
    platform::Scheduler::instance().advance(5);

    const QList<int> rows = shownRows(quilt);
    ASSERT_GE(rows.size(), 4);
    const int row = rows.at(3);
    auto *tile = static_cast<Tile *>(quilt->cellAtIndexPath(IndexPath(0, row)));
    // The centre in window coordinates, where the test input is delivered.
    const QPointF centre = tile->convertPointTo(tile->bounds().center(), nullptr);

    ui::test::press(window.get(), centre);
    // A press alone starts the pressed look; the release ends it, reports the row and leaves the
    // tile selected.
    EXPECT_EQ(tile->pressed, 1);
    ui::test::release(window.get(), centre);
    EXPECT_GE(tile->released, 1);
    EXPECT_EQ(screen->selected, QList<IndexPath>({ IndexPath(0, row) }));
    EXPECT_TRUE(tile->selected());

    // The gap between the two columns, at the height of the tapped tile: nothing is selected,
    // and the tap is left to a tap recogniser of the grid's owner.
    int ownerTaps = 0;
    quilt->addGestureRecognizer(new ui::TapGestureRecognizer([&](ui::GestureRecognizer &) { ++ownerTaps; }));
    // Column 0 ends at 10 + 172.5 = 182.5, so 5 further is the middle of the 10-point gap.
    const double gapX = frames[0].right() + 5;
    const QPointF gap = quilt->convertPointTo(QPointF(gapX, tile->frame().center().y()), nullptr);
    platform::Scheduler::instance().advance(1);
    ui::test::press(window.get(), gap);
    ui::test::release(window.get(), gap);
    EXPECT_EQ(screen->selected.size(), 1);
    EXPECT_EQ(ownerTaps, 1);
    platform::Scheduler::instance().advance(1);
    ui::test::press(window.get(), centre);
    ui::test::release(window.get(), centre);
    EXPECT_EQ(screen->selected.size(), 2) << "a tap on a cell is the grid's";
    EXPECT_EQ(ownerTaps, 1);

    // A dragged finger scrolls instead of selecting, and the pressed look is cleared.
    platform::Scheduler::instance().advance(1);
    // The QPointer turns null if the tile is deleted during the drag, which the assertion below
    // catches.
    QPointer<Tile> other = static_cast<Tile *>(quilt->cellAtIndexPath(IndexPath(0, rows.at(1))));
    const QPointF start = other->convertPointTo(other->bounds().center(), nullptr);
    ui::test::drag(quilt, start, start - QPointF(0, 120));
    platform::Scheduler::instance().advance(5);
    EXPECT_EQ(screen->selected.size(), 2);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->pressed, 1);
    EXPECT_GE(other->released, 1);

    // Selection belongs to the cell, not the row: tiles handed out again come back unselected.
    quilt->dragTo(QPointF(0, 0));
    quilt->dragTo(QPointF(0, 900));
    quilt->releaseDrag();
    for (TMQuiltViewCell *cell : quilt->visibleCells())
        EXPECT_FALSE(cell->selected());
}

TEST_F(QuiltViewTest, QuiltView_ReloadWithFewerItemsShowsOnlyThoseAndReusesTiles)
{
    TMQuiltView *quilt = show([&](TileScreen &s) { s.heights = variedHeights(40); });
    quilt->dragTo(QPointF(0, 500));
    quilt->dragTo(QPointF(0, 0));
    quilt->releaseDrag();
    platform::Scheduler::instance().advance(5);
    const int madeBefore = Tile::made;

    // Heights 120, 80, 40: 120 goes in column 0, 80 in column 1 at y 10, and 40 under it at 100
    // since 90 < 130; column 1 then ends at 140, and the bottom margin of 10 gives 150.
    screen->heights = { 120, 80, 40 };
    quilt->reloadData();
    quilt->layoutIfNeeded();

    expectOnlyCellsInView(quilt, masonry(screen->heights, 2, 375));
    EXPECT_EQ(shownRows(quilt), QList<int>({ 0, 1, 2 }));
    EXPECT_EQ(quilt->contentSize().height(), 150);
    EXPECT_EQ(quilt->numberOfCellsInColumn(0), 1);
    EXPECT_EQ(quilt->numberOfCellsInColumn(1), 2);
    EXPECT_EQ(quilt->cellAtIndexPath(IndexPath(0, 3)), nullptr);
    // The three tiles come from the pool, so none are made.
    EXPECT_EQ(Tile::made, madeBefore);

    screen->heights.clear();
    quilt->reloadData();
    quilt->layoutIfNeeded();
    EXPECT_TRUE(quilt->visibleCells().isEmpty());
    EXPECT_EQ(quilt->contentSize().height(), 10);
}

TEST_F(QuiltViewTest, QuiltView_ColumnCountAndWidthChangesLayTheGridOutAgain)
{
    TMQuiltView *quilt = show([&](TileScreen &s) { s.heights = { 100, 50, 50, 70 }; });
    EXPECT_EQ(quilt->numberOfColumms(), 2);

    screen->columns = 3;
    quilt->reloadData();
    quilt->layoutIfNeeded();
    EXPECT_EQ(quilt->numberOfColumms(), 3);
    // Three columns with 10 at each side and two 10-point gaps leave (375 - 40) / 3, about 111.67.
    // Row 3 goes under column 1, because the bottoms are 110, 60 and 60 and a tie takes the
    // leftmost, so it starts at 60 + 10 = 70.
    const double w = (375.0 - 20 - 20) / 3;
    EXPECT_DOUBLE_EQ(quilt->cellWidth(), w);
    EXPECT_EQ(quilt->indexPathsInColumn(2), QList<IndexPath>({ IndexPath(0, 2) }));
    EXPECT_EQ(quilt->cellAtIndexPath(IndexPath(0, 3))->frame().topLeft(), QPointF(10 + w + 10, 70));

    // A narrower grid keeps its columns and shares the new width out among them.
    quilt->setFrame(QRectF(0, 0, 320, 667));
    quilt->layoutIfNeeded();
    // (320 - 40) / 3 is about 93.33 per column.
    EXPECT_DOUBLE_EQ(quilt->cellWidth(), (320.0 - 40) / 3);
    EXPECT_DOUBLE_EQ(quilt->cellAtIndexPath(IndexPath(0, 2))->frame().width(), (320.0 - 40) / 3);
    EXPECT_EQ(quilt->contentSize().width(), 320);
}

TEST_F(QuiltViewTest, QuiltView_UpdatesAreCollectedAndTheGridIsLaidOutAgainAtTheEnd)
{
    TMQuiltView *quilt = show([&](TileScreen &s) { s.heights = { 100, 50 }; });
    // Outside beginUpdates an insert is not recorded.
    quilt->insertCellAtIndexPath(IndexPath(0, 9));
    EXPECT_FALSE(quilt->rowsToInsert().has_value());

    quilt->beginUpdates();
    screen->heights = { 100, 50, 30 };
    quilt->insertCellAtIndexPath(IndexPath(0, 2));
    // A move records its source as a delete and its target as an insert.
    quilt->moveCellAtIndexPath(IndexPath(0, 0), IndexPath(0, 1));
    EXPECT_EQ(quilt->rowsToInsert(), QSet<IndexPath>({ IndexPath(0, 2), IndexPath(0, 1) }));
    EXPECT_EQ(quilt->rowsToDelete(), QSet<IndexPath>({ IndexPath(0, 0) }));
    // endUpdates clears both sets; the 30-point row 2 then goes under column 1 at 10 + 50 + 10 =
    // 70.
    quilt->endUpdates();
    quilt->layoutIfNeeded();

    EXPECT_FALSE(quilt->rowsToInsert().has_value());
    EXPECT_FALSE(quilt->rowsToDelete().has_value());
    EXPECT_EQ(shownRows(quilt), QList<int>({ 0, 1, 2 }));
    EXPECT_EQ(quilt->cellAtIndexPath(IndexPath(0, 2))->frame().y(), 70);
}

TEST_F(QuiltViewTest, QuiltView_WithoutDataSourceIsATitledPageThatScrollsItsOwnersViews)
{
    ui::Window page(QSizeF(375, 667));
    auto *root = new ui::View(QRectF(0, 0, 375, 667));
    page.setRootView(root);
    // No data source is set, so the grid reports 2 columns and no cells.
    auto *quilt = new TMQuiltView(QRectF(0, 0, 375, 600));
    quilt->setTitleStr(QStringLiteral("注册"));
    root->addSubview(quilt);
    EXPECT_EQ(quilt->contentSize(), QSizeF(375, 10));
    quilt->reloadData();
    quilt->layoutIfNeeded();

    EXPECT_EQ(quilt->titleStr(), QStringLiteral("注册"));
    EXPECT_EQ(quilt->numberOfColumns(), 2);
    EXPECT_EQ(quilt->numberOfCells(), 0);
    EXPECT_TRUE(quilt->visibleCells().isEmpty());
    EXPECT_EQ(quilt->contentSize(), QSizeF(375, 10));

    // Views the owner adds are not handled as cells: scrolled by 500, the label at 800 shows at
    // window y 300 and stays in the grid.
    auto *form = new ui::Label(QRectF(20, 800, 200, 30));
    form->setText(QStringLiteral("手机号"));
    quilt->addSubview(form);
    quilt->setContentSize(QSizeF(375, 1000));
    quilt->dragTo(QPointF(0, 500));
    quilt->releaseDrag();
    EXPECT_EQ(form->convertRectTo(form->bounds(), nullptr), QRectF(20, 300, 200, 30));
    EXPECT_EQ(form->superview(), quilt);
}

TEST_F(QuiltViewTest, QuiltViewController_ShowsAnEmptyGridFillingTheScreen)
{
    ui::Window phone(QSizeF(375, 667));
    auto *controller = new TMQuiltViewController();
    ui::setRootViewController(&phone, controller);
    phone.layoutIfNeeded();

    TMQuiltView *quilt = controller->quiltView();
    ASSERT_NE(quilt, nullptr);
    EXPECT_EQ(controller->view(), quilt);
    EXPECT_EQ(quilt->frame(), QRectF(0, 0, 375, 667));
    EXPECT_EQ(quilt->dataSource(), controller);
    EXPECT_EQ(quilt->delegate(), controller);
    EXPECT_TRUE(quilt->visibleCells().isEmpty());
    EXPECT_EQ(quilt->contentSize().height(), 10);

    // The cell is made outside any layout and deleted here.
    TMQuiltViewCell *cell = controller->quiltViewCellAtIndexPath(quilt, IndexPath(0, 0));
    EXPECT_EQ(cell->reuseIdentifier(), TMQuiltView::kTMQuiltViewDefaultReusableIdentifier);
    delete cell;
}

} // namespace
