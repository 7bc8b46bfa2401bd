// Frames of the news list screen while it scrolls: module 1 of the sample package (columns,
// carousel, component rows, pictures, badges and extension rows) against the in-process
// sample server. Each frame moves the selected table's offset, lays the screen out and paints
// the whole window offscreen at 2x. Prints the median, 90th percentile and worst frame.
#include "BenchFigures.h"
#include "SampleServer.h"
#include "support/PackageFiles.h"

#include "core/config/ConfigurationFiles.h"
#include "widgets/KWCoveredTableView.h"
#include "lists/ListCellRegistry.h"
#include "lists/ListUI1.h"
#include "lists/ListsRegistration.h"
#include "shell/KWNavigationController.h"

#include "platform/Device.h"
#include "platform/Paths.h"
#include "platform/Scheduler.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 600;
constexpr double kStep = 23.5;

// Spins the event loop (replies arrive in real time) and moves the virtual clock by the real time
// that passed, so request time-outs mean what they say on a busy machine, until `done`.
bool spinUntil(const std::function<bool()> &done, int limitMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    qint64 moved = 0;
    while (timer.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const qint64 now = timer.elapsed();
        platform::Scheduler::instance().advance(double(now - moved) / 1000.0);
        moved = now;
        if (done())
            return true;
    }
    return false;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto &scheduler = platform::Scheduler::instance();
    scheduler.useVirtualClock();

    server::SampleServer server;
    if (server.start(0) == 0) {
        std::fprintf(stderr, "the sample server could not listen\n");
        return 1;
    }
    QTemporaryDir home;
    QTemporaryDir package;
    if (!testsupport::copyPackage(QStringLiteral(BV_PACKAGE_DIR), package.path(), server.baseUrl())) {
        std::fprintf(stderr, "could not copy the sample package\n");
        return 1;
    }
    platform::Paths::setHome(home.path());
    platform::Paths::setPackageDir(package.path());
    ConfigurationFiles::clearCache();
    platform::Device::current().setScreenSize(QSizeF(375, 667));
    registerListsScreens();
    registerListCells();

    auto window = std::make_unique<ui::Window>(QSizeF(375, 667));
    auto *screen = new ListUI1;
    screen->setIdString(QStringLiteral("1"));
    ui::setRootViewController(window.get(), new KWNavigationController(screen));
    screen->view();

    // The first column's first two pages, then the pictures they ask for.
    auto rows = [screen] {
        KWCoveredTableView *table = screen->currentTableView();
        return table ? screen->numberOfRows(*table, int(screen->componentArray().size())) : 0;
    };
    if (!spinUntil([&] { return screen->isColumnMode() && rows() >= 20 && !screen->currentTableView()->topReloading(); })) {
        std::fprintf(stderr, "the list did not load: %d tables, column mode %d, %d rows\n",
                     int(screen->tableViewArray().size()), int(screen->isColumnMode()), rows());
        return 1;
    }
    screen->refreshMoreData();
    spinUntil([&] { return rows() >= 40 && !screen->currentTableView()->bottomReloading(); });
    KWCoveredTableView *table = screen->currentTableView();
    table->setContentOffset(QPointF(0, 0));

    QImage image((window->screenSize() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    auto frame = [&](double y) {
        table->setContentOffset(QPointF(0, y));
        window->renderInto(image);
    };

    // One pass down the list loads every picture; they arrive before the measured frames.
    const double maxOffset = std::max(0.0, table->contentSize().height() - table->frame().height());
    for (double y = 0; y <= maxOffset; y += kStep)
        frame(y);
    spinUntil([] { return false; }, 1500);

    std::vector<double> times;
    times.reserve(kFrames);
    double y = 0;
    QElapsedTimer timer;
    for (int i = 0; i < kFrames; ++i) {
        y += kStep;
        if (y > maxOffset)
            y = 0;
        timer.start();
        frame(y);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    benchfigures::report("list_scroll.median", percentile(times, 0.5));
    benchfigures::report("list_scroll.p90", percentile(times, 0.9));
    benchfigures::report("list_scroll.worst", percentile(times, 1.0));
    std::printf("news list screen, %d frames scrolling %d rows at 2x\n", kFrames, rows());
    std::printf("  median: %.2f ms\n", percentile(times, 0.5));
    std::printf("  p90:    %.2f ms\n", percentile(times, 0.9));
    std::printf("  worst:  %.2f ms\n", percentile(times, 1.0));

    ui::setRootViewController(window.get(), nullptr);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    server.stop();
    return 0;
}
