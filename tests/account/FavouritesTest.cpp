/*
 * Tests the favourites screen, BVMyFavouriteViewController, whose rows come from a local favourite
 * table that server pages update. SetUp signs in 1001, creates the table and registers a
 * NamedScreen for the video detail route, which records the route's item id. seedServer fills the
 * server's list newest first. waitForPages waits until a number of list requests have gone out,
 * then drains and runs the scheduler's pending work so that the replies are shown. The tests cover
 * paging by ten against the stored rows, slow pages and pull-down, widening by twenty, failed
 * pages, each cell kind, batch deletion in edit mode, and failure notices.
 */
#include "AccountScreenTest.h"

#include "account/BVMyFavouriteViewController.h"
#include "core/store/DataManage.h"
#include "shell/ScreenRegistry.h"
#include "widgets/KWCoveredTableView.h"

#include "platform/controls/Button.h"
#include "platform/overlays/HUD.h"
#include "platform/tables/TableView.h"

namespace accounttest {
namespace {

// A bare screen that only carries a name property, so a test can tell which registered screen was
// pushed.
class NamedScreen : public QBCommonViewController {
public:
    explicit NamedScreen(const QString &name) { setProperty("bvScreenName", name); }
};

// Builds favourite N with relationId 5000 + N, so id 104 opens detail 5104. picture and createTime
// can be overridden, null included, to drive the cell tests.
QJsonObject favourite(int id, const QString &type = QStringLiteral("news"), const QJsonValue &picture = QString(),
                      const QJsonValue &createTime = QStringLiteral("2026-04-10 16:54:33"))
{
    return QJsonObject { { "id", QString::number(id) }, { "memberId", "1001" }, { "type", type },
                         { "relationId", QString::number(5000 + id) }, { "title", QStringLiteral("收藏 %1").arg(id) },
                         { "brief", "brief" }, { "picture", picture }, { "memberName", "lin_qiao" },
                         { "avatar", "" }, { "templateId", "" }, { "createTime", createTime } };
}

class FavouritesTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        m_secrets << requesttest::kToken1001;
        signIn(QStringLiteral("1001"), requesttest::kToken1001);
        MemberSession::shared().setHasLogined(true);
        DataManage::shareDataManage().createFavouriteTable();
        // The factory puts the route's item id into detailId, or empty when the route has none.
        ScreenRegistry::shared().registerScreen("DetailsVodViewController", ScreenRegistry::RouteFactory([](const ScreenRoute &route) {
            auto *screen = new NamedScreen("DetailsVodViewController");
            screen->setProperty("detailId", route.itemId.value_or(QString()));
            return std::unique_ptr<ui::ViewController>(screen);
        }));
    }

    // The server holds `count` favourites of the member, ids first + count - 1 (newest) down to first.
    void seedServer(int count, int first = 101)
    {
        // For count 29 and first 101 the list runs from 129 down to 101.
        QJsonArray list;
        for (int id = first + count - 1; id >= first; --id)
            list.append(favourite(id));
        m_server->state().setValue("favourites", "1001", list);
    }

    BVMyFavouriteViewController *openFavourites()
    {
        auto *screen = open(new BVMyFavouriteViewController);
        navigation()->setNavigationBarHidden(true);
        return screen;
    }

    // Waits for the list page `n` (1-based) to have been answered and shown.
    bool waitForPages(BVMyFavouriteViewController *screen, qsizetype pages)
    {
        // Counts requests sent, not replies; the drain and runPending that follow let the answered
        // pages be shown. Returns false when the wait timed out.
        const bool sentAll = waitFor([&] { return sent(listPath()) >= pages; });
        drain();
        platform::Scheduler::instance().runPending();
        return sentAll && screen;
    }

    QString listPath() const { return QStringLiteral("/member/collect/getcollectlist/%1/all").arg(requesttest::kToken1001); }

    void pullUp(BVMyFavouriteViewController *screen)
    {
        KWCoveredTableView *table = screen->dataTableView();
        screen->refreshTableHeaderDidTriggerRefresh(table->viewBottomRefresh());
    }
};

TEST_F(FavouritesTest, PagesOfTenFollowTheGatheredItemsAndTheLastPageDropsOlderRows)
{
    // 29 on the server give pages of 10, 10 and 9.
    seedServer(29);
    // A stored row the server no longer has, older than all of them.
    DataManage::shareDataManage().saveFavouriteData(favourite(50));
    BVMyFavouriteViewController *screen = openFavourites();
    // The stored row shows before the reply.
    EXPECT_EQ(screen->dataItems().size(), 1);
    ASSERT_TRUE(waitForPages(screen, 1));
    EXPECT_EQ(lastSent(listPath()).param("start"), "0");
    EXPECT_EQ(lastSent(listPath()).param("count"), "10");
    // 10 from the first page plus the stored row.
    EXPECT_EQ(screen->dataItems().size(), 11); // not the last page: the old row stays
    pullUp(screen);
    ASSERT_TRUE(waitForPages(screen, 2));
    EXPECT_EQ(lastSent(listPath()).param("start"), "10");
    // 20 from two pages plus the stored row.
    EXPECT_EQ(screen->dataItems().size(), 21);
    pullUp(screen);
    ASSERT_TRUE(waitForPages(screen, 3));
    EXPECT_EQ(lastSent(listPath()).param("start"), "20");
    // A page of 9 is the last: the row older than everything listed is gone.
    EXPECT_EQ(screen->dataItems().size(), 29);
    // Newest first: 129 at the top, 101 at the bottom.
    EXPECT_EQ(screen->dataItems().first().toObject().value("id").toString(), "129");
    EXPECT_EQ(screen->dataItems().last().toObject().value("id").toString(), "101");
    EXPECT_FALSE(screen->dataTableView()->bottomReloading());
}

// The favourites on a slow network: a page held while the member scrolls and pulls again; the
// table's rows are the stored rows shown, row for row, before and after it arrives.
TEST_F(FavouritesTest, SlowPages_TheRowsAreTheStoredRowsShownWhateverArrivesWhen)
{
    // The same 45 favourites are on the server and in the store, so the rows shown come from the
    // store.
    seedServer(45);
    for (int id = 101; id < 146; ++id)
        DataManage::shareDataManage().saveFavouriteData(favourite(id));
    BVMyFavouriteViewController *screen = openFavourites();
    ASSERT_TRUE(waitForPages(screen, 1));
    KWCoveredTableView *table = screen->dataTableView();
    // The next page is held for four seconds of test time.
    holdReplies(listPath(), 4);
    pullUp(screen);
    drain();
    ASSERT_EQ(heldReplies(), 1);
    scrollThrough(table, 600, 300);
    // While the page is held, the table's row count follows dataItems.
    EXPECT_EQ(table->numberOfRows(0), screen->dataItems().size());
    // A pull-down drops the page on its way and shows the first twenty stored rows again.
    table->dragTo(QPointF(0, -80));
    table->releaseDrag();
    advance(1);
    // The page dropped is still held by the server; the new first page is held from its arrival.
    ASSERT_TRUE(waitFor([&] { return heldReplies() == 2; }));
    drain();
    EXPECT_EQ(screen->dataItems().size(), 20);
    EXPECT_EQ(table->numberOfRows(0), 20);
    // Five seconds release both held replies. After that the rows still match dataItems and
    // neither indicator is left running.
    advance(5);
    drain();
    advance(1);
    EXPECT_EQ(heldReplies(), 0);
    EXPECT_EQ(table->numberOfRows(0), screen->dataItems().size());
    EXPECT_FALSE(table->topReloading());
    EXPECT_FALSE(table->bottomReloading());
}

TEST_F(FavouritesTest, ARefreshShowsTwentyStoredRowsThenWidensByTwentyAPage)
{
    seedServer(45);
    for (int id = 101; id < 146; ++id)
        DataManage::shareDataManage().saveFavouriteData(favourite(id));
    BVMyFavouriteViewController *screen = openFavourites();
    // With 45 stored rows, the screen shows 20 before any reply. The first page does not widen it;
    // the second page widens it to 40.
    EXPECT_EQ(screen->dataItems().size(), 20);
    ASSERT_TRUE(waitForPages(screen, 1));
    EXPECT_EQ(screen->dataItems().size(), 20);
    pullUp(screen);
    ASSERT_TRUE(waitForPages(screen, 2));
    EXPECT_EQ(screen->dataItems().size(), 40);
}

// The rows are the store's: a page the server refuses or never answers still shows 20 more of
// them, and its pull ends.
TEST_F(FavouritesTest, AFailedNextPageStillWidensTheStoredRowsAndEndsItsPull)
{
    // 60 stored rows and nothing from the server.
    for (int id = 101; id < 161; ++id)
        DataManage::shareDataManage().saveFavouriteData(favourite(id));
    // The first reply is code 0 with an empty list.
    auto current = std::make_shared<testsupport::SharedValue<server::ServerReply>>(server::ServerReply::json(QJsonObject { { "code", 0 }, { "data", QJsonArray() } }));
    m_server->addRoute("GET", "/member/collect/getcollectlist/[^/]+/all",
                       [current](server::ServerRequest &, server::ServerState &) { return current->get(); });
    BVMyFavouriteViewController *screen = openFavourites();
    ASSERT_TRUE(waitForPages(screen, 1));
    EXPECT_EQ(screen->dataItems().size(), 20);

    // The next page is refused with code 7. The notice carries the server's msg, yet the stored
    // rows widen from 20 to 40 and the bottom indicator ends.
    current->set(server::ServerReply::json(QJsonObject { { "code", 7 }, { "msg", "服务忙" } }));
    pullUp(screen);
    ASSERT_TRUE(waitForPages(screen, 2));
    EXPECT_EQ(lastSent(listPath()).param("start"), "0");
    EXPECT_EQ(notice(screen), QStringLiteral("|服务忙"));
    EXPECT_EQ(screen->dataItems().size(), 40);
    EXPECT_FALSE(screen->dataTableView()->bottomReloading());
    settleAnimations();

    // A reply with no JSON value at all still widens the rows to 60.
    current->set(server::ServerReply::json(QJsonValue()));
    pullUp(screen);
    ASSERT_TRUE(waitForPages(screen, 3));
    EXPECT_EQ(screen->dataItems().size(), 60);
    EXPECT_FALSE(screen->dataTableView()->bottomReloading());
}

TEST_F(FavouritesTest, CellsShowTheirItems)
{
    // Five cell kinds. tuji has a comma-separated picture list whose second part is empty;
    // livmedia has one picture; one news item has a null time; vote is an unknown type; the last
    // news item has a time with only year and month.
    QJsonArray list { favourite(105, "tuji", QStringLiteral("%1,").arg(url("/images/generated/avatar-60x60.png"))),
                      favourite(104, "livmedia", url("/images/generated/avatar-60x60.png")), favourite(103, "news", QString(), QJsonValue::Null),
                      favourite(102, "vote"), favourite(101, "news", QString(), "2026-04") };
    m_server->state().setValue("favourites", "1001", list);
    BVMyFavouriteViewController *screen = openFavourites();
    ASSERT_TRUE(waitForPages(screen, 1));
    ASSERT_EQ(screen->dataItems().size(), 5);
    ui::TableView *table = screen->dataTableView();
    auto *photos = dynamic_cast<BVFavouritePhotosCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_NE(photos, nullptr);
    // The packaged 100x100 image is the placeholder, and the downloaded picture replaces it in
    // slot 0.
    const QSizeF placeholder = TopBar::packagedImage("100x100").size();
    ASSERT_FALSE(placeholder.isEmpty());
    EXPECT_TRUE(waitFor([&] { return photos->ivPic(0)->image().size() != placeholder; }, 3000));
    EXPECT_FALSE(photos->ivPic(0)->image().isNull());
    EXPECT_FALSE(photos->ivPic(1)->image().isNull()); // the placeholder of the empty part
    EXPECT_EQ(photos->ivPic(1)->image().size(), placeholder);
    // Two parts fill two slots; the third slot has no image.
    EXPECT_TRUE(photos->ivPic(2)->image().isNull());
    EXPECT_EQ(photos->laType()->text(), QStringLiteral("图集"));

    auto *video = dynamic_cast<BVFavouriteMixTextCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 1)));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->laType()->text(), QStringLiteral("视频"));
    // The prefix is followed by the time without its year and seconds.
    EXPECT_EQ(video->laCreateTime()->text(), QStringLiteral("收藏于: 04-10 16:54"));
    EXPECT_EQ(table->rectForRow(ui::IndexPath(0, 1)).height(), 115);
    auto *article = dynamic_cast<BVFavouriteMixTextCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 2)));
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->laType()->text(), QStringLiteral("文稿"));
    // A null time shows only the prefix.
    EXPECT_EQ(article->laCreateTime()->text(), QStringLiteral("收藏于: "));
    // The title is 20 narrower than the 375-wide screen.
    EXPECT_EQ(article->laTitle()->width(), 375 - 20);
    EXPECT_EQ(table->rectForRow(ui::IndexPath(0, 2)).height(), 103.5);
    ui::TableViewCell *unknown = table->cellForRowAtIndexPath(ui::IndexPath(0, 3));
    ASSERT_NE(unknown, nullptr);
    // An unknown type gets a plain cell with a fixed text and a height of 50.
    EXPECT_EQ(unknown->textLabel()->text(), QStringLiteral("该收藏内容需要在新版本中查看"));
    EXPECT_EQ(table->rectForRow(ui::IndexPath(0, 3)).height(), 50);
    auto *shortTime = dynamic_cast<BVFavouriteMixTextCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 4)));
    ASSERT_NE(shortTime, nullptr);
    // A time with only year and month shows just the month.
    EXPECT_EQ(shortTime->laCreateTime()->text(), QStringLiteral("收藏于: 04"));

    // A video opens its detail; an unknown type opens nothing.
    ui::test::tap(unknown);
    settleAnimations();
    EXPECT_EQ(top(), screen);
    ui::test::tap(video);
    settleAnimations();
    ASSERT_NE(top(), screen);
    EXPECT_EQ(top()->property("bvScreenName").toString(), "DetailsVodViewController");
    // 5104 is the relationId of favourite 104.
    EXPECT_EQ(top()->property("detailId").toString(), "5104");
}

TEST_F(FavouritesTest, EditModeDeletesThePickedFavouritesInOneRequest)
{
    seedServer(6);
    BVMyFavouriteViewController *screen = openFavourites();
    ASSERT_TRUE(waitForPages(screen, 1));
    ASSERT_EQ(screen->dataItems().size(), 6);
    // Nothing picked.
    ui::test::tap(screen->topBar().rightButton());
    EXPECT_EQ(screen->topBar().rightButton()->title(), QStringLiteral("删除"));
    EXPECT_EQ(screen->topBar().leftButton()->title(), QStringLiteral("取消"));
    EXPECT_TRUE(screen->dataTableView()->isEditing());
    // Deleting with nothing picked shows a notice, leaves edit mode and sends nothing.
    ui::test::tap(screen->topBar().rightButton());
    EXPECT_EQ(notice(screen), QStringLiteral("|请选择删除项"));
    EXPECT_EQ(screen->navBarButtonType(), int(BVMyFavouriteViewController::navBarButtonDefault));
    EXPECT_EQ(screen->topBar().rightButton()->title(), QStringLiteral("编辑"));
    EXPECT_EQ(sent("/member/collect/delete"), 0);
    settleAnimations();

    ui::test::tap(screen->topBar().rightButton());
    settleAnimations();
    ui::TableView *table = screen->dataTableView();
    // Rows run newest first, 106 down to 101, so rows 0, 2, 3 and 4 are 106, 104, 103 and 102.
    for (int row : { 0, 2, 3, 4 })
        ui::test::tap(table->cellForRowAtIndexPath(ui::IndexPath(0, row)));
    ui::test::tap(table->cellForRowAtIndexPath(ui::IndexPath(0, 4))); // picked, then let go
    // Tapping row 4 a second time dropped 102, leaving 103, 104 and 106 in key order.
    EXPECT_EQ(screen->selectedItems().keys(), QStringList({ "103", "104", "106" }));
    ui::test::tap(screen->topBar().rightButton());
    EXPECT_FALSE(table->isEditing());
    ASSERT_TRUE(waitFor([&] { return sent("/member/collect/delete") == 1; }));
    // All the picked ids go in one request, joined by commas.
    EXPECT_EQ(lastSent("/member/collect/delete").param("id"), "103,104,106");
    ASSERT_TRUE(waitFor([&] { return screen->dataItems().size() == 3; }));
    QStringList left;
    for (const QJsonValue &item : screen->dataItems())
        left << item.toObject().value("id").toString();
    // The remaining three keep their order, and the server also holds three.
    EXPECT_EQ(left, QStringList({ "105", "102", "101" }));
    EXPECT_EQ(m_server->state().area("favourites").value("1001").toArray().size(), 3);
}

TEST_F(FavouritesTest, FailuresShowTheirNoticeAndKeepTheStoredRows)
{
    DataManage::shareDataManage().saveFavouriteData(favourite(50));
    const struct {
        QJsonValue reply;
        QString notice;
    } cases[] = {
        { QJsonValue(QJsonValue::Null), "|操作失败" },
        { QJsonArray { 1 }, "|操作失败" },
        { QJsonObject { { "code", 7 }, { "msg", "服务忙" } }, "|服务忙" },
        { QJsonObject { { "code", 0 }, { "data", "not a list" } }, "" },
    };
    // A shared holder, so one route serves every case.
    auto current = std::make_shared<testsupport::SharedValue<QJsonValue>>();
    m_server->addRoute("GET", "/member/collect/getcollectlist/[^/]+/all",
                       [current](server::ServerRequest &, server::ServerState &) { return server::ServerReply::json(current->get()); });
    // Each case reopens the screen with stored favourite 50 and a new reply. A null body or a bare
    // array gives the generic notice, code 7 shows the msg, and code 0 with non-list data gives no
    // notice. The stored row stays in every case.
    for (const auto &c : cases) {
        current->set(c.reply);
        const qsizetype before = sent(listPath());
        BVMyFavouriteViewController *screen = openFavourites();
        ASSERT_TRUE(waitFor([&] { return sent(listPath()) > before; }));
        drain();
        EXPECT_EQ(notice(screen), c.notice);
        EXPECT_EQ(screen->dataItems().size(), 1);
    }
}

} // namespace
} // namespace accounttest
