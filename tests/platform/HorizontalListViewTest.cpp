/*
 * Drives a paging HorizontalListView of 300-point columns in a 300 x 400 window through a data
 * source that records which columns it was asked for and how many cells it created. The tests
 * check that only columns in the visible range get cells and that a cell scrolled out is hidden
 * and reused for another column. They also check that a reload clamps the offset into the new
 * content, that a swipe settles on a page, and that spacing widens the content.
 */
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/HorizontalListView.h"

#include <gtest/gtest.h>

#include <memory>

using ui::HorizontalListView;
using ui::HorizontalListViewCell;

namespace {

// Pages of one width with a label text each; records which columns were asked for and which
// cells were new.
class Pages : public ui::HorizontalListViewDataSource, public ui::ScrollViewDelegate {
public:
    int count { 3 };
    double width { 300 };
    // Every column index passed to cellForColumnAtIndex, in call order, so tests see exactly which
    // columns the list requested.
    QList<int> asked;
    int made { 0 };
    QStringList events;

    int numberOfColumnsInListView(HorizontalListView &) override { return count; }
    double widthForColumnAtIndex(HorizontalListView &, int) override { return width; }
    // Reuses a queued cell when the list has one and creates a new one only otherwise, counting
    // creations in made. The tag 100 + index tells tests which column a reused cell now serves.
    HorizontalListViewCell *cellForColumnAtIndex(HorizontalListView &list, int index) override
    {
        asked << index;
        HorizontalListViewCell *cell = list.dequeueReusableCellWithIdentifier(QStringLiteral("page"));
        if (!cell) {
            cell = new HorizontalListViewCell;
            cell->setReuseIdentifier(QStringLiteral("page"));
            ++made;
        }
        cell->setTag(100 + index);
        return cell;
    }
    void scrollViewDidEndDecelerating(ui::ScrollView &) override { events << "didEndDecelerating"; }
};

class HorizontalListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Scheduler::instance().reset();
        window = std::make_unique<ui::Window>(QSizeF(300, 400));
        list = new HorizontalListView(QRectF(0, 0, 300, 400));
        list->setPagingEnabled(true);
        list->setDataSource(&pages);
        list->setDelegate(&pages);
        auto *root = new ui::View(QRectF(0, 0, 300, 400));
        window->setRootView(root);
        root->addSubview(list);
        list->reloadData();
    }
    void TearDown() override
    {
        window.reset();
        platform::Scheduler::instance().reset();
    }
    static void advance(double seconds) { platform::Scheduler::instance().advance(seconds); }

    // Declared before window, so it outlives the list, which holds it as both data source and
    // delegate.
    Pages pages;
    std::unique_ptr<ui::Window> window;
    // The tests never delete it; it is reached only through the window's view tree.
    HorizontalListView *list { nullptr };
};

TEST_F(HorizontalListViewTest, ColumnsSideBySide_OnlyThoseInViewHaveCells)
{
    EXPECT_EQ(list->numberOfColumns(), 3);
    EXPECT_EQ(list->contentSize(), QSizeF(900, 400));
    EXPECT_EQ(pages.asked, QList<int> { 0 });
    ASSERT_NE(list->cellForColumnAtIndex(0), nullptr);
    EXPECT_EQ(list->cellForColumnAtIndex(0)->frame(), QRectF(0, 0, 300, 400));
    EXPECT_EQ(list->cellForColumnAtIndex(1), nullptr);
    EXPECT_EQ(list->cellForColumnAtIndex(7), nullptr);

    // Halfway between two pages both are in view.
    list->setContentOffset(QPointF(150, 0));
    // At offset 150 the visible range 150 to 450 overlaps column 0 (0 to 300) and column 1 (300 to
    // 600), so column 1 is asked for only now.
    EXPECT_EQ(pages.asked, (QList<int> { 0, 1 }));
    ASSERT_NE(list->cellForColumnAtIndex(1), nullptr);
    EXPECT_EQ(list->cellForColumnAtIndex(1)->frame(), QRectF(300, 0, 300, 400));
    EXPECT_EQ(list->indexForCell(list->cellForColumnAtIndex(1)), 1);
    EXPECT_EQ(pages.made, 2);
}

TEST_F(HorizontalListViewTest, ACellThatLeavesTheViewServesTheNextColumn)
{
    HorizontalListViewCell *first = list->cellForColumnAtIndex(0);
    list->setContentOffset(QPointF(150, 0));
    HorizontalListViewCell *second = list->cellForColumnAtIndex(1);
    ASSERT_NE(second, first);
    // At 300 the visible range starts exactly where column 0 ends, so column 0 is out of view and
    // its cell is hidden and queued for reuse.
    list->setContentOffset(QPointF(300, 0));
    EXPECT_EQ(list->cellForColumnAtIndex(0), nullptr);
    EXPECT_TRUE(first->isHidden());
    // At 600 column 2 is asked for and gets the queued cell, so no third cell is created.
    list->setContentOffset(QPointF(600, 0));
    EXPECT_EQ(list->cellForColumnAtIndex(2), first) << "the first page's cell came back for the third";
    EXPECT_FALSE(first->isHidden());
    EXPECT_EQ(first->tag(), 102);
    EXPECT_EQ(pages.made, 2);
    EXPECT_EQ(pages.asked, (QList<int> { 0, 1, 2 }));
}

TEST_F(HorizontalListViewTest, ReloadAsksAgainAndKeepsTheOffsetInTheNewContent)
{
    list->setContentOffset(QPointF(600, 0));
    pages.count = 2;
    pages.asked.clear();
    list->reloadData();
    EXPECT_EQ(list->contentSize(), QSizeF(600, 400));
    // With two columns the content is 600 wide and a 300-point view can scroll at most to 300. The
    // old offset 600 is clamped there, and only column 1 is asked for.
    EXPECT_EQ(list->contentOffset(), QPointF(300, 0));
    EXPECT_EQ(pages.asked, QList<int> { 1 });
    pages.count = 0;
    list->reloadData();
    EXPECT_TRUE(list->visibleCells().isEmpty());
}

TEST_F(HorizontalListViewTest, ASwipeComesToRestOnTheNextPage)
{
    // A 190-point drag to the left from offset 0. Paging settles it on page 1 once the scheduler
    // has run the deceleration for a second.
    ui::test::drag(list, QPointF(250, 200), QPointF(60, 200));
    advance(1);
    EXPECT_EQ(list->contentOffset(), QPointF(300, 0));
    EXPECT_EQ(pages.events, QStringList { "didEndDecelerating" });
    ASSERT_NE(list->cellForColumnAtIndex(1), nullptr);
    EXPECT_EQ(list->cellForColumnAtIndex(1)->tag(), 101);

    list->scrollToColumnAtIndex(2, false);
    EXPECT_EQ(list->contentOffset(), QPointF(600, 0));
}

TEST_F(HorizontalListViewTest, SpacingPutsRoomBetweenColumns)
{
    list->setCellSpacing(10);
    list->reloadData();
    // Spacing goes only between columns: 3 × 300 + 2 × 10 = 920, and column 2 starts at 2 × (300 +
    // 10) = 620.
    EXPECT_EQ(list->contentSize(), QSizeF(920, 400));
    EXPECT_EQ(list->columnOffset(2), 620);
}

} // namespace
