/*
 * Exercises RCDRCIMDataSource's user and group lookups against the test server that the ChatTest
 * fixture runs. Each test signs in as user 1001, points the chat service at a closed port and
 * connects the IM client, then asks for records through callbacks and waits for them. The checks
 * cover how a display name is chosen, how open-group nicknames override it, one request per group
 * followed by answers from the cache, refused or unknown groups producing neither callback nor
 * cache row, and answers reaching the main thread when asked from another thread.
 */
#include "ChatTest.h"

#include "chat/RCDRCIMDataSource.h"
#include "chat/RCDataBaseManager.h"

#include "platform/im/RCIM.h"
#include "platform/im/RCIMClient.h"

#include <thread>

namespace chattest {
namespace {

using platform::im::RCGroup;
using platform::im::RCIMClient;
using platform::im::RCUserInfo;

class ChatDataSourceTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
        // The group cache follows the chat service's user.
        pointChatAtClosedPort();
        // The server settings are applied before connectWithToken, so the connection is made with
        // the package's settings.
        RCIMClient::sharedRCIMClient().setServerSettings(platform::im::ImServerSettings::fromPackage());
        RCIMClient::sharedRCIMClient().connectWithToken(QStringLiteral("1001:secret"), {}, {}, {});
    }

    // Returns the last answer given within the 3000 wait, or nullopt if no callback came, so a
    // missing answer can be told apart from an empty one.
    static std::optional<RCUserInfo> user(const QString &id)
    {
        std::optional<RCUserInfo> answer;
        int calls = 0;
        RCDRCIMDataSource::shareInstance().getUserInfoWithUserId(id, [&](const RCUserInfo &info) {
            answer = info;
            ++calls;
        });
        waitFor([&] { return calls > 0; }, 3000);
        return answer;
    }
};

TEST_F(ChatDataSourceTest, MembersAreNamedByRemarkNicknameThenName)
{
    const struct {
        QString id;
        QString name;
    } cases[] = {
        { "1001", QStringLiteral("林乔") },  // no remark: the nickname
        { "1002", QStringLiteral("老周") },  // the remark first
        { "1003", QStringLiteral("su_wan") }, // no remark, no nickname: the member name
    };
    // ASSERT_TRUE ends the test at the first case with no answer, and the streamed id names that
    // case.
    for (const auto &c : cases) {
        const std::optional<RCUserInfo> answer = user(c.id);
        ASSERT_TRUE(answer) << c.id.toStdString();
        EXPECT_EQ(answer->userId, c.id);
        EXPECT_EQ(answer->name, c.name);
        // Only the avatar prefix is checked.
        EXPECT_TRUE(answer->portraitUri.startsWith(url(QStringLiteral("/images/avatar/"))));
    }
    // A member nobody knows, or no id: no answer.
    int calls = 0;
    RCDRCIMDataSource::shareInstance().getUserInfoWithUserId(QStringLiteral("9999"), [&](const RCUserInfo &) { ++calls; });
    RCDRCIMDataSource::shareInstance().getUserInfoWithUserId(QString(), [&](const RCUserInfo &) { ++calls; });
    // drain lets any late callback run before the count is checked, so zero means neither lookup
    // answered at all.
    drain();
    EXPECT_EQ(calls, 0);
}

TEST_F(ChatDataSourceTest, TheOpenGroupsNicknamesWinUnlessBlank)
{
    RCDRCIMDataSource &source = RCDRCIMDataSource::shareInstance();
    // The nickname for 1003 is only whitespace, so it is treated as blank and the member name
    // "su_wan" stays; 1001 is absent from the map and keeps "林乔".
    source.setGroupUsers(RCDRCIMDataSource::GroupUsers { { "1002", QStringLiteral("周老师") }, { "1003", QStringLiteral(" \n") } });
    EXPECT_EQ(user(QStringLiteral("1002"))->name, QStringLiteral("周老师"));
    EXPECT_EQ(user(QStringLiteral("1003"))->name, QStringLiteral("su_wan"));
    EXPECT_EQ(user(QStringLiteral("1001"))->name, QStringLiteral("林乔"));
    // Clearing the group users removes the override, so 1002 falls back to the remark "老周".
    source.setGroupUsers(std::nullopt);
    EXPECT_EQ(user(QStringLiteral("1002"))->name, QStringLiteral("老周"));
}

TEST_F(ChatDataSourceTest, AGroupIsAskedForOnceThenComesFromTheCache)
{
    RCDRCIMDataSource &source = RCDRCIMDataSource::shareInstance();
    QList<RCDGroupInfo> answers;
    // Two questions while the first request is out: one request, two answers.
    source.getGroupRecord(QStringLiteral("9101"), [&](const RCDGroupInfo &group) { answers << group; });
    // The RCGroup answer is wrapped with "?" in its last two fields, so the checks on first()
    // below expect the getGroupRecord answer to arrive first.
    source.getGroupInfoWithGroupId(QStringLiteral("9101"), [&](const RCGroup &group) {
        answers << RCDGroupInfo(group.groupId(), group.groupName(), group.portraitUri(), "?", "?");
    });
    ASSERT_TRUE(waitFor([&] { return answers.size() == 2; }));
    EXPECT_EQ(requestCount(QStringLiteral("/group/getgroupinfo/9101")), 1);
    EXPECT_EQ(answers.first().groupId(), "9101");
    EXPECT_EQ(answers.first().groupName(), QStringLiteral("周末徒步群"));
    EXPECT_EQ(answers.first().portraitUri(), url(QStringLiteral("/images/generated/200x200/avatar-200x200-21.png")));
    EXPECT_EQ(answers.first().systemGroup(), "0");
    EXPECT_EQ(answers.first().showNickname(), "");

    // Cached: answered before the call returns, with no request; also after the cache is
    // opened again.
    RCDataBaseManager::resetForTesting();
    source.resetForTesting();
    answers.clear();
    source.getGroupRecord(QStringLiteral("9101"), [&](const RCDGroupInfo &group) { answers << group; });
    // No wait comes before this check: a cached record is delivered synchronously inside
    // getGroupRecord.
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().groupName(), QStringLiteral("周末徒步群"));
    drain();
    EXPECT_EQ(requestCount(QStringLiteral("/group/getgroupinfo/9101")), 1);
}

TEST_F(ChatDataSourceTest, ARefusedGroupAnswersNothingAndCachesNothing)
{
    for (const QString &id : { QStringLiteral("9101"), QStringLiteral("9002") }) {
        // 9101 and 9002 get error code 3; 7777 is left as an unknown group.
        m_server->setErrorReply(QStringLiteral("/group/getgroupinfo/") + id, 3, QStringLiteral("维护中"));
    }
    int calls = 0;
    RCDRCIMDataSource::shareInstance().getGroupRecord(QStringLiteral("9101"), [&](const RCDGroupInfo &) { ++calls; });
    RCDRCIMDataSource::shareInstance().getGroupRecord(QStringLiteral("7777"), [&](const RCDGroupInfo &) { ++calls; });
    // An id is one escaped path segment.
    RCDRCIMDataSource::shareInstance().getGroupRecord(QStringLiteral("9 1/../2"), [&](const RCDGroupInfo &) { ++calls; });
    // Waiting until both requests reach the server gives their replies time to arrive before calls
    // is checked.
    ASSERT_TRUE(waitFor([&] { return requestCount(QStringLiteral("/group/getgroupinfo/7777")) == 1; }));
    ASSERT_TRUE(waitFor([&] { return requestCount(QStringLiteral("/group/getgroupinfo/9 1/../2")) == 1; }));
    // The space and slashes are percent-encoded, so "9 1/../2" becomes "9%201%2F..%2F2" and stays
    // one segment.
    EXPECT_EQ(m_server->requests(QStringLiteral("/group/getgroupinfo/9 1/../2")).first().target,
              "/group/getgroupinfo/9%201%2F..%2F2");
    drain();
    EXPECT_EQ(calls, 0);
    // Neither a refused nor an unknown group leaves a row in the group table.
    EXPECT_TRUE(RCDataBaseManager::shareInstance().getAllGroup().isEmpty());
}

TEST_F(ChatDataSourceTest, AQuestionFromTheServicesThreadIsAnsweredOnTheMainThread)
{
    std::atomic<bool> answered { false };
    std::thread::id answeredOn;
    std::thread asker([&] {
        platform::im::RCIM::sharedRCIM().userInfoDataSource();
        RCDRCIMDataSource::shareInstance().getUserInfoWithUserId(QStringLiteral("1002"), [&](const RCUserInfo &) {
            answeredOn = std::this_thread::get_id();
            answered = true;
        });
    });
    // After the join, the asker thread is gone, so the callback can only run on a thread that
    // waitFor pumps.
    asker.join();
    ASSERT_TRUE(waitFor([&] { return answered.load(); }));
    // answeredOn is written before the atomic flag is set, so reading it after answered is true
    // sees the stored id.
    EXPECT_EQ(answeredOn, m_mainThread);
}

} // namespace
} // namespace chattest
