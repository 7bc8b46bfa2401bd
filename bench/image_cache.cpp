// Showing a cached 100 KB JPEG through the image downloader (a cache hit: MD5 of the link, file
// read, decode, handler) against a bare QImage load of the same file, in the same run.

#include "core/image/KWImageCache.h"
#include "core/image/KWImageDownloader.h"
#include "platform/storage/Paths.h"

#include <QtCore/QBuffer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "BenchFigures.h"
#include "BenchSetUp.h"

#include <benchmark/benchmark.h>

namespace {

// The link is only a cache key here. The fixture stores the JPEG under it. The check in the loop
// relies on a cache hit calling the handler before downloadImage returns.
const QString kLink = QStringLiteral("http://127.0.0.1:8765/images/generated/photo-bench.jpg");

// A photo-like picture (gradients and grain) saved as JPEG at the quality that comes closest to
// 100 KB.
QByteArray hundredKilobyteJpeg()
{
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 640, 480);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(230, 180, 90));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    // A fixed seed gives the same grain on every run, so the encoded size and the chosen quality
    // do not change between runs.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // bounded(24) yields 0 to 23, so the grain is -12 to 11. qBound clamps each channel,
            // so a blue of 250 with a grain of 11 becomes 255.
            const int grain = int(random.bounded(24)) - 12;
            const QColor c(line[x]);
            line[x] = qRgb(qBound(0, c.red() + grain, 255), qBound(0, c.green() + grain, 255), qBound(0, c.blue() + grain, 255));
        }
    }
    // Encodes at every quality from 95 down to 20 (76 encodings) and keeps the one nearest 102400
    // bytes. The first encoding always fills the empty best, and because the comparison is strict,
    // a tie keeps the higher quality.
    QByteArray best;
    for (int quality = 95; quality >= 20; --quality) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", quality);
        if (best.isEmpty() || qAbs(bytes.size() - 100 * 1024) < qAbs(best.size() - 100 * 1024))
            best = bytes;
    }
    return best;
}

struct Fixture {
    Fixture()
    {
        // The home directory is set before saving so that the cache file lands in the temporary
        // directory, which is removed when home is destroyed.
        platform::Paths::setHome(home.path());
        const QByteArray jpeg = hundredKilobyteJpeg();
        KWImageCache::saveFileWithLink(kLink, jpeg);
        // The path is asked of the cache itself, so the bare load reads exactly the file that the
        // downloader serves.
        path = KWImageCache::saveDataPath(kLink);
        size = jpeg.size();
    }

    QTemporaryDir home;
    QString path;
    qsizetype size { 0 };
    KWImageDownloader downloader;
};

Fixture &fixture()
{
    // Built on first use inside whichever benchmark runs first, and then shared by both, so they
    // measure the same file and the same downloader.
    static Fixture s_fixture;
    return s_fixture;
}

void CachedJpegThroughDownloader(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QImage shown;
        // The handler writes through a reference. If it has not run by the time downloadImage
        // returns, shown stays null and the run is marked as an error.
        f.downloader.downloadImage(kLink, [&](const QImage &image, HttpError *, bool) { shown = image; });
        if (shown.isNull())
            state.SkipWithError("not served from the cache");
        benchmark::DoNotOptimize(shown);
    }
    // Records the JPEG's actual size, which is only the nearest match to 100 KB.
    state.counters["file_bytes"] = double(f.size);
}
BENCHMARK(CachedJpegThroughDownloader)->Unit(benchmark::kMicrosecond);

void BareQImageLoad(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QImage image(f.path);
        if (image.isNull())
            state.SkipWithError("file does not load");
        benchmark::DoNotOptimize(image);
    }
    state.counters["file_bytes"] = double(f.size);
}
BENCHMARK(BareQImageLoad)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The application object exists before the benchmarks start, so it is already there when the
    // fixture is first built.
    benchsetup::Offscreen<QGuiApplication> app(argc, argv);
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    benchfigures::reportPair(times, "image_cache.cached_jpeg", "CachedJpegThroughDownloader", "BareQImageLoad");
    return 0;
}
