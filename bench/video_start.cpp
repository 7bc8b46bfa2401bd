// Time from a video's start to its first frame on screen, through the full-screen movie player
// (the player builds its engine, asks it to play, and the frame reaches the player's picture),
// against a bare QMediaPlayer with sound, drawing into a QGraphicsVideoItem, on the same address
// in the same run; both times include making the media player and its sound output (about 7 ms
// here). Both play sample-4s.mp4 from the in-process sample server. Prints the median and worst
// of each and their ratio (the goal is in goals.tsv).
#include "BenchFigures.h"
#include "BenchSetUp.h"
#include "SampleServer.h"

#include "media/KWMoviePlayerViewController.h"

#include "platform/media/QtVideoEngine.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtMultimedia/QAudioOutput>
#include <QtMultimedia/QMediaPlayer>
#include <QtMultimedia/QVideoSink>
#include <QtMultimediaWidgets/QGraphicsVideoItem>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr int kLimitMs = 20000;

// Spins the real loop and runs what was posted on the scheduler until `done`; false on time-out.
bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kLimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        platform::Scheduler::instance().runPending();
        if (done())
            return true;
    }
    return false;
}

// Milliseconds from creating the full-screen player to its engine's first frame; -1 on failure.
double throughThePlayer(const QUrl &url)
{
    ui::Window window(QSizeF(375, 667));
    window.makeKey();
    auto *root = new ui::ViewController;
    ui::setRootViewController(&window, root);
    QElapsedTimer timer;
    timer.start();
    auto *player = new KWMoviePlayerViewController(root->view()->bounds(), url, 1, nullptr);
    root->presentViewController(player, false);
    const bool shown = spinUntil([&] {
        auto *engine = qobject_cast<platform::QtVideoEngine *>(player->moviePlayerInstance());
        return engine && engine->framesShown() > 0;
    });
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    while (ui::AlertView::tapButton(0)) {
    }
    return shown ? ms : -1;
}

// The same address on a bare QMediaPlayer and QGraphicsVideoItem, from making them (as the
// movie player makes its own) to the first frame; -1 on failure.
double bare(const QUrl &url)
{
    QElapsedTimer timer;
    timer.start();
    QGraphicsScene scene;
    auto *item = new QGraphicsVideoItem;
    item->setSize(QSizeF(667, 375));
    scene.addItem(item);
    QMediaPlayer player;
    // With sound, as the movie player plays it.
    QAudioOutput audio;
    player.setAudioOutput(&audio);
    bool shown = false;
    QObject::connect(item->videoSink(), &QVideoSink::videoFrameChanged, &player, [&] { shown = true; });
    player.setVideoOutput(item);
    player.setSource(url);
    player.play();
    const bool ok = spinUntil([&] { return shown; });
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    player.stop();
    return ok ? ms : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    benchsetup::offscreenUnlessNamed();
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication app(argc, argv);
    if (!QFile::exists(QStringLiteral(BV_SAMPLE_MEDIA_DIR "/sample-4s.mp4"))) {
        std::fprintf(stderr, "the sample media were not made (ffmpeg missing at build time)\n");
        return 1;
    }
    platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
    server::SampleServer server;
    if (server.start(0) == 0) {
        std::fprintf(stderr, "the sample server could not listen\n");
        return 1;
    }
    const QUrl url(server.url(QStringLiteral("/media/sample-4s.mp4")));

    // One start of each first, so neither pays for loading the media plug-ins.
    if (bare(url) < 0 || throughThePlayer(url) < 0) {
        std::fprintf(stderr, "no frame within %d ms\n", kLimitMs);
        return 1;
    }
    std::vector<double> player;
    std::vector<double> reference;
    for (int run = 0; run < kRuns; ++run) {
        // Alternate, so a slower spell of the machine falls on both.
        const double b = bare(url);
        const double p = throughThePlayer(url);
        if (b < 0 || p < 0) {
            std::fprintf(stderr, "no frame within %d ms\n", kLimitMs);
            return 1;
        }
        reference.push_back(b);
        player.push_back(p);
    }
    const double p = median(player);
    const double b = median(reference);
    benchfigures::report("video_start.first_frame", p, b);
    std::printf("video start to first frame, %d runs each\n", kRuns);
    std::printf("  movie player:           median %7.1f ms  worst %7.1f ms\n", p,
                *std::max_element(player.begin(), player.end()));
    std::printf("  bare QMediaPlayer:      median %7.1f ms  worst %7.1f ms\n", b,
                *std::max_element(reference.begin(), reference.end()));
    std::printf("  ratio:                  %.2f\n", b > 0 ? p / b : 0.0);
    return 0;
}
