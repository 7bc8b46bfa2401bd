// Cold start of the application to its first painted frame (the splash), against a bare Qt
// window process to its first frame, measured alternately in the same run. Each start is a
// new process; the time runs from the process start to the line it prints after its first
// paint. Prints both medians and their ratio.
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
            QTimer::singleShot(0, [] {
                std::fprintf(stderr, "first frame painted\n");
                QApplication::exit(0);
            });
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

// Milliseconds from the start to the first-frame line, or -1.
double timeToFirstFrame(const QString &program, const QStringList &arguments)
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
        if (output.contains("first frame painted")) {
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            process.waitForFinished(kTimeoutMs);
            return ms;
        }
    }
    process.kill();
    process.waitForFinished();
    std::fprintf(stderr, "no first frame from %s: %s\n", qPrintable(program), output.constData());
    return -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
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

    std::vector<double> bare;
    std::vector<double> shell;
    for (int run = 0; run < kRuns; ++run) {
        QTemporaryDir home;
        const double bareMs = timeToFirstFrame(self, { QStringLiteral("--bare-window") });
        const double appMs = timeToFirstFrame(appPath, { QStringLiteral("--package"), package, QStringLiteral("--home"),
                                                         home.path(), QStringLiteral("--first-frame") });
        if (bareMs < 0 || appMs < 0)
            return 1;
        bare.push_back(bareMs);
        shell.push_back(appMs);
    }
    const double bareMedian = median(bare);
    const double appMedian = median(shell);
    std::printf("cold start to first frame, median of %d runs\n", kRuns);
    std::printf("  bare Qt window: %.1f ms\n", bareMedian);
    std::printf("  application:    %.1f ms\n", appMedian);
    std::printf("  ratio:          %.2f\n", bareMedian > 0 ? appMedian / bareMedian : 0.0);
    return 0;
}
