/*
 * Tests the fans list, BVMyFansViewController, against the test server, with member 1001 signed in
 * and the account screens registered so that a row can open a profile. The list path embeds the
 * member's token. loadMore triggers the bottom refresh and waits for a given item count. The tests
 * cover paging by twenty, a slow page that arrives during scrolling or after the screen is gone,
 * the mutual mark on a fan cell, and failure notices that leave the rows in place.
 */
#include "AccountScreenTest.h"

#include "account/AccountRegistration.h"
#include "account/BVMyFansViewController.h"
#include "account/BVUserInfoViewController.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>

namespace accounttest {
namespace {

class FansTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        m_secrets << requesttest::kToken1001;
        signIn(QStringLiteral("1001"), requesttest::kToken1001);
        MemberSession::shared().setHasLogined(true);
        // A row opens the member's profile by its registered name.
        registerAccountScreens();
    }

    BVMyFansViewController *openFans()
    {
        auto *screen = open(new BVMyFansViewController);
        navigation()->setNavigationBarHidden(true);
        return screen;
    }

    // The token is part of the path, so request counts and params are looked up by this exact
    // path.
    QString listPath() const { return QStringLiteral("/member/getfriendlist/%1").arg(requesttest::kToken1001); }

    void loadMore(BVMyFansViewController *screen, qsizetype expected)
    {
        // The bottom refresh view is passed to the screen's refresh callback, which loads the next
        // page.
        screen->refreshTableHeaderDidTriggerRefresh(screen->dataTableView()->viewBottomRefresh());
        ASSERT_TRUE(waitFor([&] { return screen->dataItems().size() == expected; }));
        // Lets the rest of the reply's work finish before the next pull.
        drain();
    }
};

TEST_F(FansTest, LoadMoreAsksFromTwentyFortyAndSixty)
{
    BVMyFansViewController *screen = openFans();
    ASSERT_TRUE(waitFor([&] { return screen->dataItems().size() == 20; }));
    EXPECT_EQ(lastSent(listPath()).param("type"), "my_fans");
    EXPECT_EQ(lastSent(listPath()).param("start"), "0");
    EXPECT_EQ(lastSent(listPath()).param("count"), "20");
    QStringList starts;
    // The server's default list gives 65 fans. Pages of 20 reach 40 and 60, and the fourth page
    // brings the last 5.
    for (qsizetype expected : { 40, 60, 65 }) {
        loadMore(screen, expected);
        starts << lastSent(listPath()).param("start");
    }
    EXPECT_EQ(starts, QStringList({ "20", "40", "60" }));
    // No end marker: another pull asks for the same start and adds nothing.
    screen->refreshTableHeaderDidTriggerRefresh(screen->dataTableView()->viewBottomRefresh());
    ASSERT_TRUE(waitFor([&] { return lastSent(listPath()).param("start") == "65"; }));
    drain();
    EXPECT_EQ(screen->dataItems().size(), 65);
    EXPECT_EQ(screen->dataItems().first().toObject().value("nickName").toString(), QStringLiteral("曾子涵"));
    // A row opens the fan's profile.
    settleAnimations();
    ui::test::tap(screen->dataTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    settleAnimations();
    EXPECT_TRUE(qobject_cast<BVUserInfoViewController *>(top()));
}

// The fans on a slow network: the next page held while the member scrolls, then it arrives; or
// the screen is left meanwhile. The table's rows are the fans held, row for row.
TEST_F(FansTest, SlowNextPage_ScrolledOrLeftWhileOnItsWay)
{
    // Runs once staying on the screen and once leaving it, each time with a fresh screen.
    for (const bool leave : { false, true }) {
        SCOPED_TRACE(leave ? "left" : "scrolled");
        // The first page is not delayed; the next page is held for four seconds of test time,
        // which advance(4) below covers.
        holdReplies(listPath(), 0);
        QPointer<BVMyFansViewController> screen = openFans();
        ASSERT_TRUE(waitFor([&] { return screen->dataItems().size() == 20; }));
        drain();
        holdReplies(listPath(), 4);
        KWCoveredTableView *table = screen->dataTableView();
        screen->refreshTableHeaderDidTriggerRefresh(table->viewBottomRefresh());
        drain();
        // Exactly one reply is held: the next page.
        ASSERT_EQ(heldReplies(), 1);
        scrollThrough(table, 500, 200);
        // Scrolling while the page is held must leave the 20 rows unchanged.
        EXPECT_EQ(table->numberOfRows(0), 20);
        if (leave) {
            // Popping, advancing a second and draining deletes the screen while its request is
            // still held.
            navigation()->popViewController(false);
            advance(1);
            drain();
            EXPECT_TRUE(screen.isNull());
        }
        advance(4);
        drain();
        advance(1);
        EXPECT_EQ(heldReplies(), 0);
        // When the screen was left, only the release of the held reply is checked; there is no
        // screen to inspect.
        if (!screen)
            continue;
        EXPECT_EQ(screen->dataItems().size(), 40);
        // Once the page lands, the table reports as many rows as the screen holds, 40.
        EXPECT_EQ(table->numberOfRows(0), screen->dataItems().size());
        // Popped so that the next iteration starts from the same stack.
        navigation()->popViewController(false);
        advance(1);
    }
}

// Each fan gets a nickname and is set on a bare cell. The relation mark shows when isFollowed and
// isFans are both true or both 1, and also when friendship is null. It stays hidden when either
// flag is false or missing, or when there is no friendship key at all.
TEST_F(FansTest, MutualMarkTable)
{
    const struct {
        QJsonObject fan;
        bool shown;
    } cases[] = {
        { { { "friendship", QJsonObject { { "isFollowed", true }, { "isFans", true } } } }, true },
        { { { "friendship", QJsonObject { { "isFollowed", 1 }, { "isFans", 1 } } } }, true },
        { { { "friendship", QJsonObject { { "isFollowed", false }, { "isFans", true } } } }, false },
        { { { "friendship", QJsonObject { { "isFans", true } } } }, false },
        { { { "friendship", QJsonValue::Null } }, true },
        { {}, false },
    };
    for (const auto &c : cases) {
        BVMyFansCell cell;
        QJsonObject fan = c.fan;
        fan.insert("nickName", "x");
        cell.setData(fan);
        EXPECT_EQ(!cell.laRelation()->isHidden(), c.shown) << QJsonDocument(fan).toJson().toStdString();
    }
}

TEST_F(FansTest, FailuresShowTheirNoticeAndTheRowsStay)
{
    BVMyFansViewController *screen = openFans();
    ASSERT_TRUE(waitFor([&] { return screen->dataItems().size() == 20; }));
    // A null body gives the generic failure notice and a non-zero code shows the server's msg; an
    // HTML body or an HTTP 500 gives the network notice.
    const struct {
        std::function<server::ServerReply()> reply;
        QString notice;
    } cases[] = {
        { [] { return server::ServerReply::json(QJsonValue::Null); }, "|操作失败" },
        { [] { return server::ServerReply::envelope(4, QStringLiteral("请先登录"), QJsonValue::Null); }, "|请先登录" },
        // The request layer reports a body that is not JSON as a failed transfer.
        { [] { return server::ServerReply::raw("<html>", "text/html"); }, "|网络异常" },
        { [] { return server::ServerReply::httpError(500); }, "|网络异常" },
    };
    // The route calls whatever reply maker the shared holder has, so each case swaps the reply
    // without adding another route.
    auto current = std::make_shared<testsupport::SharedValue<std::function<server::ServerReply()>>>();
    m_server->addRoute("GET", "/member/getfriendlist/[^/]+",
                       [current](server::ServerRequest &, server::ServerState &) { return current->get()(); });
    for (const auto &c : cases) {
        settleAnimations();
        current->set(c.reply);
        const qsizetype before = sent(listPath());
        // The top refresh reloads the first page; each case waits for a new request and a notice.
        screen->refreshTableHeaderDidTriggerRefresh(screen->dataTableView()->viewTopRefresh());
        ASSERT_TRUE(waitFor([&] { return sent(listPath()) > before && !notice(screen).isEmpty(); }));
        EXPECT_EQ(notice(screen), c.notice);
        // The 20 rows already shown stay after every failure.
        EXPECT_EQ(screen->dataItems().size(), 20);
        drain();
        // The top refresh indicator also ends after a failure.
        EXPECT_FALSE(screen->dataTableView()->topReloading());
    }
}

} // namespace
} // namespace accounttest
