#include "AppRegistration.h"
#include "ControlSocket.h"

#include "shell/AppDelegate.h"
#include "shell/EngineWarmUp.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"

#include "platform/runtime/Application.h"
#include "platform/storage/AtomicFile.h"
#include "platform/runtime/LaunchPlugins.h"
#include "platform/location/LocationManager.h"
#include "platform/media/RemoteControlKeys.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Paths.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"
#include "platform/views/View.h"
#include "platform/web/WebEngineSetup.h"
#include "platform/navigation/Window.h"
#include "platform/vendor/OtherAppStandIns.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Reports the first painted frame that shows what a start-up benchmark waits for (anything at
// all, or the rows of a list), then quits.
class FirstFrameWatcher {
public:
    FirstFrameWatcher(ui::Window &window, QString line, std::function<bool()> shown)
        : m_line(std::move(line)), m_shown(std::move(shown))
    {
        QObject::connect(&window, &ui::Window::framePainted, &m_context, [this] {
            if (m_seen || !m_shown())
                return;
            m_seen = true;
            platform::Log::line(m_line);
            // The frame may come before the event loop runs (see displayIfNeeded(), which
            // leaves timers to the loop).
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        });
    }

private:
    QObject m_context;
    QString m_line;
    std::function<bool()> m_shown;
    bool m_seen { false };
};

} // namespace

int main(int argc, char **argv)
{
    platform::prepareWebEngineBeforeApplication();
    QApplication app(argc, argv);
    // Destroyed after what main() holds below and before the application: no work handed to a
    // pool runs once main() has returned.
    const platform::PoolWorkEnd poolWorkEnd;
    QApplication::setApplicationName(QStringLiteral("brimvale"));
    // The first label of the first frame needs the font database: fontconfig's set-up and the
    // list of the system's fonts are read on a worker meanwhile (the database is shared and
    // locked; the main thread waits only if it gets there first).
    platform::startOnPool(*QThreadPool::globalInstance(), [] { QFontDatabase::families(); });

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Brimvale media phone application"));
    parser.addHelpOption();
    const QCommandLineOption packageOption(QStringLiteral("package"), QStringLiteral("Application package folder."),
                                           QStringLiteral("DIR"));
    const QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Application home folder."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("Write a PNG of the window, then quit."),
                                              QStringLiteral("FILE"));
    const QCommandLineOption dumpTreeOption(QStringLiteral("dump-tree"),
                                            QStringLiteral("Write the view tree as JSON, then quit."),
                                            QStringLiteral("FILE"));
    const QCommandLineOption quitAfterOption(QStringLiteral("quit-after"),
                                             QStringLiteral("Quit (after writing the outputs) this many seconds after start."),
                                             QStringLiteral("SECONDS"));
    const QCommandLineOption firstFrameOption(QStringLiteral("first-frame"),
                                              QStringLiteral("Print a line when the first frame is painted, then quit."));
    const QCommandLineOption firstRowsOption(QStringLiteral("first-rows"),
                                             QStringLiteral("Print a line when the first list rows are painted, then quit."));
    const QCommandLineOption locationOption(QStringLiteral("location"),
                                            QStringLiteral("Recorded NMEA log the device's location replays."),
                                            QStringLiteral("FILE"));
    const QCommandLineOption openOption(QStringLiteral("open"),
                                        QStringLiteral("Route a link (\"news#<id>#<module>\" or a web address) after launch."),
                                        QStringLiteral("LINK"));
    const QCommandLineOption controlSocketOption(
        QStringLiteral("control-socket"),
        QStringLiteral("Answer \"screenshot FILE\", \"tree FILE\" and \"window\" on a local socket (for tests on a real display)."),
        QStringLiteral("PATH"));
    parser.addOptions({ packageOption, homeOption, screenshotOption, dumpTreeOption, quitAfterOption, firstFrameOption,
                        firstRowsOption, locationOption, openOption, controlSocketOption });
    parser.process(app);

    platform::Paths::setHome(parser.isSet(homeOption) ? parser.value(homeOption) : platform::Paths::defaultHome());
    if (parser.isSet(packageOption))
        platform::Paths::setPackageDir(parser.value(packageOption));
    // Workers meanwhile, in the order the launch needs them (a small machine's pool runs two at
    // once): the pictures of the first screens (not the splash, which the first frame needs
    // sooner than a worker could decode it); the log's redaction patterns, which the launch's
    // first request line would otherwise compile on the main thread; the plug-ins the main
    // screen needs in its first turn.
    AppDelegate delegate;
    delegate.prefetchLaunch(ui::Window::defaultScreenSize());
    platform::startOnPool(*QThreadPool::globalInstance(), [] { platform::Log::prepare(); });
    platform::startOnPool(*QThreadPool::globalInstance(), [] { platform::loadLaunchPlugins(); });
    // A kill while a store was being replaced leaves its temporary file. Cleared on a worker (a
    // large picture cache takes a while to walk) beside this run's writes, which it leaves
    // alone; a run that ends before the sweep began leaves it to the next.
    const QStringList storeFolders { platform::Paths::documents(), platform::Paths::library(), platform::Paths::tmp() };
    platform::startOnPool(*QThreadPool::globalInstance(), [folders = storeFolders] {
        for (const QString &folder : folders)
            platform::AtomicFile::removeLeftovers(folder);
    });

    bool quitAfterOk = true;
    const double quitAfter = parser.isSet(quitAfterOption) ? parser.value(quitAfterOption).toDouble(&quitAfterOk) : -1;
    if (!quitAfterOk || (parser.isSet(quitAfterOption) && quitAfter < 0)) {
        platform::Log::line(QStringLiteral("--quit-after needs a number of seconds"));
        return 2;
    }

    // Without a log the device has no position source: location services are off.
    if (parser.isSet(locationOption))
        platform::LocationManager::useNmeaLog(parser.value(locationOption));

    registerAllLibraries();
    // The web engine starts ahead of the first article; a start that quits at its first frame or
    // rows opens no article.
    EngineWarmUp::setEnabled(!parser.isSet(firstFrameOption) && !parser.isSet(firstRowsOption));
    auto &application = platform::Application::shared();
    application.setDelegate(&delegate);
    application.dispatchDidFinishLaunching();
    application.dispatchDidBecomeActive();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&application] { application.dispatchWillTerminate(); });
    ui::Window &window = *delegate.window();
    platform::RemoteControlKeys::install(&window);
    platform::vendor::OtherAppStandIns::install(&window);
    std::optional<ControlSocket> control;
    if (parser.isSet(controlSocketOption)) {
        control.emplace(window);
        if (!control->listen(parser.value(controlSocketOption))) {
            application.setDelegate(nullptr);
            return 2;
        }
    }
    std::optional<FirstFrameWatcher> watcher;
    if (parser.isSet(firstFrameOption))
        watcher.emplace(window, QStringLiteral("first frame painted"), [] { return true; });
    else if (parser.isSet(firstRowsOption))
        watcher.emplace(window, QStringLiteral("first list rows painted"),
                        [&window] { return EngineWarmUp::showsTableRows(window.rootView()); });

    const QString screenshotPath = parser.value(screenshotOption);
    const QString treePath = parser.value(dumpTreeOption);
    int exitCode = 0;
    auto finish = [&] {
        if (!screenshotPath.isEmpty() && !window.saveScreenshot(screenshotPath)) {
            platform::Log::line(QStringLiteral("Could not write the screenshot to %1").arg(screenshotPath));
            exitCode = 1;
        }
        if (!treePath.isEmpty() && !window.saveTreeDump(treePath)) {
            platform::Log::line(QStringLiteral("Could not write the view tree to %1").arg(treePath));
            exitCode = 1;
        }
        QApplication::exit(exitCode);
    };
    auto &scheduler = platform::Scheduler::instance();
    if (parser.isSet(openOption)) {
        // After the splash, so the link opens over the main screen as a tap would.
        scheduler.after(1.3, [&delegate, link = parser.value(openOption)] {
            ui::ViewController *screen = Navigator::navigateToControllerWithOutLink(link, QString(), QString(), QString());
            if (!screen || !delegate.bvAppNavigation()) {
                platform::Log::line(QStringLiteral("--open: no screen for %1").arg(link));
                delete screen;
                return;
            }
            delegate.bvAppNavigation()->pushViewController(screen, true);
        });
    }
    if (quitAfter >= 0)
        scheduler.after(quitAfter, finish);
    else if (!screenshotPath.isEmpty() || !treePath.isEmpty())
        scheduler.post([&] { window.layoutIfNeeded(); finish(); });

    // The launch's own frame comes before the work it queued.
    window.displayIfNeeded();
    const int result = app.exec();
    application.setDelegate(nullptr);
    return result;
}
