/*
 * Gives each screen test a fresh process. SetUp resets every process-wide service, gives the test
 * a temporary home, a 375×667 screen, UTC and the virtual clock at kStart, then starts a sample
 * server and a package copy pointed at it, registers the screens and captures log lines. Screens
 * appear either through launchApp (the delegate's window and navigation) or through open/showRoot
 * (the fixture's own window). The helpers walk the visible view tree to find and tap views.
 * TearDown undoes all of this in reverse. s_server lets the hold timers and drain reach the
 * current server.
 */
#include "support/screen/ScreenTest.h"

#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"
#include "shell/PushHandler.h"
#include "shell/DeviceRegistration.h"
#include "shell/IncomingURLDispatcher.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellRegistration.h"
#include "shell/ShellServices.h"

#include "core/BVSettingPersistence.h"
#include "core/BVUserPersistence.h"
#include "core/config/BVConfig.h"
#include "core/config/ConfigurationFiles.h"
#include "core/crash/CKCrashReporter.h"
#include "core/image/BVWebImageManager.h"
#include "core/net/HttpTransfer.h"
#include "core/session/MemberSession.h"
#include "core/store/DataBase.h"

#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/device/Reachability.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Keyboard.h"
#include "platform/vendor/MailComposeViewController.h"
#include "platform/vendor/MessageComposeViewController.h"
#include "platform/vendor/PushService.h"
#include "platform/vendor/RemoteNotifications.h"
#include "platform/vendor/SinaWeiboApp.h"
#include "platform/vendor/TencentApi.h"
#include "platform/vendor/WeChatApi.h"
#include "platform/views/View.h"

#include "support/Drain.h"
#include "support/PackageFiles.h"
#include "support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimeZone>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <map>

#include <algorithm>

namespace screentest {

namespace {

// Keyed by name, so adding a reset under an existing name replaces it. All are run, in name order,
// at the end of resetProcessServices.
std::map<QString, std::function<void()>> &extraResets()
{
    static std::map<QString, std::function<void()>> resets;
    return resets;
}

// Fixed on the first call, which SetUp makes before anything changes the paths, so every reset
// restores the folders the process started with.
const QString &originalPackage()
{
    static const QString package = platform::Paths::packageDir();
    return package;
}

const QString &originalHome()
{
    static const QString home = platform::Paths::home();
    return home;
}

// The running test's server, for the static drain() and the holds' ends.
server::SampleServer *s_server = nullptr;

} // namespace

void addReset(const QString &name, std::function<void()> reset)
{
    extraResets()[name] = std::move(reset);
}

void resetProcessServices()
{
    // Cleared first because the test's sink captures the fixture, which may no longer exist by the
    // time later resets log.
    platform::Log::setSink(nullptr);
    platform::Scheduler::instance().reset();
    DataBase::closeDefalt();
    ConfigurationFiles::clearCache();
    BVConfig::resetForTesting();
    CKCrashReporter::resetForTesting();
    BVWebImageManager::sharedManager().resetForTesting();
    BVUserPersistence::resetForTesting();
    BVSettingPersistence::resetForTesting();
    // Puts back the 60-second timeout in case a test changed it.
    HttpTransfer::setTimeout(60);
    platform::Paths::setPackageDir(originalPackage());
    platform::Paths::setHome(originalHome());
    platform::UserDefaults::standard().resetForTesting();
    platform::Keychain::shared().resetForTesting();
    ui::Keyboard::setInputMethodFrameForTesting(std::nullopt);
    platform::Reachability::shared().resetForTesting();
    platform::Application::shared().resetForTesting();
    platform::AppInfo::current().resetForTesting();
    platform::Device::current().resetForTesting();
    platform::vendor::PushService::shared().resetForTesting();
    platform::vendor::RemoteNotifications::shared().resetForTesting();
    platform::vendor::SinaWeiboApp::shared().resetForTesting();
    platform::vendor::QQApp::shared().resetForTesting();
    platform::vendor::MailComposeViewController::resetForTesting();
    platform::vendor::MessageComposeViewController::resetForTesting();
    platform::vendor::WXApi::shared().resetForTesting();
    ScreenRegistry::shared().resetForTesting();
    ShellServices::shared().resetForTesting();
    DeviceRegistration::shared().resetForTesting();
    PushHandler::shared().resetForTesting();
    IncomingURLDispatcher::shared().resetForTesting();
    MemberSession::shared().setHasLogined(false);
    // Extra resets run after all the built-in services are back to their starting state.
    for (const auto &entry : extraResets())
        entry.second();
}

ScreenTest::ScreenTest() = default;
ScreenTest::~ScreenTest() = default;

void ScreenTest::SetUp()
{
    // Called only to record the original paths before the reset and setHome below change them.
    originalPackage();
    originalHome();
    resetProcessServices();
    platform::Paths::setHome(testsupport::makeTempDir());
    platform::Device::current().setScreenSize(QSizeF(375, 667));
    platform::Scheduler::instance().setTimeZone(QTimeZone::utc());
    platform::Scheduler::instance().setNow(kStart);

    startServer();
    // An ASSERT failure inside startServer or makePackage only returns from that helper, so SetUp
    // has to check for it here.
    if (HasFatalFailure())
        return;

    registerScreens();
    // Every log line goes into m_lines, which linesContaining searches.
    platform::Log::setSink([this](const QString &line) { m_lines << line; });
}

void ScreenTest::startServer()
{
    // Cleared before the old server stops, so a hold timer still on the clock cannot reach it.
    s_server = nullptr;
    if (m_server)
        m_server->stop();
    m_server = std::make_unique<server::SampleServer>();
    // A held request is answered once the virtual clock has moved its hold past the turn on which
    // the server had it.
    m_server->setHoldListener([](quint64 number, double seconds) {
        // The listener runs on a server thread, so the hold is handed to the scheduler first. It
        // is then timed on the virtual clock and let go only if a server is still current.
        platform::Scheduler::instance().postFromAnyThread([number, seconds] {
            platform::Scheduler::instance().after(seconds, [number] {
                if (s_server)
                    s_server->letGo(number);
            });
        });
    });
    // A return of 0 means the server did not start, and the test is aborted.
    ASSERT_NE(m_server->start(0), 0);
    s_server = m_server.get();
    makePackage(m_server->baseUrl());
}

void ScreenTest::makePackage(const QString &apiBase)
{
    // Copies every ConfigureFiles file and four top-level files, and links the large Images and
    // Html folders instead of copying them. It then points the copies at the server and makes
    // AppInfo, ConfigurationFiles and BVConfig re-read from the new package.
    m_package = testsupport::makeTempDir();
    const QString source = QStringLiteral(BV_PACKAGE_DIR);
    QDir().mkpath(m_package + QStringLiteral("/ConfigureFiles"));
    for (const QString &name : QDir(source + QStringLiteral("/ConfigureFiles")).entryList(QDir::Files))
        QFile::copy(source + QStringLiteral("/ConfigureFiles/") + name, m_package + QStringLiteral("/ConfigureFiles/") + name);
    for (const QString &name : { QStringLiteral("Info.json"), QStringLiteral("BVApp.db"), QStringLiteral("content_api.json"),
                                 QStringLiteral("platform_hosts.json") })
        QFile::copy(source + u'/' + name, m_package + u'/' + name);
    for (const QString &folder : { QStringLiteral("Images"), QStringLiteral("Html") })
        QFile::link(source + u'/' + folder, m_package + u'/' + folder);
    ASSERT_TRUE(testsupport::pointApiAt(m_package, apiBase));
    platform::Paths::setPackageDir(m_package);
    platform::AppInfo::current().resetForTesting();
    ConfigurationFiles::clearCache();
    BVConfig::resetForTesting();
}

void ScreenTest::closeWindow()
{
    // The window's root is detached before the window is destroyed.
    if (m_window)
        ui::setRootViewController(m_window.get(), nullptr);
    m_window.reset();
    m_navigation = nullptr;
    // Deletes objects scheduled with deleteLater now, rather than on a later turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

AppDelegate &ScreenTest::launchApp()
{
    m_app = std::make_unique<AppDelegate>();
    platform::Application::shared().setDelegate(m_app.get());
    // runPending runs the turn the launch posted for after its first frame, which brings up the
    // main screen and the services.
    platform::Application::shared().dispatchDidFinishLaunching();
    // The launch's next turn (after its first frame): the main screen and the services.
    platform::Scheduler::instance().runPending();
    return *m_app;
}

ui::Window *ScreenTest::window() const
{
    // Uses the launched app's window when there is one, otherwise the window from showRoot.
    return m_app ? m_app->window() : m_window.get();
}

void ScreenTest::TearDown()
{
    closeWindow();
    // The window closes before the delegate goes, and s_server is cleared before the server stops,
    // so pending holds find no server. The process-wide reset comes last.
    if (m_app) {
        platform::Application::shared().setDelegate(nullptr);
        m_app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    s_server = nullptr;
    if (m_server)
        m_server->stop();
    resetProcessServices();
}

void ScreenTest::registerScreens()
{
    registerShellScreens();
}

void ScreenTest::showRoot(ui::ViewController *screen)
{
    m_window = std::make_unique<ui::Window>(m_windowSize);
    m_navigation = new KWNavigationController(screen);
    ui::setRootViewController(m_window.get(), m_navigation);
    // Loads the screen's view, then advance(0) runs what is due without moving the clock.
    screen->view();
    advance(0);
}

KWNavigationController *ScreenTest::navigation() const
{
    return m_app ? m_app->bvAppNavigation() : m_navigation;
}

ui::ViewController *ScreenTest::topScreen() const
{
    KWNavigationController *shown = navigation();
    return shown ? shown->topViewController() : nullptr;
}

ui::ViewController *ScreenTest::open(const ScreenRoute &route)
{
    // With no window yet, the registry builds the screen and it becomes the root; nullptr if the
    // route has no screen. Otherwise Navigator opens it from the top screen.
    if (!window()) {
        std::unique_ptr<ui::ViewController> root = ScreenRegistry::shared().create(route);
        if (!root)
            return nullptr;
        showRoot(root.get());
        return root.release();
    }
    ui::ViewController *screen = Navigator::open(route, topScreen());
    advance(0);
    return screen;
}

void ScreenTest::advance(double seconds)
{
    platform::Scheduler::instance().advance(seconds);
    // Moves the virtual clock, runs what falls due, then deletes anything that work left to
    // deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool ScreenTest::replyOnItsWay()
{
    const QList<QNetworkReply *> replies = HttpTransfer::shared().manager()->findChildren<QNetworkReply *>();
    // Counts any unfinished reply, including held ones, unlike requestsInFlight.
    return std::any_of(replies.begin(), replies.end(), [](const QNetworkReply *reply) { return !reply->isFinished(); });
}

bool ScreenTest::waitFor(const std::function<bool()> &predicate, int ms)
{
    return testsupport::waitFor(predicate, ms);
}

void ScreenTest::signIn(const QString &memberId, const QString &token)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("memberId"), memberId);
    defaults.setValue(QStringLiteral("userTokenKey"), token);
    // Registers the token as a secret value with the log.
    platform::Log::addSecretValue(token);
}

void ScreenTest::drain(const std::function<bool()> &busy)
{
    // The current server's held paths are passed so that deliberately held requests do not keep
    // the drain waiting.
    testsupport::drain(busy, 10000, [] { return s_server ? s_server->heldPaths() : QStringList(); });
}

void ScreenTest::holdReplies(const QString &path, double seconds)
{
    // Reads the path's switches and writes them back, changing only holdSeconds.
    server::RouteSwitches set = m_server->switches(path);
    set.holdSeconds = seconds;
    m_server->setSwitches(path, set);
}

namespace {

void collectShown(ui::View *view, QList<ui::View *> &out)
{
    // A hidden or near-transparent view (alpha at most 0.01) hides its whole subtree. The rest is
    // collected depth-first, parents before children.
    if (!view || view->isHidden() || view->alpha() <= 0.01)
        return;
    out << view;
    for (ui::View *child : view->subviews())
        collectShown(child, out);
}

} // namespace

QList<ui::View *> ScreenTest::shownViews() const
{
    QList<ui::View *> views;
    ui::Window *shown = window();
    if (!shown)
        return views;
    // Layout runs first so frames are current. Overlays are walked after the root view, so
    // findText prefers a match in the main tree.
    shown->layoutIfNeeded();
    collectShown(shown->rootView(), views);
    for (ui::View *overlay : shown->overlays())
        collectShown(overlay, views);
    return views;
}

QList<ui::View *> ScreenTest::findViews(const std::function<bool(ui::View *)> &match) const
{
    QList<ui::View *> found;
    for (ui::View *view : shownViews()) {
        if (match(view))
            found << view;
    }
    return found;
}

ui::View *ScreenTest::findText(const QString &text) const
{
    const QList<ui::View *> found = findViews([&](ui::View *view) {
        const std::optional<QString> shown = view->shownText();
        return shown && *shown == text;
    });
    // Exact text match only; the first shown view in walk order wins.
    return found.isEmpty() ? nullptr : found.first();
}

bool ScreenTest::tap(ui::View *view)
{
    ui::Window *shown = window();
    if (!shown || !view || !shownViews().contains(view))
        return false;
    // The view's bounds in window coordinates, clipped to the window. A view that is fully
    // off-window cannot be tapped.
    const QRectF visible = view->convertRectTo(view->bounds(), nullptr).intersected(shown->bounds());
    if (visible.isEmpty())
        return false;
    const QPointF point = visible.center();
    // The view, or one of its subviews, takes the touch.
    for (ui::View *hit = shown->hitTest(point); hit; hit = hit->superview()) {
        if (hit == view) {
            ui::test::press(shown, point);
            ui::test::release(shown, point);
            return true;
        }
    }
    return false;
}

bool ScreenTest::tapText(const QString &text)
{
    return tap(findText(text));
}

int ScreenTest::linesContaining(const QString &text) const
{
    int count = 0;
    // Counts lines that contain the text, not the number of times it occurs.
    for (const QString &line : m_lines)
        count += line.contains(text) ? 1 : 0;
    return count;
}

} // namespace screentest
