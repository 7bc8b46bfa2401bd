// The screens of the social clients that no menu reaches, written for review like the main
// tour (BV_TOUR_DIR): the QQ app's content request and the QZone sign-in page on the stand-in.
#include "share/RequestContentViewController.h"
#include "share/TencentZoneOAuth.h"
#include "share/sdkCall.h"

#include "shell/IncomingURLDispatcher.h"
#include "shell/KWNavigationController.h"
#include "shell/StandInScreen.h"

#include "platform/Application.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "platform/Window.h"
#include "platform/vendor/TencentApi.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace {

class ShareClientsTour : public screentest::ScreenTest {
protected:
    void capture(const QString &name)
    {
        const QString folder = qEnvironmentVariable("BV_TOUR_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        window()->layoutIfNeeded();
        EXPECT_TRUE(window()->saveScreenshot(folder + u'/' + name + QStringLiteral(".png")));
        EXPECT_TRUE(window()->saveTreeDump(folder + u'/' + name + QStringLiteral(".json")));
    }

    struct Forwarder : platform::ApplicationDelegate {
        bool didFinishLaunching(const QVariantMap &) override { return true; }
        void didBecomeActive() override {}
        void willResignActive() override {}
        void willTerminate() override {}
        bool openURL(const QUrl &url) override { return platform::vendor::TencentOAuth::HandleOpenURL(url); }
    };

    struct Holder : TencentZoneSessionDelegate, tencentLoginZoneViewControllerDelegate {
        std::function<void(TencentLoginZoneViewController *)> showPage;
        void tencentLoginZoneViewWillAppear(TencentLoginZoneViewController *page) override { showPage(page); }
    };
};

TEST_F(ShareClientsTour, ContentRequestAndQZonePage)
{
    Forwarder forwarder;
    platform::Application::shared().setDelegate(&forwarder);
    sdkCall::resetSDK();
    sdkCall &bridge = sdkCall::getinstance();
    show(new StandInScreen(QStringLiteral("root")));
    ASSERT_TRUE(platform::vendor::QQApp::shared().requestContent({ 0, 1, 2, 3, 4 }));
    advance(1);
    RequestContentViewController *content = bridge.requestViewController();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(findViews([](ui::View *view) { return qobject_cast<ui::TableViewCell *>(view) != nullptr; }).size(), 5);
    capture(QStringLiteral("RequestContentViewController"));
    content->navigationController()->dismissViewController(false);
    advance(1);

    // The QZone page on the real engine, pushed as the share panel pushes it.
    Holder holder;
    holder.showPage = [this](TencentLoginZoneViewController *page) { navigation()->pushViewController(page, false); };
    TencentZoneOAuth client(QStringLiteral("100000001"), &holder);
    client.setPageDelegate(&holder);
    client.setController(navigation());
    client.authorize({ QStringLiteral("add_share") }, false);
    advance(1);
    auto *page = qobject_cast<TencentLoginZoneViewController *>(topScreen());
    ASSERT_NE(page, nullptr);
    ui::WebView *web = page->webView();
    ASSERT_TRUE(waitFor([&] {
        advance(0);
        return !web->isLoading() && web->url().path() == QLatin1String("/qzone/oauth2.0/authorize");
    }));
    advance(1);
    settle(500);
    EXPECT_TRUE(page->indicatorView()->isHidden());
    capture(QStringLiteral("TencentLoginZoneViewController"));
    navigation()->popViewController(false);
    advance(1);
    closeWindow();
    sdkCall::resetSDK();
    platform::Application::shared().setDelegate(nullptr);
}

} // namespace
