#pragma once

// What the benchmarks set up before they measure: the application object (offscreen unless the
// environment names a platform), a wait on the real event loop, one painted frame of a scene and
// the best of a few timed rounds.

#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"
#include "platform/views/View.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace benchsetup {

// Paints offscreen unless the caller's environment names a platform; call it before the
// application object is made.
inline void offscreenUnlessNamed()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

namespace detail {
struct OffscreenPlatform {
    OffscreenPlatform() { offscreenUnlessNamed(); }
};
} // namespace detail

// A Qt application object (QGuiApplication, QApplication) that paints offscreen unless the
// environment names a platform. The pools' work ends before the application goes.
template<typename QtApplication>
class Offscreen : private detail::OffscreenPlatform, public QtApplication {
public:
    Offscreen(int &argc, char **argv) : QtApplication(argc, argv) {}

private:
    platform::PoolWorkEnd m_poolWorkEnd;
};

// The widgets application of a screen benchmark: offscreen unless a platform is named, with the
// scheduler on the virtual clock so that only what the benchmark moves happens.
class ScreenApplication : public Offscreen<QApplication> {
public:
    ScreenApplication(int &argc, char **argv) : Offscreen<QApplication>(argc, argv)
    {
        platform::Scheduler::instance().useVirtualClock();
    }
};

// Runs the real event loop, polling `done` every millisecond (and, with `runScheduler`, the
// scheduler's due work first), until it holds or `limitMs` passed. Returns whether it holds.
inline bool pollUntil(const std::function<bool()> &done, int limitMs, bool runScheduler = false)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (runScheduler)
            platform::Scheduler::instance().runPending();
        if (done())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    poll.start(1);
    if (!done())
        loop.exec();
    return done();
}

// One frame of a scene: lays out what is pending and paints the scene into `image` over `fill`.
inline void paintScene(QGraphicsScene &scene, QImage &image, const QColor &fill)
{
    ui::View::runPendingLayouts();
    image.fill(fill);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), image.size()), scene.sceneRect());
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
}

// The fastest of `rounds` runs of `run`, in milliseconds.
template<typename Run>
double bestOf(int rounds, Run &&run)
{
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(run());
        fastest = std::min(fastest, timer.nsecsElapsed());
    }
    return double(fastest) / 1e6;
}

} // namespace benchsetup
