#include "platform/Font.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Scheduler.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QtCore/QCommandLineParser>
#include <QtWidgets/QApplication>

namespace {

// Shown until the application shell provides the root screen.
ui::View *makePlaceholderRoot(const QSizeF &size)
{
    auto *root = new ui::View(QRectF(QPointF(0, 0), size));
    root->setBackgroundColor(QColor(0xf5, 0xf5, 0xf5));
    auto *title = new ui::Label(QRectF(0, size.height() / 2 - 30, size.width(), 36));
    title->setText(QStringLiteral("Brimvale"));
    title->setFont(ui::Font::boldSystemFont(28));
    title->setTextColor(QColor(0xd8, 0x1e, 0x06));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    root->addSubview(title);
    auto *subtitle = new ui::Label(QRectF(0, size.height() / 2 + 10, size.width(), 22));
    subtitle->setText(QStringLiteral("媒体客户端"));
    subtitle->setFont(ui::Font::systemFont(15));
    subtitle->setTextColor(QColor(0x66, 0x66, 0x66));
    subtitle->setTextAlignment(ui::TextAlignment::Center);
    subtitle->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    root->addSubview(subtitle);
    return root;
}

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
    parser.addOptions({ packageOption, homeOption, screenshotOption, dumpTreeOption, quitAfterOption });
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

    ui::Window window;
    window.setWindowTitle(QStringLiteral("Brimvale"));
    window.setRootView(makePlaceholderRoot(window.screenSize()));
    window.show();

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

    return app.exec();
}
