/*
 * Drives a SinaWeibo client through sign-in, token checks, single sign-on answers and requests. It
 * talks to the local sample server `m_server` that ScreenTest provides, to a `ui::FakeWebPage`
 * installed through the WebView page factory, and to an application opener that says which app
 * URLs open. `Member` turns every delegate callback into a short event string, and most tests
 * compare the whole event list. On the page path, `logIn` hands a `SinaWeiboViewController` to the
 * nav delegate, and `browserAnswer` plays the browser against the authorize form. Navigating the
 * fake page to the returned redirect makes the client exchange the code at the access_token path
 * and then report "login".
 */
#include "share/ShareRegistration.h"
#include "share/SinaWeibo.h"
#include "share/SinaWeiboViewController.h"

#include "shell/IncomingURLDispatcher.h"
#include "shell/KWNavigationController.h"
#include "shell/StandInScreen.h"

#include "platform/device/Device.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/vendor/SinaWeiboApp.h"
#include "platform/web/FakeWebPage.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QJsonArray>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Passed to every client built here; two tests also search log lines and the server console to
// check that `kSecret` never appears there.
const QString kKey = QStringLiteral("sample-sina-weibo-key-0000");
const QString kSecret = QStringLiteral("sample-sina-weibo-secret-0000");

// The object that signs in: it records what the client reports and keeps the pages it is
// handed (pushed on the test's navigation when asked to).
struct Member : SinaWeiboDelegate, SinaWeiboAuthorizeViewNavDelegate, SinaWeiboRequestDelegate {
    // Callbacks append in the order they fire, so tests can compare whole lists such as {
    // "logout", "page", "login" }.
    QStringList events;
    QList<SinaWeiboError> errors;
    // `QPointer`s become null when a page is destroyed elsewhere, so the `delete page.data()`
    // loops just do `delete nullptr` for those pages.
    QList<QPointer<SinaWeiboViewController>> pages;
    // Optional; when it is unset, pages are only recorded and never shown, which is enough for the
    // tests that drive the fake page directly.
    std::function<void(SinaWeiboViewController *)> showPage;

    void sinaweiboDidLogIn(SinaWeibo &) override { events << QStringLiteral("login"); }
    void sinaweiboDidLogOut(SinaWeibo &) override { events << QStringLiteral("logout"); }
    void sinaweiboLogInDidCancel(SinaWeibo &) override { events << QStringLiteral("cancel"); }
    void sinaweiboLogInDidFailWithError(SinaWeibo &, const SinaWeiboError &error) override
    {
        events << QStringLiteral("fail");
        errors << error;
    }
    void sinaweiboAccessTokenInvalidOrExpired(SinaWeibo &, const SinaWeiboError &error) override
    {
        events << QStringLiteral("expired");
        errors << error;
    }
    // Records the page before `showPage` runs, so "page" is logged even when the page is never put
    // on screen.
    void sinaWeiboAuthorizeViewNavWillAppear(SinaWeiboViewController *page) override
    {
        events << QStringLiteral("page");
        pages << page;
        if (showPage)
            showPage(page);
    }
    void requestDidFailWithError(SinaWeiboRequest *request, const HttpError &error) override
    {
        // Builds e.g. "request failed (none) 21315" for a null request with code 21315; a non-null
        // request fills %1 with nothing, giving "request failed 21315".
        events << QStringLiteral("request failed %1%2").arg(request ? QStringLiteral("") : QStringLiteral("(none) "))
                      .arg(error.code);
    }
};

class SinaWeiboTest : public screentest::ScreenTest {
protected:
    // The page factory must be in place before any page is built; `m_fake` always points at the
    // most recently created page, which is the one a fresh `SinaWeiboViewController` loads into.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Starts the record of deleted cookie hosts empty so a test sees only the deletions made
        // during that test.
        ui::WebView::cookieHostsDeleted().clear();
        ui::WebView::setPageFactory([this] {
            auto page = std::make_unique<ui::FakeWebPage>();
            m_fake = page.get();
            return page;
        });
        // The system opens the Sina Weibo apps only when they are installed.
        platform::Application::shared().setOpener([this](const QUrl &url) {
            if (url.scheme() == QLatin1String("sinaweibohdsso"))
                return m_hdAppInstalled;
            if (url.scheme() == QLatin1String("sinaweibosso"))
                return platform::vendor::SinaWeiboApp::shared().isInstalled();
            return false;
        });
        // With the app marked absent, `logIn` falls through to the page unless a test installs the
        // app, as `SignOnAnswers` does.
        platform::vendor::SinaWeiboApp::shared().setInstalled(false);
        m_client = std::make_unique<SinaWeibo>(kKey, kSecret, redirect());
        m_client->setDelegate(&m_member);
        m_client->setSinaWeiboAuthorizeViewNavDelegate(&m_member);
    }
    // Pages still alive are deleted before the client; the factory is cleared last because its
    // lambda captures `this`, which is gone once the fixture is destroyed.
    void TearDown() override
    {
        for (const auto &page : m_member.pages)
            delete page.data();
        m_client.reset();
        closeWindow();
        ui::WebView::setPageFactory(nullptr);
        ScreenTest::TearDown();
    }

    // Tests compare this address with the redirect_uri sent on the authorize URL and in the code
    // exchange.
    QString redirect() const { return url(QStringLiteral("/oauth/sina/callback")); }
    // Scheduler time in seconds; expiry expectations are written as `now()` plus an offset.
    double now() const { return platform::Scheduler::instance().now(); }

    // The member's browser answering the authorisation page: the page must offer the buttons;
    // the answer is the stand-in's redirect address.
    QString browserAnswer(const QUrl &authorize, const QString &action)
    {
        // Redirects are handled manually, so the form post's 3xx answer is not followed and its
        // Location header can be read.
        QNetworkAccessManager manager;
        manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *page = manager.get(QNetworkRequest(authorize));
        // Blocks until the GET finishes; the page must offer an element with id "allow" or the
        // expectation prints the HTML.
        screentest::ScreenTest::waitFor([&] { return page->isFinished(); });
        const QByteArray html = page->readAll();
        page->deleteLater();
        EXPECT_TRUE(html.contains("id=\"allow\"")) << html.constData();
        const QUrlQuery asked(authorize);
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("client_id"), asked.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded));
        // The redirect_uri value from the authorize query is decoded and then percent-encoded
        // again before it is put into the form body.
        form.addQueryItem(QStringLiteral("redirect_uri"),
                          QString::fromLatin1(QUrl::toPercentEncoding(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded))));
        form.addQueryItem(QStringLiteral("action"), action);
        // The form goes to the authorize path without its query, as a urlencoded POST; the result
        // is the raw Location header, which is empty when the server sent none.
        QNetworkRequest post(authorize.adjusted(QUrl::RemoveQuery));
        post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply *answer = manager.post(post, form.toString(QUrl::FullyEncoded).toUtf8());
        screentest::ScreenTest::waitFor([&] { return answer->isFinished(); });
        const QString location = QString::fromUtf8(answer->rawHeader("Location"));
        answer->deleteLater();
        return location;
    }

    // A fresh page road to the end: the page shows, the member allows, the code is exchanged.
    void signInThroughPage()
    {
        // `logOut` clears any earlier token so `logIn` cannot take the token-check path; with the
        // app absent from `SetUp`, the page is the only way in.
        m_client->logOut();
        m_client->logIn();
        // Requires this to be the first page the fixture's member has seen in the test.
        ASSERT_EQ(m_member.pages.size(), 1);
        SinaWeiboViewController *page = m_member.pages.last();
        // Loading the view makes the page request the authorize URL on the fake page.
        page->view();
        const QString location = browserAnswer(page->authorizeURL(), QStringLiteral("allow"));
        ASSERT_TRUE(location.startsWith(redirect() + QStringLiteral("?code="))) << location.toStdString();
        // The redirect is intercepted rather than loaded, so `navigate` returns false; the code
        // exchange is asynchronous, hence the wait for "login".
        EXPECT_FALSE(m_fake->navigate(location, ui::WebNavigationType::Other));
        ASSERT_TRUE(waitFor([&] { return m_member.events.contains(QStringLiteral("login")); }));
    }

    Member m_member;
    std::unique_ptr<SinaWeibo> m_client;
    ui::FakeWebPage *m_fake { nullptr };
    bool m_hdAppInstalled { false };
};

TEST_F(SinaWeiboTest, PageRoadExchangesTheCodeForAnAuthorisationAndTheSecretsStayOutOfTheLog)
{
    signInThroughPage();
    // "logout" is reported even though the fresh client had no authorisation to drop.
    EXPECT_EQ(m_member.events, (QStringList { "logout", "page", "login" }));
    EXPECT_TRUE(m_client->isAuthValid());
    EXPECT_EQ(m_client->userID(), QStringLiteral("5500000001"));
    EXPECT_TRUE(m_client->accessToken().startsWith(QStringLiteral("2.00")));
    // The expiry must land within one second of `now()` plus 157679999 seconds, i.e. `now()` plus
    // the lifetime the server hands out.
    EXPECT_NEAR(m_client->expirationDate().toSecsSinceEpoch(), now() + 157679999, 1);
    // Exactly one exchange must reach the server, and it must carry the app secret and the same
    // redirect address used on the authorize page.
    const auto exchanges = m_server->requests(QStringLiteral("/sina/open/2/oauth2/access_token"));
    ASSERT_EQ(exchanges.size(), 1);
    EXPECT_EQ(exchanges[0].param(QStringLiteral("client_secret")), kSecret);
    EXPECT_EQ(exchanges[0].param(QStringLiteral("redirect_uri")), redirect());
    // The open API host's cookies went with the log-out.
    EXPECT_TRUE(ui::WebView::cookieHostsDeleted().contains(QStringLiteral("127.0.0.1")));
    // `m_lines` holds the log lines captured by ScreenTest; none may contain the secret, the
    // issued token or the one-time code.
    for (const QString &line : m_lines) {
        EXPECT_FALSE(line.contains(kSecret)) << line.toStdString();
        EXPECT_FALSE(line.contains(m_client->accessToken())) << line.toStdString();
        EXPECT_FALSE(line.contains(exchanges[0].param(QStringLiteral("code")))) << line.toStdString();
    }
}

TEST_F(SinaWeiboTest, AValidRestoredTokenIsCheckedOnceAndReusedWithoutAPage)
{
    signInThroughPage();
    // A second client given only the stored token, uid and expiry.
    SinaWeibo restored(kKey, kSecret, redirect());
    restored.setAccessToken(m_client->accessToken());
    restored.setUserID(m_client->userID());
    restored.setExpirationDate(m_client->expirationDate());
    Member member;
    restored.setDelegate(&member);
    restored.setSinaWeiboAuthorizeViewNavDelegate(&member);
    // Clears the log so that only the restored client's traffic is counted below.
    m_server->clearLog();
    restored.logIn();
    ASSERT_TRUE(waitFor([&] { return !member.events.isEmpty(); }));
    // Lets any further queued work run, so the event and request counts are final.
    drain();
    EXPECT_EQ(member.events, QStringList { "login" });
    const auto checks = m_server->requests(QStringLiteral("/sina/api/oauth2/get_token_info"));
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks[0].method, QStringLiteral("POST"));
    EXPECT_EQ(checks[0].param(QStringLiteral("access_token")), m_client->accessToken());
    // The single POST to get_token_info is the only request made: no page and no new exchange.
    EXPECT_EQ(m_server->requests().size(), 1);
}

// The token check fails on a refused token, a transport failure and hostile replies: the
// authorisation is dropped and a fresh one starts (here the page, the Sina app being absent).
TEST_F(SinaWeiboTest, AFailedTokenCheckStartsAFreshAuthorisation)
{
    // Each case rearranges the token-info route before a client with a locally unexpired token
    // logs in; `resetSwitches` at the end of each pass restores the route for the next case.
    struct Case {
        const char *name;
        std::function<void(server::SampleServer &)> arrange;
    };
    const QString path = QStringLiteral("/sina/api/oauth2/get_token_info");
    // "unknown token" needs no arrangement, because the server does not know "2.00stale" and
    // refuses it.
    const std::vector<Case> cases {
        { "unknown token", [](server::SampleServer &) {} },
        { "dropped", [&](server::SampleServer &s) { s.setDropConnection(path); } },
        { "500", [&](server::SampleServer &s) { s.setFailureStatus(path, 500); } },
        { "not JSON", [&](server::SampleServer &s) {
              s.addRoute(QStringLiteral("POST"), path, [](server::ServerRequest &, server::ServerState &) {
                  return server::ServerReply::raw("<html>ok</html>", QStringLiteral("text/html"));
              });
          } },
        { "a list", [&](server::SampleServer &s) {
              s.addRoute(QStringLiteral("POST"), path, [](server::ServerRequest &, server::ServerState &) {
                  return server::ServerReply::json(QJsonArray { 1, 2 });
              });
          } },
        { "empty", [&](server::SampleServer &s) { s.setEmptyData(path); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*m_server);
        SinaWeibo client(kKey, kSecret, redirect());
        client.setAccessToken(QStringLiteral("2.00stale"));
        client.setUserID(QStringLiteral("5500000001"));
        // One hour ahead, so the local expiry check passes and only the server's answer decides.
        client.setExpirationDate(QDateTime::fromSecsSinceEpoch(qint64(now()) + 3600));
        Member member;
        client.setDelegate(&member);
        client.setSinaWeiboAuthorizeViewNavDelegate(&member);
        client.logIn();
        ASSERT_TRUE(waitFor([&] { return !member.events.isEmpty(); }));
        // A failed check produces neither "fail" nor "expired"; the only event is the page, and
        // the client is left logged out.
        EXPECT_EQ(member.events, QStringList { "page" });
        EXPECT_FALSE(client.isLoggedIn());
        // The member is local to this pass, so its pages are freed here rather than in `TearDown`.
        for (const auto &page : member.pages)
            delete page.data();
        m_server->resetSwitches();
    }
}

TEST_F(SinaWeiboTest, AfterLogOutASignOnOrThePage)
{
    // `opened` lists the schemes the client tries, in order, including refused ones; `page` says
    // whether the client falls back to the page.
    struct Case {
        const char *name;
        bool pad;
        bool hdApp;
        bool app;
        bool multitasking;
        QStringList opened;
        bool page;
    };
    // Trace for "pad without the HD app": "sinaweibohdsso" is tried and refused, then
    // "sinaweibosso" is accepted, so single sign-on is in progress and no page appears. In "no
    // app", "sinaweibosso" is tried and refused, and the page follows. Without multitasking,
    // nothing is tried at all.
    const std::vector<Case> cases {
        { "phone with the app", false, false, true, true, { "sinaweibosso" }, false },
        { "pad with the HD app", true, true, true, true, { "sinaweibohdsso" }, false },
        { "pad without the HD app", true, false, true, true, { "sinaweibohdsso", "sinaweibosso" }, false },
        { "no app", false, false, false, true, { "sinaweibosso" }, true },
        { "no multitasking", false, false, true, false, {}, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the application clears the opened-URL record between cases; the opener then
        // answers from this case's flags.
        platform::Application::shared().resetForTesting();
        platform::Application::shared().setOpener([&](const QUrl &url) {
            return url.scheme() == QLatin1String("sinaweibohdsso") ? c.hdApp : c.app;
        });
        platform::Device::current().setUserInterfaceIdiom(c.pad ? platform::Device::UserInterfaceIdiom::Pad
                                                                : platform::Device::UserInterfaceIdiom::Phone);
        platform::Device::current().setMultitaskingSupported(c.multitasking);
        m_member.events.clear();
        m_client->setAccessToken(QStringLiteral("2.00old"));
        m_client->setUserID(QStringLiteral("1"));
        m_client->setExpirationDate(QDateTime::fromSecsSinceEpoch(qint64(now()) + 3600));
        // Logging out before logging in means there is no token to check, so get_token_info must
        // stay untouched.
        m_client->logOut();
        m_client->logIn();
        QStringList opened;
        for (const QUrl &url : platform::Application::shared().openedURLs())
            opened << url.scheme();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(m_client->ssoLoggingIn(), !c.page);
        EXPECT_EQ(m_member.events.contains(QStringLiteral("page")), c.page);
        EXPECT_FALSE(m_client->isLoggedIn());
        EXPECT_TRUE(m_server->requests(QStringLiteral("/sina/api/oauth2/get_token_info")).isEmpty());
    }
}

TEST_F(SinaWeiboTest, SignOnAnswers)
{
    platform::vendor::SinaWeiboApp &app = platform::vendor::SinaWeiboApp::shared();
    app.setInstalled(true);
    // Clears the application's delegate, so this test delivers the app's answers itself by calling
    // `handleOpenURL` directly.
    platform::Application::shared().setDelegate(nullptr);
    // The app's answers reach the client as the incoming URL would.
    auto answer = [&](const QString &query) {
        // Answers arrive on "sinaweibosso." followed by the app key as the scheme, with the
        // outcome in the query.
        return m_client->handleOpenURL(QUrl(QStringLiteral("sinaweibosso.%1://?%2").arg(kKey, query)));
    };
    struct Case {
        const char *name;
        QString query;
        QStringList events;
        int code;
        bool loggedIn;
    };
    // Outcomes as this table fixes them: "sso_error_user_cancelled" and error_code 21330 are
    // cancels; "sso_error_invalid_params" fails with code 202; any other error_code fails with
    // that code; an answer without uid gives no callback and no authorisation. All failures use
    // the SDK error domain.
    const std::vector<Case> cases {
        { "cancelled", "sso_error_user_cancelled=1", { "cancel" }, 0, false },
        { "invalid params", "sso_error_invalid_params=1", { "fail" }, 202, false },
        { "refused", "error=x&error_code=21330&error_description=denied", { "cancel" }, 0, false },
        { "error", "error=x&error_code=21332&error_description=bad%20token", { "fail" }, 21332, false },
        { "no uid", "access_token=2.00abc&remind_in=3600", {}, 0, false },
        { "granted", "access_token=2.00abc&uid=77&remind_in=0", { "login" }, 0, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_client->logOut();
        m_member.events.clear();
        m_member.errors.clear();
        m_client->logIn();
        // With the app installed, `logIn` hands off to it rather than showing a page.
        ASSERT_TRUE(m_client->ssoLoggingIn());
        EXPECT_TRUE(answer(c.query));
        EXPECT_EQ(m_member.events, c.events);
        if (c.code) {
            ASSERT_EQ(m_member.errors.size(), 1);
            EXPECT_EQ(m_member.errors[0].code, c.code);
            EXPECT_EQ(m_member.errors[0].domain, SinaWeiboError::sdkDomain());
        }
        EXPECT_EQ(m_client->isAuthValid(), c.loggedIn);
    }
    // "remind_in" 0: the distant future.
    EXPECT_GT(m_client->expirationDate().toSecsSinceEpoch(), qint64(std::numeric_limits<qint32>::max()) - 10);
    // `errors` was cleared before the last case, and "granted" adds none.
    EXPECT_EQ(m_member.errors.size(), 0);
    // Unrelated URLs and answers without a hand-off change nothing and still say yes.
    m_member.events.clear();
    // `handleOpenURL` returns true even for a URL from another scheme.
    EXPECT_TRUE(m_client->handleOpenURL(QUrl(QStringLiteral("http://example.invalid/?access_token=x&uid=1"))));
    // No hand-off is pending after "granted", so this token is ignored and the uid stays 77.
    EXPECT_TRUE(answer(QStringLiteral("access_token=2.00zzz&uid=9&remind_in=0")));
    EXPECT_TRUE(m_member.events.isEmpty());
    EXPECT_EQ(m_client->userID(), QStringLiteral("77"));
}

TEST_F(SinaWeiboTest, AnExpiryEqualToNowIsStillValid)
{
    m_client->setAccessToken(QStringLiteral("2.00t"));
    m_client->setUserID(QStringLiteral("1"));
    // The boundary is inclusive: an expiry exactly at the current time still counts as valid, and
    // one second later it does not.
    m_client->setExpirationDate(platform::Scheduler::instance().currentDateTime());
    EXPECT_TRUE(m_client->isAuthValid());
    platform::Scheduler::instance().advance(1);
    EXPECT_FALSE(m_client->isAuthValid());
}

TEST_F(SinaWeiboTest, ARequestWithoutAuthorisationReportsTokenExpiredOnALaterTurn)
{
    QVariantMap params { { QStringLiteral("status"), QStringLiteral("hello") } };
    // With no authorisation, no request object is returned and the params map is left unchanged.
    EXPECT_EQ(m_client->requestWithURL(QStringLiteral("statuses/update.json"), &params, QStringLiteral("POST"), &m_member),
              nullptr);
    EXPECT_EQ(params, (QVariantMap { { QStringLiteral("status"), QStringLiteral("hello") } }));
    EXPECT_TRUE(m_member.events.isEmpty());
    // The failure is reported on the next scheduler turn, not inside the call: first "expired",
    // then the request failure with a null request and code 21315.
    advance(0);
    EXPECT_EQ(m_member.events, (QStringList { "expired", "request failed (none) 21315" }));
    ASSERT_EQ(m_member.errors.size(), 1);
    EXPECT_EQ(m_member.errors[0].description, QStringLiteral("Token expired"));
    EXPECT_TRUE(m_server->requests().isEmpty());
}

// Hostile replies to the code exchange: none gives an authorisation; a dropped connection is a
// failure with the transport error; the others end without a callback.
TEST_F(SinaWeiboTest, HostileExchangeReplies)
{
    // Every case except "dropped" replaces the exchange route with a reply that has no usable
    // token and uid.
    struct Case {
        const char *name;
        std::function<server::ServerReply()> reply;
        bool drop;
        QStringList events;
    };
    const std::vector<Case> cases {
        { "not JSON", [] { return server::ServerReply::raw("<html>", QStringLiteral("text/html")); }, false, {} },
        { "empty", [] { return server::ServerReply::raw("", QStringLiteral("application/json")); }, false, {} },
        { "a list", [] { return server::ServerReply::json(QJsonArray { QStringLiteral("access_token") }); }, false, {} },
        { "wrong types", [] {
              return server::ServerReply::json(QJsonObject { { "access_token", QJsonObject {} }, { "uid", QJsonArray {} },
                                                             { "remind_in", "x" } });
          }, false, {} },
        { "no uid", [] { return server::ServerReply::json(QJsonObject { { "access_token", "2.00x" } }); }, false, {} },
        { "dropped", {}, true, { "fail" } },
    };
    const QString path = QStringLiteral("/sina/open/2/oauth2/access_token");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's dropped connection before this case is arranged.
        m_server->resetSwitches();
        if (c.drop)
            m_server->setDropConnection(path);
        else
            m_server->addRoute(QStringLiteral("POST"), path, [reply = c.reply](server::ServerRequest &, server::ServerState &) {
                return reply();
            });
        m_member.events.clear();
        // No exchange ever succeeds here, so each pass logs in again and gets a new page; the last
        // one is the current page.
        m_client->logIn();
        ASSERT_FALSE(m_member.pages.isEmpty());
        SinaWeiboViewController *page = m_member.pages.last();
        page->view();
        m_fake->navigate(redirect() + QStringLiteral("?code=abc"), ui::WebNavigationType::Other);
        // The client clears its exchange request once the exchange is over; `drain` then lets any
        // callback arrive before the events are compared.
        ASSERT_TRUE(waitFor([&] { return m_client->exchangeRequest() == nullptr; }));
        drain();
        EXPECT_EQ(m_member.events, QStringList { "page" } + c.events);
        EXPECT_FALSE(m_client->isLoggedIn());
    }
}

// The page on the fake web view: where the redirect goes and how the page closes.
class SinaWeiboPageTest : public SinaWeiboTest {
protected:
    // Shows a root screen, makes the navigation the client's controller, and signs in. The
    // returned page may be null if no page was offered.
    SinaWeiboViewController *pushPage(bool fullScreen, bool fromLogView)
    {
        auto *root = new StandInScreen(QStringLiteral("root"));
        show(root);
        m_client->setController(navigation());
        m_client->setIsFullScreen(fullScreen);
        // Stored past this call, so the flags are captured by value; full-screen pages are
        // presented inside a `CustomNavigationController`, the others are pushed.
        m_member.showPage = [&, fullScreen, fromLogView](SinaWeiboViewController *page) {
            page->setIsFromLogView(fromLogView);
            if (fullScreen) {
                auto *carrier = new CustomNavigationController(page);
                navigation()->presentViewController(carrier, false);
            } else {
                navigation()->pushViewController(page, false);
            }
        };
        m_client->logIn();
        // Lets the page appear and its view load the authorize URL.
        advance(1);
        return m_member.pages.isEmpty() ? nullptr : m_member.pages.last().data();
    }
};

TEST_F(SinaWeiboPageTest, ACodeGivesOneCallbackThenThePageCloses)
{
    struct Case {
        const char *name;
        bool fullScreen;
        bool fromLogView;
    };
    for (const Case &c : std::vector<Case> { { "pushed", false, false }, { "presented", true, false },
                                             { "from the sign-in screen", false, true } }) {
        SCOPED_TRACE(c.name);
        m_member.pages.clear();
        m_member.events.clear();
        QPointer<SinaWeiboViewController> page = pushPage(c.fullScreen, c.fromLogView);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("新浪微博"));
        // A fresh fake page per pass, so exactly one load is expected: the authorize URL with the
        // fixture's redirect and display=mobile.
        ASSERT_EQ(m_fake->requestedUrls().size(), 1);
        const QUrl loaded = m_fake->requestedUrls().first();
        EXPECT_EQ(loaded.path(), QStringLiteral("/sina/open/2/oauth2/authorize"));
        EXPECT_EQ(QUrlQuery(loaded).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), redirect());
        EXPECT_EQ(QUrlQuery(loaded).queryItemValue(QStringLiteral("display")), QStringLiteral("mobile"));
        // Two redirects: one result only.
        EXPECT_FALSE(m_fake->navigate(redirect() + QStringLiteral("?code=one"), ui::WebNavigationType::Other));
        EXPECT_FALSE(m_fake->navigate(redirect() + QStringLiteral("?code=two"), ui::WebNavigationType::Other));
        advance(1);
        const auto exchanges = [&] { return m_server->requests(QStringLiteral("/sina/open/2/oauth2/access_token")); };
        ASSERT_TRUE(waitFor([&] { return exchanges().size() == 1; }));
        EXPECT_EQ(exchanges()[0].param(QStringLiteral("code")), QStringLiteral("one"));
        // After the code, the page stays on screen only when it came from the sign-in screen;
        // otherwise it is popped or dismissed.
        const bool shown = page && (navigation()->topViewController() == page || navigation()->presentedViewController());
        EXPECT_EQ(shown, c.fromLogView);
        m_server->clearLog();
        // Returns the navigation to its root so the next case starts from the same state.
        if (navigation()->presentedViewController())
            navigation()->dismissViewController(false);
        navigation()->popToRootViewController(false);
        advance(1);
    }
}

TEST_F(SinaWeiboPageTest, ErrorsCancelAndLookAlikes)
{
    SinaWeiboViewController *page = pushPage(false, true);
    ASSERT_TRUE(page);
    // Addresses that are not the redirect load as pages; nothing else happens.
    for (const QString &lookAlike : { QStringLiteral("http://127.0.0.2:%1/oauth/sina/callback?code=x"),
                                      QStringLiteral("http://127.0.0.1:%1/oauth/sina/callbackx?code=x"),
                                      QStringLiteral("http://127.0.0.1:%1/other?next=/oauth/sina/callback&code=x"),
                                      QStringLiteral("http://127.0.0.1:%1/x#access_token=x&code=x") }) {
        EXPECT_TRUE(m_fake->navigate(lookAlike.arg(m_server->port()))) << lookAlike.toStdString();
    }
    // Other schemes never load.
    EXPECT_FALSE(m_fake->navigate(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(m_fake->navigate(QStringLiteral("javascript:alert(1)")));
    advance(1);
    EXPECT_EQ(m_member.events, QStringList { "page" });
    // A redirect with neither code nor error is refused and ignored.
    EXPECT_FALSE(m_fake->navigate(redirect() + QStringLiteral("?state=1")));
    EXPECT_EQ(m_member.events, QStringList { "page" });
    // "error_code" with "code" is an error.
    EXPECT_FALSE(m_fake->navigate(redirect() + QStringLiteral("?code=x&error_code=21332&error_description=bad")));
    advance(1);
    EXPECT_EQ(m_member.events, (QStringList { "page", "fail" }));
    EXPECT_EQ(m_member.errors.value(0).code, 21332);
    EXPECT_EQ(m_member.errors.value(0).description, QStringLiteral("bad"));
    EXPECT_EQ(navigation()->topViewController(), page);
    EXPECT_TRUE(m_server->requests(QStringLiteral("/sina/open/2/oauth2/access_token")).isEmpty());
}

TEST_F(SinaWeiboPageTest, RefusingOnTheStandInIsACancelAndCancelTellsTheClient)
{
    SinaWeiboViewController *page = pushPage(false, false);
    ASSERT_TRUE(page);
    // The server's refusal redirect carries error_code 21330, which the client reports as a cancel
    // and then closes the page back to the root.
    const QString location = browserAnswer(page->authorizeURL(), QStringLiteral("refuse"));
    EXPECT_TRUE(location.contains(QStringLiteral("error_code=21330")));
    m_fake->navigate(location, ui::WebNavigationType::Other);
    advance(1);
    EXPECT_EQ(m_member.events, (QStringList { "page", "cancel" }));
    EXPECT_EQ(navigation()->topViewController(), navigation()->viewControllers().first());

    m_member.events.clear();
    m_member.pages.clear();
    QPointer<SinaWeiboViewController> second = pushPage(false, false);
    ASSERT_TRUE(second);
    // Cancelling from the page reports a cancel and takes the page off the top.
    second->cancel();
    advance(1);
    EXPECT_EQ(m_member.events, (QStringList { "page", "cancel" }));
    EXPECT_NE(navigation()->topViewController(), second.data());
}

TEST_F(SinaWeiboPageTest, APadPageIsSixtyPercentOfTheFrameCentred)
{
    platform::Device::current().setUserInterfaceIdiom(platform::Device::UserInterfaceIdiom::Pad);
    platform::Device::current().setScreenSize(QSizeF(768, 1024));
    // The page is built directly from a redirect_uri map and the client, without `logIn`.
    SinaWeiboViewController page({ { QStringLiteral("redirect_uri"), redirect() } }, m_client.get());
    page.view();
    // The numbers fit a 768×1004 frame starting 20 down: 60% gives 460.8 and 602.4, truncated to
    // 460 and 602, centred at 384 and 20 + 502.
    EXPECT_EQ(page.view()->frame().size(), QSizeF(460, 602));
    EXPECT_EQ(page.view()->center(), QPointF(384, 20 + 502));
}

TEST_F(SinaWeiboTest, AMissingHostSendsNothing)
{
    // Removing the hosts file from the package leaves the API host unconfigured.
    QFile::remove(m_package + QStringLiteral("/platform_hosts.json"));
    m_client->setAccessToken(QStringLiteral("2.00t"));
    m_client->setUserID(QStringLiteral("1"));
    m_client->setExpirationDate(QDateTime::fromSecsSinceEpoch(qint64(now()) + 60));
    QVariantMap params;
    // Even with a valid token, neither the request nor `logIn`'s token check reaches the server;
    // the log must contain the expected message.
    EXPECT_EQ(m_client->requestWithURL(QStringLiteral("statuses/update.json"), &params, QStringLiteral("POST"), &m_member),
              nullptr);
    m_client->logIn();
    drain();
    EXPECT_TRUE(m_server->requests().isEmpty());
    EXPECT_GT(linesContaining(QStringLiteral("地址未配置")), 0);
}

} // namespace

namespace {

TEST_F(SinaWeiboTest, TheDispatcherHoldsTheOneClientMadeByTheShareLibrary)
{
    // No shared client exists before registration; registering the share services and then
    // initialising Sina Weibo in the dispatcher creates it with the fixture's key and redirect.
    EXPECT_EQ(SinaWeibo::shared(), nullptr);
    registerShareServices();
    IncomingURLDispatcher::shared().initSinaWeibo();
    SinaWeibo *client = SinaWeibo::shared();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->appKey(), kKey);
    EXPECT_EQ(client->appRedirectURI(), redirect());
}

} // namespace

namespace {

TEST_F(SinaWeiboTest, TheStandInsConsoleShowsNoCodeTokenOrSecret)
{
    QStringList console;
    QMutex mutex;
    // The lock makes the callback's appends and the final read take turns; clearing the callback
    // at 580 stops further appends before the lines are read.
    m_server->setConsoleLog([&](const QString &line) {
        QMutexLocker lock(&mutex);
        console << line;
    });
    signInThroughPage();
    const auto exchange = m_server->requests(QStringLiteral("/sina/open/2/oauth2/access_token")).value(0);
    const QString code = exchange.param(QStringLiteral("code"));
    ASSERT_FALSE(code.isEmpty());
    // A restored client logs in as well, so the token check's traffic also passes through the
    // console.
    SinaWeibo restored(kKey, kSecret, redirect());
    restored.setAccessToken(m_client->accessToken());
    restored.setUserID(m_client->userID());
    restored.setExpirationDate(m_client->expirationDate());
    Member member;
    restored.setDelegate(&member);
    restored.logIn();
    ASSERT_TRUE(waitFor([&] { return !member.events.isEmpty(); }));
    m_server->setConsoleLog(nullptr);
    QMutexLocker lock(&mutex);
    ASSERT_FALSE(console.isEmpty());
    // No console line may contain the one-time code, the secret or the issued token.
    for (const QString &line : console) {
        EXPECT_FALSE(line.contains(code)) << line.toStdString();
        EXPECT_FALSE(line.contains(kSecret)) << line.toStdString();
        EXPECT_FALSE(line.contains(m_client->accessToken())) << line.toStdString();
    }
}

} // namespace
