/*
 * These tests cover the shared local store: the reply cache keyed by request URL with a freshness
 * window, favourites scoped to the signed-in member, collect rows, background records and click
 * history. Each test runs on the ServerTest fixture, and SetUp creates the reply cache, collect
 * and favourite tables first. The tests age rows by advancing the Scheduler clock rather than
 * waiting. rowCount reads the database file directly, so a test can check what was really written
 * rather than only what the store's own readers return.
 */
#include "RequestFixture.h"

#include "core/net/KWRequest.h"
#include "core/store/DataBase.h"
#include "core/store/DataManage.h"

#include <QtCore/QJsonArray>
#include <QtSql/QSqlQuery>

#include <functional>

namespace requesttest {
namespace {

class LocalStoreTest : public ServerTest {
protected:
    void SetUp() override
    {
        // The base fixture's SetUp runs first, so its state is in place before the tables are
        // created for each test.
        ServerTest::SetUp();
        store().createTableName(DataManage::kReplyCacheTable);
        store().createCollectTableName(DataManage::kCollectTable);
        store().createFavouriteTable();
    }

    // Every test and helper goes through this one DataManage instance, so a row written by one
    // call is visible to the next.
    static DataManage &store() { return DataManage::shareDataManage(); }
    static platform::Scheduler &clock() { return platform::Scheduler::instance(); }

    // Builds a favourite row owned by member 1001. The sync and query tests depend on this
    // memberId matching the member signed in with kToken1001.
    static QJsonObject favourite(const QString &id, const QString &relationId,
                                 const QString &type = QStringLiteral("news"),
                                 const QString &title = QStringLiteral("t"))
    {
        return { { "id", id }, { "memberId", "1001" }, { "type", type }, { "relationId", relationId },
                 { "title", title } };
    }

    static QStringList favouriteIds()
    {
        QStringList ids;
        for (const QJsonValue &row : store().queryFavouriteData(QString(), 100))
            ids << row.toObject().value("id").toString();
        return ids;
    }

    // Returns the first column of the first row as an int. It returns -1 when the SQL fails or
    // yields no row, so a broken query is never mistaken for a count of 0.
    static int rowCount(const QString &sql)
    {
        QSqlQuery query(DataBase::shareDataBase());
        if (!query.exec(sql) || !query.next())
            return -1;
        return query.value(0).toInt();
    }
};

// The store file is created under the caches directory. Reopening it keeps a row written before
// the close, so the existing file is not replaced on the second setUpDB.
TEST_F(LocalStoreTest, Seed_CopiedOnFirstRunAndNeverReplaced)
{
    const QString path = DataBase::setUpDB();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(path.startsWith(platform::Paths::caches()));
    store().insertData(DataManage::kReplyCacheTable, "u", QJsonObject { { "a", 1 } });
    // Closing the default connection and calling setUpDB again imitates a second launch against
    // the same file.
    DataBase::closeDefalt();
    DataBase::setUpDB();
    EXPECT_EQ(store().getData(DataManage::kReplyCacheTable, "u").toObject().value("a").toInt(), 1);
    // The seed brings every table with it.
    EXPECT_EQ(rowCount("select count(*) from sqlite_master where name = 'HistoryClickTable'"), 1);
}

// Boundary of the freshness window: at age 600 seconds a cached reply needs no refresh, and at 601
// it does. A URL that was never stored always asks for one.
TEST_F(LocalStoreTest, Freshness_600SecondsFresh_601Stale)
{
    const QString api = url("/contents?size=15&site_id=1");
    store().insertData(DataManage::kReplyCacheTable, api, QJsonObject { { "data", QJsonArray { 1 } } });
    EXPECT_FALSE(store().canRefreshWithNetworkApi(api));
    clock().advance(600);
    EXPECT_FALSE(store().canRefreshWithNetworkApi(api));
    clock().advance(1);
    EXPECT_TRUE(store().canRefreshWithNetworkApi(api));
    EXPECT_TRUE(store().canRefreshWithNetworkApi(url("/never-stored")));
}

// Freshness alone is not enough. A just-written empty array or empty object still reports that the
// network should be asked.
TEST_F(LocalStoreTest, FreshButEmptyReply_StillAsksForARefresh)
{
    store().insertData(DataManage::kReplyCacheTable, "empty-array", QJsonArray());
    store().insertData(DataManage::kReplyCacheTable, "empty-object", QJsonObject());
    EXPECT_TRUE(store().canRefreshWithNetworkApi("empty-array"));
    EXPECT_TRUE(store().canRefreshWithNetworkApi("empty-object"));
}

// Walks the list screen's sequence. The cached "旧" reply is shown, the row is found stale, the
// server is asked, and its "新" reply replaces the row.
TEST_F(LocalStoreTest, StaleCacheShownThenReplacedByTheServerReply)
{
    m_server->addRoute("GET", "/columns", [](server::ServerRequest &, server::ServerState &) {
        return server::ok(QJsonArray { QJsonObject { { "name", "新" } } });
    });
    const QString api = url("/columns");
    store().insertData(DataManage::kReplyCacheTable, api,
                       QJsonObject { { "code", 0 }, { "data", QJsonArray { QJsonObject { { "name", "旧" } } } } });
    // 700 seconds is past the 600-second window traced in the freshness test, so the row is stale.
    clock().advance(700);

    // What a list does: show the cache at once, then ask the server because it is stale.
    const QJsonValue shown = store().getData(DataManage::kReplyCacheTable, api);
    EXPECT_EQ(shown.toObject().value("data").toArray().at(0).toObject().value("name").toString(), "旧");
    ASSERT_TRUE(store().canRefreshWithNetworkApi(api));
    bool done = false;
    const RequestHandle held = KWRequest::sharedRequestInstance().request(
        api, "GET", {}, ReplyRule::CodeOptional, [&](const ReplyEnvelope &reply, const HttpError &error) {
            if (!error.isError())
                store().insertData(DataManage::kReplyCacheTable, api, reply.reply);
            done = true;
        });
    ASSERT_TRUE(waitFor([&] { return done; }));
    const QJsonValue replaced = store().getData(DataManage::kReplyCacheTable, api);
    EXPECT_EQ(replaced.toObject().value("data").toArray().at(0).toObject().value("name").toString(), "新");
    // Rewriting the row resets its stored time, so right after the refresh it counts as fresh
    // again.
    EXPECT_FALSE(store().canRefreshWithNetworkApi(api));
}

// The same key written twice leaves one row holding the later value, and quotes in both key and
// value survive. Writing a null value removes the row and its refresh time.
TEST_F(LocalStoreTest, StoringTwiceKeepsOneRow_ApostrophesSurvive_NoObjectRemoves)
{
    store().insertData(DataManage::kReplyCacheTable, "it's", QJsonObject { { "t", "first" } });
    clock().advance(5);
    store().insertData(DataManage::kReplyCacheTable, "it's", QJsonObject { { "t", "O'Brien's \"x\"" } });
    // A count of 1 after two inserts shows the second write replaced the row rather than adding
    // another.
    EXPECT_EQ(rowCount("select count(*) from DATABASE_JSON"), 1);
    EXPECT_EQ(store().getData(DataManage::kReplyCacheTable, "it's").toObject().value("t").toString(),
              "O'Brien's \"x\"");
    // The refresh time equals the clock after the 5-second advance, written as whole seconds in
    // text.
    EXPECT_EQ(store().getHistoryRefreshTime("it's"), QString::number(qint64(clock().now())));
    store().insertData(DataManage::kReplyCacheTable, "it's", QJsonValue());
    EXPECT_TRUE(store().getData(DataManage::kReplyCacheTable, "it's").isUndefined());
    EXPECT_FALSE(store().getHistoryRefreshTime("it's").has_value());
}

TEST_F(LocalStoreTest, CacheKeys_HoldNoTokenAndDifferPerMember)
{
    signIn("1001", kToken1001);
    const QString api = url("/member/list?accessToken=") + kToken1001;
    store().insertData(DataManage::kReplyCacheTable, api, QJsonObject { { "who", "1001" } });
    // QString::arg fills %1 with the token and leaves the surrounding % as SQL wildcards. A count
    // of 0 therefore means no stored key contains the token, yet the lookup at the next line still
    // hits.
    EXPECT_EQ(rowCount(QStringLiteral("select count(*) from DATABASE_JSON where NetworkAPI like '%%1%'").arg(kToken1001)), 0);
    EXPECT_EQ(store().getData(DataManage::kReplyCacheTable, api).toObject().value("who").toString(), "1001");

    signIn("1002", kToken1002);
    const QString other = url("/member/list?accessToken=") + kToken1002;
    // Under member 1002 the same path with 1002's token misses, so the key depends on the member.
    // The "member-" marker at the next line shows where that goes, and a URL without a token is
    // left as it is.
    EXPECT_TRUE(store().getData(DataManage::kReplyCacheTable, other).isUndefined());
    EXPECT_NE(DataManage::cacheKey(other).indexOf("member-"), -1);
    EXPECT_EQ(DataManage::cacheKey(url("/columns")), url("/columns"));
}

TEST_F(LocalStoreTest, ReplyCacheVersion_ChangesWithEveryChangeOfTheReplyCacheOnly)
{
    // Each case names a change, performs it, and says whether the reply cache version should move.
    const struct {
        const char *name;
        std::function<void()> change;
        bool changes;
    } cases[] = {
        { "a row written", [] { store().insertData(DataManage::kReplyCacheTable, "u", QJsonObject { { "a", 1 } }); }, true },
        { "a row removed", [] { store().deleteData(DataManage::kReplyCacheTable, "u"); }, true },
        { "the table emptied", [] { store().deleteTable(DataManage::kReplyCacheTable); }, true },
        { "the database reopened", [] { DataBase::closeDefalt(); }, true },
        { "a read", [] { store().getData(DataManage::kReplyCacheTable, "u"); }, false },
        { "another table written", [] { store().deleteTable(DataManage::kCollectTable); }, false },
    };
    // The cases run in order on shared state. "a row removed" deletes the row that "a row written"
    // just stored.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 before = store().replyCacheVersion();
        c.change();
        // Only whether the version changed is checked, not by how much.
        EXPECT_EQ(store().replyCacheVersion() != before, c.changes);
    }
}

TEST_F(LocalStoreTest, UnknownTableNamesAreRefused)
{
    // A name outside the known tables is refused before it reaches SQL. tb_favourite is still
    // present afterwards, and the refusal is the last line captured in m_lines.
    EXPECT_FALSE(store().createTableName("x'; DROP TABLE tb_favourite; --"));
    EXPECT_EQ(rowCount("select count(*) from sqlite_master where name = 'tb_favourite'"), 1);
    EXPECT_TRUE(m_lines.last().startsWith("unknown table refused"));
}

// A second save with the same relationId and type leaves the first row untouched, keeping id 9 and
// title "original". The same relationId with another type adds a second row, which the "tuji"
// query then finds alone.
TEST_F(LocalStoreTest, SaveFavourite_NeverUpdatesAnExistingRow)
{
    signIn("1001", kToken1001);
    store().saveFavouriteData(favourite("9", "r1", "news", "original"));
    store().saveFavouriteData(favourite("10", "r1", "news", "changed"));
    const QJsonArray rows = store().queryFavouriteData(QString(), 10);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject().value("title").toString(), "original");
    EXPECT_EQ(rows[0].toObject().value("id").toString(), "9");
    store().saveFavouriteData(favourite("11", "r1", "tuji"));
    EXPECT_EQ(store().queryFavouriteData(QString(), 10).size(), 2);
    EXPECT_EQ(store().queryFavouriteData("tuji", 10).size(), 1);
}

TEST_F(LocalStoreTest, FavouriteSync_DeletesUnlistedRowsInThePageRange)
{
    signIn("1001", kToken1001);
    for (const char *id : { "8", "3", "10" })
        store().saveFavouriteData(favourite(id, QStringLiteral("old-%1").arg(id)));
    const QJsonArray page { favourite("9", "r9"), favourite("7", "r7"), favourite("5", "r5") };

    store().syncFavouriteData(page, false);
    // 10 lies above 9 (the numeric order, not the text order) and is not listed: deleted too.
    EXPECT_EQ(favouriteIds(), (QStringList { "9", "7", "5", "3" }));

    store().syncFavouriteData(page, true);
    EXPECT_EQ(favouriteIds(), (QStringList { "9", "7", "5" }));
}

// A sync run as member 1001 deletes only 1001's rows, so 1002's row is still counted afterwards.
TEST_F(LocalStoreTest, FavouriteSync_NeverTouchesOtherMembers)
{
    signIn("1002", kToken1002);
    QJsonObject others = favourite("8", "x");
    others["memberId"] = "1002";
    store().saveFavouriteData(others);
    signIn("1001", kToken1001);
    store().syncFavouriteData(QJsonArray { favourite("9", "r9"), favourite("5", "r5") }, true);
    EXPECT_EQ(rowCount("select count(*) from tb_favourite where memberId = '1002'"), 1);
}

TEST_F(LocalStoreTest, FavouriteQueries_SignedOutMatchNothing)
{
    signIn("1001", kToken1001);
    store().saveFavouriteData(favourite("9", "r9"));
    // Removing memberId signs the member out for the store. The saved row still exists, yet both
    // favourite queries match nothing.
    platform::UserDefaults::standard().removeObjectForKey("memberId");
    EXPECT_TRUE(store().queryFavouriteData(QString(), 10).isEmpty());
    EXPECT_FALSE(store().queryFavourite("r9", "news").has_value());
}

// Three collect rows of type 1 are read back newest first, with apostrophes, Chinese text and the
// two-item image list intact. Deleting by module and detail id removes exactly that row.
TEST_F(LocalStoreTest, Collect_NewestFirstAndDeletedByIds)
{
    for (int i = 0; i < 3; ++i) {
        CollectModel model;
        model.model_ColumnType = 1;
        model.model_ModuleId = "m";
        model.model_DetailId = QString::number(i);
        model.model_Title = QStringLiteral("标题'%1").arg(i);
        model.model_ImageUrlArray = { "http://a/1.png", "http://a/2.png" };
        store().insertCollectData(DataManage::kCollectTable, model);
    }
    auto rows = store().getCollectDataByType(DataManage::kCollectTable, 1);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].model_DetailId, "2");
    EXPECT_EQ(rows[2].model_Title, "标题'0");
    EXPECT_EQ(rows[0].model_ImageUrlArray.size(), 2);
    EXPECT_TRUE(store().disChargeModelInCollectTable("1", "m"));
    // The argument order here is module then detail id, while disChargeModelInCollectTable takes
    // detail id then module.
    store().deleteCollectData(DataManage::kCollectTable, "m", "1");
    EXPECT_FALSE(store().disChargeModelInCollectTable("1", "m"));
    // Every row was stored with type 1, so a type 0 query is empty.
    EXPECT_TRUE(store().getCollectDataByType(DataManage::kCollectTable, 0).isEmpty());
}

// Background records and history click items both come back in insertion order.
// deleteAllHistoryTable leaves the history empty.
TEST_F(LocalStoreTest, BackgroundRecordsAndHistory_InRowOrder)
{
    store().createPeltoBgImageTableName(DataManage::kBgImageTable);
    store().insertPeltoBgImageData(DataManage::kBgImageTable, QJsonObject { { "name", "a" } });
    store().insertPeltoBgImageData(DataManage::kBgImageTable, QJsonObject { { "name", "b" } });
    const QJsonArray records = store().getPeltoAllLocalBgImageData(DataManage::kBgImageTable);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].toObject().value("name").toString(), "b");

    store().createHistoryClickTable();
    store().insertAllHistoryClickTable("one");
    store().insertAllHistoryClickTable("two");
    EXPECT_EQ(store().getAllHistoryClickItem(), (QStringList { "one", "two" }));
    store().deleteAllHistoryTable();
    EXPECT_TRUE(store().getAllHistoryClickItem().isEmpty());
}

} // namespace
} // namespace requesttest
