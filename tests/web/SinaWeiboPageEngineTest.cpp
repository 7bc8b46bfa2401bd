// The Sina Weibo authorisation page in the real engine against the sample server's stand-in:
// the member presses "授权" and the client ends signed in.
#include "share/SinaWeibo.h"
#include "share/SinaWeiboViewController.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/Scheduler.h"

#include "SampleServer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "WebTestSupport.h"

using webtest::evaluate;
using webtest::spinUntil;

namespace {

// Collects each login outcome as a word in events and keeps a guarded pointer to the authorisation
// page as it is about to appear.
struct Member : SinaWeiboDelegate, SinaWeiboAuthorizeViewNavDelegate {
    QStringList events;
    QPointer<SinaWeiboViewController> page;
    void sinaweiboDidLogIn(SinaWeibo &) override { events << QStringLiteral("login"); }
    void sinaweiboLogInDidCancel(SinaWeibo &) override { events << QStringLiteral("cancel"); }
    void sinaweiboLogInDidFailWithError(SinaWeibo &, const SinaWeiboError &) override { events << QStringLiteral("fail"); }
    void sinaWeiboAuthorizeViewNavWillAppear(SinaWeiboViewController *shown) override { page = shown; }
};

class SinaWeiboPageEngineTest : public webtest::EngineTest {};

TEST_F(SinaWeiboPageEngineTest, PressingAllowOnTheStandInSignsIn)
{
    server::SampleServer server;
    ASSERT_NE(server.start(0), 0);
    // A package whose outside addresses point at this server.
    const QString previousPackage = platform::Paths::packageDir();
    const QString package = testsupport::makeTempDir();
    QFile hosts(QStringLiteral(BV_PACKAGE_DIR "/platform_hosts.json"));
    ASSERT_TRUE(hosts.open(QIODevice::ReadOnly));
    QFile copy(package + QStringLiteral("/platform_hosts.json"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(hosts.readAll().replace("http://127.0.0.1:8765", server.baseUrl().toUtf8()));
    copy.close();
    platform::Paths::setPackageDir(package);
    // Every address handed to the opener is refused, so the sign-in can only go through the web
    // page.
    platform::Application::shared().setOpener([](const QUrl &) { return false; });

    {
        // The callback is on this server, yet the check at the end expects it never to be
        // requested.
        SinaWeibo client(QStringLiteral("sample-sina-weibo-key-0000"), QStringLiteral("sample-sina-weibo-secret-0000"),
                         server.url(QStringLiteral("/oauth/sina/callback")));
        Member member;
        client.setDelegate(&member);
        client.setSinaWeiboAuthorizeViewNavDelegate(&member);
        client.logIn();
        ASSERT_TRUE(member.page);
        // The test owns the page from here, so it is destroyed at the end of the block.
        std::unique_ptr<SinaWeiboViewController> page(member.page.data());
        // Set before view() builds the page.
        page->setIsFromLogView(true);
        page->view();
        ui::WebView *web = page->webView();
        ASSERT_TRUE(spinUntil([&] {
            return !web->isLoading() && web->url().path() == QLatin1String("/sina/open/2/oauth2/authorize");
        }));
        ASSERT_TRUE(spinUntil([&] { return evaluate(*web, "document.getElementById('allow') !== null").toBool(); }));
        evaluate(*web, "document.getElementById('allow').click(); true");
        ASSERT_TRUE(spinUntil([&] {
            // Advancing by zero runs queued work, through which the delegate is told, without
            // moving time.
            platform::Scheduler::instance().advance(0);
            return !member.events.isEmpty();
        }));
        EXPECT_EQ(member.events, QStringList { "login" });
        EXPECT_TRUE(client.isAuthValid());
        EXPECT_EQ(client.userID(), QStringLiteral("5500000001"));
        // The redirect carrying the code never loaded.
        EXPECT_TRUE(server.requests(QStringLiteral("/oauth/sina/callback")).isEmpty());
    }
    // Puts back the opener replaced above.
    platform::Application::shared().resetForTesting();
    platform::Paths::setPackageDir(previousPackage);
    server.stop();
}

} // namespace
