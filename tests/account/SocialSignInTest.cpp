#include "AccountScreenTest.h"

#include "account/AccountRegistration.h"
#include "account/BVSignInViewController.h"
#include "account/LoginViewController.h"
#include "shell/ScreenRegistry.h"
#include "account/MemberForms.h"

#include "share/SinaWeibo.h"
#include "share/SinaWeiboViewController.h"
#include "share/sdkCall.h"

#include "shell/IncomingURLDispatcher.h"
#include "shell/ShellServices.h"
#include "share/ShareRegistration.h"

#include "platform/controls/Label.h"
#include "platform/runtime/Application.h"
#include "platform/vendor/SinaWeiboApp.h"
#include "platform/vendor/TencentApi.h"
#include "platform/vendor/WeChatApi.h"
#include "platform/web/FakeWebPage.h"

#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include "support/PackageFiles.h"

namespace {

using platform::vendor::QQApp;

// Hands the platforms' answers to the QQ SDK, as the application delegate does.
struct Forwarder : platform::ApplicationDelegate {
    bool didFinishLaunching(const QVariantMap &) override { return true; }
    void didBecomeActive() override {}
    void willResignActive() override {}
    void willTerminate() override {}
    // Incoming URLs go to the QQ SDK only; the other delegate hooks do nothing.
    bool openURL(const QUrl &url) override { return platform::vendor::TencentOAuth::HandleOpenURL(url); }
};

// The social roads of the sign-in screen on a 320-point screen against the sample server's
// platform stand-ins; the Sina Weibo app is absent, so its road goes through the page.
class SocialSignInTest : public accounttest::AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        // A 320-point width fixes the button positions checked in the row test.
        platform::Device::current().setScreenSize(QSizeF(320, 568));
        QFile::copy(QStringLiteral(BV_PACKAGE_DIR "/platform_hosts.json"), m_package + QStringLiteral("/platform_hosts.json"));
        // The hosts file must be copied in before it is rewritten to the sample server's base URL;
        // a failed rewrite aborts the set-up.
        ASSERT_TRUE(testsupport::pointApiAt(m_package, m_server->baseUrl()));
        QQApp::shared().resetForTesting();
        platform::vendor::WXApi::shared().resetForTesting();
        platform::vendor::SinaWeiboApp::shared().resetForTesting();
        // With no Sina app, a Sina press opens the in-app authorisation page.
        platform::vendor::SinaWeiboApp::shared().setInstalled(false);
        platform::Application::shared().resetForTesting();
        // Every URL the application tries to open reports as not opened.
        platform::Application::shared().setOpener([](const QUrl &) { return false; });
        // The delegate is a fixture member, so it lives as long as the test.
        platform::Application::shared().setDelegate(&m_forwarder);
        sdkCall::resetSDK();
        ShellServices::shared().resetForTesting();
        registerShareServices();
        IncomingURLDispatcher::shared().initSinaWeibo();
        // Each new web page is remembered in m_fake so tests can drive its navigation; only the
        // latest page is kept.
        ui::WebView::setPageFactory([this] {
            auto page = std::make_unique<ui::FakeWebPage>();
            m_fake = page.get();
            return page;
        });
    }
    void TearDown() override
    {
        // The window closes while the page factory is still set; the base tear-down runs last.
        closeWindow();
        ui::WebView::setPageFactory(nullptr);
        IncomingURLDispatcher::shared().resetForTesting();
        sdkCall::resetSDK();
        platform::Application::shared().resetForTesting();
        AccountScreenTest::TearDown();
    }

    LoginViewController *openLogin(std::function<void()> block = {}, bool onlyPush = false)
    {
        // The block is handed to the screen together with the onlyPush flag.
        auto *screen = new LoginViewController(LoginScreen { std::move(block), onlyPush });
        open(screen);
        m_screen = screen;
        return screen;
    }

    BVButton *socialButton(const QString &platform) const
    {
        // The two lists are matched by index. value(i) gives null when a view is missing, and null
        // is also returned when no entry has the platform.
        const QList<QVariantMap> buttons = m_screen->socialButtons();
        const QList<BVButton *> views = m_screen->socialButtonViews();
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons[i].value(QStringLiteral("platform")).toString() == platform)
                return views.value(i);
        }
        return nullptr;
    }

    QString hudText() const
    {
        ui::HUD *hud = m_screen ? m_screen->loadingHUD() : nullptr;
        // Empty when no screen is open, when it has no HUD, or when the HUD is hidden.
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }

    // The member's browser presses a button on the stand-in's page; the answer is where it
    // redirects.
    QString browserAnswer(const QUrl &authorize, const QString &action)
    {
        QNetworkAccessManager manager;
        // The redirect is not followed, so its Location header can be returned.
        manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        const QUrlQuery asked(authorize);
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("client_id"), asked.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded));
        // The redirect address is put into the form in percent-encoded form.
        form.addQueryItem(QStringLiteral("redirect_uri"),
                          QString::fromLatin1(QUrl::toPercentEncoding(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded))));
        form.addQueryItem(QStringLiteral("action"), action);
        // The form goes to the authorise address with its query removed.
        QNetworkRequest post(authorize.adjusted(QUrl::RemoveQuery));
        post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply *answer = manager.post(post, form.toString(QUrl::FullyEncoded).toUtf8());
        // Spins until the reply is done; an answer without a Location header yields an empty
        // string.
        testsupport::waitUntil([&] { return answer->isFinished(); });
        const QString location = QString::fromUtf8(answer->rawHeader("Location"));
        answer->deleteLater();
        return location;
    }

    // Taps the Sina button, allows on the page and waits for the member sign-in's verdict.
    SinaWeiboViewController *signInWithSina()
    {
        settleAnimations();
        ui::test::tap(socialButton(QStringLiteral("sinaweibo")));
        settleAnimations();
        // Returns null when the tap did not leave the Sina page on top.
        auto *page = qobject_cast<SinaWeiboViewController *>(top());
        if (!page)
            return nullptr;
        const QString location = browserAnswer(page->authorizeURL(), QStringLiteral("allow"));
        m_fake->navigate(location, ui::WebNavigationType::Other);
        // The wait ends once a member login was posted and the HUD has moved past its in-progress
        // text. Its result is ignored, so the page is returned even on timeout.
        waitFor([&] { return !m_server->requests(QStringLiteral("/member/login")).isEmpty() && !hudText().isEmpty()
                             && hudText() != QStringLiteral("正在登录"); });
        return page;
    }

    // A guarded pointer, so it becomes null when the screen is destroyed; the left-screen test
    // relies on that.
    QPointer<LoginViewController> m_screen;
    // Points into the page owned by the web view; null until a web view asks for a page.
    ui::FakeWebPage *m_fake { nullptr };
    Forwarder m_forwarder;
};

TEST_F(SocialSignInTest, TheRowSpreadsItsButtonsOverTheWidth)
{
    struct Case {
        const char *name;
        bool qq;
        bool wechat;
        bool wxLogin;
        QList<double> xs;
        QStringList platforms;
    };
    // Buttons are 50 points wide with equal gaps of (320 − n·50)/(n+1). For three buttons the gap
    // is 42.5, so x = 42.5, 135, 227.5. For two the gap is 73.33, giving 73.33 and 196.67. One
    // button sits at (320 − 50)/2 = 135.
    const std::vector<Case> cases {
        { "three", true, true, true, { 42.5, 135, 227.5 }, { "qq", "wechat", "sinaweibo" } },
        { "no wxLogin", true, true, false, { 73.33, 196.67 }, { "qq", "sinaweibo" } },
        { "Sina alone, no app needed", false, false, true, { 135 }, { "sinaweibo" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QQApp::shared().setInstalled(c.qq);
        platform::vendor::WXApi::shared().setInstalled(c.wechat);
        // WeChat appears only when the app is installed and wxLogin is true. Sina appears even
        // with no app installed.
        ASSERT_TRUE(testsupport::editSystemJson(m_package, [&](QJsonObject &root) {
            QJsonObject keys = root.value(QStringLiteral("shareKey")).toObject();
            keys.insert(QStringLiteral("wxLogin"), c.wxLogin);
            root.insert(QStringLiteral("shareKey"), keys);
        }));
        // The cache is cleared so the screen opened next reads the edited wxLogin.
        ConfigurationFiles::clearCache();
        openLogin();
        ASSERT_TRUE(m_screen->socialRow());
        EXPECT_FALSE(m_screen->socialRow()->isHidden());
        QStringList platforms;
        for (const QVariantMap &b : m_screen->socialButtons())
            platforms << b.value(QStringLiteral("platform")).toString();
        EXPECT_EQ(platforms, c.platforms);
        const QList<BVButton *> views = m_screen->socialButtonViews();
        ASSERT_EQ(views.size(), c.xs.size());
        for (int i = 0; i < views.size(); ++i) {
            EXPECT_NEAR(views[i]->frame().x(), c.xs[i], 0.01);
            EXPECT_EQ(views[i]->frame().size(), QSizeF(50, 50));
        }
        bool labelled = false;
        for (ui::View *child : m_screen->socialRow()->subviews()) {
            if (auto *label = qobject_cast<ui::Label *>(child))
                labelled = labelled || label->text() == QStringLiteral(" 使用其他方式登录 ");
        }
        EXPECT_TRUE(labelled);
    }
}

TEST_F(SocialSignInTest, SinaRoadSignsInTrimsThePageAndTheScreenAndPostsOnce)
{
    int blocks = 0;
    QList<ui::ViewController *> stackInBlock;
    openLogin([&] {
        ++blocks;
        stackInBlock = stack();
    });
    SinaWeiboViewController *page = signInWithSina();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isFromLogView());
    EXPECT_EQ(hudText(), QStringLiteral("登录成功"));
    const auto logins = m_server->requests(QStringLiteral("/member/login"));
    ASSERT_EQ(logins.size(), 1);
    const server::ServerRequest &form = logins[0];
    EXPECT_EQ(form.param(QStringLiteral("platformType")), QStringLiteral("sina"));
    EXPECT_EQ(form.param(QStringLiteral("platformReturnId")), QStringLiteral("5500000001"));
    EXPECT_EQ(form.param(QStringLiteral("userName")), QStringLiteral("微博用户"));
    EXPECT_EQ(form.param(QStringLiteral("avatarUrl")), m_server->url(QStringLiteral("/u/180/p/5500000001")));
    EXPECT_EQ(form.param(QStringLiteral("appid")), QStringLiteral("5"));
    EXPECT_FALSE(form.hasParam(QStringLiteral("password")));
    // The identifier must be present without any particular value.
    EXPECT_FALSE(form.param(QStringLiteral("identifier")).isEmpty());
    settleAnimations();
    // The success block runs exactly once.
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(m_loginPosts, 1);
    EXPECT_TRUE(MemberSession::shared().hasLogined());
    EXPECT_FALSE(platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")).isEmpty());
    EXPECT_EQ(stack(), QList<ui::ViewController *> { m_root });
    // The sign-in screens leave the Sina record alone.
    EXPECT_FALSE(platform::UserDefaults::standard().hasStoredValue(QStringLiteral("SinaWeiboAuthData")));
    // The same Sina member signs in again as the same member.
    const QJsonValue first = platform::UserDefaults::standard().value(QStringLiteral("memberId")).toJsonValue();
    openLogin();
    ASSERT_TRUE(signInWithSina());
    // The memberId is compared as JSON, so number and text would differ.
    EXPECT_EQ(platform::UserDefaults::standard().value(QStringLiteral("memberId")).toJsonValue(), first);
}

TEST_F(SocialSignInTest, OnlyPushLeavesTheScreenForTheBlock)
{
    QList<ui::ViewController *> stackInBlock;
    openLogin([&] { stackInBlock = stack(); }, true);
    ASSERT_TRUE(signInWithSina());
    settleAnimations();
    // With onlyPush, the sign-in screen is still on the stack both while the block runs and
    // afterwards.
    EXPECT_TRUE(stackInBlock.contains(m_screen.data()));
    EXPECT_TRUE(stack().contains(m_screen.data()));
    EXPECT_EQ(m_loginPosts, 1);
}

TEST_F(SocialSignInTest, SinaFailuresShowTheirTextAndLeaveTheScreenOpen)
{
    struct Case {
        const char *name;
        QString path;
        std::function<void(server::SampleServer &, const QString &)> arrange;
        QString hud;
        QString notice;
    };
    const QString show = QStringLiteral("/sina/api/2/users/show.json");
    const QString login = QStringLiteral("/member/login");
    // The users/show cases fail before any member login is posted. A notice reads title, bar,
    // message, and an empty expectation is never matched.
    const std::vector<Case> cases {
        { "users/show not JSON", show, [](server::SampleServer &s, const QString &p) { s.setMalformedBody(p); },
          QStringLiteral("获取授权信息失败"), QString() },
        { "users/show error_code", show, [](server::SampleServer &s, const QString &p) { s.setFailureStatus(p, 400); },
          QStringLiteral("获取授权信息失败"), QString() },
        { "users/show dropped", show, [](server::SampleServer &s, const QString &p) { s.setDropConnection(p); },
          QStringLiteral("获取授权信息失败"), QStringLiteral("网络连接错误|请检查网络链接后重试") },
        { "login refused", login, [](server::SampleServer &s, const QString &p) { s.setErrorReply(p, 9, QStringLiteral("帐号已停用")); },
          QStringLiteral("帐号已停用"), QString() },
        { "login dropped", login, [](server::SampleServer &s, const QString &p) { s.setDropConnection(p); },
          QStringLiteral("登录失败"), QStringLiteral("网络连接错误|请检查网络链接后重试") },
        { "login empty", login, [](server::SampleServer &s, const QString &p) { s.setEmptyData(p, server::EmptyData::Null); },
          QString(), QStringLiteral("服务器返回错误|请稍后重试") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the previous case's failure switch, session flag and post count before
        // arranging its own.
        m_server->resetSwitches();
        c.arrange(*m_server, c.path);
        MemberSession::shared().setHasLogined(false);
        m_loginPosts = 0;
        openLogin();
        settleAnimations();
        ui::test::tap(socialButton(QStringLiteral("sinaweibo")));
        settleAnimations();
        auto *page = qobject_cast<SinaWeiboViewController *>(top());
        ASSERT_TRUE(page);
        m_fake->navigate(browserAnswer(page->authorizeURL(), QStringLiteral("allow")), ui::WebNavigationType::Other);
        const bool seen = waitFor([&] {
            // Passes on either expected text; an empty expected value can never satisfy its half.
            return (!c.hud.isEmpty() && hudText() == c.hud) || (!c.notice.isEmpty() && notice(m_screen) == c.notice);
        });
        EXPECT_TRUE(seen) << hudText().toStdString() << " / " << notice(m_screen).toStdString();
        if (!c.notice.isEmpty())
            EXPECT_EQ(notice(m_screen), c.notice);
        EXPECT_FALSE(MemberSession::shared().hasLogined());
        EXPECT_EQ(m_loginPosts, 0);
        // A failure leaves the sign-in screen on the stack.
        EXPECT_TRUE(stack().contains(m_screen.data()));
    }
}

TEST_F(SocialSignInTest, QQRoadTwoUserInfoAnswersGiveOneSignIn)
{
    QQApp::shared().setInstalled(true);
    openLogin();
    settleAnimations();
    ui::test::tap(socialButton(QStringLiteral("qq")));
    // The press leaves a QQ authorisation waiting for an answer.
    ASSERT_TRUE(QQApp::shared().pendingAuthorisation());
    EXPECT_EQ(sdkCall::getinstance().oauth().requestedPermissions().size(), 50);
    // Set before the answer, so the user-info fetch that follows authorisation returns this
    // nickname and avatar.
    QQApp::shared().setUserInfo({ { "ret", 0 }, { "nickname", QStringLiteral("小Q") }, { "gender", QStringLiteral("男") },
                                  { "figureurl_2", m_server->url(QStringLiteral("/images/generated/avatar-100x100.png")) } });
    // The app's answer comes through the incoming-URL road to the SDK.
    ASSERT_TRUE(QQApp::shared().answerAuthorisation(QQApp::Answer::Success, QStringLiteral("qq-token-9"),
                                                    QStringLiteral("open-9")));
    // A second answer to the same press is not a second sign-in.
    ASSERT_TRUE(sdkCall::getinstance().oauth().getUserInfo());
    // Lets queued work run before the wait.
    advance(0);
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("登录成功"); }));
    EXPECT_EQ(m_server->requests(QStringLiteral("/member/login")).size(), 1);
    const auto form = m_server->requests(QStringLiteral("/member/login"))[0];
    EXPECT_EQ(form.param(QStringLiteral("platformType")), QStringLiteral("qq"));
    EXPECT_EQ(form.param(QStringLiteral("platformReturnId")), QStringLiteral("open-9"));
    EXPECT_EQ(form.param(QStringLiteral("avatarUrl")), m_server->url(QStringLiteral("/images/generated/avatar-100x100.png")));
    EXPECT_FALSE(form.hasParam(QStringLiteral("password")));
    const QVariantMap stored = platform::UserDefaults::standard().dictionaryForKey(QStringLiteral("QQAuthData"));
    EXPECT_EQ(stored.value(QStringLiteral("Nickname")).toString(), QStringLiteral("小Q"));
    // The stored QQ record holds six entries, one of them the nickname.
    EXPECT_EQ(stored.size(), 6);
}

TEST_F(SocialSignInTest, QQRefusalShowsLoginFailedAndForgetsTheRecord)
{
    QQApp::shared().setInstalled(true);
    // A record stored beforehand; each refusal below must remove it.
    platform::UserDefaults::standard().setValue(QStringLiteral("QQAuthData"), QVariantMap { { "OpenId", "x" } });
    openLogin();
    settleAnimations();
    for (QQApp::Answer answer : { QQApp::Answer::Cancel, QQApp::Answer::Error, QQApp::Answer::NoNetwork }) {
        ui::test::tap(socialButton(QStringLiteral("qq")));
        ASSERT_TRUE(QQApp::shared().answerAuthorisation(answer));
        EXPECT_EQ(hudText(), QStringLiteral("登录失败"));
        EXPECT_FALSE(platform::UserDefaults::standard().hasStoredValue(QStringLiteral("QQAuthData")));
        // The clock moves one second before the next press.
        advance(1);
    }
    EXPECT_TRUE(m_server->requests(QStringLiteral("/member/login")).isEmpty());
}

TEST(SocialForm, SinaAvatarSizeAndShortAddresses)
{
    // The size segment after /u/ becomes 180. An address with no such segment and an empty string
    // come back unchanged.
    EXPECT_EQ(MemberForms::sinaAvatar180(QStringLiteral("https://h/u/50/p/q")), QStringLiteral("https://h/u/180/p/q"));
    EXPECT_EQ(MemberForms::sinaAvatar180(QStringLiteral("http://h/u")), QStringLiteral("http://h/u"));
    EXPECT_EQ(MemberForms::sinaAvatar180(QString()), QString());
}

} // namespace

namespace {

class WeChatSignInTest : public SocialSignInTest {
protected:
    // WeChat's servers issue the code the WeChat app hands back.
    QString issueCode(const QString &openId)
    {
        // The counter makes each code unique, such as wx-code-1 and then wx-code-2.
        const QString code = QStringLiteral("wx-code-%1").arg(++m_codes);
        m_server->state().update(QStringLiteral("wechat"), [&](QJsonObject &area) {
            QJsonObject codes = area.value(QStringLiteral("codes")).toObject();
            codes.insert(code, openId);
            area.insert(QStringLiteral("codes"), codes);
        });
        return code;
    }
    // Taps the WeChat button and lets WeChat answer; the state WeChat sends back is the asked one
    // unless `state` is given.
    void authoriseInWeChat(const QString &code, const QString &state = QString())
    {
        settleAnimations();
        ui::test::tap(socialButton(QStringLiteral("wechat")));
        const auto pending = platform::vendor::WXApi::shared().pendingRequest();
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->scope, QStringLiteral("snsapi_userinfo"));
        // The state sent with the request is 36 characters long.
        EXPECT_EQ(pending->state.size(), 36);
        if (!state.isEmpty()) {
            platform::vendor::WXResponse response;
            response.kind = platform::vendor::WXResponse::Kind::SendAuth;
            response.code = code;
            response.state = state;
            // A hand-built callback carrying the given state, dispatched through the application
            // and its delegate.
            platform::Application::shared().dispatchOpenURL(platform::vendor::WXApi::shared().responseURL(response));
        } else {
            // Otherwise the SDK answers the pending request with status 0 and its own state.
            ASSERT_TRUE(platform::vendor::WXApi::shared().answer(0, code));
        }
    }
    int m_codes { 0 };
};

// WeChat answers reach the dispatcher, which posts the code with its state.
struct WeChatForwarder : platform::ApplicationDelegate {
    bool didFinishLaunching(const QVariantMap &) override { return true; }
    void didBecomeActive() override {}
    void willResignActive() override {}
    void willTerminate() override {}
    // Routes callbacks to the incoming-URL dispatcher instead of the QQ SDK.
    bool openURL(const QUrl &url) override { return IncomingURLDispatcher::shared().openURL(url); }
};

TEST_F(WeChatSignInTest, CodeForTokenForUserInfoForAMember)
{
    WeChatForwarder forwarder;
    // The local forwarder replaces the fixture's delegate for this test; TearDown resets the
    // application.
    platform::Application::shared().setDelegate(&forwarder);
    IncomingURLDispatcher::shared().initWeixin();
    openLogin();
    const QString code = issueCode(QStringLiteral("wx-open-1"));
    authoriseInWeChat(code);
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("登录成功"); }));
    const auto logins = m_server->requests(QStringLiteral("/member/login"));
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins[0].param(QStringLiteral("platformType")), QStringLiteral("wechat"));
    EXPECT_EQ(logins[0].param(QStringLiteral("platformReturnId")), QStringLiteral("wx-open-1"));
    EXPECT_EQ(logins[0].param(QStringLiteral("userName")), QStringLiteral("微信用户"));
    EXPECT_FALSE(logins[0].hasParam(QStringLiteral("password")));
    settleAnimations();
    EXPECT_EQ(m_loginPosts, 1);
    // No captured log line may contain the code.
    for (const QString &line : m_lines)
        EXPECT_FALSE(line.contains(code)) << line.toStdString();
}

TEST_F(WeChatSignInTest, ACodeWithAnotherStateIsDropped)
{
    WeChatForwarder forwarder;
    platform::Application::shared().setDelegate(&forwarder);
    IncomingURLDispatcher::shared().initWeixin();
    openLogin();
    // A state of "123" cannot match the 36-character state that was asked for.
    authoriseInWeChat(issueCode(QStringLiteral("wx-open-2")), QStringLiteral("123"));
    drain();
    // The code is never traded at the token endpoint, and no HUD text appears.
    EXPECT_TRUE(m_server->requests(QStringLiteral("/wechat/sns/oauth2/access_token")).isEmpty());
    EXPECT_TRUE(hudText().isEmpty());
}

TEST_F(WeChatSignInTest, FailuresShowTheirTexts)
{
    struct Case {
        const char *name;
        QString path;
        std::function<void(server::SampleServer &, const QString &)> arrange;
        QString hud;
    };
    const QString token = QStringLiteral("/wechat/sns/oauth2/access_token");
    const QString info = QStringLiteral("/wechat/sns/userinfo");
    // Routes a case adds stay: they come last.
    const std::vector<Case> cases {
        { "token dropped", token, [](server::SampleServer &s, const QString &p) { s.setDropConnection(p); },
          QStringLiteral("获取授权信息失败") },
        { "user info not JSON", info, [](server::SampleServer &s, const QString &p) { s.setMalformedBody(p); },
          QStringLiteral("微信返回信息错误") },
        { "user info dropped", info, [](server::SampleServer &s, const QString &p) { s.setDropConnection(p); },
          QStringLiteral("获取授权信息失败") },
        { "user info a list", info, [](server::SampleServer &s, const QString &p) {
              s.addRoute(QStringLiteral("GET"), p, [](server::ServerRequest &, server::ServerState &) {
                  // A JSON array, not an object, is answered for user info.
                  return server::ServerReply::json(QJsonArray { 1 });
              });
          }, QStringLiteral("微信返回信息错误") },
        { "token null", token, [](server::SampleServer &s, const QString &p) {
              s.addRoute(QStringLiteral("GET"), p, [](server::ServerRequest &, server::ServerState &) {
                  // The token endpoint answers the JSON literal null.
                  return server::ServerReply::raw("null", QStringLiteral("application/json"));
              });
          }, QStringLiteral("获取授权信息失败") },
    };
    WeChatForwarder forwarder;
    platform::Application::shared().setDelegate(&forwarder);
    IncomingURLDispatcher::shared().initWeixin();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_server->resetSwitches();
        c.arrange(*m_server, c.path);
        openLogin();
        // Each case issues a fresh code for the same open id.
        authoriseInWeChat(issueCode(QStringLiteral("wx-open-3")));
        EXPECT_TRUE(waitFor([&] { return hudText() == c.hud; })) << hudText().toStdString();
        EXPECT_TRUE(m_server->requests(QStringLiteral("/member/login")).isEmpty());
    }
}

} // namespace

namespace {

TEST_F(SocialSignInTest, AReplyAfterTheMemberLeftSignsInOnceAndMovesNothing)
{
    int blocks = 0;
    openLogin([&] { ++blocks; });
    settleAnimations();
    ui::test::tap(socialButton(QStringLiteral("sinaweibo")));
    settleAnimations();
    auto *page = qobject_cast<SinaWeiboViewController *>(top());
    ASSERT_TRUE(page);
    // The member login is held 0.3 seconds, so the screens can be left while it is in flight.
    m_server->setDelay(QStringLiteral("/member/login"), 0.3);
    m_fake->navigate(browserAnswer(page->authorizeURL(), QStringLiteral("allow")), ui::WebNavigationType::Other);
    ASSERT_TRUE(waitFor([&] { return !m_server->requests(QStringLiteral("/member/login")).isEmpty() || hudText() == QStringLiteral("正在登录"); }));
    // The member goes back past the page and the sign-in screen.
    navigation()->popToRootViewController(false);
    closeWindow();
    // The guarded pointer confirms the sign-in screen was destroyed.
    ASSERT_TRUE(m_screen.isNull());
    // The sign-in still completes after the screens are gone: one login post, no block, and a
    // token stored.
    ASSERT_TRUE(waitFor([&] { return MemberSession::shared().hasLogined(); }));
    EXPECT_EQ(m_loginPosts, 1);
    EXPECT_EQ(blocks, 0);
    EXPECT_FALSE(platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")).isEmpty());
}

} // namespace

namespace {

class SecondSignInTest : public SocialSignInTest {
protected:
    BVSignInViewController *openSecond(bool withUserCentre, std::function<void()> block = {})
    {
        // Assigned to a LoginViewController guard, so this screen derives from LoginViewController
        // and the fixture's helpers work on it.
        auto *screen = new BVSignInViewController(LoginScreen { std::move(block) });
        open(screen, withUserCentre);
        m_screen = screen;
        return screen;
    }
    void passwordSignIn()
    {
        // Credentials the sample server accepts for an existing member.
        type(m_screen->tfUserName(), QStringLiteral("lin_qiao"));
        type(m_screen->tfPassword(), QStringLiteral("linqiao2026"));
        settleAnimations();
        ui::test::tap(m_screen->signInButton());
        ASSERT_TRUE(waitFor([&] { return MemberSession::shared().hasLogined(); }));
        settleAnimations();
    }
};

TEST_F(SecondSignInTest, KeysNoPasswordResetAndThePasswordRoadsEnd)
{
    QQApp::shared().setInstalled(true);
    BVSignInViewController *screen = openSecond(false);
    QStringList platforms;
    for (const QVariantMap &b : screen->socialButtons())
        platforms << b.value(QStringLiteral("platform")).toString();
    // This screen's platform keys differ, so lookups on it use "sina" rather than "sinaweibo".
    EXPECT_EQ(platforms, (QStringList { "qq", "weichat", "sina" }));
    EXPECT_EQ(screen->forgetButton(), nullptr);
    // Opened without a user centre below: the member is signed in and the screen stays.
    passwordSignIn();
    EXPECT_EQ(top(), screen);

    MemberSession::shared().setHasLogined(false);
    openSecond(true);
    passwordSignIn();
    // With a user centre below, success pops back to the user centre.
    EXPECT_EQ(top(), m_userCentre);
}

TEST_F(SecondSignInTest, ASocialSignInMovesTheScreensBeforeTheBlock)
{
    QList<ui::ViewController *> stackInBlock;
    openSecond(false, [&] { stackInBlock = stack(); });
    ui::test::tap(socialButton(QStringLiteral("sina")));
    settleAnimations();
    auto *page = qobject_cast<SinaWeiboViewController *>(top());
    ASSERT_TRUE(page);
    m_fake->navigate(browserAnswer(page->authorizeURL(), QStringLiteral("allow")), ui::WebNavigationType::Other);
    ASSERT_TRUE(waitFor([&] { return MemberSession::shared().hasLogined(); }));
    settleAnimations();
    EXPECT_EQ(m_server->requests(QStringLiteral("/member/login")).size(), 1);
    EXPECT_FALSE(stackInBlock.isEmpty());
    // When the block runs, the Sina page is already off the stack, though the stack is not empty.
    EXPECT_FALSE(stackInBlock.contains(page));
    EXPECT_EQ(stack(), QList<ui::ViewController *> { m_root });
    EXPECT_EQ(m_loginPosts, 1);
}

TEST_F(SecondSignInTest, RegisteredByName)
{
    // The registry is emptied first, so only the account screens are registered when it creates
    // the screen.
    ScreenRegistry::shared().resetForTesting();
    registerAccountScreens();
    // The screen is made from its class name; the unique pointer owns it.
    std::unique_ptr<ui::ViewController> made(ScreenRegistry::shared().create(QStringLiteral("BVSignInViewController")));
    EXPECT_NE(qobject_cast<BVSignInViewController *>(made.get()), nullptr);
}

} // namespace

namespace {

// The second screen shows "正在登录" from the Sina road's users/show request on; a missing member
// reply hides it at once.
TEST_F(SecondSignInTest, LoadingFromTheServerPhaseAndAMissingReplyHidesItAtOnce)
{
    openSecond(false);
    // Holding users/show for 0.3 seconds keeps the loading HUD visible before any member login.
    m_server->setDelay(QStringLiteral("/sina/api/2/users/show.json"), 0.3);
    // The member login answers the JSON literal null.
    m_server->addRoute(QStringLiteral("POST"), QStringLiteral("/member/login"), [](server::ServerRequest &, server::ServerState &) {
        return server::ServerReply::raw("null", QStringLiteral("application/json"));
    });
    ui::test::tap(socialButton(QStringLiteral("sina")));
    settleAnimations();
    auto *page = qobject_cast<SinaWeiboViewController *>(top());
    ASSERT_TRUE(page);
    m_fake->navigate(browserAnswer(page->authorizeURL(), QStringLiteral("allow")), ui::WebNavigationType::Other);
    ASSERT_TRUE(waitFor([&] { return hudText() == QStringLiteral("正在登录"); }));
    EXPECT_TRUE(m_server->requests(QStringLiteral("/member/login")).isEmpty());
    ASSERT_TRUE(waitFor([&] { return notice(m_screen) == QStringLiteral("服务器返回错误|请稍后重试"); }));
    // 0.4 seconds passes the 0.3-second delay, and the HUD must be gone afterwards.
    advance(0.4);
    EXPECT_TRUE(hudText().isEmpty()) << hudText().toStdString();
    EXPECT_FALSE(MemberSession::shared().hasLogined());
}

} // namespace
