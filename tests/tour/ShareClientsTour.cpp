// The screens of the social clients that no menu reaches, written for review like the main
// tour (BV_TOUR_DIR): the QQ app's content request, the QZone sign-in page on the stand-in and
// the compose sheet of the panel's QZone road.
#include "share/RequestContentViewController.h"
#include "share/SendWeiboViewController.h"
#include "share/ShareView.h"
#include "share/TencentZoneOAuth.h"
#include "share/sdkCall.h"

#include "shell/IncomingURLDispatcher.h"
#include "shell/KWNavigationController.h"
#include "shell/StandInScreen.h"

#include "platform/controls/Label.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableViewCell.h"
#include "platform/vendor/TencentApi.h"
#include "platform/web/WebView.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QDir>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace {

// Fixture whose helpers save each screen's picture and view tree for review, and route the app's
// incoming URLs and the login page's appearance into the test.
class ShareClientsTour : public screentest::ScreenTest {
protected:
    void capture(const QString &name)
    {
        // With BV_TOUR_DIR unset or empty, capture returns before touching the window, so the
        // tests still run all their checks without writing any file.
        const QString folder = qEnvironmentVariable("BV_TOUR_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // Pending layout is applied first so the screenshot and the tree dump show the same
        // settled frames; a failed write is recorded by EXPECT_TRUE, but the test goes on.
        window()->layoutIfNeeded();
        EXPECT_TRUE(window()->saveScreenshot(folder + u'/' + name + QStringLiteral(".png")));
        EXPECT_TRUE(window()->saveTreeDump(folder + u'/' + name + QStringLiteral(".json")));
    }

    // Launch always succeeds and the life-cycle calls do nothing; the only real work is handing
    // every URL the application is asked to open to TencentOAuth::HandleOpenURL.
    struct Forwarder : platform::ApplicationDelegate {
        bool didFinishLaunching(const QVariantMap &) override { return true; }
        void didBecomeActive() override {}
        void willResignActive() override {}
        void willTerminate() override {}
        bool openURL(const QUrl &url) override { return platform::vendor::TencentOAuth::HandleOpenURL(url); }
    };

    // One object serves as both session and page delegate; showPage must be set before the page
    // appears, because calling an empty std::function throws std::bad_function_call.
    struct Holder : TencentZoneSessionDelegate, tencentLoginZoneViewControllerDelegate {
        std::function<void(TencentLoginZoneViewController *)> showPage;
        void tencentLoginZoneViewWillAppear(TencentLoginZoneViewController *page) override { showPage(page); }
    };
};

TEST_F(ShareClientsTour, ContentRequestAndQZonePage)
{
    // The delegate is a local object, so it is cleared again at the end of the test, before it
    // goes out of scope.
    Forwarder forwarder;
    platform::Application::shared().setDelegate(&forwarder);
    // Reset here and again at the end, so the shared sdkCall instance carries no request
    // controller in from other tests or out to them.
    sdkCall::resetSDK();
    sdkCall &bridge = sdkCall::getinstance();
    show(new StandInScreen(QStringLiteral("root")));
    // Five indices are requested, and the check below expects exactly one table cell for each of
    // them.
    ASSERT_TRUE(platform::vendor::QQApp::shared().requestContent({ 0, 1, 2, 3, 4 }));
    advance(1);
    RequestContentViewController *content = bridge.requestViewController();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(findViews([](ui::View *view) { return qobject_cast<ui::TableViewCell *>(view) != nullptr; }).size(), 5);
    capture(QStringLiteral("RequestContentViewController"));
    // Dismissed without animation, so the login part starts again from the root screen.
    content->navigationController()->dismissViewController(false);
    advance(1);

    // The QZone page on the real engine, pushed as the share panel pushes it.
    Holder holder;
    // When the page reports that it will appear, it is pushed without animation onto the test's
    // navigation controller.
    holder.showPage = [this](TencentLoginZoneViewController *page) { navigation()->pushViewController(page, false); };
    TencentZoneOAuth client(QStringLiteral("100000001"), &holder);
    client.setPageDelegate(&holder);
    client.setController(navigation());
    client.authorize({ QStringLiteral("add_share") }, false);
    advance(1);
    auto *page = qobject_cast<TencentLoginZoneViewController *>(topScreen());
    ASSERT_NE(page, nullptr);
    ui::WebView *web = page->webView();
    // Polls until the web view has stopped loading and sits on the authorize path; a page that is
    // still loading, or was sent to another path, keeps the wait going.
    ASSERT_TRUE(waitFor([&] {
        advance(0);
        return !web->isLoading() && web->url().path() == QLatin1String("/qzone/oauth2.0/authorize");
    }));
    advance(1);
    drain();
    // Once the page has loaded, the loading indicator must be hidden before the capture is taken.
    EXPECT_TRUE(page->indicatorView()->isHidden());
    capture(QStringLiteral("TencentLoginZoneViewController"));
    navigation()->popViewController(false);
    advance(1);
    closeWindow();
    // The same reset as at the start, so the next test begins with a fresh sdkCall.
    sdkCall::resetSDK();
    platform::Application::shared().setDelegate(nullptr);
}

// The panel's QZone road with a stored authorisation: the compose sheet titled for QZone.
TEST_F(ShareClientsTour, QZoneComposeSheet)
{
    // The server's qzone area maps this token to this openid, so the authorisation stored below is
    // one the server recognises.
    const QString token = QStringLiteral("QZTOURTOKEN00000000000000000001");
    const QString openId = QStringLiteral("QZ0000000000000000000000000000001");
    m_server->state().update(QStringLiteral("qzone"), [&](QJsonObject &area) {
        area.insert(QStringLiteral("tokens"), QJsonObject { { token, openId } });
    });
    // The stored authorisation expires 30 days after the scheduler's current time, so it is still
    // valid when the button is pressed; the test expects the compose sheet rather than a sign-in
    // page.
    platform::UserDefaults::standard().setValue(
        TencentZoneOAuth::kAuthDataKey,
        QVariantMap { { QStringLiteral("TokenKey"), token },
                      { QStringLiteral("openid"), openId },
                      { QStringLiteral("client_id"), QStringLiteral("100000001") },
                      { QStringLiteral("expirationDate"), platform::Scheduler::instance().currentDateTime().addDays(30) },
                      { QStringLiteral("appId"), QStringLiteral("100000001") } });
    auto *screen = show(new StandInScreen(QStringLiteral("列表")));
    // Held through a QPointer, so if the panel has already been destroyed, the delete at the end
    // gets null, which is a no-op, instead of a dangling pointer.
    QPointer<ShareView> panel = new ShareView(screen, navigation());
    panel->setShareModel(0xFD);
    panel->configureUI();
    panel->setShareTitle(QStringLiteral("样例标题"));
    panel->setShareBrief(QStringLiteral("一段分享到QQ空间的简介"));
    panel->setShareUrl(url(QStringLiteral("/content/1")));
    panel->onClickTencentOAuth();
    advance(0.5);
    SendWeiboViewController *sheet = panel->sendWeiboView();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("分享到 QQ空间"));
    capture(QStringLiteral("SendWeiboViewController_QZone"));
    // The sheet is hidden and given half a second to go before the panel is deleted and the window
    // closed.
    sheet->hideShareView();
    advance(0.5);
    delete panel.data();
    closeWindow();
}

} // namespace
