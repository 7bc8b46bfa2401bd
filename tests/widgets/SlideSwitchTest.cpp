/*
 * Tests SUNSlideSwitchView, a tab strip over a paging scroll view. A SUNSlideSwitchViewDelegate
 * feeds it the tab count and each page and is told of selections. The fixture sets the column
 * height, text size, margin and an underline marker, then calls buildUI and lays out, so every
 * test starts with tab 0 selected. Tests tap titles, swipe pages and advance the scheduler so
 * animations finish before the delegate's record is checked. MixedPages hands the strip a table, a
 * grid and a plain view to check which pages get titles and that a rebuild keeps the strip's own
 * scroll indicators.
 */
#include "widgets/KWCoveredTableView.h"
#include "widgets/SUNSlideSwitchView.h"
#include "widgets/TMQuiltView.h"

#include "platform/controls/Button.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <vector>

namespace {

class Tabs : public SUNSlideSwitchViewDelegate {
public:
    // Each title becomes a 375 by 600 covered table owned by the vector.
    explicit Tabs(const QStringList &titles)
    {
        for (const QString &title : titles) {
            auto table = std::make_unique<KWCoveredTableView>(QRectF(0, 0, 375, 600));
            table->setTitle(title);
            pages.push_back(std::move(table));
        }
    }
    unsigned numberOfTab(SUNSlideSwitchView *) override { return static_cast<unsigned>(pages.size()); }
    // at() throws for an index past the pages.
    ui::View *slideSwitchViewViewOfTab(SUNSlideSwitchView *, unsigned index) override { return pages.at(index).get(); }
    void slideSwitchViewDidselectTab(SUNSlideSwitchView *, unsigned index) override { selected.push_back(static_cast<int>(index)); }

    std::vector<std::unique_ptr<KWCoveredTableView>> pages;
    std::vector<int> selected;
};

class SlideSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.setColumnHeight(40);
        view.itemTextSize = 15;
        view.itemMargin = 10;
        view.shadowImagePosition = SUNSlideSwitchView::Underline;
        view.shadowImageColor = Qt::red;
        view.setSlideSwitchViewDelegate(&tabs);
        view.buildUI();
        view.layoutIfNeeded();
    }
    void TearDown() override
    {
        view.setSlideSwitchViewDelegate(nullptr);
        platform::Scheduler::instance().advance(2);
        // view is declared after tabs, so it is destroyed first; each page is taken out of the
        // view and unparented beforehand so the unique_ptrs stay their only owners.
        for (auto &page : tabs.pages) {
            page->removeFromSuperview();
            page->setParent(nullptr);
        }
    }

    Tabs tabs { { QStringLiteral("要闻"), QStringLiteral("本地"), QStringLiteral("视频") } };
    SUNSlideSwitchView view { QRectF(0, 0, 375, 667) };
};

TEST_F(SlideSwitchTest, BuildShowsOneTitlePerTableAndSelectsTheFirst)
{
    ASSERT_EQ(view.viewArray().size(), 3);
    EXPECT_EQ(view.buttonForTab(1)->title(), QStringLiteral("本地"));
    EXPECT_TRUE(view.buttonForTab(0)->isSelected());
    // The build reports the first tab exactly once.
    EXPECT_EQ(tabs.selected, std::vector<int>({ 0 }));
    EXPECT_DOUBLE_EQ(view.markerView()->frame().x(), 0);
}

TEST_F(SlideSwitchTest, TapOnTitleMovesMarkerAndPagesThenTellsDelegate)
{
    view.buttonForTab(2)->onTouchUpInside();
    // Here the channel id is 100 plus the tab index, so tab 2 gives 102.
    EXPECT_EQ(view.userSelectedChannelID(), 102);
    EXPECT_FALSE(view.buttonForTab(0)->isSelected());
    platform::Scheduler::instance().advance(1);
    EXPECT_EQ(tabs.selected.back(), 2);
    // Two pages of 375 points put the third page at 750.
    EXPECT_DOUBLE_EQ(view.rootScrollView()->contentOffset().x(), 750);
    const QRectF third = view.buttonForTab(2)->frame();
    // The underline starts itemMargin, 10 points, to the left of the button.
    EXPECT_DOUBLE_EQ(view.markerView()->frame().x(), third.x() - 10);
}

TEST_F(SlideSwitchTest, TapOnSelectedTitleDoesNotTellDelegate)
{
    view.buttonForTab(0)->onTouchUpInside();
    platform::Scheduler::instance().advance(1);
    // Tab 0 is already selected, so the record still holds only the call from the build.
    EXPECT_EQ(tabs.selected, std::vector<int>({ 0 }));
}

TEST_F(SlideSwitchTest, SwipeToNextPageSelectsItsTitle)
{
    view.rootScrollView()->dragTo(QPointF(200, 0));
    // Releasing at x 800 after a drag to 200 carries the pages on to the second one.
    view.rootScrollView()->releaseDrag(QPointF(800, 0));
    platform::Scheduler::instance().advance(3);
    EXPECT_EQ(view.userSelectedChannelID(), 101);
    EXPECT_TRUE(view.buttonForTab(1)->isSelected());
    EXPECT_EQ(tabs.selected.back(), 1);
}

} // namespace

namespace {

// Pages of every kind the strip may be handed: a table, a grid and a plain view.
class MixedPages : public SUNSlideSwitchViewDelegate {
public:
    MixedPages()
    {
        table.setTitle(QStringLiteral("要闻"));
        grid.setTitleStr(QStringLiteral("图片"));
    }
    unsigned numberOfTab(SUNSlideSwitchView *) override { return 3; }
    ui::View *slideSwitchViewViewOfTab(SUNSlideSwitchView *, unsigned index) override
    {
        return index == 0 ? static_cast<ui::View *>(&table) : index == 1 ? static_cast<ui::View *>(&grid) : &plain;
    }
    void slideSwitchViewDidselectTab(SUNSlideSwitchView *, unsigned) override {}

    KWCoveredTableView table { QRectF(0, 0, 375, 600) };
    TMQuiltView grid { QRectF(0, 0, 375, 600) };
    ui::View plain;
};

} // namespace

TEST(SlideSwitchPages, GridsAreTitledPagesAndRebuildsKeepTheStripsOwnIndicators)
{
    MixedPages pages;
    SUNSlideSwitchView view(QRectF(0, 0, 375, 667));
    view.setColumnHeight(40);
    view.setSlideSwitchViewDelegate(&pages);
    view.buildUI();
    // The second build replaces the first; its deferred deletions are run before the strip's
    // children are counted, so only live views are seen.
    view.buildUI();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The plain view gets no tab, leaving the table and the grid; the grid's title comes from
    // setTitleStr.
    ASSERT_EQ(view.viewArray().size(), 2);
    EXPECT_EQ(view.buttonForTab(1)->title(), QStringLiteral("图片"));
    const QList<ui::View *> strip = view.topScrollView()->subviews();
    EXPECT_EQ(std::count_if(strip.begin(), strip.end(),
                            [&](ui::View *child) { return view.topScrollView()->isScrollIndicator(child); }),
              2);
    // Moving the strip repositions its indicators, which must still be alive.
    view.setColumnHeight(44);
    view.layoutIfNeeded();

    view.setSlideSwitchViewDelegate(nullptr);
    // The table and grid live in pages, which is declared before view, so they are detached before
    // view is destroyed.
    for (ui::View *page : { static_cast<ui::View *>(&pages.table), static_cast<ui::View *>(&pages.grid) }) {
        page->removeFromSuperview();
        page->setParent(nullptr);
    }
}
