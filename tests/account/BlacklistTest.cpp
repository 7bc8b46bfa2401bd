/*
 * Tests the blacklist screen, BVMyBlackViewController, against the test server, with member 1001
 * signed in and the reply cache table created. seedBlacklist fills the friendships state with
 * blacklisted members, and openBlacklist pushes the screen. rows reads the table's item count, and
 * toastText reads a toast's text only while the toast is showing. The tests cover paging by twenty
 * with a footer that goes away after a short page, the cached list shown first, failure toasts and
 * the no-network tip, the top bar, and the empty tip.
 */
#include "AccountScreenTest.h"

#include "account/AccountRegistration.h"
#include "account/BVMyBlackViewController.h"
#include "account/BVUserInfoViewController.h"
#include "core/store/DataManage.h"
#include "widgets/BVTipView.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/overlays/HUD.h"
#include "platform/tables/RefreshFooter.h"

namespace accounttest {
namespace {

class BlacklistTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        m_secrets << requesttest::kToken1001;
        signIn(QStringLiteral("1001"), requesttest::kToken1001);
        MemberSession::shared().setHasLogined(true);
        DataManage::shareDataManage().createTableName(DataManage::kReplyCacheTable);
        // A row opens the member's profile by its registered name.
        registerAccountScreens();
    }

    // Member 1001 has blacklisted `count` members, 2001 and up.
    void seedBlacklist(int count)
    {
        QJsonObject relations;
        // Ids run from 2001 to 2000 + count, and the nicknames are numbered from 1, so row 0 of
        // the first page is expected to carry number 1.
        for (int i = 0; i < count; ++i)
            relations.insert(QString::number(2001 + i),
                             QJsonObject { { "isBlack", true }, { "nickName", QStringLiteral("拉黑 %1").arg(i + 1) } });
        m_server->state().setValue("friendships", "1001", relations);
    }

    BVMyBlackViewController *openBlacklist()
    {
        auto *screen = open(new BVMyBlackViewController);
        navigation()->setNavigationBarHidden(true);
        return screen;
    }

    static int rows(BVMyBlackViewController *screen) { return screen->dataTableView()->getItemsConut(); }

    static QString toastText(BVMyBlackViewController *screen)
    {
        ui::HUD *hud = screen->toast();
        // Returns empty while no toast is showing, so a wait for non-empty text is a wait for a
        // toast to appear.
        return hud && hud->isShowing() ? hud->detailsLabelText() : QString();
    }
};

TEST_F(BlacklistTest, PagesOfTwentyAskForMoreFromTwentyAndAShortPageStops)
{
    // 27 members: a full page of 20, then a short page of 7 that ends the paging.
    seedBlacklist(27);
    BVMyBlackViewController *screen = openBlacklist();
    ASSERT_TRUE(waitFor([&] { return rows(screen) == 20; }));
    EXPECT_EQ(lastSent("/member/blacklist/getlist").param("start"), "0");
    EXPECT_EQ(lastSent("/member/blacklist/getlist").param("count"), "20");
    ASSERT_NE(screen->dataTableView()->refreshFooter(), nullptr);
    // The footer's refresh asks for start 20. The answer has 7 rows, fewer than 20, so the footer
    // is removed.
    screen->dataTableView()->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return rows(screen) == 27; }));
    EXPECT_EQ(lastSent("/member/blacklist/getlist").param("start"), "20");
    EXPECT_EQ(screen->dataTableView()->refreshFooter(), nullptr);
    auto *cell = dynamic_cast<BVMyBlackCell *>(screen->dataTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->laNickName()->text(), QStringLiteral("拉黑 1"));
    EXPECT_EQ(screen->dataTableView()->rectForRow(ui::IndexPath(0, 0)).height(), 71); // 70 and the separator
    // A row opens the member's profile.
    settleAnimations();
    // The tap goes through the screens registered in SetUp and pushes a profile screen.
    ui::test::tap(cell);
    settleAnimations();
    EXPECT_TRUE(qobject_cast<BVUserInfoViewController *>(top()));
}

TEST_F(BlacklistTest, TheCachedListShowsFirstAndAFailureLeavesItWithAToast)
{
    seedBlacklist(3);
    BVMyBlackViewController *screen = openBlacklist();
    ASSERT_TRUE(waitFor([&] { return rows(screen) == 3; }));
    // The cache is the member's own: another member's token does not reach it.
    closeWindow();
    // From here on every blacklist request gets code 5 with a server message.
    m_server->addRoute("GET", "/member/blacklist/getlist", [](server::ServerRequest &, server::ServerState &) {
        return server::ServerReply::envelope(5, QStringLiteral("服务忙"), QJsonValue::Null);
    });
    screen = openBlacklist();
    // Reopening as the same member shows the three cached rows synchronously.
    EXPECT_EQ(rows(screen), 3); // before any reply
    ASSERT_TRUE(waitFor([&] { return !toastText(screen).isEmpty(); }));
    // The failure keeps the cached rows, and the toast shows the server's own message.
    EXPECT_EQ(toastText(screen), QStringLiteral("服务忙"));
    EXPECT_EQ(rows(screen), 3);

    closeWindow();
    // Member 1002 has no cached list of its own, and the server still fails, so nothing is shown.
    signIn(QStringLiteral("1002"), requesttest::kToken1002);
    m_secrets << requesttest::kToken1002;
    screen = openBlacklist();
    // Accepts an item count of zero or any lower value, since no list exists yet for this member.
    EXPECT_LE(rows(screen), 0);
    ASSERT_TRUE(waitFor([&] { return !toastText(screen).isEmpty(); }));
    // Nothing shown: the no-network tip.
    ASSERT_NE(screen->dataTableView()->tipView(), nullptr);
    EXPECT_FALSE(screen->dataTableView()->tipView()->isHidden());
    EXPECT_EQ(screen->dataTableView()->tipView()->tipType(), BVTipView::NoNetwork);
}

TEST_F(BlacklistTest, TheTopBarTitlesTheListAndItsBackButtonPopsTheScreen)
{
    BVMyBlackViewController *screen = openBlacklist();
    ASSERT_NE(screen->topBar().titleText(), nullptr);
    EXPECT_EQ(screen->topBar().titleText()->text(), QStringLiteral("黑名单"));
    // The rows start below the bar.
    EXPECT_EQ(screen->dataTableView()->contentInset().top, screen->topBar().view()->frame().bottom());
    ui::Button *back = screen->topBar().leftButton();
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isHidden());
    // The stack depth is taken before the tap, so the check proves that the back button pops
    // exactly one screen.
    const qsizetype depth = stack().size();
    settleAnimations();
    ui::test::tap(back);
    settleAnimations();
    EXPECT_EQ(stack().size(), depth - 1);
}

TEST_F(BlacklistTest, AnEmptyBlacklistShowsTheEmptyTip)
{
    // Nothing is seeded, so the server answers an empty list for 1001.
    BVMyBlackViewController *screen = openBlacklist();
    ASSERT_TRUE(waitFor([&] { return sent("/member/blacklist/getlist") == 1; }));
    // The wait checks that the tip view exists before reading its visibility, because tipView()
    // can be null.
    ASSERT_TRUE(waitFor([&] { return screen->dataTableView()->tipView() && !screen->dataTableView()->tipView()->isHidden(); }));
    EXPECT_EQ(screen->dataTableView()->tipView()->tipType(), BVTipView::Empty);
    EXPECT_EQ(rows(screen), 0);
}

} // namespace
} // namespace accounttest
