// The widgets hold their delegates and data sources weakly: once a delegate is gone, what the
// widget does next asks nobody, and nothing needs clearing by hand.
#include "widgets/BVTableView.h"
#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"
#include "widgets/ListView.h"
#include "widgets/SUNSlideSwitchView.h"
#include "widgets/TMQuiltView.h"
#include "widgets/TMQuiltViewCell.h"

#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One delegate of every widget kind, none of them a QObject: each is followed through its
// anchor.
struct Everything : KWRefreshTableHeaderDelegate, SUNSlideSwitchViewDelegate, TMQuiltViewDataSource,
                    BVTableViewDataDelegate, ListViewDelegate {
    // calls points at the fixture's counter, so every delegate method bumps a count that lives on
    // after the delegate is destroyed.
    explicit Everything(int *counter) : calls(counter) {}
    int *calls;

    void refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *) override { ++*calls; }
    std::optional<bool> refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *) override
    {
        ++*calls;
        // Always reports not loading. It is still counted, so a call made after the drop shows up.
        return false;
    }
    unsigned numberOfTab(SUNSlideSwitchView *) override
    {
        ++*calls;
        // Two tabs, so slideSwitchViewViewOfTab only gets indexes 0 and 1, the range of pages.
        return 2;
    }
    ui::View *slideSwitchViewViewOfTab(SUNSlideSwitchView *, unsigned index) override
    {
        ++*calls;
        // Each page is built once and then reused, so calling buildUI again returns the same
        // views.
        if (!pages[index]) {
            pages[index] = new ui::View(QRectF(0, 0, 375, 500));
            // Held until a strip takes it: a page without a tab title never joins one.
            pageHolder->addSubview(pages[index]);
        }
        return pages[index];
    }
    void slideSwitchViewDidselectTab(SUNSlideSwitchView *, unsigned) override { ++*calls; }
    qint64 quiltViewNumberOfCells(TMQuiltView *) override
    {
        ++*calls;
        return 6;
    }
    TMQuiltViewCell *quiltViewCellAtIndexPath(TMQuiltView *, const ui::IndexPath &) override
    {
        ++*calls;
        return new TMQuiltViewCell(QStringLiteral("cell"));
    }
    void bvTableViewDataLoad(BVTableView *, bool) override { ++*calls; }
    void listViewButtonClick(int, ListView *) override { ++*calls; }

    // The two tab pages, null until first asked for.
    ui::View *pages[2] { nullptr, nullptr };
    std::unique_ptr<ui::View> pageHolder = std::make_unique<ui::View>(QRectF(0, 0, 375, 500));
};

class WidgetWeakDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset first, so each test starts with the shared scheduler in a known state.
        platform::Scheduler::instance().reset();
        window = std::make_unique<ui::Window>(QSizeF(375, 667));
        root = new ui::View(QRectF(0, 0, 375, 667));
        window->setRootView(root);
        window->makeKey();
        delegate = std::make_unique<Everything>(&calls);
    }
    void TearDown() override
    {
        // Two ticks run any work still scheduled while the widgets exist. Then the window goes
        // with its views, and deferred deletions are flushed so none outlive the test.
        platform::Scheduler::instance().advance(2);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The delegate goes; what follows must ask nobody.
    void dropDelegate()
    {
        // Only the delegate object is destroyed; the widgets' slots must read null without being
        // cleared. calls is zeroed afterwards, so only later calls count.
        delegate.reset();
        calls = 0;
    }
    std::unique_ptr<ui::Window> window;
    ui::View *root { nullptr };
    std::unique_ptr<Everything> delegate;
    int calls { 0 };
};

TEST_F(WidgetWeakDelegateTest, RefreshViewsOfACoveredTable)
{
    auto *table = new KWCoveredTableView(QRectF(0, 0, 375, 667));
    table->setContentSize(QSizeF(375, 2000));
    table->setShowTop(true);
    table->setShowBottom(true);
    root->addSubview(table);
    table->viewTopRefresh()->setDelegate(delegate.get());
    table->viewBottomRefresh()->setDelegate(delegate.get());
    // A 90-point pull past the top, reported to the top refresh view and then released, runs its
    // trigger path and asks the delegate.
    table->dragTo(QPointF(0, -90));
    table->viewTopRefresh()->refreshScrollViewDidScroll(table);
    table->releaseDrag();
    table->viewTopRefresh()->refreshScrollViewDidEndDragging(table);
    EXPECT_GT(calls, 0);

    dropDelegate();
    EXPECT_EQ(table->viewTopRefresh()->delegate(), nullptr);
    EXPECT_EQ(table->viewBottomRefresh()->delegate(), nullptr);
    // The same pull after the drop: any delegate call would now raise calls above zero.
    table->setContentOffset(QPointF(0, 0));
    table->dragTo(QPointF(0, -90));
    table->viewTopRefresh()->refreshScrollViewDidScroll(table);
    table->viewTopRefresh()->refreshScrollViewDidEndDragging(table);
    table->releaseDrag();
    table->viewTopRefresh()->refreshLastUpdatedDate();
    EXPECT_EQ(calls, 0);
}

TEST_F(WidgetWeakDelegateTest, SlideSwitchView)
{
    auto *strip = new SUNSlideSwitchView(QRectF(0, 0, 375, 600));
    root->addSubview(strip);
    strip->setSlideSwitchViewDelegate(delegate.get());
    strip->buildUI();
    EXPECT_GT(calls, 0);

    dropDelegate();
    EXPECT_EQ(strip->slideSwitchViewDelegate(), nullptr);
    strip->buildUI();
    // Scrolling by one page width (375 points) reaches the second tab; advance(1) runs whatever
    // that scheduled.
    strip->rootScrollView()->setContentOffset(QPointF(375, 0));
    platform::Scheduler::instance().advance(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(WidgetWeakDelegateTest, QuiltGridDataSource)
{
    auto *grid = new TMQuiltView(QRectF(0, 0, 375, 600));
    root->addSubview(grid);
    grid->setDataSource(delegate.get());
    grid->reloadData();
    grid->layoutIfNeeded();
    EXPECT_GT(calls, 0);

    dropDelegate();
    EXPECT_EQ(grid->dataSource(), nullptr);
    // Reload, scroll and lay out with no data source: each step that would ask for cells must ask
    // nobody.
    grid->reloadData();
    grid->setContentOffset(QPointF(0, 100));
    grid->layoutIfNeeded();
    EXPECT_EQ(calls, 0);
}

TEST_F(WidgetWeakDelegateTest, PagingTableDataDelegate)
{
    auto *table = new BVTableView(QRectF(0, 0, 375, 600), Qt::blue);
    root->addSubview(table);
    table->setDataDelegate(delegate.get());
    table->loadData();
    platform::Scheduler::instance().advance(1);
    EXPECT_GT(calls, 0);

    dropDelegate();
    EXPECT_EQ(table->dataDelegate(), nullptr);
    // New rows and another load with no delegate; advance(1) lets any scheduled load run.
    table->resetData({ 1, 2 }, true);
    table->loadData();
    platform::Scheduler::instance().advance(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(WidgetWeakDelegateTest, WidgetsThatAreTheirOwnDelegateGoCleanly)
{
    // A paging table is its own data source and delegate, a strip its pager's delegate and a
    // grid its own scroll view: each goes while scrolling without anyone clearing a slot.
    auto *table = new BVTableView(QRectF(0, 0, 375, 600), Qt::blue);
    table->resetData({ 1, 2, 3 }, true);
    root->addSubview(table);
    auto *strip = new SUNSlideSwitchView(QRectF(0, 0, 375, 600));
    strip->setSlideSwitchViewDelegate(delegate.get());
    strip->buildUI();
    root->addSubview(strip);
    strip->rootScrollView()->setContentOffset(QPointF(200, 0));
    table->setContentOffset(QPointF(0, 40));
    // Both widgets are deleted in the middle of a scroll, and the tick after runs whatever they
    // scheduled. The test passes if this does not crash.
    delete table;
    delete strip;
    platform::Scheduler::instance().advance(1);
    SUCCEED();
}

} // namespace
