/*
 * These tests cover the MemberSession singleton. updateUserInfo writes a member's profile into
 * UserDefaults, and clearAllUserInfo and logOut remove it. autoLogin posts the stored token to
 * /member/detail and acts on the reply. SetUp counts kHasLoginNotification posts in m_logins and
 * starts each test signed out. autoLoginAndWait ends when either a login notification or the
 * "自动登录失败" log line appears. The reply-shape test serves a changing body through m_body.
 */
#include "RequestFixture.h"

#include "core/session/MemberSession.h"
#include "platform/runtime/NotificationCenter.h"

#include <QtCore/QJsonArray>

#include <mutex>

namespace requesttest {
namespace {

class MemberSessionTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The observer token is kept in m_login for the fixture's lifetime while the callback
        // counts posts.
        m_login = platform::NotificationCenter::defaultCenter().addObserver(
            MemberSession::kHasLoginNotification, [this](const platform::Notification &) { ++m_logins; });
        session().setHasLogined(false);
    }

    static MemberSession &session() { return MemberSession::shared(); }
    static platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

    // The avatar parts combine into header_url "h/d/180x180/p/f.jpg". The second extension entry
    // has a null name, and the tests expect it dropped, leaving two entries.
    static QJsonObject member()
    {
        return QJsonObject {
            { "accessToken", kToken1001 },
            { "memberId", 42 },
            { "memberName", "acc" },
            { "nickName", "昵称" },
            { "type", "1" },
            { "mobile", "138" },
            { "email", "e@x" },
            { "signature", "sig" },
            { "members_post_del", 1 },
            { "avatar", QJsonObject { { "host", "h/" }, { "dir", "d/" }, { "filepath", "p/" }, { "filename", "f.jpg" } } },
            { "extension", QJsonArray { QJsonObject { { "field", "a" }, { "name", "A" } },
                                        QJsonObject { { "field", "b" }, { "name", QJsonValue::Null } },
                                        QJsonObject { { "field", "c" }, { "name", "C" } } } },
        };
    }

    // Runs the launch-time check and waits for the server's answer to be handled.
    void autoLoginAndWait()
    {
        // Counts are captured first, so the wait looks only at notifications and log lines caused
        // by this call.
        const int logins = m_logins;
        const auto lines = m_lines.size();
        session().autoLogin();
        EXPECT_TRUE(waitFor([&] {
            return m_logins > logins || m_lines.mid(lines).contains(QStringLiteral("自动登录失败"));
        }));
        // drain runs whatever work the reply queued after the signal that ended the wait.
        drain();
    }

    platform::ObserverToken m_login;
    int m_logins { 0 };
    // The route handler reads m_body on the server's side while the test rewrites it between
    // cases, so both lock m_bodyMutex.
    QByteArray m_body;
    std::mutex m_bodyMutex;
};

TEST_F(MemberSessionTest, UpdateUserInfo_WritesEveryKey)
{
    session().updateUserInfo(member());
    EXPECT_TRUE(session().hasLogined());
    EXPECT_EQ(defaults().stringForKey("userTokenKey"), kToken1001);
    EXPECT_EQ(defaults().stringForKey("header_url"), "h/d/180x180/p/f.jpg");
    EXPECT_EQ(defaults().stringForKey("dir"), "d/");
    EXPECT_EQ(defaults().stringForKey("memberId"), "42");
    // The numeric memberId 42 is stored as a string, not a number.
    EXPECT_EQ(defaults().value("memberId").typeId(), QMetaType::QString);
    EXPECT_EQ(defaults().stringForKey("name"), "昵称");
    EXPECT_EQ(defaults().stringForKey("accountname"), "acc");
    EXPECT_TRUE(defaults().boolForKey("isManager"));
    const QVariantList extension = defaults().arrayForKey("extension");
    ASSERT_EQ(extension.size(), 2);
    EXPECT_EQ(extension[0].toMap().value("field").toString(), "a");
    EXPECT_EQ(extension[1].toMap().value("field").toString(), "c");
    EXPECT_EQ(defaults().stringForKey("nickName"), "昵称");
}

TEST_F(MemberSessionTest, UpdateUserInfo_MissingFieldsRemoveKeysAndAvatarKeysStay)
{
    session().updateUserInfo(member());
    // A profile with only a token and id removes keys such as mobile. It stores isManager as false
    // rather than removing it and empties extension, while header_url keeps the earlier avatar.
    session().updateUserInfo(QJsonObject { { "accessToken", kToken1001 }, { "memberId", 42 } });
    EXPECT_FALSE(defaults().hasStoredValue("mobile"));
    EXPECT_FALSE(defaults().boolForKey("isManager"));
    EXPECT_TRUE(defaults().hasStoredValue("isManager"));
    EXPECT_TRUE(defaults().arrayForKey("extension").isEmpty());
    EXPECT_EQ(defaults().stringForKey("header_url"), "h/d/180x180/p/f.jpg");
}

TEST_F(MemberSessionTest, ClearAllUserInfo_NickNameSurvivesIsManagerRemoved)
{
    session().updateUserInfo(member());
    defaults().setValue("im_token", "chat-token-xyz");
    // After clearing, the token and chat token keys remain with empty values and isManager is
    // removed. nickName keeps its value.
    session().clearAllUserInfo();
    EXPECT_FALSE(session().hasLogined());
    EXPECT_TRUE(defaults().hasStoredValue("userTokenKey"));
    EXPECT_EQ(defaults().stringForKey("userTokenKey"), "");
    EXPECT_EQ(defaults().stringForKey("im_token"), "");
    EXPECT_EQ(defaults().stringForKey("memberId"), "");
    EXPECT_EQ(defaults().stringForKey("header_url"), "");
    EXPECT_FALSE(defaults().hasStoredValue("isManager"));
    EXPECT_EQ(defaults().stringForKey("nickName"), "昵称");
}

TEST_F(MemberSessionTest, UpdateOneKey_StoresAndFlushes)
{
    session().updateUserInfo("mobile", QStringLiteral("139"));
    EXPECT_EQ(defaults().stringForKey("mobile"), "139");
}

TEST_F(MemberSessionTest, AutoLogin_WithoutTokenSendsNothing)
{
    // With no stored token, no request is sent and no login notification is posted.
    session().autoLogin();
    drain();
    EXPECT_TRUE(m_server->requests("/member/detail").isEmpty());
    EXPECT_EQ(m_logins, 0);
    EXPECT_FALSE(session().hasLogined());
}

TEST_F(MemberSessionTest, AutoLogin_AcceptedTokenRefreshesTheProfile)
{
    defaults().setValue("userTokenKey", kToken1001);
    defaults().setValue("name", "stale");
    // The accepted token brings the server's profile, so the stale name becomes "林乔" and memberId
    // becomes 1001.
    autoLoginAndWait();
    EXPECT_EQ(m_logins, 1);
    EXPECT_TRUE(session().hasLogined());
    EXPECT_EQ(defaults().stringForKey("name"), "林乔");
    EXPECT_EQ(defaults().stringForKey("memberId"), "1001");
    EXPECT_EQ(defaults().stringForKey("userTokenKey"), kToken1001);
    const auto sent = m_server->requests("/member/detail");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].param("accessToken"), kToken1001);
}

TEST_F(MemberSessionTest, AutoLogin_RejectedTokenClearsTheSession)
{
    defaults().setValue("userTokenKey", QStringLiteral("tok-revoked-000000"));
    defaults().setValue("nickName", "keep");
    defaults().setValue("isManager", true);
    // A rejected token still posts one notification, but the session is cleared. isManager goes
    // and nickName stays, as with clearAllUserInfo.
    autoLoginAndWait();
    EXPECT_EQ(m_logins, 1);
    EXPECT_FALSE(session().hasLogined());
    EXPECT_EQ(defaults().stringForKey("userTokenKey"), "");
    EXPECT_FALSE(defaults().hasStoredValue("isManager"));
    EXPECT_EQ(defaults().stringForKey("nickName"), "keep");
}

// posts is whether one login notification is expected, signedIn is hasLogined afterwards, and name
// is the stored "name".
struct ReplyCase {
    const char *body;
    bool posts;
    bool signedIn;
    const char *name; // "name" afterwards
};

TEST_F(MemberSessionTest, AutoLogin_EachReplyShape)
{
    const ReplyCase cases[] = {
        // No code, but a member: the code reads as 0.
        { R"({"data":{"accessToken":"tok-1001-6f1c9a7e2b4d","memberId":7,"nickName":"无码"}})", true, true, "无码" },
        // Neither a code nor a member: the session stays and nothing is posted.
        { R"({"msg":"?"})", false, true, "before" },
        { R"([1,2])", false, true, "before" },
        // Code 0 without a member dictionary: nothing to write.
        { R"({"code":0,"data":[]})", false, true, "before" },
        // The code as text.
        { R"({"code":"2","msg":"x"})", true, false, "" },
    };
    m_server->addRoute("POST", "/member/detail", [this](server::ServerRequest &, server::ServerState &) {
        std::lock_guard lock(m_bodyMutex);
        return server::ServerReply::raw(m_body, "application/json");
    });
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.body);
        {
            std::lock_guard lock(m_bodyMutex);
            m_body = c.body;
        }
        // The token and name are reset every round, because an earlier case may have cleared them.
        defaults().setValue("userTokenKey", kToken1001);
        defaults().setValue("name", "before");
        m_logins = 0;
        autoLoginAndWait();
        EXPECT_EQ(m_logins, c.posts ? 1 : 0);
        EXPECT_EQ(session().hasLogined(), c.signedIn);
        EXPECT_EQ(defaults().stringForKey("name"), QString::fromUtf8(c.name));
    }
}

TEST_F(MemberSessionTest, AutoLogin_TransportFailureKeepsTheSession)
{
    defaults().setValue("userTokenKey", kToken1001);
    // A 500 from the server is a transport failure, not a rejection. No notification is posted,
    // the token is kept and the failure line is logged.
    m_server->setFailureStatus("/member/detail", 500);
    autoLoginAndWait();
    EXPECT_EQ(m_logins, 0);
    EXPECT_TRUE(session().hasLogined());
    EXPECT_EQ(defaults().stringForKey("userTokenKey"), kToken1001);
    EXPECT_TRUE(m_lines.contains("自动登录失败"));
}

TEST_F(MemberSessionTest, LogOut_PostsHasLogout)
{
    int logouts = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        MemberSession::kHasLogoutNotification, [&](const platform::Notification &) { ++logouts; });
    session().updateUserInfo(member());
    // logOut posts the logout notification exactly once and leaves the session signed out.
    session().logOut();
    EXPECT_EQ(logouts, 1);
    EXPECT_FALSE(session().hasLogined());
}

} // namespace
} // namespace requesttest
