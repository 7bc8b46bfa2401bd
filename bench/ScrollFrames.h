#pragma once

// The frame loop the screen-scrolling benchmarks share: replies are awaited on the real event
// loop while the virtual clock follows the real time, and each measured frame moves a table's
// offset, lays the window out and paints it offscreen at 2x.

#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace benchscroll {

constexpr int kFrames = 600;
constexpr double kStep = 23.5;

// Spins the event loop (replies arrive in real time) and moves the virtual clock by the real time
// that passed, so request time-outs mean what they say on a busy machine, until `done`.
inline bool spinUntil(const std::function<bool()> &done, int limitMs = 60000)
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

inline double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

struct Figures {
    double median { 0 };
    double p90 { 0 };
    double worst { 0 };
};

// A window and the table to scroll in it.
struct Scrolled {
    ui::Window *window;
    ui::ScrollView *table;
};

// One pass down each table loads every picture (they arrive before the measured frames), then
// kFrames frames of each scroll down by kStep points, starting again at the top after the end.
// The screens take turns frame by frame, so a slower spell of a busy machine falls on all.
inline std::vector<Figures> scrollFramesInTurn(const std::vector<Scrolled> &screens)
{
    struct Run {
        QImage image;
        double maxOffset { 0 };
        double y { 0 };
        std::vector<double> times;
    };
    std::vector<Run> runs(screens.size());
    auto frame = [&](size_t i, double y) {
        screens[i].table->setContentOffset(QPointF(0, y));
        screens[i].window->renderInto(runs[i].image);
    };
    for (size_t i = 0; i < screens.size(); ++i) {
        runs[i].image = QImage((screens[i].window->screenSize() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        frame(i, 0);
        const ui::ScrollView &table = *screens[i].table;
        // A table that measures its rows as they come into view grows on the way down: the
        // pass goes to the end as it is then.
        const auto maxOffset = [&table] { return std::max(0.0, table.contentSize().height() - table.frame().height()); };
        for (double y = 0; y <= maxOffset(); y += kStep)
            frame(i, y);
        runs[i].maxOffset = maxOffset();
        runs[i].times.reserve(kFrames);
    }
    spinUntil([] { return false; }, 1500);

    QElapsedTimer timer;
    for (int n = 0; n < kFrames; ++n) {
        for (size_t i = 0; i < screens.size(); ++i) {
            Run &run = runs[i];
            run.y += kStep;
            if (run.y > run.maxOffset)
                run.y = 0;
            timer.start();
            frame(i, run.y);
            run.times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::vector<Figures> figures;
    for (const Run &run : runs)
        figures.push_back({ percentile(run.times, 0.5), percentile(run.times, 0.9), percentile(run.times, 1.0) });
    return figures;
}

inline Figures scrollFrames(ui::Window &window, ui::ScrollView &table)
{
    return scrollFramesInTurn({ { &window, &table } }).front();
}

inline void print(const char *title, int rows, const Figures &figures)
{
    std::printf("%s, %d frames scrolling %d rows at 2x\n", title, kFrames, rows);
    std::printf("  median: %.2f ms\n", figures.median);
    std::printf("  p90:    %.2f ms\n", figures.p90);
    std::printf("  worst:  %.2f ms\n", figures.worst);
}

} // namespace benchscroll
