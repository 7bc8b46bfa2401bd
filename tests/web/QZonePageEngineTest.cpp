// The QZone sign-in page in the real engine against the sample server's stand-in: the member
// presses "授权并登录", the redirect's token is caught and the open id read.
#include "share/TencentZoneOAuth.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"

#include "SampleServer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "WebTestSupport.h"

using webtest::evaluate;
using webtest::spinUntil;

namespace {

// Collects each session outcome as a word in events and keeps a guarded pointer to the sign-in
// page as it is about to appear.
struct Holder : TencentZoneSessionDelegate, tencentLoginZoneViewControllerDelegate {
    QStringList events;
    QPointer<TencentLoginZoneViewController> page;
    void tencentDidLogin() override { events << QStringLiteral("login"); }
    void tencentDidNotLogin(bool cancelled) override { events << (cancelled ? QStringLiteral("cancel") : QStringLiteral("not login")); }
    void tencentDidNotNetWork() override { events << QStringLiteral("no network"); }
    void tencentLoginZoneViewWillAppear(TencentLoginZoneViewController *shown) override { page = shown; }
};

class QZonePageEngineTest : public webtest::EngineTest {};

TEST_F(QZonePageEngineTest, PressingAllowOnTheStandInSignsIn)
{
    server::SampleServer server;
    ASSERT_NE(server.start(0), 0);
    const QString previousPackage = platform::Paths::packageDir();
    const QString package = testsupport::makeTempDir();
    QFile hosts(QStringLiteral(BV_PACKAGE_DIR "/platform_hosts.json"));
    ASSERT_TRUE(hosts.open(QIODevice::ReadOnly));
    QFile copy(package + QStringLiteral("/platform_hosts.json"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(hosts.readAll().replace("http://127.0.0.1:8765", server.baseUrl().toUtf8()));
    copy.close();
    platform::Paths::setPackageDir(package);

    {
        Holder holder;
        TencentZoneOAuth client(QStringLiteral("100000001"), &holder);
        client.setPageDelegate(&holder);
        client.authorize({ QStringLiteral("add_share") }, false);
        // authorize must have reported the page before returning, since it is read straight away.
        ASSERT_TRUE(holder.page);
        // The test owns the page from here, so it is destroyed at the end of the block.
        std::unique_ptr<TencentLoginZoneViewController> page(holder.page.data());
        page->view();
        ui::WebView *web = page->webView();
        ASSERT_TRUE(spinUntil([&] {
            return !web->isLoading() && web->url().path() == QLatin1String("/qzone/oauth2.0/authorize");
        }));
        ASSERT_TRUE(spinUntil([&] { return evaluate(*web, "document.getElementById('allow') !== null").toBool(); }));
        evaluate(*web, "document.getElementById('allow').click(); true");
        ASSERT_TRUE(spinUntil([&] {
            // The delegate is told through the scheduler; advancing by zero runs queued work
            // without moving time.
            platform::Scheduler::instance().advance(0);
            return !holder.events.isEmpty();
        }));
        EXPECT_EQ(holder.events, QStringList { "login" });
        EXPECT_TRUE(client.isSessionValid());
        EXPECT_EQ(client.openId(), QStringLiteral("QZ0000000000000000000000000000001"));
        // The redirect carrying the token never loaded.
        EXPECT_TRUE(server.requests(QStringLiteral("/qzone/portal")).isEmpty());
        // Removes the stored authorisation so later tests start signed out.
        platform::UserDefaults::standard().removeObjectForKey(TencentZoneOAuth::kAuthDataKey);
    }
    platform::Paths::setPackageDir(previousPackage);
    server.stop();
}

} // namespace
