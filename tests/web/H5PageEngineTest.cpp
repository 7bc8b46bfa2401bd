// The sample activity page in a module web page on the real engine: bvh5sdk.js asks for the
// member through "webviewBridge", the page's address is checked once, the answer reaches the
// page's DOM, and the page's iframe gets nothing.
#include "content/BVWebView.h"
#include "content/OutLinkViewController.h"

#include "core/config/BVConfig.h"
#include "core/config/ConfigurationFiles.h"
#include "core/session/MemberSession.h"

#include "shell/KWNavigationController.h"

#include "platform/navigation/Window.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"

#include "SampleServer.h"
#include "support/PackageFiles.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include "WebTestSupport.h"

using webtest::evaluate;
using webtest::spinUntil;

namespace {

// Stored as the member's token below; the test then checks that no log line and nothing in the
// frame's answer ever holds it.
const QString kToken = QStringLiteral("tok-engine-4411-secret");

class H5PageEngineTest : public webtest::EngineTest {};

TEST_F(H5PageEngineTest, TheActivityPageGetsTheMemberThroughTheSdkAndItsFrameGetsNothing)
{
    server::SampleServer server;
    ASSERT_NE(server.start(0), 0);
    // A package whose addresses (the authorisation endpoint among them) point at this server.
    const QString previousPackage = platform::Paths::packageDir();
    const QString package = testsupport::makeTempDir();
    const QString source = QStringLiteral(BV_PACKAGE_DIR);
    QDir().mkpath(package + QStringLiteral("/ConfigureFiles"));
    // The configuration files and the two JSON files are real copies, so pointing their addresses
    // at this server leaves BV_PACKAGE_DIR untouched; Images and Html are only linked.
    for (const QString &name : QDir(source + QStringLiteral("/ConfigureFiles")).entryList(QDir::Files))
        QFile::copy(source + QStringLiteral("/ConfigureFiles/") + name, package + QStringLiteral("/ConfigureFiles/") + name);
    for (const QString &name : { QStringLiteral("Info.json"), QStringLiteral("platform_hosts.json") })
        QFile::copy(source + u'/' + name, package + u'/' + name);
    for (const QString &folder : { QStringLiteral("Images"), QStringLiteral("Html") })
        QFile::link(source + u'/' + folder, package + u'/' + folder);
    ASSERT_TRUE(testsupport::pointApiAt(package, server.baseUrl()));
    platform::Paths::setPackageDir(package);
    // Cached configuration is cleared after the switch so the new package's addresses are read.
    ConfigurationFiles::clearCache();
    BVConfig::resetForTesting();

    QStringList lines;
    // Every log line is collected for the token check at the end.
    platform::Log::setSink([&](const QString &line) { lines << line; });
    auto &defaults = platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("userTokenKey"), kToken);
    defaults.setValue(QStringLiteral("memberId"), QStringLiteral("3021"));
    defaults.setValue(QStringLiteral("name"), QStringLiteral("林小满"));
    // The token, member id and name are stored and the session marked signed in before the screen
    // exists.
    MemberSession::shared().setHasLogined(true);
    {
        // The window lives only in this block, so it is gone before the clean-up below runs.
        auto *screen = new OutLinkViewController;
        screen->setIdString(QStringLiteral("5"));
        screen->setIsModuleView(true);
        screen->set_outlinkUrl(server.url(QStringLiteral("/h5/activity.html")));
        ui::Window window(QSizeF(375, 667));
        auto *navigation = new KWNavigationController(screen);
        ui::setRootViewController(&window, navigation);
        // Asking for the view builds the screen; advancing 0.5 s lets its delayed setup run before
        // the web view is read.
        screen->view();
        platform::Scheduler::instance().advance(0.5);
        BVWebView *web = screen->outLinkWeb();
        ASSERT_NE(web, nullptr);
        const QString answerScript = QStringLiteral("document.getElementById('answer-getUserInfo').textContent");
        ASSERT_TRUE(spinUntil([&] {
            platform::Scheduler::instance().advance(0.05);
            return evaluate(*web, answerScript).toString().contains(kToken);
        }, 30000)) << evaluate(*web, answerScript).toString().toStdString();
        EXPECT_TRUE(evaluate(*web, answerScript).toString().contains(QStringLiteral("林小满")));
        // Exactly one address check reached the server for the whole page.
        EXPECT_EQ(server.requests(QStringLiteral("/checkjssdkurl")).size(), 1);

        // The frame: no bridge of its own, and what it tries through its parent gets no answer.
        const char *frameAnswer = "(function () { var d = document.getElementById('frame').contentDocument;"
                                  " return d ? d.getElementById('frame-answer').textContent + '|' + d.body.getAttribute('data-bridge') : 'none'; })()";
        ASSERT_TRUE(spinUntil([&] {
            platform::Scheduler::instance().advance(0.05);
            // The "|" joining the two parts appears only once the frame's document exists and has
            // written its answer.
            return evaluate(*web, frameAnswer).toString().contains(u'|');
        }));
        // Twenty rounds of 0.05 s simulated time plus 25 ms real time, about one second of each,
        // give any late reply to the frame time to arrive.
        for (int i = 0; i < 20; ++i) {
            platform::Scheduler::instance().advance(0.05);
            spinUntil([] { return false; }, 25);
        }
        const QString frame = evaluate(*web, frameAnswer).toString();
        EXPECT_TRUE(frame.startsWith(QStringLiteral("（嵌入页没有回答）|"))) << frame.toStdString();
        EXPECT_FALSE(frame.contains(kToken));
        EXPECT_EQ(server.requests(QStringLiteral("/checkjssdkurl")).size(), 1) << "the frame caused no check";
        EXPECT_EQ(evaluate(*web, "typeof bvh5sdk.call").toString(), "function");
    }
    // Reached only when no ASSERT above failed, since a failed ASSERT leaves the test early and
    // skips this clean-up.
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
    platform::Log::setSink(nullptr);
    MemberSession::shared().setHasLogined(false);
    platform::Paths::setPackageDir(previousPackage);
    ConfigurationFiles::clearCache();
    BVConfig::resetForTesting();
    server.stop();
}

} // namespace
