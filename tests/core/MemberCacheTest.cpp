/*
 * These tests exercise BVUserManager's member cache. On a miss, getUserById with a callback
 * fetches the member from the server, stores it and completes later. On a hit it completes at once
 * without a request. The cache lives in a per-member file named after the signed-in member's
 * integer id, and other ids are refused. The file also covers BVUserCacheModel's choice of display
 * name, and how BVDatabaseQueue returns async completions to the main thread in order.
 */
#include "RequestFixture.h"

#include "core/member/BVUserManager.h"
#include "core/store/BVDatabaseQueue.h"

#include <QtSql/QSqlQuery>

#include <vector>

namespace requesttest {
namespace {

class MemberCacheTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Every test starts signed in as 1001, whose id names the cache file and whose token goes
        // on fetch requests.
        signIn("1001", kToken1001);
    }

    static BVUserManager &cache() { return BVUserManager::shareInstance(); }
};

TEST_F(MemberCacheTest, Miss_FetchesStoresAndCompletes)
{
    std::optional<BVUserCacheModel> loaded;
    int calls = 0;
    cache().getUserById("1002", [&](const std::optional<BVUserCacheModel> &member) {
        loaded = member;
        ++calls;
    });
    // Zero calls right after the request shows the miss completes asynchronously, not inside
    // getUserById.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->memberId(), "1002");
    EXPECT_EQ(loaded->getShowName(), "老周");
    EXPECT_EQ(loaded->avatar(), m_server->baseUrl() + "/images/avatar/160x160/2026/m1002.png");
    const auto sent = m_server->requests("/member/getmemberinfo/1002");
    ASSERT_EQ(sent.size(), 1);
    // The fetch carries the signed-in member's token (1001), not anything about the member being
    // looked up.
    EXPECT_EQ(sent[0].param("accessToken"), kToken1001);

    // The synchronous overload reads only what the callback path has already stored.
    const auto stored = cache().getUserById("1002");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->nickName(), "周禾");
    EXPECT_TRUE(QFile::exists(platform::Paths::documents() + "/dbCache1001.db"));
}

TEST_F(MemberCacheTest, Hit_CompletesSynchronouslyWithoutARequest)
{
    BVUserCacheModel member;
    member.setMemberId("1003");
    member.setMemberName("su_wan");
    cache().updateUserCache(member);
    member.setNickName("second");
    // The second update replaces the cached member, so the later nickname is the one read back.
    cache().updateUserCache(member);

    std::optional<BVUserCacheModel> found;
    cache().getUserById("1003", [&](const std::optional<BVUserCacheModel> &m) { found = m; });
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->nickName(), "second");
    EXPECT_EQ(found->getShowName(), "second");
    // Running pending work first shows that no request was queued later for the hit.
    drain();
    EXPECT_TRUE(m_server->requests("/member/getmemberinfo/1003").isEmpty());
}

TEST_F(MemberCacheTest, FailedLoad_CompletesWithNothingAndStoresNothing)
{
    // loaded starts holding a value, so an empty optional afterwards proves the callback cleared
    // it.
    std::optional<BVUserCacheModel> loaded = BVUserCacheModel();
    bool done = false;
    cache().loadUserInfo("9999", [&](const std::optional<BVUserCacheModel> &m) { loaded = m; done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(loaded.has_value());
    EXPECT_FALSE(cache().getUserById("9999").has_value());
}

TEST_F(MemberCacheTest, EachMemberHasItsOwnFile_NonIntegerIdsAreRefused)
{
    BVUserCacheModel member;
    member.setMemberId("1002");
    cache().updateUserCache(member);
    EXPECT_TRUE(cache().getUserById("1002").has_value());

    // A member who signs in later gets a working table at once.
    signIn("1003", QStringLiteral("tok-1003-2a7e44c0d913"));
    // After 1003 signs in, the entry stored under 1001's file is not visible. Storing it again
    // works at once in 1003's own table.
    EXPECT_FALSE(cache().getUserById("1002").has_value());
    cache().updateUserCache(member);
    EXPECT_TRUE(cache().getUserById("1002").has_value());

    // "../1001" is not an integer id, so no database is opened, lookups miss, and the refusal is
    // logged.
    signIn("../1001", kToken1001);
    EXPECT_EQ(BVUserManager::getDB(), nullptr);
    EXPECT_FALSE(cache().getUserById("1002").has_value());
    EXPECT_TRUE(m_lines.last().startsWith("member cache refused"));
}

TEST(BVUserCacheModelTest, ShowNamePrefersRemarkThenNick)
{
    // A numeric memberId 5 reads back as the string "5".
    BVUserCacheModel m = BVUserCacheModel::initWithData(
        QJsonObject { { "memberId", 5 }, { "memberName", "acc" }, { "nickName", "nick" }, { "remarkName", "remark" } });
    EXPECT_EQ(m.memberId(), "5");
    EXPECT_EQ(m.getShowName(), "remark");
    // The display name falls back from remarkName to nickName to memberName as each earlier one is
    // emptied.
    m.setRemarkName("");
    EXPECT_EQ(m.getShowName(), "nick");
    m.setNickName("");
    EXPECT_EQ(m.getShowName(), "acc");
}

// The program's own loop and clock: completions come back through the queued wake-up of the
// main thread, never through a timer armed on the worker.
class DatabaseQueueRealClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The virtual time is saved here so TearDown can return the shared Scheduler to it for the
        // tests that follow.
        m_virtualNow = platform::Scheduler::instance().now();
        platform::Scheduler::instance().reset();
        platform::Scheduler::instance().useRealClock();
    }
    void TearDown() override
    {
        platform::Scheduler::instance().reset();
        platform::Scheduler::instance().useVirtualClock(m_virtualNow);
    }
    double m_virtualNow { 0 };
};

TEST_F(DatabaseQueueRealClockTest, TwoHundredCompletionsRunOnTheMainThreadInOrder)
{
    BVDatabaseQueue queue(testsupport::makeTempDir() + "/order.db");
    queue.inDatabase([](QSqlDatabase &db) { QSqlQuery(db).exec("create table t (x integer)"); });
    std::vector<int> completed;
    int offMain = 0;
    // Each write inserts its index. Its completion records whether it ran off the main thread and
    // appends the index.
    const auto queueWrite = [&](int i) {
        queue.async(
            [i](QSqlDatabase &db) {
                QSqlQuery query(db);
                query.prepare("insert into t (x) values (?)");
                query.addBindValue(i);
                query.exec();
            },
            [&completed, &offMain, i] {
                if (!platform::Scheduler::isMainThread())
                    ++offMain;
                completed.push_back(i);
            });
    };
    // The first half finishes on the worker while the main thread is busy waiting: nothing runs
    // until the loop turns, and nothing is lost.
    for (int i = 0; i < 100; ++i)
        queueWrite(i);
    // This empty inDatabase call blocks the main thread until the worker reaches it, after the 100
    // writes queued before it.
    queue.inDatabase([](QSqlDatabase &) {});
    EXPECT_TRUE(completed.empty());
    // The second half comes back while the loop is turning.
    for (int i = 100; i < 200; ++i)
        queueWrite(i);
    // waitUntil turns the loop, which delivers the queued completions from both halves.
    ASSERT_TRUE(testsupport::waitUntil([&] { return completed.size() == 200; }));
    EXPECT_EQ(offMain, 0);
    std::vector<int> expected(200);
    for (int i = 0; i < 200; ++i)
        expected[std::size_t(i)] = i;
    // Completions arrive in exactly the order 0..199 they were queued, across both halves.
    EXPECT_EQ(completed, expected);
    int rows = 0;
    queue.inDatabase([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.exec("select count(*) from t");
        if (query.next())
            rows = query.value(0).toInt();
    });
    EXPECT_EQ(rows, 200);
}

// Under the fixture-free Scheduler the completion waits even after the worker has finished the
// work. It runs only when runPending is called.
TEST(BVDatabaseQueueTest, AsyncResultsComeBackThroughTheScheduler)
{
    BVDatabaseQueue queue(testsupport::makeTempDir() + "/q.db");
    bool done = false;
    queue.async([](QSqlDatabase &db) { QSqlQuery(db).exec("create table t (x)"); }, [&] { done = true; });
    queue.inDatabase([](QSqlDatabase &) {});
    EXPECT_FALSE(done);
    platform::Scheduler::instance().runPending();
    EXPECT_TRUE(done);
}

} // namespace
} // namespace requesttest
