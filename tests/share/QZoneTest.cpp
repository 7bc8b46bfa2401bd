#include "share/TencentZoneOAuth.h"

#include "shell/KWNavigationController.h"
#include "shell/StandInScreen.h"

#include "platform/device/Device.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/web/FakeWebPage.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QFile>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <gtest/gtest.h>

namespace {

const QString kAppId = QStringLiteral("100000001");

// The object that holds the client (the share panel or a compose sheet): it records what the
// client reports and pushes the pages it is handed.
struct Holder : TencentZoneSessionDelegate, tencentLoginZoneViewControllerDelegate {
    // Ordered log of callbacks that tests compare whole; a page sign-in, for example, yields
    // {"page", "login"}.
    QStringList events;
    QList<TencentApiCallResponse> responses;
    // Guarded pointers, so TearDown can delete the pages still alive while any already destroyed
    // read as null.
    QList<QPointer<TencentLoginZoneViewController>> pages;
    // Set by openPage to push or present the page; when it is unset, a page is only recorded,
    // never shown.
    std::function<void(TencentLoginZoneViewController *)> showPage;

    void tencentDidLogin() override { events << QStringLiteral("login"); }
    void tencentDidNotLogin(bool cancelled) override
    {
        // The flag separates a member's cancel from any other failed sign-in, so tests can tell
        // the two apart.
        events << (cancelled ? QStringLiteral("cancel") : QStringLiteral("not login"));
    }
    void tencentDidNotNetWork() override { events << QStringLiteral("no network"); }
    void addShareResponse(const TencentApiCallResponse &response) override
    {
        // The return code becomes part of the event, so a refused share logs "share 1".
        events << QStringLiteral("share %1").arg(response.retCode);
        responses << response;
    }
    void getUserInfoResponse(const TencentApiCallResponse &response) override
    {
        events << QStringLiteral("user info %1").arg(response.retCode);
        responses << response;
    }
    void tencentLoginZoneViewWillAppear(TencentLoginZoneViewController *page) override
    {
        // The client hands over the page here; recording it before showing it lets tests reach the
        // page even if showing fails.
        events << QStringLiteral("page");
        pages << page;
        if (showPage)
            showPage(page);
    }
};

class QZoneTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Each new web view gets a fresh fake page, and m_fake always points at the most recently
        // created one.
        ui::WebView::setPageFactory([this] {
            auto page = std::make_unique<ui::FakeWebPage>();
            m_fake = page.get();
            return page;
        });
        // Records every URL handed to the system browser and answers with m_browserOpens, so a
        // test decides whether the browser accepts it.
        platform::Application::shared().setOpener([this](const QUrl &url) {
            m_opened << url;
            return m_browserOpens;
        });
        // Holder serves both as the session delegate and, on the next line, as the page delegate.
        m_client = std::make_unique<TencentZoneOAuth>(kAppId, &m_holder);
        m_client->setPageDelegate(&m_holder);
    }
    // The global page factory and opener lambdas capture this fixture, so they are cleared before
    // the fixture goes away; the client is dropped first.
    void TearDown() override
    {
        m_client.reset();
        closeWindow();
        for (const auto &page : m_holder.pages)
            delete page.data();
        ui::WebView::setPageFactory(nullptr);
        platform::Application::shared().setOpener({});
        ScreenTest::TearDown();
    }

    QString redirect() const { return url(QStringLiteral("/qzone/portal")); }

    // Shows the sign-in page pushed on the test's navigation (or presented when full screen).
    TencentLoginZoneViewController *openPage(bool fullScreen = false)
    {
        // A root screen gives the navigation one controller, which is why tests expect a size of 1
        // once the sign-in page is gone.
        auto *root = new StandInScreen(QStringLiteral("root"));
        show(root);
        m_client->setController(navigation());
        m_client->setIsFullScreen(fullScreen);
        m_holder.showPage = [this, fullScreen](TencentLoginZoneViewController *page) {
            if (fullScreen)
                navigation()->presentViewController(page, false);
            else
                navigation()->pushViewController(page, false);
        };
        // The false flag selects the in-app page route rather than the browser route. The two
        // permissions reach the page as scope "get_user_info,add_share".
        m_client->authorize({ QStringLiteral("get_user_info"), QStringLiteral("add_share") }, false);
        // Lets the scheduled page appear. The helper returns null when no page was handed over, so
        // callers ASSERT on it.
        advance(1);
        return m_holder.pages.isEmpty() ? nullptr : m_holder.pages.last().data();
    }

    // The member's browser on the stand-in's page: the answer is its redirect address.
    QString browserAnswer(const QUrl &authorize, const QString &action)
    {
        QNetworkAccessManager manager;
        manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *page = manager.get(QNetworkRequest(authorize));
        waitFor([&] { return page->isFinished(); });
        const QByteArray html = page->readAll();
        page->deleteLater();
        // EXPECT rather than ASSERT, so the form is still posted and the redirect still checked.
        EXPECT_TRUE(html.contains("id=\"allow\"")) << html.constData();
        const QUrlQuery asked(authorize);
        QUrlQuery form;
        // client_id and redirect_uri are copied from the authorize query; only the action varies,
        // "allow" or "refuse".
        form.addQueryItem(QStringLiteral("client_id"), asked.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded));
        form.addQueryItem(QStringLiteral("redirect_uri"),
                          QString::fromLatin1(QUrl::toPercentEncoding(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded))));
        form.addQueryItem(QStringLiteral("action"), action);
        // The form goes to the authorize path itself, with its query stripped.
        QNetworkRequest post(authorize.adjusted(QUrl::RemoveQuery));
        post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply *answer = manager.post(post, form.toString(QUrl::FullyEncoded).toUtf8());
        waitFor([&] { return answer->isFinished(); });
        // On allow this holds redirect() followed by "#access_token=…"; on refuse it carries
        // "#error=access_denied".
        const QString location = QString::fromUtf8(answer->rawHeader("Location"));
        answer->deleteLater();
        return location;
    }

    // Signs in on the page against the stand-in; the stored record is then complete.
    void signInThroughPage()
    {
        TencentLoginZoneViewController *page = openPage();
        ASSERT_TRUE(page);
        const QString location = browserAnswer(page->loadURL(), QStringLiteral("allow"));
        ASSERT_TRUE(location.startsWith(redirect() + QStringLiteral("#access_token="))) << location.toStdString();
        // navigate returning false means the page took the redirect itself instead of loading it.
        EXPECT_FALSE(m_fake->navigate(location, ui::WebNavigationType::Other));
        ASSERT_TRUE(waitFor([&] { return m_holder.events.contains(QStringLiteral("login")); }));
        advance(1);
    }

    // The persisted authorisation record that the client writes after sign-in and reads when it
    // shares.
    QVariantMap stored() { return platform::UserDefaults::standard().dictionaryForKey(TencentZoneOAuth::kAuthDataKey); }

    Holder m_holder;
    std::unique_ptr<TencentZoneOAuth> m_client;
    ui::FakeWebPage *m_fake { nullptr };
    QList<QUrl> m_opened;
    // Whether the fake system browser accepts a URL; false by default, so authorize falls back to
    // the page.
    bool m_browserOpens { false };
};

TEST_F(QZoneTest, ThePageRoadReadsTheOpenIdStoresTheAuthorisationAndClosesThePage)
{
    signInThroughPage();
    // Exactly one page and one login; page events such as "cancel" must not appear.
    EXPECT_EQ(m_holder.events, (QStringList { "page", "login" }));
    // Back to the root alone: the page closed itself after sign-in.
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
    EXPECT_TRUE(m_client->isSessionValid());
    EXPECT_TRUE(m_client->isOpenIdValid());
    EXPECT_EQ(m_client->openId(), QStringLiteral("QZ0000000000000000000000000000001"));
    // 7776000 seconds is 90 days; the expiry must equal now plus that lifetime within 2 seconds.
    EXPECT_NEAR(double(m_client->expirationDate().toSecsSinceEpoch()), platform::Scheduler::instance().now() + 7776000, 2);
    const QVariantMap record = stored();
    EXPECT_EQ(record.value(QStringLiteral("TokenKey")).toString(), m_client->accessToken());
    EXPECT_EQ(record.value(QStringLiteral("openid")).toString(), m_client->openId());
    EXPECT_EQ(record.value(QStringLiteral("client_id")).toString(), kAppId);
    EXPECT_EQ(record.value(QStringLiteral("appId")).toString(), kAppId);
    EXPECT_TRUE(record.value(QStringLiteral("expirationDate")).toDateTime().isValid());
    // The page asked with the Part's parameters and the configured redirect.
    const auto asked = m_server->requests(QStringLiteral("/qzone/oauth2.0/me"));
    // One open-id request, carrying the fresh token and the app id as consumer key.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].param(QStringLiteral("access_token")), m_client->accessToken());
    EXPECT_EQ(asked[0].param(QStringLiteral("oauth_consumer_key")), kAppId);
    // Neither the token nor the open-id reply reaches the console.
    for (const QString &line : m_lines)
        EXPECT_FALSE(line.contains(m_client->accessToken())) << line.toStdString();
}

TEST_F(QZoneTest, ThePageLoadsTheAuthorisationAddressWithItsParameters)
{
    // A name with an apostrophe, an ampersand and spaces checks that status_machine survives
    // encoding intact.
    platform::Device::current().setName(QStringLiteral("Member's phone & pad"));
    TencentLoginZoneViewController *page = openPage();
    ASSERT_TRUE(page);
    // Before loading, the page shows its built-in title.
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("QQ空间"));
    ASSERT_EQ(m_fake->requestedUrls().size(), 1);
    const QUrl loaded = m_fake->requestedUrls().first();
    EXPECT_EQ(loaded.path(), QStringLiteral("/qzone/oauth2.0/authorize"));
    const QUrlQuery query(loaded);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), redirect());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("response_type")), QStringLiteral("token"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("client_id")), kAppId);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), QStringLiteral("get_user_info,add_share"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("status_machine"), QUrl::FullyDecoded), QStringLiteral("Member's phone & pad"));
    // The page takes the web page's own title when it has loaded.
    m_fake->setScriptResult(QStringLiteral("document.title"), QVariant(QStringLiteral("QQ登录")));
    m_fake->finishLoad(true);
    advance(0);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("QQ登录"));
    // After load the page also runs this script and hides its loading indicator.
    EXPECT_TRUE(m_fake->evaluatedScripts().contains(QStringLiteral("document.body.removeAttribute('orientation');")));
    EXPECT_TRUE(page->indicatorView()->isHidden());
}

TEST_F(QZoneTest, OnlyTheConfiguredRedirectGivesAToken)
{
    TencentLoginZoneViewController *page = openPage();
    ASSERT_TRUE(page);
    const int port = m_server->port();
    struct Case {
        QString url;
        bool loads;
    };
    const std::vector<Case> cases {
        { QStringLiteral("http://127.0.0.2:%1/qzone/portal#access_token=x&expires_in=10").arg(port), false },
        { QStringLiteral("http://127.0.0.1:%1/qzone/portalx#access_token=x").arg(port), false },
        { QStringLiteral("https://127.0.0.1:%1/qzone/portal#access_token=x").arg(port), false },
        { QStringLiteral("http://127.0.0.1:%1/other?next=/qzone/portal").arg(port), true },
        { QStringLiteral("http://127.0.0.1:%1/qzone/oauth2.0/authorize?x=1").arg(port), true },
        { QStringLiteral("tencent100000001://qzone/portal#access_token=x"), false },
        { QStringLiteral("file:///etc/passwd"), false },
        { QStringLiteral("javascript:alert(1)"), false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_fake->navigate(c.url), c.loads) << c.url.toStdString();
    advance(1);
    // No callback beyond the page event, no open-id request, and the page stays on top.
    EXPECT_EQ(m_holder.events, QStringList { "page" });
    EXPECT_TRUE(m_server->requests(QStringLiteral("/qzone/oauth2.0/me")).isEmpty());
    EXPECT_EQ(navigation()->topViewController(), page);
}

TEST_F(QZoneTest, RedirectsWithoutATokenAndFailedLoadsCloseThePage)
{
    struct Case {
        const char *name;
        bool fullScreen;
        std::function<void()> act;
        QStringList events;
    };
    const std::vector<Case> cases {
        { "refused on the stand-in", false,
          [this] {
              const QString location = browserAnswer(m_holder.pages.last()->loadURL(), QStringLiteral("refuse"));
              EXPECT_TRUE(location.contains(QStringLiteral("#error=access_denied"))) << location.toStdString();
              EXPECT_FALSE(m_fake->navigate(location, ui::WebNavigationType::Other));
          },
          { "page", "not login" } },
        { "an empty token", true,
          [this] { m_fake->navigate(redirect() + QStringLiteral("#access_token=&expires_in=5")); },
          { "page", "not login" } },
        { "no network", false,
          [this] { m_fake->finishLoad(false); },
          { "page", "no network" } },
        { "cancelled", true,
          [this] { m_holder.pages.last()->cancel(); },
          { "page", "cancel" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_holder.events.clear();
        // Each case shows a fresh page, alternating push and full-screen present, and closes the
        // window at the end.
        QPointer<TencentLoginZoneViewController> page = openPage(c.fullScreen);
        ASSERT_TRUE(page);
        c.act();
        advance(1);
        EXPECT_EQ(m_holder.events, c.events);
        EXPECT_EQ(navigation()->viewControllers().size(), 1);
        // Neither a pushed nor a presented page may remain.
        EXPECT_FALSE(navigation()->presentedViewController());
        EXPECT_FALSE(m_client->isSessionValid());
        closeWindow();
    }
}

TEST_F(QZoneTest, TheBackButtonPopsOrDismissesWithoutTellingTheClient)
{
    for (const bool fullScreen : { false, true }) {
        m_holder.events.clear();
        TencentLoginZoneViewController *page = openPage(fullScreen);
        ASSERT_TRUE(page);
        // The back button closes the page in both modes without any client callback.
        EXPECT_TRUE(tap(page->backButton()));
        advance(1);
        EXPECT_EQ(navigation()->viewControllers().size(), 1);
        EXPECT_FALSE(navigation()->presentedViewController());
        EXPECT_EQ(m_holder.events, QStringList { "page" });
        closeWindow();
    }
}

TEST_F(QZoneTest, ATokenWithoutExpiresInIsNotValidAndZeroIsTheDistantFuture)
{
    TencentLoginZoneViewController *page = openPage();
    ASSERT_TRUE(page);
    // With no expires_in on the page route the expiry stays invalid, so the session is not valid.
    EXPECT_FALSE(m_fake->navigate(redirect() + QStringLiteral("#access_token=T1")));
    EXPECT_FALSE(m_client->expirationDate().isValid());
    EXPECT_FALSE(m_client->isSessionValid());
    // The open-id request still carries the token it was given.
    ASSERT_TRUE(waitFor([&] { return m_server->requests(QStringLiteral("/qzone/oauth2.0/me")).size() == 1; }));
    EXPECT_EQ(m_server->requests(QStringLiteral("/qzone/oauth2.0/me"))[0].param(QStringLiteral("access_token")),
              QStringLiteral("T1"));
    // The stand-in does not know the token: no open id, not signed in, the page closes.
    ASSERT_TRUE(waitFor([&] { return m_holder.events.size() == 2; }));
    EXPECT_EQ(m_holder.events, (QStringList { "page", "not login" }));
    advance(1);
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
    EXPECT_TRUE(stored().isEmpty());

    closeWindow();
    m_holder.events.clear();
    page = openPage();
    ASSERT_TRUE(page);
    // Parameters after "?" are accepted too. An expires_in of 0 means no expiry, shown as the year
    // 4001, and the session is valid.
    EXPECT_FALSE(m_fake->navigate(redirect() + QStringLiteral("?access_token=T2&expires_in=0")));
    EXPECT_EQ(m_client->expirationDate().date().year(), 4001);
    EXPECT_TRUE(m_client->isSessionValid());
}

TEST_F(QZoneTest, BrowserRepliesToTheOwnAddress)
{
    const QString own = m_client->getOwnBaseUrl();
    // The browser route's own address is "tencent" plus the app id as scheme, followed by the full
    // redirect.
    EXPECT_EQ(own, QStringLiteral("tencent100000001://") + redirect());
    struct Case {
        QString url;
        bool handled;
        QStringList events;
    };
    const std::vector<Case> cases {
        { QStringLiteral("tencent100000002://x#access_token=T"), false, {} },
        { own + QStringLiteral("#error=access_denied"), true, { "cancel" } },
        { own + QStringLiteral("?error=access_denied&error_code=100"), true, { "not login" } },
        { own + QStringLiteral("#error=other"), true, { "not login" } },
        { own + QStringLiteral("#state=1&junk"), true, { "cancel" } },
    };
    for (const Case &c : cases) {
        m_holder.events.clear();
        EXPECT_EQ(m_client->handleOpenURL(QUrl(c.url)), c.handled) << c.url.toStdString();
        EXPECT_EQ(m_holder.events, c.events) << c.url.toStdString();
    }
    // A token: "expires_in" absent is the distant future, and the open id is asked for.
    EXPECT_TRUE(m_client->handleOpenURL(QUrl(own + QStringLiteral("#access_token=T3"))));
    EXPECT_EQ(m_client->expirationDate().date().year(), 4001);
    ASSERT_TRUE(waitFor([&] { return m_server->requests(QStringLiteral("/qzone/oauth2.0/me")).size() == 1; }));
}

TEST_F(QZoneTest, TheBrowserRoadOpensTheSystemBrowserWhenItCan)
{
    // The system browser is tried only when multitasking is supported and the authorize flag is
    // true.
    platform::Device::current().setMultitaskingSupported(true);
    m_browserOpens = true;
    m_client->authorize({ QStringLiteral("add_share") }, true);
    ASSERT_EQ(m_opened.size(), 1);
    // The browser is given the own address as redirect, and no page is made.
    EXPECT_EQ(QUrlQuery(m_opened[0]).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              m_client->getOwnBaseUrl());
    EXPECT_TRUE(m_holder.pages.isEmpty());
    // The browser refuses: the page instead.
    m_browserOpens = false;
    // When the opener refuses, the same call falls back to the in-app page.
    m_client->authorize({ QStringLiteral("add_share") }, true);
    EXPECT_EQ(m_holder.pages.size(), 1);
}

TEST_F(QZoneTest, OpenIdRepliesParseWrappedOrPlain)
{
    struct Case {
        QByteArray reply;
        QString openId;
    };
    const std::vector<Case> cases {
        { "callback( {\"client_id\":\"1\",\"openid\":\"A\"} );\n", QStringLiteral("A") },
        { "callback({\"openid\":\"B\"});", QStringLiteral("B") },
        { "{\"client_id\":\"1\",\"openid\":\"C\"}", QStringLiteral("C") },
        { "callback", QString() },
        { "callback(", QString() },
        { "callback()", QString() },
        { "callback( x", QString() },
        { "callback( {} );", QString() },
        { "[1,2]", QString() },
        { "", QString() },
        { "\xff\xfe", QString() },
    };
    for (const Case &c : cases) {
        const QJsonObject reply = TencentZoneOAuth::openIdReply(c.reply);
        EXPECT_EQ(reply.value(QStringLiteral("openid")).toString(), c.openId) << c.reply.constData();
    }
}

TEST_F(QZoneTest, AShareNeedsACompleteStoredAuthorisation)
{
    const QVariantMap complete {
        { QStringLiteral("TokenKey"), QStringLiteral("T") },
        { QStringLiteral("openid"), QStringLiteral("O") },
        { QStringLiteral("client_id"), kAppId },
        { QStringLiteral("expirationDate"), platform::Scheduler::instance().currentDateTime().addSecs(600) },
        { QStringLiteral("appId"), kAppId },
    };
    const QVariantMap share { { QStringLiteral("title"), QStringLiteral("标题") },
                              { QStringLiteral("url"), QStringLiteral("http://example.invalid/a") } };
    // Each of the five keys is removed in turn; any gap makes the share refuse before sending.
    for (const QString &missing : complete.keys()) {
        QVariantMap record = complete;
        record.remove(missing);
        platform::UserDefaults::standard().setValue(TencentZoneOAuth::kAuthDataKey, record);
        TencentZoneOAuth client(kAppId, &m_holder);
        EXPECT_FALSE(client.addShareWithParams(share)) << missing.toStdString();
    }
    platform::UserDefaults::standard().setValue(TencentZoneOAuth::kAuthDataKey, complete);
    TencentZoneOAuth client(kAppId, &m_holder);
    // A fresh client reports no valid session, yet a complete stored record is enough to share.
    EXPECT_FALSE(client.isSessionValid());
    ASSERT_TRUE(client.addShareWithParams(share));
    // One call stays in flight until the reply is delivered; advance(0) then lets it drop to zero.
    EXPECT_EQ(client.runningApiCalls(), 1);
    ASSERT_TRUE(waitFor([&] { return !m_holder.responses.isEmpty(); }));
    const auto sent = m_server->requests(QStringLiteral("/qzone/share/add_share"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, QStringLiteral("POST"));
    EXPECT_EQ(sent[0].form.value(QStringLiteral("title")), QStringLiteral("标题"));
    // Besides the share fields, the form carries format, the consumer key, the token and the open
    // id from the record.
    EXPECT_EQ(sent[0].form.value(QStringLiteral("format")), QStringLiteral("json"));
    EXPECT_EQ(sent[0].form.value(QStringLiteral("oauth_consumer_key")), kAppId);
    EXPECT_EQ(sent[0].form.value(QStringLiteral("access_token")), QStringLiteral("T"));
    EXPECT_EQ(sent[0].form.value(QStringLiteral("openid")), QStringLiteral("O"));
    // The stand-in does not know this token: its refusal is a failed share.
    EXPECT_EQ(m_holder.events, QStringList { "share 1" });
    EXPECT_EQ(m_holder.responses[0].retCode, 1);
    advance(0);
    EXPECT_EQ(client.runningApiCalls(), 0);
}

TEST_F(QZoneTest, ASignedInShareReachesTheStandInAndHostileRepliesFailCleanly)
{
    signInThroughPage();
    const QVariantMap share { { QStringLiteral("title"), QStringLiteral("标题") },
                              { QStringLiteral("url"), QStringLiteral("http://example.invalid/a") },
                              { QStringLiteral("summary"), QStringLiteral("a&b=c") } };
    // A second client with a different app id shares through the record stored by the sign-in.
    TencentZoneOAuth sheet(QStringLiteral("ignored"), &m_holder);
    ASSERT_TRUE(sheet.addShareWithParams(share));
    ASSERT_TRUE(waitFor([&] { return m_holder.responses.size() == 1; }));
    EXPECT_EQ(m_holder.responses[0].retCode, 0);
    EXPECT_EQ(m_holder.responses[0].jsonResponse.value(QStringLiteral("ret")).toInt(-1), 0);
    // An "&" in a value must stay in its field and not split the form.
    EXPECT_EQ(m_server->requests(QStringLiteral("/qzone/share/add_share"))[0].form.value(QStringLiteral("summary")),
              QStringLiteral("a&b=c"));

    struct Case {
        const char *name;
        server::RouteSwitches switches;
        QString message;
    };
    server::RouteSwitches empty;
    empty.emptyData = server::EmptyData::Auto;
    server::RouteSwitches malformed;
    malformed.malformedBody = true;
    server::RouteSwitches dropped;
    dropped.dropConnection = true;
    server::RouteSwitches status;
    status.httpStatus = 500;
    // Empty or malformed bodies give the fixed wrong-reply message; dropped connections and HTTP
    // 500 give some non-empty message.
    const std::vector<Case> cases {
        { "empty", empty, TencentApiCall::kWrongReply },
        { "malformed", malformed, TencentApiCall::kWrongReply },
        { "dropped", dropped, QString() },
        { "HTTP 500", status, QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_holder.responses.clear();
        m_server->setSwitches(QStringLiteral("/qzone/share/add_share"), c.switches);
        ASSERT_TRUE(sheet.addShareWithParams(share));
        ASSERT_TRUE(waitFor([&] { return m_holder.responses.size() == 1; }));
        EXPECT_EQ(m_holder.responses[0].retCode, 1);
        if (!c.message.isEmpty())
            EXPECT_EQ(m_holder.responses[0].errorMsg, c.message);
        else
            EXPECT_FALSE(m_holder.responses[0].errorMsg.isEmpty());
        // Switches are reset each round so the cases do not stack.
        m_server->resetSwitches();
    }
    for (const QString &line : m_lines)
        EXPECT_FALSE(line.contains(sheet.accessToken())) << line.toStdString();
}

TEST_F(QZoneTest, GenericRequestsAndMissingAddresses)
{
    QVariantMap noMethod { { QStringLiteral("a"), 1 } };
    // A request without "method" is refused and logged exactly once.
    EXPECT_EQ(m_client->requestWithParams(noMethod, nullptr), nullptr);
    EXPECT_EQ(linesContaining(QStringLiteral("API Method must be specified")), 1);
    TencentGraphRequest *request = m_client->requestWithParams({ { QStringLiteral("method"), QStringLiteral("user/get_user_info") } }, nullptr);
    ASSERT_TRUE(request);
    // The method becomes the path under /qzone and is removed from the params, while format=json
    // is added.
    EXPECT_EQ(request->url().path(), QStringLiteral("/qzone/user/get_user_info"));
    EXPECT_FALSE(request->params().contains(QStringLiteral("method")));
    EXPECT_EQ(request->params().value(QStringLiteral("format")).toString(), QStringLiteral("json"));
    // Without a sign-in no token is attached, and getUserInfo refuses.
    EXPECT_FALSE(request->params().contains(QStringLiteral("access_token")));
    EXPECT_FALSE(m_client->getUserInfo());

    // With the hosts file removed, a new client has no addresses; the log is cleared so later
    // checks see only this client.
    QFile::remove(m_package + QStringLiteral("/platform_hosts.json"));
    m_server->clearLog();
    TencentZoneOAuth client(kAppId, &m_holder);
    client.setPageDelegate(&m_holder);
    client.authorize({}, false);
    client.setAccessToken(QStringLiteral("T"));
    client.setOpenId(QStringLiteral("O"));
    client.setExpirationDate(platform::Scheduler::instance().currentDateTime().addSecs(60));
    EXPECT_FALSE(client.getUserInfo());
    advance(1);
    // Even with a token, open id and expiry set, it shows no page and sends nothing.
    EXPECT_TRUE(m_holder.pages.isEmpty());
    EXPECT_TRUE(m_server->requests().isEmpty());
}

} // namespace
