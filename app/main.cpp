#include "AppRegistration.h"

#include "shell/AppDelegate.h"

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Scheduler.h"
#include "platform/Window.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QEvent>
#include <QtWidgets/QApplication>

namespace {

// Reports the first painted frame (the start-up benchmark waits for this line) and quits.
class FirstFrameWatcher : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            platform::Scheduler::instance().post([] {
                platform::Log::line(QStringLiteral("first frame painted"));
                QApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen { false };
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brimvale"));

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
    parser.addOptions({ packageOption, homeOption, screenshotOption, dumpTreeOption, quitAfterOption, firstFrameOption });
    parser.process(app);

    platform::Paths::setHome(parser.isSet(homeOption) ? parser.value(homeOption) : platform::Paths::defaultHome());
    if (parser.isSet(packageOption))
        platform::Paths::setPackageDir(parser.value(packageOption));

    bool quitAfterOk = true;
    const double quitAfter = parser.isSet(quitAfterOption) ? parser.value(quitAfterOption).toDouble(&quitAfterOk) : -1;
    if (!quitAfterOk || (parser.isSet(quitAfterOption) && quitAfter < 0)) {
        platform::Log::line(QStringLiteral("--quit-after needs a number of seconds"));
        return 2;
    }

    registerAllLibraries();
    AppDelegate delegate;
    auto &application = platform::Application::shared();
    application.setDelegate(&delegate);
    application.dispatchDidFinishLaunching();
    application.dispatchDidBecomeActive();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&application] { application.dispatchWillTerminate(); });
    ui::Window &window = *delegate.window();
    FirstFrameWatcher firstFrame;
    if (parser.isSet(firstFrameOption))
        window.viewport()->installEventFilter(&firstFrame);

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
    if (quitAfter >= 0)
        scheduler.after(quitAfter, finish);
    else if (!screenshotPath.isEmpty() || !treePath.isEmpty())
        scheduler.post([&] { window.layoutIfNeeded(); finish(); });

    const int result = app.exec();
    application.setDelegate(nullptr);
    return result;
}
