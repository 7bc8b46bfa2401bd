// Cold start of the application to its first painted frame (the splash), and to the first
// frame that shows the rows of its first list tab from the reply cache, each against a bare Qt
// window process to its first frame, measured alternately in the same run. Each start is a new
// process; the time runs from the process start to the line it prints once that frame is
// painted. The list runs use a home whose reply cache one earlier run filled from the
// in-process sample server (the splash still covers the rows for its fixed time; the rows are
// painted under it).
// Prints the medians and their ratios.
#include "BenchFigures.h"
#include "SampleServer.h"
#include "support/PackageFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 11;
constexpr int kTimeoutMs = 30000;

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        if (!m_seen) {
            m_seen = true;
            std::fprintf(stderr, "first frame painted\n");
            QTimer::singleShot(0, [] { QApplication::exit(0); });
        }
    }

private:
    bool m_seen { false };
};

int runBareWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(375, 667);
    window.show();
    return app.exec();
}

// Milliseconds from the start to the line, or -1.
double timeToLine(const QString &program, const QStringList &arguments, const QByteArray &line)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray output;
    while (timer.elapsed() < kTimeoutMs) {
        if (!process.waitForReadyRead(kTimeoutMs - int(timer.elapsed())))
            break;
        output += process.readAll();
        if (output.contains(line)) {
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            process.waitForFinished(kTimeoutMs);
            return ms;
        }
    }
    process.kill();
    process.waitForFinished();
    std::fprintf(stderr, "no \"%s\" from %s: %s\n", line.constData(), qPrintable(program), output.constData());
    return -1;
}

double timeToFirstFrame(const QString &program, const QStringList &arguments)
{
    return timeToLine(program, arguments, "first frame painted");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Starts a bare window and `start` alternately, kRuns times, and prints both medians and their
// ratio under `title` (and as `figure` for the bench script). False when a start gave no time.
bool compareWithBareWindow(const char *figure, const char *title, const QString &self,
                           const std::function<double()> &start)
{
    std::vector<double> bare;
    std::vector<double> app;
    for (int run = 0; run < kRuns; ++run) {
        const double bareMs = timeToFirstFrame(self, { QStringLiteral("--bare-window") });
        const double appMs = start();
        if (bareMs < 0 || appMs < 0)
            return false;
        bare.push_back(bareMs);
        app.push_back(appMs);
    }
    const double bareMedian = median(bare);
    const double appMedian = median(app);
    benchfigures::report(figure, appMedian, bareMedian);
    std::printf("%s, median of %d runs\n", title, kRuns);
    std::printf("  bare Qt window: %.1f ms\n", bareMedian);
    std::printf("  application:    %.1f ms\n", appMedian);
    std::printf("  ratio:          %.2f\n", bareMedian > 0 ? appMedian / bareMedian : 0.0);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0)
        return runBareWindow(argc, argv);

    QCoreApplication app(argc, argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const QString self = QCoreApplication::applicationFilePath();
    const QString appPath = QStringLiteral(BV_APP_PATH);
    const QString package = QStringLiteral(BV_PACKAGE_DIR);

    // Each run starts on a fresh home.
    const bool firstFrameOk = compareWithBareWindow("cold_start.first_frame", "cold start to first frame", self, [&] {
        QTemporaryDir home;
        return timeToFirstFrame(appPath, { QStringLiteral("--package"), package, QStringLiteral("--home"), home.path(),
                                           QStringLiteral("--first-frame") });
    });
    if (!firstFrameOk)
        return 1;

    // The list rows from the cache: one start fills the cache from the server, the measured
    // starts find every first page fresh there.
    server::SampleServer server;
    QTemporaryDir listPackage;
    QTemporaryDir listHome;
    if (server.start(0) == 0 || !testsupport::copyPackage(package, listPackage.path(), server.baseUrl())) {
        std::fprintf(stderr, "could not start the sample server or copy the package\n");
        return 1;
    }
    const QStringList listArguments { QStringLiteral("--package"), listPackage.path(), QStringLiteral("--home"),
                                      listHome.path() };
    QProcess warm;
    warm.start(appPath, listArguments + QStringList { QStringLiteral("--quit-after"), QStringLiteral("4") });
    if (!warm.waitForFinished(kTimeoutMs) || warm.exitCode() != 0) {
        std::fprintf(stderr, "the warming start failed: %s\n", warm.readAll().constData());
        return 1;
    }
    const bool rowsOk = compareWithBareWindow("cold_start.first_rows", "cold start to the first list rows painted from the cache", self, [&] {
        return timeToLine(appPath, listArguments + QStringList { QStringLiteral("--first-rows") }, "first list rows painted");
    });
    server.stop();
    return rowsOk ? 0 : 1;
}
