/*
 * Exercises the app's chat sign-in through BVChatHelper::loginIMServer against the in-process
 * sample server, which hands out chat tokens on /group/getToken. Each test first stores a member
 * session with signIn, then calls loginIMServer, mostly through signInToChat, which waits for the
 * callback and drains the main thread. It then checks the reported code and message, how many
 * token requests the server saw, and where the chat token was kept. The cases are: no member; a
 * first and a repeated sign-in; sign-out and reuse of the stored token; callers joining a pending
 * sign-in; a revoked token; a bad chat server setting; and a parameterised set of broken token
 * replies.
 */
#include "ChatTest.h"

#include "chat/BVChatHelper.h"

#include "platform/im/RCIMClient.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

#include "support/PackageFiles.h"

namespace chattest {
namespace {

using platform::im::ConnectionStatus;
using platform::im::RCIMClient;

// The message the tests expect, with code -2, when the chat server refuses a stored token.
const QString kRefused = QStringLiteral("当前帐号在其他设备登录,通讯失效");

// Reads the chat token through UserDefaults under "im_token". The first-sign-in test expects this
// value in the keychain and absent from the defaults file on disk.
QString storedChatToken()
{
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("im_token"));
}

// A fixture name of its own for these tests; all set-up and helpers come from ChatTest.
class ChatSignInTest : public ChatTest {};

// No signIn here, so there is no member token. loginIMServer never calls back and sends no token
// request, yet the helper still ends up initialised.
TEST_F(ChatSignInTest, WithoutAMemberTokenNothingHappens)
{
    ConnectRecorder recorder;
    BVChatHelper::loginIMServer(recorder.callback());
    // Runs whatever was queued on the main thread, so a late callback would be counted before the
    // checks below.
    drain();
    EXPECT_EQ(recorder.count(), 0);
    EXPECT_EQ(requestCount(QStringLiteral("/group/getToken")), 0);
    EXPECT_TRUE(BVChatHelper::isInitialised());
    EXPECT_FALSE(BVChatHelper::isConnected());
}

TEST_F(ChatSignInTest, FirstSignInFetchesATokenConnectsAndKeepsItInTheKeychain)
{
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    const ConnectOutcome first = signInToChat();
    ASSERT_TRUE(first.reported);
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(first.message, "success");
    // The service answered on its own thread.
    EXPECT_NE(first.thread, m_mainThread);
    // The token request carries the member id, the name and the member's access token, plus a
    // non-empty app_id.
    ASSERT_EQ(requestCount(QStringLiteral("/group/getToken")), 1);
    const server::ServerRequest request = m_server->requests(QStringLiteral("/group/getToken")).first();
    EXPECT_EQ(request.param("userId"), "1001");
    EXPECT_EQ(request.param("userName"), QStringLiteral("林乔"));
    EXPECT_EQ(request.param("accessToken"), kToken1001);
    EXPECT_FALSE(request.param("app_id").isEmpty());

    const QString token = storedChatToken();
    // Tokens for member 1001 start with "1001:", the same shape as the "1001:0123456789abcdef"
    // that later tests store by hand.
    EXPECT_TRUE(token.startsWith(QStringLiteral("1001:")));
    EXPECT_EQ(platform::Keychain::shared().value(QStringLiteral("im_token")).toString(), token);
    // Reads the defaults' own file to prove the token is not written there in plain text.
    QFile plain(platform::UserDefaults::standard().filePath());
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_FALSE(plain.readAll().contains(token.toUtf8()));
    EXPECT_TRUE(BVChatHelper::isConnected());
    EXPECT_EQ(RCIMClient::sharedRCIMClient().currentUserInfo()->userId, "1001");

    // Signed in already: success at once, on the calling thread, with no request.
    ConnectRecorder again;
    BVChatHelper::loginIMServer(again.callback());
    // Asserting a count of 1 before any drain proves the callback ran synchronously inside
    // loginIMServer.
    ASSERT_EQ(again.count(), 1);
    EXPECT_EQ(again.outcome().code, 0);
    EXPECT_EQ(again.outcome().message, "success");
    drain();
    EXPECT_EQ(requestCount(QStringLiteral("/group/getToken")), 1);
}

TEST_F(ChatSignInTest, SignOutSetsTheServiceUpAgainAtTheNextSignIn)
{
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    ASSERT_EQ(signInToChat().code, 0);
    // Sign-out clears both the helper's initialised flag and the shared client's session and
    // current user.
    BVChatHelper::logoffRCIM();
    EXPECT_FALSE(BVChatHelper::isInitialised());
    EXPECT_FALSE(BVChatHelper::isConnected());
    EXPECT_EQ(RCIMClient::sharedRCIMClient().connectionStatus(), ConnectionStatus::SignedOut);
    EXPECT_FALSE(RCIMClient::sharedRCIMClient().currentUserInfo());

    const ConnectOutcome again = signInToChat();
    // Initialisation happens again inside the next loginIMServer.
    EXPECT_TRUE(BVChatHelper::isInitialised());
    EXPECT_EQ(again.code, 0);
    // The stored token is used again.
    EXPECT_EQ(requestCount(QStringLiteral("/group/getToken")), 1);
    EXPECT_EQ(RCIMClient::sharedRCIMClient().connectionStatus(), ConnectionStatus::Connected);
}

// Screens that ask while a sign-in is on its way wait for it: one token request, one connection,
// every one of them answered. The member's chat store opens at once. A sign-out meanwhile
// answers none of them, and the next sign-in starts afresh.
TEST_F(ChatSignInTest, ASignInOnItsWayIsJoinedAndASignOutDropsIt)
{
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    // The token route's replies are held back, so the first sign-in stays pending while a second
    // caller arrives.
    holdReplies(QStringLiteral("/group/getToken"), 2);
    ConnectRecorder list;
    ConnectRecorder conversation;
    BVChatHelper::loginIMServer(list.callback());
    // Waits until the first token request is actually held on the server, so the second call below
    // finds a sign-in already on its way.
    ASSERT_TRUE(waitFor([&] { return heldReplies() == 1; }));
    EXPECT_TRUE(BVChatHelper::isSigningIn());
    // The current user is set before the token has arrived.
    ASSERT_TRUE(RCIMClient::sharedRCIMClient().currentUserInfo());
    EXPECT_EQ(RCIMClient::sharedRCIMClient().currentUserInfo()->userId, "1001");
    BVChatHelper::loginIMServer(conversation.callback());
    advance(2);
    // Both callers must be answered within 30 seconds from a single token request.
    ASSERT_TRUE(waitFor([&] { return list.count() == 1 && conversation.count() == 1; }, 30000));
    EXPECT_EQ(list.outcome().code, 0);
    EXPECT_EQ(conversation.outcome().code, 0);
    EXPECT_EQ(requestCount(QStringLiteral("/group/getToken")), 1);
    EXPECT_FALSE(BVChatHelper::isSigningIn());

    // With a new sign-in pending, a second logoffRCIM clears isSigningIn. The dropped callback is
    // never called, not even after a drain or after a later sign-in succeeds.
    BVChatHelper::logoffRCIM();
    ConnectRecorder dropped;
    BVChatHelper::loginIMServer(dropped.callback());
    EXPECT_TRUE(BVChatHelper::isSigningIn());
    BVChatHelper::logoffRCIM();
    EXPECT_FALSE(BVChatHelper::isSigningIn());
    drain();
    EXPECT_EQ(dropped.count(), 0);
    const ConnectOutcome again = signInToChat();
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(dropped.count(), 0);
}

TEST_F(ChatSignInTest, ARevokedTokenIsRefusedAndReplacedAtTheNextSignIn)
{
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    ASSERT_EQ(signInToChat().code, 0);
    const QString first = storedChatToken();
    BVChatHelper::logoffRCIM();
    // Revokes on the server the token issued to 1001, so the token still stored by the app becomes
    // invalid.
    ASSERT_TRUE(server::revokeChatToken(m_server->state(), QStringLiteral("1001")));

    const ConnectOutcome refused = signInToChat();
    EXPECT_EQ(refused.code, -2);
    EXPECT_EQ(refused.message, kRefused);
    EXPECT_FALSE(BVChatHelper::isConnected());
    // Polls until the refused token has been removed from storage.
    ASSERT_TRUE(waitFor([] { return storedChatToken().isEmpty(); }));

    const ConnectOutcome renewed = signInToChat();
    EXPECT_EQ(renewed.code, 0);
    // With nothing stored, the next sign-in asks for a new token; that makes two requests in all,
    // and the new token differs from the first.
    EXPECT_EQ(requestCount(QStringLiteral("/group/getToken")), 2);
    EXPECT_FALSE(storedChatToken().isEmpty());
    EXPECT_NE(storedChatToken(), first);
}

TEST_F(ChatSignInTest, ChatServerDownFails)
{
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    // A token is stored up front, so no token request is needed and the failure comes from
    // connecting.
    platform::UserDefaults::standard().setString(QStringLiteral("im_token"), QStringLiteral("1001:0123456789abcdef"));
    pointChatAtClosedPort();
    const ConnectOutcome outcome = signInToChat();
    EXPECT_EQ(outcome.code, -1);
    EXPECT_EQ(outcome.message, "fail");
    EXPECT_FALSE(BVChatHelper::isConnected());
    // The token stays for the next try.
    EXPECT_EQ(storedChatToken(), "1001:0123456789abcdef");
}

TEST_F(ChatSignInTest, AnUnusableChatServerSettingFails)
{
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    platform::UserDefaults::standard().setString(QStringLiteral("im_token"), QStringLiteral("1001:0123456789abcdef"));
    const QString path = m_package + QStringLiteral("/platform_hosts.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject hosts = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // "port" is given as a JSON string rather than a number. The test expects a failure and
    // exactly one log line with the text checked below.
    hosts.insert(QStringLiteral("imServer"), QJsonObject { { "host", "127.0.0.1" }, { "port", "5322" } });
    ASSERT_TRUE(testsupport::rewriteFile(path, QJsonDocument(hosts).toJson()));
    const ConnectOutcome outcome = signInToChat();
    EXPECT_EQ(outcome.code, -1);
    EXPECT_EQ(outcome.message, "fail");
    EXPECT_EQ(linesContaining(QStringLiteral("imServer 地址未配置")), 1);
}

// One broken-token case: name becomes the test's suffix, arrange reconfigures the sample server,
// and message is the text expected in the callback.
struct TokenFailure {
    const char *name;
    std::function<void(server::SampleServer &)> arrange;
    QString message;
};

class ChatTokenFailureTest : public ChatTest, public ::testing::WithParamInterface<TokenFailure> {};

// Every case must report code -1 with its own message, leave no stored token and stay
// disconnected.
TEST_P(ChatTokenFailureTest, ReportsAndStoresNothing)
{
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    // arrange runs after the member session is stored and before the chat sign-in begins.
    GetParam().arrange(*m_server);
    const ConnectOutcome outcome = signInToChat();
    EXPECT_TRUE(outcome.reported);
    EXPECT_EQ(outcome.code, -1);
    EXPECT_EQ(outcome.message, GetParam().message);
    EXPECT_TRUE(storedChatToken().isEmpty());
    EXPECT_FALSE(BVChatHelper::isConnected());
}

// The last argument names each instance after its name field, so those names must be unique and
// valid as test names.
INSTANTIATE_TEST_SUITE_P(
    Replies, ChatTokenFailureTest,
    ::testing::Values(
        TokenFailure { "Transport", [](server::SampleServer &s) { s.setDropConnection(QStringLiteral("/group/getToken")); },
                       QStringLiteral("获取用户令牌失败") },
        TokenFailure { "NullReply",
                       [](server::SampleServer &s) {
                           // Replaces the token route with one answering a JSON null body.
                           s.addRoute(QStringLiteral("POST"), QStringLiteral("/group/getToken"),
                                      [](server::ServerRequest &, server::ServerState &) {
                                          return server::ServerReply::json(QJsonValue::Null);
                                      });
                       },
                       QStringLiteral("数据异常") },
        TokenFailure { "Refusal",
                       [](server::SampleServer &s) {
                           // The server's own refusal message is expected to reach the callback
                           // unchanged.
                           s.setErrorReply(QStringLiteral("/group/getToken"), 7, QStringLiteral("令牌服务维护中"));
                       },
                       QStringLiteral("令牌服务维护中") },
        TokenFailure { "SuccessWithoutAToken",
                       [](server::SampleServer &s) {
                           s.addRoute(QStringLiteral("POST"), QStringLiteral("/group/getToken"),
                                      [](server::ServerRequest &, server::ServerState &) {
                                          // The token is a number rather than a string; the
                                          // expected message is the same as for the null reply.
                                          return server::ok(QJsonObject { { QStringLiteral("token"), 42 } });
                                      });
                       },
                       QStringLiteral("数据异常") }),
    [](const ::testing::TestParamInfo<TokenFailure> &info) { return std::string(info.param.name); });

} // namespace
} // namespace chattest
