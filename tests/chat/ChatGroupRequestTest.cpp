/*
 * Checks the group requests BVChatHelper sends to the sample server, and how each answer reaches
 * the caller's callback as a code, a message and JSON data. The fixture signs member 1001 in
 * before every test. collect turns the callback into an append to a list, and the test then waits
 * on that list. Every request returns a RequestHandle, which the test keeps in a named local,
 * since a dropped handle reports nothing. Gate holds one route's answer until the test opens it.
 * The last test checks how parseTime renders times against the scheduler's clock and time zone.
 */
#include "ChatTest.h"

#include "chat/BVChatHelper.h"
#include "core/store/DataManage.h"

#include "platform/runtime/Scheduler.h"

#include <QtCore/QTimeZone>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace chattest {
namespace {

// One callback call, kept whole so a test can check code, message and data after waiting.
struct GroupOutcome {
    int code { 1 };
    QString message;
    QJsonValue data;
};

class ChatGroupRequestTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    }

    // Returns a callback that appends each call to into, holding the list by reference. The list
    // must outlive every request given this callback. Each test ensures this by declaring the list
    // before the handle, so the handle goes first.
    BVChatHelper::GroupResult collect(QList<GroupOutcome> &into)
    {
        return [&into](int code, const QString &message, const QJsonValue &data) { into.append(GroupOutcome { code, message, data }); };
    }
};

TEST_F(ChatGroupRequestTest, CreatingFromTwelveMembersSendsTheIdsTheNamesAndTheCreator)
{
    // Twelve members, 2001 to 2012, with nicknames 成员1 to 成员12; the first is then replaced by the
    // creator, 1001.
    QJsonArray members;
    for (int i = 0; i < 12; ++i)
        members.append(QJsonObject { { "memberId", QString::number(2001 + i) }, { "nickName", QStringLiteral("成员%1").arg(i + 1) } });
    members.replace(0, QJsonObject { { "memberId", "1001" }, { "nickName", QStringLiteral("林乔") } });
    QList<GroupOutcome> outcomes;
    RequestHandle request = BVChatHelper::createGroup(members, collect(outcomes));
    ASSERT_TRUE(waitFor([&] { return !outcomes.isEmpty(); }));
    const server::ServerRequest sent = m_server->requests(QStringLiteral("/group/create")).first();
    // Worked through: userId keeps all twelve members in order, 1001 then 2002 to 2012. groupName
    // takes only the first nine nicknames, the creator's and then 成员2 to 成员9, each followed by a
    // comma.
    EXPECT_EQ(sent.param("userId"), "1001,2002,2003,2004,2005,2006,2007,2008,2009,2010,2011,2012");
    EXPECT_EQ(sent.param("groupName"), QStringLiteral("林乔,成员2,成员3,成员4,成员5,成员6,成员7,成员8,成员9,"));
    EXPECT_EQ(sent.param("createUid"), "1001");
    EXPECT_EQ(sent.param("accessToken"), kToken1001);
    // The sample server knows none of 2002...: its refusal comes with its message.
    EXPECT_EQ(outcomes.first().code, -1);
    EXPECT_EQ(outcomes.first().message, QStringLiteral("成员不存在"));
}

TEST_F(ChatGroupRequestTest, ACachedDetailAnswersFirstThenTheServerOrItsFailure)
{
    QList<GroupOutcome> first;
    RequestHandle load = BVChatHelper::getGroupInfo(QStringLiteral("9101"), collect(first));
    // Nothing is cached for 9101 yet, so no answer comes before the call returns; the server's
    // answer comes later, once.
    EXPECT_TRUE(first.isEmpty()) << "nothing cached yet";
    ASSERT_TRUE(waitFor([&] { return !first.isEmpty(); }));
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first().code, 0);
    EXPECT_EQ(first.first().message, "succcess");
    const QJsonArray users = first.first().data.toObject().value("users").toArray();
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users.at(1).toObject().value("userName").toString(), QStringLiteral("周老师"));
    // The detail is the server's data object, with members under users and the group record under
    // group_info.
    EXPECT_EQ(first.first().data.toObject().value("group_info").toObject().value("isSave").toInt(), 1);

    // With the server stopped, the second request can only fail, while the detail stored from the
    // first answer is still there.
    m_server->stop();
    QList<GroupOutcome> second;
    RequestHandle again = BVChatHelper::getGroupInfo(QStringLiteral("9101"), collect(second));
    // The cached answer is given inside getGroupInfo itself. So one request calls the same
    // callback twice: first from the cache, then with the server's result.
    ASSERT_EQ(second.size(), 1) << "the cached detail comes before the call returns";
    EXPECT_EQ(second.first().code, 0);
    EXPECT_EQ(second.first().message, "success");
    // The cached data equals what the server sent before, so the whole data object is what was
    // stored.
    EXPECT_EQ(second.first().data, first.first().data);
    ASSERT_TRUE(waitFor([&] { return second.size() == 2; }));
    EXPECT_EQ(second.at(1).code, -1);
    EXPECT_EQ(second.at(1).message, QStringLiteral("网络异常"));
    // A failed request carries no data, not even JSON null.
    EXPECT_TRUE(second.at(1).data.isUndefined());
}

TEST_F(ChatGroupRequestTest, RepliesAreReadByOneRule)
{
    // The rule as the cases show it: a refusal passes the server's own message with -1, and a
    // reply whose data is null still counts as success. An unreadable body and a dropped
    // connection both give -1 with the network message.
    const struct {
        const char *name;
        std::function<void(server::SampleServer &)> arrange;
        int code;
        QString message;
    } cases[] = {
        { "refusal", [](server::SampleServer &s) { s.setErrorReply(QStringLiteral("/group/quit"), 4, QStringLiteral("您不是该群成员")); },
          -1, QStringLiteral("您不是该群成员") },
        { "null reply", [](server::SampleServer &s) { s.setEmptyData(QStringLiteral("/group/quit"), server::EmptyData::Null); },
          0, QStringLiteral("succcess") },
        { "malformed", [](server::SampleServer &s) { s.setMalformedBody(QStringLiteral("/group/quit")); }, -1,
          QStringLiteral("网络异常") },
        { "dropped", [](server::SampleServer &s) { s.setDropConnection(QStringLiteral("/group/quit")); }, -1,
          QStringLiteral("网络异常") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's switch so the cases don't add up.
        m_server->resetSwitches();
        c.arrange(*m_server);
        QList<GroupOutcome> outcomes;
        RequestHandle quit = BVChatHelper::exitGroup(QStringLiteral("9101"), collect(outcomes));
        ASSERT_TRUE(waitFor([&] { return !outcomes.isEmpty(); }));
        EXPECT_EQ(outcomes.first().code, c.code);
        EXPECT_EQ(outcomes.first().message, c.message);
    }
    // A reply that is the JSON null itself is a data fault.
    m_server->resetSwitches();
    m_server->addRoute(QStringLiteral("POST"), QStringLiteral("/group/savechattinggroup"),
                       [](server::ServerRequest &, server::ServerState &) { return server::ServerReply::json(QJsonValue::Null); });
    QList<GroupOutcome> outcomes;
    // Here the whole body is JSON null rather than a null data field, and that gives -1 with the
    // data message instead.
    RequestHandle save = BVChatHelper::saveGroupToContact(QStringLiteral("9101"), collect(outcomes));
    ASSERT_TRUE(waitFor([&] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(outcomes.first().code, -1);
    EXPECT_EQ(outcomes.first().message, QStringLiteral("数据异常"));
}

// The gate of a route that answers only once the test opens it; it opens when it goes, so a
// failed assertion never leaves the server waiting.
class Gate {
public:
    ~Gate() { open(); }
    void open()
    {
        {
            // The flag changes under the mutex, so a waiting handler either sees it before waiting
            // or is woken by the notify that follows.
            std::lock_guard lock(m_state->mutex);
            m_state->open = true;
        }
        m_state->changed.notify_all();
    }
    server::RouteHandler answering(const QJsonValue &data) const
    {
        // The handler copies the shared state, not the Gate, so it stays valid if it runs after
        // the Gate is gone. It blocks the server thread until open is set, then answers with data.
        return [state = m_state, data](server::ServerRequest &, server::ServerState &) {
            std::unique_lock lock(state->mutex);
            // The predicate form rechecks open after every wake, so a spurious wake-up does not
            // let the answer out early.
            state->changed.wait(lock, [&] { return state->open; });
            return server::ok(data);
        };
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open { false };
    };
    // Shared by the Gate and every handler made from it.
    std::shared_ptr<State> m_state { std::make_shared<State>() };
};

TEST_F(ChatGroupRequestTest, ADroppedRequestReportsNothing)
{
    Gate gate;
    m_server->addRoute(QStringLiteral("POST"), QStringLiteral("/group/savechattinggroup"), gate.answering(QJsonObject()));
    QList<GroupOutcome> dropped;
    {
        // The handle lives only in this block: the request reaches the server, then the handle
        // goes while the answer is still held.
        RequestHandle save = BVChatHelper::saveGroupToContact(QStringLiteral("9101"), collect(dropped));
        ASSERT_TRUE(waitFor([&] { return requestCount(QStringLiteral("/group/savechattinggroup")) == 1; }));
    }
    // Opening lets the held answer go back to the client after its handle has been dropped.
    gate.open();
    // What was on the way has come: a later request is answered and the scheduler has run.
    QList<GroupOutcome> later;
    RequestHandle again = BVChatHelper::saveGroupToContact(QStringLiteral("9101"), collect(later));
    ASSERT_TRUE(waitFor([&] { return !later.isEmpty(); }));
    platform::Scheduler::instance().runPending();
    // The dropped request's callback was never called, even though its answer was delivered.
    EXPECT_TRUE(dropped.isEmpty());
    EXPECT_EQ(later.first().code, 0);
}

TEST_F(ChatGroupRequestTest, MembersJoinAndLeaveTheGroupAndItsRoom)
{
    QList<GroupOutcome> outcomes;
    // 1004 is given as a JSON number; the server refuses it, since it knows no such member.
    RequestHandle add = BVChatHelper::addGroupMembers(
        QStringLiteral("9101"), QJsonArray { QJsonObject { { "memberId", 1004 } } }, collect(outcomes));
    ASSERT_TRUE(waitFor([&] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(outcomes.first().code, -1) << "1004 is no member of the sample server";

    outcomes.clear();
    // Removing 1003 succeeds, and the chat service, asked directly for the group room's
    // subscribers, no longer lists that member.
    RequestHandle remove = BVChatHelper::removeGroupMembers(QStringLiteral("9101"), QStringLiteral("1003"), collect(outcomes));
    ASSERT_TRUE(waitFor([&] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(outcomes.first().code, 0);
    // Collects the room's subscriber ids as text; an empty answer leaves the list empty.
    const QStringList subscribers = [&] {
        QStringList list;
        if (const auto answer = chatService().call(QStringLiteral("get_subscribers"),
                                                   QJsonObject { { "name", "g9101" }, { "service", "muc.chat.brimvale.test" } }))
            for (const QJsonValue &jid : answer->toArray())
                list << jid.toString();
        return list;
    }();
    EXPECT_FALSE(subscribers.contains(QStringLiteral("u1003@chat.brimvale.test")));

    outcomes.clear();
    // Adding 1003 back sends its id alone as userId, with an empty nickname, and puts it back
    // among the room's subscribers.
    RequestHandle back = BVChatHelper::addGroupMembers(
        QStringLiteral("9101"), QJsonArray { QJsonObject { { "memberId", "1003" }, { "nickName", "" } } }, collect(outcomes));
    ASSERT_TRUE(waitFor([&] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(outcomes.first().code, 0);
    EXPECT_EQ(m_server->requests(QStringLiteral("/group/addgroupuser")).last().param("userId"), "1003");
    const auto answer = chatService().call(QStringLiteral("get_subscribers"),
                                           QJsonObject { { "name", "g9101" }, { "service", "muc.chat.brimvale.test" } });
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->toArray().contains(QJsonValue(QStringLiteral("u1003@chat.brimvale.test"))));
}

TEST(ChatTimeText, ReadsUtcDaysWithLocalClockText)
{
    platform::Scheduler &scheduler = platform::Scheduler::instance();
    // parseTime is checked against the scheduler's clock and zone, so both are set here: the zone
    // to UTC+8, and now to a fixed instant.
    scheduler.setTimeZone(QTimeZone(8 * 3600));
    // 2026-03-10 10:00 in UTC+8 is 02:00 UTC.
    const QDateTime now(QDate(2026, 3, 10), QTime(10, 0), QTimeZone(8 * 3600));
    // setNow takes seconds, while parseTime is given milliseconds, as at returns.
    scheduler.setNow(double(now.toSecsSinceEpoch()));
    auto at = [](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
    };
    // Worked through, with now at 02:00 UTC on the 10th. 09:30 local is 01:30 UTC that same day,
    // so only the clock shows. 07:00 local on the 10th and 08:59 local on the 9th both fall on the
    // 9th UTC, so they read as yesterday. 07:59 on the 9th is 23:59 UTC on the 8th and gets a full
    // date, as does a time on a later UTC day. Zero gives empty text, and 999 extra milliseconds
    // do not change the minute.
    const struct {
        qint64 time;
        QString text;
    } cases[] = {
        { 0, "" },
        { at(10, 9, 30), "09:30" },                         // 01:30 UTC, the same UTC day
        { at(10, 7, 0), QStringLiteral("昨天:07:00") },     // 23:00 UTC the day before
        { at(9, 8, 59), QStringLiteral("昨天:08:59") },
        { at(9, 7, 59), "2026-03-09 07:59" },               // two UTC days back
        { at(11, 9, 0), "2026-03-11 09:00" },               // a UTC day ahead
        { at(10, 9, 30) + 999, "09:30" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(BVChatHelper::parseTime(c.time), c.text) << c.time;
    // Puts the zone back to UTC so later tests read times as before.
    scheduler.setTimeZone(QTimeZone::utc());
}

} // namespace
} // namespace chattest
