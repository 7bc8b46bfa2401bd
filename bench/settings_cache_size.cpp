// The settings screen's cache size (every item below the image caches at all depths, folders
// included, and the wireless file) over a tree of 5,000 files, against a bare QDirIterator sum of
// the same tree, in the same run.

#include "settings/AppCache.h"

#include "platform/storage/Paths.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>

#include "BenchFigures.h"
#include "BenchSetUp.h"

#include <benchmark/benchmark.h>

namespace {

// 50 folders of 90 files give 4,500 files in ImageCache; the remaining 500 go to NewsPicture.
constexpr int kFiles = 5000;

// Library/Caches/ImageCache with 50 folders of 90 files and NewsPicture with 500 files.
void makeTree(const QString &home)
{
    const QString caches = home + QStringLiteral("/Library/Caches");
    int written = 0;
    for (int folder = 0; folder < 50; ++folder) {
        const QString dir = caches + QStringLiteral("/ImageCache/%1").arg(folder);
        QDir().mkpath(dir);
        for (int i = 0; i < 90; ++i, ++written) {
            QFile file(dir + QStringLiteral("/%1.jpg").arg(i));
            file.open(QIODevice::WriteOnly);
            // `written` counts across all folders, so sizes cycle from 100 to 799 bytes; for
            // example, file number 705 gets 105 bytes.
            file.write(QByteArray(100 + written % 700, 'x'));
        }
    }
    QDir().mkpath(caches + QStringLiteral("/NewsPicture"));
    // Continues from 4,500, so NewsPicture holds 4500.jpg to 4999.jpg.
    for (; written < kFiles; ++written) {
        QFile file(caches + QStringLiteral("/NewsPicture/%1.jpg").arg(written));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(100 + written % 700, 'x'));
    }
}

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    // Runs once: builds the tree and sets the home before any benchmark measures it. The static
    // directory lives until the process exits.
    static const bool made = [] {
        makeTree(dir.path());
        platform::Paths::setHome(dir.path());
        return true;
    }();
    // `made` exists only to force the one-time lambda to run.
    Q_UNUSED(made);
    return dir;
}

void CacheSizeOfTheSettingsScreen(benchmark::State &state)
{
    home();
    for (auto _ : state)
        benchmark::DoNotOptimize(AppCache::cacheSize());
}
BENCHMARK(CacheSizeOfTheSettingsScreen)->Unit(benchmark::kMillisecond);

void BareDirIteratorSum(benchmark::State &state)
{
    // Calls `home()` outside the loop, so building the tree is never timed.
    const QString caches = home().path() + QStringLiteral("/Library/Caches");
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString &folder : { QStringLiteral("/ImageCache"), QStringLiteral("/NewsPicture") }) {
            // AllEntries counts folders as well as files, Hidden and System skip nothing, and
            // Subdirectories reaches every depth.
            QDirIterator it(caches + folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                total += it.fileInfo().size();
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BareDirIteratorSum)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchsetup::Offscreen<QGuiApplication> app(argc, argv);
    benchfigures::Collector times;
    benchfigures::run(argc, argv, times);
    benchfigures::reportPair(times, "settings_cache_size.walk", "CacheSizeOfTheSettingsScreen", "BareDirIteratorSum");
    return 0;
}
