/*
 * Drives QZone sharing against the sample server through the compose sheet, the full-screen sheet
 * and the share panel's web sign-in. It checks what the server's qzone area records, which notices
 * show, when screens close, and that tokens never reach the console. SetUp registers the share
 * services, routes every WebView page through a FakeWebPage kept in m_fake, sets the app display
 * name, and shows a StandInScreen as the base. storeAuthorisation writes a token both into the
 * server's qzone tokens and into UserDefaults under TencentZoneOAuth::kAuthDataKey, since a share
 * succeeds in these tests only when both agree. Fixed advance steps let animations and delayed
 * closings run before each check.
 */
#include "share/SendFullScreenWeiboViewController.h"
#include "share/SendWeiboViewController.h"
#include "share/ShareRegistration.h"
#include "share/ShareView.h"
#include "share/TencentZoneOAuth.h"

#include "shell/KWNavigationController.h"
#include "shell/StandInScreen.h"

#include "platform/controls/Label.h"
#include "platform/device/AppInfo.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/web/FakeWebPage.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <gtest/gtest.h>

namespace {

const QString kAppId = QStringLiteral("100000001");
const QString kOpenId = QStringLiteral("QZ0000000000000000000000000000001");
const QString kToken = QStringLiteral("QZSAMPLETOKENFORSHARETESTS000001");
// The brief contains an ampersand, so it must survive form encoding; the share's title check
// relies on that.
const QString kBrief = QStringLiteral("一段简介 & 更多");
const QString kLink = QStringLiteral("http://127.0.0.1/content/9");

// The QZone share from the compose sheets and the panel's QZone web road, against the sample
// server's QZone stand-in.
class QZoneShareTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        registerShareServices();
        // Each page the WebView makes is recorded, so m_fake always points at the most recent one,
        // the page the login screen loads.
        ui::WebView::setPageFactory([this] {
            auto page = std::make_unique<ui::FakeWebPage>();
            m_fake = page.get();
            return page;
        });
        platform::AppInfo::current().setDisplayName(QStringLiteral("布林谷"));
        m_screen = show(new StandInScreen(QStringLiteral("列表")));
    }
    void TearDown() override
    {
        // Deleting through QPointers skips objects already destroyed, since deleting null does
        // nothing. Clearing the factory lets later tests build ordinary pages.
        delete m_sheet.data();
        delete m_panel.data();
        closeWindow();
        ui::WebView::setPageFactory(nullptr);
        ScreenTest::TearDown();
    }

    // A token the stand-in issued, stored as a finished sign-in stores it.
    void storeAuthorisation(const QDateTime &expiry)
    {
        // The server maps token to open id; inserting keeps any tokens already in the area.
        m_server->state().update(QStringLiteral("qzone"), [](QJsonObject &area) {
            QJsonObject tokens = area.value(QStringLiteral("tokens")).toObject();
            tokens.insert(kToken, kOpenId);
            area.insert(QStringLiteral("tokens"), tokens);
        });
        // Stored under the same key TencentZoneOAuth reads, with the token, open id, client and
        // app ids, and the expiry.
        platform::UserDefaults::standard().setValue(TencentZoneOAuth::kAuthDataKey,
                                                    QVariantMap { { QStringLiteral("TokenKey"), kToken },
                                                                  { QStringLiteral("openid"), kOpenId },
                                                                  { QStringLiteral("client_id"), kAppId },
                                                                  { QStringLiteral("expirationDate"), expiry },
                                                                  { QStringLiteral("appId"), kAppId } });
    }
    // The default expiry is thirty days after the scheduler's current time, so the authorisation
    // counts as valid.
    void storeAuthorisation() { storeAuthorisation(platform::Scheduler::instance().currentDateTime().addDays(30)); }
    static bool hasAuthorisation()
    {
        return platform::UserDefaults::standard().hasStoredValue(TencentZoneOAuth::kAuthDataKey);
    }

    SendWeiboViewController *openSheet()
    {
        // Replaces any earlier sheet, sized to the screen less 20 in height. After it is
        // configured for QQ空间 and its keyboard raised, 0.4 s of advance lets it settle.
        delete m_sheet.data();
        const QSizeF screen = ui::Window::defaultScreenSize();
        m_sheet = new SendWeiboViewController(QRectF(0, 0, screen.width(), screen.height() - 20));
        m_sheet->setShareUrl(kLink);
        m_sheet->setSharbrief(kBrief);
        m_sheet->setPlatInfo(QStringLiteral("QQ空间"));
        m_sheet->conFigureUI();
        window()->overlay(QStringLiteral("sheet"))->addSubview(m_sheet);
        m_sheet->keyboardshow();
        advance(0.4);
        return m_sheet;
    }

    // A panel as the base screen makes it, on the test's navigation.
    ShareView *openPanel()
    {
        // Replaces any earlier panel, configured with the values a base screen passes and shown
        // over the test's navigation.
        delete m_panel.data();
        m_panel = new ShareView(m_screen, navigation());
        m_panel->setShareModel(0xFD);
        m_panel->setShareRow(4);
        m_panel->configureUI();
        m_panel->setShareTitle(QStringLiteral("标题"));
        m_panel->setShareBrief(kBrief);
        m_panel->setShareUrl(kLink);
        m_panel->showView();
        advance(0.4);
        return m_panel;
    }

    // Empty when the HUD is null or hidden, so one comparison covers both cases.
    static QString notice(ui::HUD *hud) { return hud && hud->isShowing() ? hud->labelText() : QString(); }

    QJsonArray shares() const
    {
        return m_server->state().area(QStringLiteral("qzone")).value(QStringLiteral("shares")).toArray();
    }

    // The member on the stand-in's authorisation page: the redirect it answers with.
    QString allowOnThePage(const QUrl &authorize)
    {
        // Posts the allow form straight to the authorisation endpoint, copying client_id and a
        // percent-encoded redirect_uri from the page URL. Redirects are manual, so the Location
        // header can be read instead of followed.
        QNetworkAccessManager manager;
        manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        const QUrlQuery asked(authorize);
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("client_id"), asked.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded));
        form.addQueryItem(QStringLiteral("redirect_uri"),
                          QString::fromLatin1(QUrl::toPercentEncoding(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded))));
        form.addQueryItem(QStringLiteral("action"), QStringLiteral("allow"));
        QNetworkRequest post(authorize.adjusted(QUrl::RemoveQuery));
        post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply *answer = manager.post(post, form.toString(QUrl::FullyEncoded).toUtf8());
        // Blocks, while events still run, until the reply finishes; an empty string comes back if
        // there is no Location header.
        waitFor([&] { return answer->isFinished(); });
        const QString location = QString::fromUtf8(answer->rawHeader("Location"));
        answer->deleteLater();
        return location;
    }

    void expectNoTokenInTheConsole(const QString &token)
    {
        // An empty token would match every line, so it must be non-empty before the console is
        // searched.
        ASSERT_FALSE(token.isEmpty());
        for (const QString &line : std::as_const(m_lines))
            EXPECT_FALSE(line.contains(token)) << line.toStdString();
    }

    StandInScreen *m_screen { nullptr };
    QPointer<SendWeiboViewController> m_sheet;
    QPointer<ShareView> m_panel;
    ui::FakeWebPage *m_fake { nullptr };
};

TEST_F(QZoneShareTest, TheSheetSharesTheBriefAndTheLinkAndClosesASecondAfterItsNotice)
{
    storeAuthorisation();
    openSheet();
    EXPECT_EQ(m_sheet->titleLabel()->text(), QStringLiteral("分享到 QQ空间"));
    // The edited text does not go on this road: the brief does.
    m_sheet->shareTextView()->setText(QStringLiteral("改过的文字"));
    ASSERT_TRUE(tap(m_sheet->sureButton()));
    // The notice is read right after the tap, while the post is still under way.
    EXPECT_EQ(notice(m_sheet->viewNoticeHUD()), QStringLiteral("正在分享"));
    ASSERT_TRUE(waitFor([&] { return !m_sheet->composeSend().isPosting(); }));
    ASSERT_EQ(shares().size(), 1);
    const QJsonObject share = shares().first().toObject();
    // The brief fills both title and summary, images carries kLink, and url is the server's
    // /qq/portal address.
    EXPECT_EQ(share.value(QStringLiteral("title")).toString(), kBrief);
    EXPECT_EQ(share.value(QStringLiteral("summary")).toString(), kBrief);
    EXPECT_EQ(share.value(QStringLiteral("images")).toString(), kLink);
    EXPECT_EQ(share.value(QStringLiteral("url")).toString(), url(QStringLiteral("/qq/portal")));
    const auto sent = m_server->requests(QStringLiteral("/qzone/share/add_share"));
    ASSERT_EQ(sent.size(), 1);
    // The comment is the display name set in SetUp; source is sent as "0".
    EXPECT_EQ(sent[0].form.value(QStringLiteral("comment")), QStringLiteral("布林谷"));
    EXPECT_EQ(sent[0].form.value(QStringLiteral("source")), QStringLiteral("0"));
    EXPECT_EQ(notice(m_sheet->shareProgress()), QStringLiteral("QQ空间分享成功"));
    // A successful share keeps the stored authorisation.
    EXPECT_TRUE(hasAuthorisation());
    // The sheet is still attached 0.9 s after the result and gone by 1.4 s.
    advance(0.9);
    EXPECT_TRUE(m_sheet->superview());
    advance(0.5);
    EXPECT_FALSE(m_sheet->superview());
    expectNoTokenInTheConsole(kToken);
}

TEST_F(QZoneShareTest, EveryFailureShowsItsNoticeForgetsTheAuthorisationAndCloses)
{
    // switches make the server's add_share route fail, stored says whether an authorisation
    // exists, and reachesServer whether a request is expected at all.
    struct Case {
        const char *name;
        server::RouteSwitches switches;
        bool stored;
        bool reachesServer;
    };
    const QList<Case> cases {
        { "not JSON", server::RouteSwitches { .malformedBody = true }, true, true },
        { "an empty reply", server::RouteSwitches { .emptyData = server::EmptyData::Auto }, true, true },
        { "a reply without \"ok\"", server::RouteSwitches { .code = 0, .msg = QStringLiteral("busy") }, true, true },
        { "HTTP 500", server::RouteSwitches { .httpStatus = 500 }, true, true },
        { "a dropped connection", server::RouteSwitches { .dropConnection = true }, true, true },
        { "cut short", server::RouteSwitches { .cutBodyAt = 4 }, true, true },
        { "no stored authorisation", server::RouteSwitches {}, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_server->resetSwitches();
        m_server->clearLog();
        m_server->setSwitches(QStringLiteral("/qzone/share/add_share"), c.switches);
        // Each case first removes the authorisation and restores it only if stored, so cases do
        // not inherit one another's state.
        platform::UserDefaults::standard().removeObjectForKey(TencentZoneOAuth::kAuthDataKey);
        if (c.stored)
            storeAuthorisation();
        openSheet();
        ASSERT_TRUE(tap(m_sheet->sureButton()));
        ASSERT_TRUE(waitFor([&] { return !m_sheet->composeSend().isPosting(); }));
        // A dropped connection may be tried again by the network layer.
        const qsizetype sent = m_server->requests(QStringLiteral("/qzone/share/add_share")).size();
        if (c.reachesServer)
            EXPECT_GE(sent, 1);
        else
            EXPECT_EQ(sent, 0);
        EXPECT_EQ(notice(m_sheet->shareProgress()), QStringLiteral("QQ空间分享失败"));
        // The posting HUD is either hidden or already about to hide.
        EXPECT_FALSE(m_sheet->viewNoticeHUD()->isShowing() && !m_sheet->viewNoticeHUD()->isHidePending());
        // Every failure, including a missing authorisation, leaves nothing stored under
        // kAuthDataKey.
        EXPECT_FALSE(hasAuthorisation());
        advance(1.5);
        EXPECT_FALSE(m_sheet->superview());
        // Extra time so the closed sheet's pending timers run out before the next case opens
        // another.
        advance(2.1);
    }
    // A token the platform no longer knows is refused and forgotten the same way.
    m_server->resetSwitches();
    storeAuthorisation();
    const qsizetype kept = shares().size();
    // Removing the server's token map makes the stored token unknown to the server.
    m_server->state().update(QStringLiteral("qzone"), [](QJsonObject &area) { area.remove(QStringLiteral("tokens")); });
    openSheet();
    ASSERT_TRUE(tap(m_sheet->sureButton()));
    ASSERT_TRUE(waitFor([&] { return !m_sheet->composeSend().isPosting(); }));
    EXPECT_EQ(notice(m_sheet->shareProgress()), QStringLiteral("QQ空间分享失败"));
    EXPECT_FALSE(hasAuthorisation());
    // The refused request adds no share.
    EXPECT_EQ(shares().size(), kept);
    expectNoTokenInTheConsole(kToken);
}

TEST_F(QZoneShareTest, TheFullScreenSheetLeavesASecondAfterEitherOutcome)
{
    // Runs once succeeding and once with a malformed reply; each run sends exactly one request,
    // two in total.
    for (const bool fails : { false, true }) {
        SCOPED_TRACE(fails ? "failure" : "success");
        m_server->resetSwitches();
        if (fails)
            m_server->setSwitches(QStringLiteral("/qzone/share/add_share"), server::RouteSwitches { .malformedBody = true });
        storeAuthorisation();
        auto *sheet = new SendFullScreenWeiboViewController;
        sheet->setShareUrl(kLink);
        sheet->setIsFullScreen(true);
        sheet->setSharbrief(kBrief);
        sheet->setController(navigation());
        sheet->setPlatInfo(QStringLiteral("QQ空间"));
        // The full-screen sheet sits in a navigation controller with its bar hidden, presented
        // over the test navigation.
        auto *wrapper = new ui::NavigationController(sheet);
        wrapper->setNavigationBarHidden(true);
        navigation()->presentViewController(wrapper, false);
        advance(0.5);
        QPointer<SendFullScreenWeiboViewController> watched(sheet);
        ASSERT_TRUE(tap(sheet->rightButton()));
        ASSERT_TRUE(waitFor([&] { return !sheet->composeSend().isPosting(); }));
        EXPECT_EQ(notice(sheet->shareProgress()), fails ? QStringLiteral("QQ空间分享失败") : QStringLiteral("QQ空间分享成功"));
        // The authorisation survives only the successful run.
        EXPECT_EQ(hasAuthorisation(), !fails);
        // Still presented 0.9 s after the result, dismissed by 1.7 s, whatever the outcome.
        advance(0.9);
        EXPECT_TRUE(navigation()->presentedViewController());
        advance(0.8);
        EXPECT_FALSE(navigation()->presentedViewController());
    }
    EXPECT_EQ(m_server->requests(QStringLiteral("/qzone/share/add_share")).size(), 2);
}

// The panel's QZone web road, as far as the platform: the QZone page, the member allowing, the
// open id, the sheet a second later and the share kept by the stand-in.
TEST_F(QZoneShareTest, ThePanelsWebRoadSignsInOnThePageThenSharesThroughTheSheet)
{
    // No stored authorisation, so clicking the QZone road must open the login page.
    platform::UserDefaults::standard().removeObjectForKey(TencentZoneOAuth::kAuthDataKey);
    ShareView *panel = openPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->tencentOAuth());
    EXPECT_EQ(panel->permissions().size(), 9);
    // The panel is hidden, with time for its animation, before the road is taken, as a tap on it
    // would do.
    panel->hideView();
    advance(0.4);
    panel->onClickTencentOAuth();
    advance(0.5);
    auto *page = qobject_cast<TencentLoginZoneViewController *>(navigation()->topViewController());
    ASSERT_TRUE(page);
    // The page asks for exactly the panel's nine permissions, comma-joined in the scope parameter.
    EXPECT_EQ(QUrlQuery(page->loadURL()).queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
              panel->permissions().join(QLatin1Char(',')));
    const QString location = allowOnThePage(page->loadURL());
    ASSERT_TRUE(location.contains(QStringLiteral("#access_token="))) << location.toStdString();
    // The redirect carrying the token is handed to the page, which returns false for it. The
    // sign-in then completes from it and logs 登录成功 once.
    EXPECT_FALSE(m_fake->navigate(location, ui::WebNavigationType::Other));
    ASSERT_TRUE(waitFor([&] { return linesContaining(QStringLiteral("登录成功")) == 1; }));
    EXPECT_TRUE(hasAuthorisation());
    // The page leaves after 0.5 s; the sheet is not there yet but appears within a further 0.6 s,
    // prefilled with the brief.
    advance(0.5);
    EXPECT_NE(navigation()->topViewController(), page);
    EXPECT_FALSE(panel->sendWeiboView());
    advance(0.6);
    SendWeiboViewController *sheet = panel->sendWeiboView();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->platInfo(), QStringLiteral("QQ空间"));
    EXPECT_EQ(sheet->shareTextView()->text(), kBrief);
    advance(0.4);
    ASSERT_TRUE(tap(sheet->sureButton()));
    ASSERT_TRUE(waitFor([&] { return !sheet->composeSend().isPosting(); }));
    ASSERT_EQ(shares().size(), 1);
    EXPECT_EQ(shares().first().toObject().value(QStringLiteral("title")).toString(), kBrief);
    EXPECT_EQ(notice(sheet->shareProgress()), QStringLiteral("QQ空间分享成功"));
    expectNoTokenInTheConsole(panel->tencentOAuth()->accessToken());

    // Authorised now: the next time the sheet comes at once, without the page.
    advance(2.1);
    // With a valid authorisation, the second click logs that QZone is authorised, pushes no page
    // and gives a new sheet immediately.
    const qsizetype depth = navigation()->viewControllers().size();
    panel->onClickTencentOAuth();
    EXPECT_EQ(linesContaining(QStringLiteral("QQ空间已经授权")), 1);
    EXPECT_EQ(navigation()->viewControllers().size(), depth);
    ASSERT_TRUE(panel->sendWeiboView());
    EXPECT_NE(panel->sendWeiboView(), sheet);
    EXPECT_EQ(panel->sendWeiboView()->platInfo(), QStringLiteral("QQ空间"));
    expectNoTokenInTheConsole(panel->tencentOAuth()->accessToken());
}

TEST_F(QZoneShareTest, AnExpiredOrIncompleteAuthorisationGoesToThePageAndUnfinishedSignInsOnlyLog)
{
    // arrange sets the stored authorisation, act ends the sign-in on the page without success, and
    // line must appear exactly once in the console.
    struct Case {
        const char *name;
        std::function<void()> arrange;
        std::function<void(TencentLoginZoneViewController &)> act;
        QString line;
    };
    const QList<Case> cases {
        { "expired, then cancelled",
          [this] { storeAuthorisation(platform::Scheduler::instance().currentDateTime().addSecs(-60)); },
          [](TencentLoginZoneViewController &page) { page.cancel(); }, QStringLiteral("用户取消登录") },
        { "incomplete, then an empty token",
          [] {
              // A map holding only TokenKey counts as incomplete, so the page opens.
              platform::UserDefaults::standard().setValue(TencentZoneOAuth::kAuthDataKey,
                                                          QVariantMap { { QStringLiteral("TokenKey"), kToken } });
          },
          [this](TencentLoginZoneViewController &) {
              // A redirect whose access_token is empty ends the sign-in as a failure.
              m_fake->navigate(url(QStringLiteral("/qzone/portal#access_token=&expires_in=5")));
          },
          QStringLiteral("登录失败") },
        { "none, then no network",
          [] { platform::UserDefaults::standard().removeObjectForKey(TencentZoneOAuth::kAuthDataKey); },
          [this](TencentLoginZoneViewController &) { m_fake->finishLoad(false); },
          QStringLiteral("无网络连接，请设置网络") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ShareView *panel = openPanel();
        ASSERT_TRUE(panel);
        // None of the three starting states counts as logged in.
        EXPECT_FALSE(panel->isLogin());
        panel->onClickTencentOAuth();
        advance(0.5);
        auto *page = qobject_cast<TencentLoginZoneViewController *>(navigation()->topViewController());
        ASSERT_TRUE(page);
        c.act(*page);
        advance(1.5);
        EXPECT_EQ(linesContaining(c.line), 1);
        // Back to only the base screen, with no sheet made.
        EXPECT_EQ(navigation()->viewControllers().size(), 1);
        EXPECT_FALSE(panel->sendWeiboView());
        // Cleared so the next case counts only its own line.
        m_lines.clear();
    }
    expectNoTokenInTheConsole(kToken);
}

TEST_F(QZoneShareTest, InFullScreenModeTheRoadPresentsTheFullScreenSheet)
{
    storeAuthorisation();
    ShareView *panel = openPanel();
    ASSERT_TRUE(panel);
    panel->hideView();
    advance(0.4);
    // With share status set to 1, the road presents the full-screen sheet in a bar-less navigation
    // controller instead of the ordinary sheet.
    panel->setShareStatus(1);
    panel->onClickTencentOAuth();
    advance(0.5);
    auto *presented = qobject_cast<ui::NavigationController *>(navigation()->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(presented->isNavigationBarHidden());
    auto *sheet = qobject_cast<SendFullScreenWeiboViewController *>(presented->topViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->platInfo(), QStringLiteral("QQ空间"));
    EXPECT_TRUE(sheet->isFullScreen());
    // Only the sheet is full screen; the panel's OAuth object keeps isFullScreen false.
    EXPECT_FALSE(panel->tencentOAuth()->isFullScreen());
}

} // namespace
