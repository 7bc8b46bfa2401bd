/*
 * Checks how BVTableView pages its data: a refresh footer exists only while the last page held a
 * full 20 items, an empty first page shows a tip whose button hides it and asks the data delegate
 * for a first page, and before any page the item count is -1 and a failure shows nothing.
 * PagingLoader counts the loads it is asked for, split by the refresh flag.
 */
#include "widgets/BVTableView.h"
#include "widgets/BVTipView.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"
#include "platform/tables/RefreshFooter.h"

#include <gtest/gtest.h>

namespace {

QVariantList itemsOf(int count)
{
    QVariantList items;
    for (int i = 0; i < count; ++i)
        items.append(QStringLiteral("条目 %1").arg(i));
    return items;
}

class PagingLoader : public BVTableViewDataDelegate {
public:
    // A true isRefresh means a first-page load and false a next-page load; each call bumps exactly
    // one counter.
    void bvTableViewDataLoad(BVTableView *, bool isRefresh) override
    {
        if (isRefresh)
            ++firstPages;
        else
            ++nextPages;
    }
    int firstPages { 0 };
    int nextPages { 0 };
};

class PagingTableTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR)); }
    BVTableView table { QRectF(0, 0, 375, 600), QColor(Qt::red) };
};

TEST_F(PagingTableTest, FooterOnlyAfterAFullPage)
{
    // 19 items is short of a page, so there is no footer; 20 fills one; 20 more keep it, and 3
    // more end paging. The reset to 20 replaces the 19, so the total is 20 + 20 + 3 = 43.
    table.resetData(itemsOf(19), true);
    EXPECT_EQ(table.refreshFooter(), nullptr);
    table.resetData(itemsOf(20), true);
    EXPECT_NE(table.refreshFooter(), nullptr);
    table.appendData(itemsOf(20), true);
    EXPECT_NE(table.refreshFooter(), nullptr);
    table.appendData(itemsOf(3), true);
    EXPECT_EQ(table.refreshFooter(), nullptr);
    EXPECT_EQ(table.getItemsConut(), 43);
}

TEST_F(PagingTableTest, EmptyFirstPageShowsEmptyTipWhoseButtonReloads)
{
    PagingLoader loader;
    table.setDataDelegate(&loader);
    table.resetData({}, true);
    ASSERT_FALSE(table.tipView()->isHidden());
    EXPECT_EQ(table.tipView()->laTip()->text(), QStringLiteral("暂时没有数据,请稍候重试"));
    table.tipView()->btnOperation()->onTouchUpInside();
    EXPECT_TRUE(table.tipView()->isHidden());
    // The first-page count is checked only after the scheduler has run for 2 units.
    platform::Scheduler::instance().advance(2);
    EXPECT_EQ(loader.firstPages, 1);
    // The loader is local and dies before the fixture's table, so it is detached first.
    table.setDataDelegate(nullptr);
}

TEST_F(PagingTableTest, BeforeAnyPageCountIsMinusOneAndFailureShowsNoTip)
{
    EXPECT_EQ(table.getItemsConut(), -1);
    table.showFail();
    EXPECT_TRUE(table.tipView()->isHidden());
    // showFail shows the network tip only after a reset has been made; the earlier call left the
    // tip hidden.
    table.resetData({}, false);
    table.showFail();
    EXPECT_FALSE(table.tipView()->isHidden());
    EXPECT_EQ(table.tipView()->laTip()->text(), QStringLiteral("未连接到网络,请稍候重试"));
}

} // namespace
