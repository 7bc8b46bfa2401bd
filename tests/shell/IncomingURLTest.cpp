/*
 * Tests IncomingURLDispatcher: which party a URL's scheme belongs to, the refusal of unknown URLs,
 * and how answers from the WeChat, QQ and Sina Weibo client objects come back as notifications,
 * delegate calls or stored sign-in data. SetUp points home and the package at fresh temporary
 * directories and copies in the sample package's ConfigureFiles and Info.json. It then clears the
 * cached config, defaults and application state, and initialises WeChat and Sina Weibo through the
 * dispatcher. TearDown undoes these steps and restores the previous home and package.
 */
#include "PushTestSupport.h"

#include "shell/SinaWeiboClient.h"

#include "core/config/ConfigurationFiles.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"

#include "support/TestSupport.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace pushtest {
namespace {

using namespace platform::vendor;

// The sample package's share keys, the social stand-ins, and a delegate that hands incoming
// URLs to the dispatcher as the application delegate does.
class IncomingURLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved so TearDown can put the previous package and home back for the tests that follow.
        m_previousPackage = platform::Paths::packageDir();
        m_previousHome = platform::Paths::home();
        platform::Scheduler::instance().reset();
        platform::Paths::setHome(testsupport::makeTempDir());
        m_package = testsupport::makeTempDir();
        const QString source = QStringLiteral(BV_PACKAGE_DIR);
        QDir(m_package).mkpath(QStringLiteral("ConfigureFiles"));
        // Only plain files at the top of ConfigureFiles are copied; subdirectories are not.
        for (const QString &name : QDir(source + QStringLiteral("/ConfigureFiles")).entryList(QDir::Files))
            QFile::copy(source + QStringLiteral("/ConfigureFiles/") + name, m_package + QStringLiteral("/ConfigureFiles/") + name);
        QFile::copy(source + QStringLiteral("/Info.json"), m_package + QStringLiteral("/Info.json"));
        platform::Paths::setPackageDir(m_package);
        // These are reset after the package switch, so no app info, config or defaults read from
        // the previous package survive.
        platform::AppInfo::current().resetForTesting();
        ConfigurationFiles::clearCache();
        platform::UserDefaults::standard().resetForTesting();
        platform::Application::shared().resetForTesting();
        resetAll();
        // The delegate hands incoming URLs to the dispatcher, so dispatchOpenURL below reaches the
        // routing under test.
        platform::Application::shared().setDelegate(&m_delegate);
        IncomingURLDispatcher::shared().initWeixin();
        IncomingURLDispatcher::shared().initSinaWeibo();
        // The sink's lambda holds this, which is why TearDown removes the sink before anything
        // else.
        platform::Log::setSink([this](const QString &line) { m_lines << line; });
    }

    void TearDown() override
    {
        platform::Log::setSink(nullptr);
        resetAll();
        platform::Application::shared().resetForTesting();
        platform::Scheduler::instance().reset();
        ConfigurationFiles::clearCache();
        platform::Paths::setPackageDir(m_previousPackage);
        platform::Paths::setHome(m_previousHome);
        platform::UserDefaults::standard().resetForTesting();
        platform::AppInfo::current().resetForTesting();
    }

    // An ASSERT in a void helper only returns from the helper; the calling test goes on after a
    // failure.
    static void sendSignIn()
    {
        WXRequest request;
        request.kind = WXRequest::Kind::SendAuth;
        request.scope = QStringLiteral("snsapi_userinfo");
        request.state = QStringLiteral("123");
        ASSERT_TRUE(WXApi::shared().sendReq(request));
    }

    // A plain-text share request (bText) with a two-line text.
    static void sendShare()
    {
        WXRequest request;
        request.bText = true;
        request.text = QStringLiteral("标题\n简介");
        ASSERT_TRUE(WXApi::shared().sendReq(request));
    }

    ForwardingDelegate m_delegate;
    QString m_package;
    QString m_previousPackage;
    QString m_previousHome;
    QStringList m_lines;
};

struct SchemeCase {
    const char *url;
    IncomingURLDispatcher::Party party;
};

class SchemeDispatchTest : public IncomingURLTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeDispatchTest, UrlGoesToThePartyWhoseSchemeItCarries)
{
    EXPECT_EQ(IncomingURLDispatcher::partyForURL(QUrl(QString::fromUtf8(GetParam().url))), GetParam().party)
        << GetParam().url;
}

using Party = IncomingURLDispatcher::Party;
// Only the scheme decides the party. The QQ scheme matches in either letter case, while
// QQ100000001, another Sina key and wxother map to None. An https URL whose path mentions wx,
// tencent and QQ also maps to None.
INSTANTIATE_TEST_SUITE_P(
    Table, SchemeDispatchTest,
    ::testing::Values(SchemeCase { "sinaweibosso.sample-sina-weibo-key-0000://?access_token=a&uid=1", Party::SinaWeibo },
                      SchemeCase { "wx0000sampleappid://resp?type=auth&errCode=0", Party::WeChat },
                      SchemeCase { "tencent100000001://qzapp/mqzone/0?from=wx", Party::Tencent },
                      SchemeCase { "QQ05F5E101://response_from_qq?error=0", Party::QQ },
                      SchemeCase { "qq05f5e101://response_from_qq?error=0", Party::QQ },
                      SchemeCase { "QQ100000001://response_from_qq?error=0", Party::None },
                      SchemeCase { "sinaweibosso.other-key://?uid=1", Party::None },
                      SchemeCase { "wxother://resp", Party::None },
                      SchemeCase { "https://example.invalid/wx/tencent/QQ", Party::None },
                      SchemeCase { "brimvale://open?wx=1", Party::None }));

TEST_F(IncomingURLTest, UnknownUrlIsRefusedWithAConsoleLine)
{
    // dispatchOpenURL returns false for an unknown URL, and exactly one refusal line is logged.
    EXPECT_FALSE(platform::Application::shared().dispatchOpenURL(QUrl(QStringLiteral("brimvale://open?wx=1"))));
    EXPECT_EQ(m_lines.filter(QStringLiteral("Incoming URL refused")).size(), 1);
}

TEST_F(IncomingURLTest, WeChatSignInSuccessPostsTheCodeBeforeTheResult)
{
    NotificationRecorder recorder;
    sendSignIn();
    ASSERT_TRUE(WXApi::shared().answer(WXResponse::Success, QStringLiteral("CODE-1")));
    // A successful sign-in posts two notifications in a fixed order: the code under wxCode comes
    // first, then ShowWeiXin with the result text.
    EXPECT_EQ(recorder.names(), QStringList({ QStringLiteral("KReviceWeiXinCode"), QStringLiteral("ShowWeiXin") }));
    EXPECT_EQ(recorder.infos().at(0).value(QStringLiteral("wxCode")).toString(), QStringLiteral("CODE-1"));
    EXPECT_EQ(recorder.infos().at(1).value(QStringLiteral("value")).toString(), QStringLiteral("微信分享成功"));
}

TEST_F(IncomingURLTest, WeChatSignInCancelledPostsOnlyTheCancelText)
{
    NotificationRecorder recorder;
    sendSignIn();
    ASSERT_TRUE(WXApi::shared().answer(WXResponse::UserCancel));
    // A cancelled sign-in posts no code, only ShowWeiXin with the cancel text.
    EXPECT_EQ(recorder.names(), QStringList { QStringLiteral("ShowWeiXin") });
    EXPECT_EQ(recorder.infos().at(0).value(QStringLiteral("value")).toString(), QStringLiteral("微信分享取消"));
}

TEST_F(IncomingURLTest, WeChatAndQQShareResultsBecomeTexts)
{
    NotificationRecorder recorder;
    // WeChat answers 0, -2 and -1 map to the success, cancel and failure texts. Each share is sent
    // before it is answered.
    for (int code : { 0, -2, -1 }) {
        sendShare();
        ASSERT_TRUE(WXApi::shared().answer(code));
    }
    QQApiMessage message;
    message.text = QStringLiteral("简介 https://127.0.0.1/a");
    // QQ answers "0" and "-4" map to the QQ success and failure texts; all five texts arrive in
    // the order the answers were given.
    for (const char *result : { "0", "-4" }) {
        ASSERT_EQ(QQApiInterface::sendReq(message), QQApiInterface::Sent);
        ASSERT_TRUE(QQApp::shared().answerMessage(QLatin1String(result)));
    }
    QStringList values;
    for (const QVariantMap &info : recorder.infos())
        values << info.value(QStringLiteral("value")).toString();
    EXPECT_EQ(values, QStringList({ QStringLiteral("微信分享成功"), QStringLiteral("微信分享取消"), QStringLiteral("微信分享失败"),
                                    QStringLiteral("QQ分享成功"), QStringLiteral("QQ分享失败") }));
}

TEST_F(IncomingURLTest, QQSignInAnswerReachesTheAuthorisationObject)
{
    struct Session : TencentSessionDelegate {
        QStringList events;
        void tencentDidLogin() override { events << QStringLiteral("login"); }
        void tencentDidNotLogin(bool cancelled) override { events << (cancelled ? QStringLiteral("cancel") : QStringLiteral("fail")); }
        void tencentDidNotNetWork() override { events << QStringLiteral("network"); }
    } session;
    TencentOAuth oauth(QStringLiteral("100000001"), &session);
    // authorize is called before each answer, because every answer has to match a pending request.
    // The cancel answer reaches tencentDidNotLogin with cancelled set to true.
    ASSERT_TRUE(oauth.authorize({ QStringLiteral("get_user_info") }, false));
    ASSERT_TRUE(QQApp::shared().answerAuthorisation(QQApp::Answer::Cancel));
    ASSERT_TRUE(oauth.authorize({ QStringLiteral("get_user_info") }, false));
    ASSERT_TRUE(QQApp::shared().answerAuthorisation(QQApp::Answer::Success, QStringLiteral("tok"), QStringLiteral("open-1")));
    EXPECT_EQ(session.events, QStringList({ QStringLiteral("cancel"), QStringLiteral("login") }));
    EXPECT_EQ(oauth.accessToken(), QStringLiteral("tok"));
    EXPECT_EQ(oauth.openId(), QStringLiteral("open-1"));
}

TEST_F(IncomingURLTest, WeChatWithoutAppIdHandsNothingBack)
{
    // The package's wxAppId is set to null and WeChat is initialised again. That leaves an empty
    // registered id, and any request is refused.
    setSystemValue(m_package, QStringLiteral("shareKey"), QStringLiteral("wxAppId"), QJsonValue(QJsonValue::Null));
    IncomingURLDispatcher::shared().initWeixin();
    EXPECT_EQ(WXApi::shared().registeredAppId(), QString(""));
    WXRequest request;
    EXPECT_FALSE(WXApi::shared().sendReq(request));
}

TEST_F(IncomingURLTest, StoredSinaAuthorisationIsRestoredOnlyWhenComplete)
{
    const QDateTime expiry = QDateTime::fromSecsSinceEpoch(4102444800);
    QVariantMap auth { { QStringLiteral("AccessTokenKey"), QStringLiteral("sina-token") },
                       { QStringLiteral("ExpirationDateKey"), expiry },
                       { QStringLiteral("UserIDKey"), QStringLiteral("5001") } };
    // The stored data holds the token, the expiry as a date and the user id, all under the keys
    // initSinaWeibo reads.
    platform::UserDefaults::standard().setValue(QStringLiteral("SinaWeiboAuthData"), auth);
    IncomingURLDispatcher::shared().initSinaWeibo();
    SinaWeiboClient *client = IncomingURLDispatcher::shared().sinaweibo();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->accessToken(), QStringLiteral("sina-token"));
    EXPECT_EQ(client->userID(), QStringLiteral("5001"));
    EXPECT_EQ(client->expirationDate(), expiry);

    // Without UserIDKey the stored data is incomplete, and after a new init the client has no
    // token.
    auth.remove(QStringLiteral("UserIDKey"));
    platform::UserDefaults::standard().setValue(QStringLiteral("SinaWeiboAuthData"), auth);
    IncomingURLDispatcher::shared().initSinaWeibo();
    EXPECT_TRUE(IncomingURLDispatcher::shared().sinaweibo()->accessToken().isEmpty());
}

TEST_F(IncomingURLTest, SinaSingleSignOnAnswersComeBackThroughTheIncomingUrl)
{
    SinaWeiboClient *client = IncomingURLDispatcher::shared().sinaweibo();
    QStringList events;
    client->didLogIn = [&] { events << QStringLiteral("login"); };
    client->logInDidCancel = [&] { events << QStringLiteral("cancel"); };
    // The failure code arrives as a number: the "21327" given to answerError reaches logInDidFail
    // as 21327.
    client->logInDidFail = [&](int code, const QString &) { events << QString::number(code); };

    ASSERT_TRUE(client->logInWithSSO());
    ASSERT_TRUE(SinaWeiboApp::shared().answerCancel());
    ASSERT_TRUE(client->logInWithSSO());
    ASSERT_TRUE(SinaWeiboApp::shared().answerError(QStringLiteral("21327"), QStringLiteral("expired")));
    ASSERT_TRUE(client->logInWithSSO());
    ASSERT_TRUE(SinaWeiboApp::shared().answerSuccess(QStringLiteral("5001"), QStringLiteral("sso-token"), 3600));
    // After the successful answer no sign-in is pending, so a further cancel answer is refused.
    EXPECT_FALSE(SinaWeiboApp::shared().answerCancel());

    EXPECT_EQ(events, QStringList({ QStringLiteral("cancel"), QStringLiteral("21327"), QStringLiteral("login") }));
    EXPECT_EQ(client->userID(), QStringLiteral("5001"));
    EXPECT_TRUE(client->isAuthValid());
}

TEST_F(IncomingURLTest, ShowMessageTextIsFormattedForTheOverlay)
{
    WXMediaMessage message;
    message.title = QStringLiteral("标题");
    message.description = QStringLiteral("内容");
    message.extInfo = QStringLiteral("extra");
    message.thumbData = QByteArray(12, 'x');
    // Title, description and extInfo each appear as label, value, space and newline. thumbData
    // shows only its size (12 bytes), and the text ends with a blank line.
    EXPECT_EQ(IncomingURLDispatcher::viewContentText(message),
              QStringLiteral("标题：标题 \n内容：内容 \n附带信息：extra \n缩略图:12 bytes\n\n"));
}

} // namespace
} // namespace pushtest
