// Swiping the photo browser across ten cached pictures as a reader does: each page turn is twelve
// frames paced at 60 Hz (between frames the decoding workers go on in real time), then the reader
// stays on the page until its picture shows. Each frame moves the paging offset, takes in what the
// workers finished, lays out and paints the screen offscreen. The worst frame across ten
// 4000 x 3000 JPEGs against the same swipe across ten 750 x 1334 ones (goal in goals.tsv):
// decoding runs on the picture engine's workers, so big pictures arriving must not stall a frame.
#include "media/ZVPhoto.h"
#include "media/ZVPhotoBrowser.h"

#include "platform/runtime/Scheduler.h"
#include "platform/views/View.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include "BenchFigures.h"
#include "BenchSetUp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kPictures = 10;
constexpr int kFramesPerPage = 12;

// Ten JPEG files of that size, written once per run.
QStringList picturesOf(const QSize &size)
{
    static std::vector<std::unique_ptr<QTemporaryDir>> s_dirs;
    s_dirs.push_back(std::make_unique<QTemporaryDir>());
    const QString dir = s_dirs.back()->path();
    QStringList paths;
    for (int i = 0; i < kPictures; ++i) {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor::fromHsv((i * 36) % 360, 120, 220));
        painter.setBrush(Qt::white);
        painter.drawEllipse(image.rect().adjusted(size.width() / 4, size.height() / 4, -size.width() / 4, -size.height() / 4));
        painter.end();
        const QString path = QStringLiteral("%1/p%2.jpg").arg(dir).arg(i);
        image.save(path, "JPEG", 85);
        paths << path;
    }
    return paths;
}

class Photos : public ZVPhotoBrowserDataSource {
public:
    explicit Photos(const QStringList &paths)
    {
        for (const QString &path : paths)
            photos.emplace_back(ZVPhoto::photoWithFilePath(path));
    }
    unsigned numberOfPhotosInPhotoBrowser(ZVPhotoBrowser &) override { return unsigned(photos.size()); }
    ZVPhoto *photoAtIndex(ZVPhotoBrowser &, unsigned index) override
    {
        return index < photos.size() ? photos[index].get() : nullptr;
    }
    std::vector<std::unique_ptr<ZVPhoto>> photos;
};

void swipe(benchmark::State &state, const QSize &pictureSize)
{
    static QHash<QString, QStringList> s_files;
    const QString key = QStringLiteral("%1x%2").arg(pictureSize.width()).arg(pictureSize.height());
    if (!s_files.contains(key))
        s_files.insert(key, picturesOf(pictureSize));
    const QSizeF screen(375, 667);
    QImage frame((screen * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    double worst = 0;
    double total = 0;
    int frames = 0;
    int landings = 0;
    int readyOnArrival = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QGraphicsScene scene(QRectF(QPointF(0, 0), screen));
        Photos photos(s_files.value(key));
        auto browser = std::make_unique<ZVPhotoBrowser>(&photos, nullptr);
        browser->view()->setFrame(QRectF(QPointF(0, 0), screen));
        scene.addItem(browser->view());
        browser->viewWillAppear(false);
        browser->viewDidAppear(false);
        ui::View::runPendingLayouts();
        ZVPhoto::waitForBackgroundWork();
        platform::Scheduler::instance().runPending();
        state.ResumeTiming();

        const double pageWidth = browser->pagingScrollView()->width();
        for (int step = 1; step <= (kPictures - 1) * kFramesPerPage; ++step) {
            QElapsedTimer timer;
            timer.start();
            browser->pagingScrollView()->setContentOffset(QPointF(pageWidth * step / kFramesPerPage, 0));
            platform::Scheduler::instance().runPending();
            ui::View::runPendingLayouts();
            frame.fill(Qt::black);
            QPainter painter(&frame);
            scene.render(&painter, QRectF(QPointF(0, 0), frame.size()), scene.sceneRect());
            painter.end();
            benchmark::DoNotOptimize(frame.constBits());
            const double ms = timer.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            total += ms;
            ++frames;

            state.PauseTiming();
            // The rest of the frame's 16.7 ms; the workers go on meanwhile.
            const qint64 restNs = qint64(1e9 / 60) - timer.nsecsElapsed();
            if (restNs > 0)
                std::this_thread::sleep_for(std::chrono::nanoseconds(restNs));
            if (step % kFramesPerPage == 0) {
                // Landed: the reader stays until the picture shows.
                ZVPhoto *landed = photos.photos[size_t(step / kFramesPerPage)].get();
                if (landed->hasImage())
                    ++readyOnArrival;
                QElapsedTimer wait;
                wait.start();
                while (!landed->hasImage() && wait.elapsed() < 10000) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    platform::Scheduler::instance().runPending();
                }
                ++landings;
            }
            state.ResumeTiming();
        }

        state.PauseTiming();
        ZVPhoto::waitForBackgroundWork();
        platform::Scheduler::instance().runPending();
        scene.removeItem(browser->view());
        browser->view()->setParent(nullptr);
        delete browser->view();
        browser.reset();
        state.ResumeTiming();
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = frames ? total / frames : 0;
    // Pages whose picture was already shown when the swipe landed on them.
    state.counters["ready_on_arrival"] = landings ? double(readyOnArrival) / landings : 0;
}

void BM_PhotoSwipe_4000x3000(benchmark::State &state) { swipe(state, QSize(4000, 3000)); }
void BM_PhotoSwipe_750x1334(benchmark::State &state) { swipe(state, QSize(750, 1334)); }

BENCHMARK(BM_PhotoSwipe_750x1334)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PhotoSwipe_4000x3000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    benchsetup::ScreenApplication app(argc, argv);
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    const double small = times.counter("BM_PhotoSwipe_750x1334", "worst_frame_ms");
    const double big = times.counter("BM_PhotoSwipe_4000x3000", "worst_frame_ms");
    if (!std::isnan(small) && !std::isnan(big))
        benchfigures::report("photo_swipe.worst_frame", big, small);
    return 0;
}
