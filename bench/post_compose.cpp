// Composing a post with ten camera pictures: each 3000 x 2000 picture inserted into the
// composer (scaled to 1000 points, laid out in the editor) and the post submitted up to the
// start of its request (the PNG of every picture and the post form), against scaling and
// PNG-encoding the same ten pictures with bare QImage in the same run (its goal is in goals.tsv).
// No hub is installed, so the submitted form starts no request; making the picture itself is
// not timed.
#include "community/common/CommunityRegistration.h"
#include "community/compose/PostHelp2ViewController.h"

#include "shell/KWNavigationController.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

#include "platform/device/Device.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"
#include "platform/vendor/ImagePickerController.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include "BenchFigures.h"
#include "BenchSetUp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

constexpr int kPictures = 10;

const ui::Image &cameraPicture()
{
    static const ui::Image s_picture(ui::ImagePickerController::cameraPicture());
    return s_picture;
}

// One post through the composer: a fresh screen in a fresh window, ten pictures, submit.
qint64 composeAndSubmit()
{
    ScreenRoute route(QStringLiteral("PostHelp2ViewController"));
    route.withModule(QStringLiteral("3")).withParameters(PostComposeScreen {});
    std::unique_ptr<ui::ViewController> made = ScreenRegistry::shared().create(route);
    auto *composer = qobject_cast<PostHelp2ViewController *>(made.get());
    auto *carrier = new KWNavigationController(made.release());
    carrier->setNavigationBarHidden(true);
    auto window = std::make_unique<ui::Window>(QSizeF(375, 667));
    ui::setRootViewController(window.get(), carrier);
    composer->view();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kPictures; ++i)
        composer->insertPicture(cameraPicture());
    composer->didTopRightButtonTouched(nullptr);
    const qint64 elapsed = timer.nsecsElapsed();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return elapsed;
}

// The same pictures scaled and encoded with QImage alone.
qint64 bareScaleAndEncode()
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kPictures; ++i) {
        const QImage scaled = cameraPicture().image().scaled(1000, 667, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        scaled.save(&buffer, "PNG");
        benchmark::DoNotOptimize(bytes.size());
    }
    return timer.nsecsElapsed();
}

void BM_ComposeTenCameraPictures(benchmark::State &state)
{
    for (auto _ : state) {
        const qint64 elapsed = composeAndSubmit();
        state.SetIterationTime(double(elapsed) / 1e9);
    }
}
BENCHMARK(BM_ComposeTenCameraPictures)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_BareScaleAndPng(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(double(bareScaleAndEncode()) / 1e9);
}
BENCHMARK(BM_BareScaleAndPng)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void printRatio()
{
    qint64 composed = std::numeric_limits<qint64>::max();
    qint64 bare = std::numeric_limits<qint64>::max();
    // Alternated, so both see the same state of the machine.
    for (int round = 0; round < 5; ++round) {
        composed = std::min(composed, composeAndSubmit());
        bare = std::min(bare, bareScaleAndEncode());
    }
    benchfigures::report("post_compose.ten_pictures", composed / 1e6, bare / 1e6);
    std::printf("ten camera pictures composed and submitted %.1f ms, bare QImage scale and PNG %.1f ms: %.2fx\n",
                composed / 1e6, bare / 1e6, bare > 0 ? double(composed) / double(bare) : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    benchsetup::ScreenApplication app(argc, argv);
    QTemporaryDir home;
    platform::Paths::setHome(home.path());
    platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
    platform::Device::current().setScreenSize(QSizeF(375, 667));
    platform::Log::setSink([](const QString &) {});
    registerCommunityScreens();
    cameraPicture();
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    printRatio();
    return 0;
}
