// The program itself, stopped by SIGKILL at each call that writes a file of its home during a
// first launch (a preloaded library counts the calls and kills it at the chosen one), then
// started again: no store is left empty and no temporary file is left behind. And the program
// started on a damaged local store. The web engine's storage folder in the home (its profile,
// started in idle time after the first list rows) is the engine's own: its writes are not
// counted and its files are not checked; every other file of the home is.
#include "SampleServer.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PropertyList.h"
#include "support/PackageFiles.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Long enough for a first launch to store its settings, the reply cache and the pictures of the
// first list; the quit itself writes the keychain.
constexpr double kFirstLaunchSeconds = 3.0;
// Runs at a time: they mostly wait for the network and the clock, but a start-up is busy, so a
// small machine runs fewer at once (a run too slow to reach its call in time is not killed).
int parallelRuns()
{
    return std::clamp(QThread::idealThreadCount() * 2, 2, 8);
}

// The web engine's storage in a home (WebView's default storage folder).
QString engineFolder(const QString &home)
{
    return home + QStringLiteral("/Library/WebEngine");
}

class StoreKillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_server.start(0), 0);
        m_package = testsupport::makeTempDir();
        ASSERT_TRUE(testsupport::copyPackage(QStringLiteral(BV_PACKAGE_DIR), m_package, m_server.baseUrl()));
    }

    void TearDown() override { m_server.stop(); }

    // The program on `home`, quitting after `seconds`; with the kill library when `killAt` is
    // set (0 counts the calls without killing).
    std::unique_ptr<QProcess> start(const QString &home, double seconds, std::optional<long> killAt = std::nullopt,
                                    const QString &countFile = QString())
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("BRIMVALE_LOG_FILE");
#if defined(__SANITIZE_ADDRESS__)
        // These starts quit or are killed with the list's picture downloads in flight; Qt's
        // network thread is then stopped before it has freed the aborted downloads' state (Qt's
        // frames only). The program's own leaks are checked by the other tests that start it.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"));
#endif
        if (killAt) {
            env.insert("LD_PRELOAD", QStringLiteral(BV_KILL_SHIM));
#if defined(__SANITIZE_ADDRESS__)
            // The shim is loaded before the sanitizer's runtime, which it does not mind.
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
#endif
            env.insert("BV_KILL_FOLDER", home);
            env.insert("BV_KILL_SKIP", engineFolder(home));
            env.insert("BV_KILL_AT", QString::number(*killAt));
            if (!countFile.isEmpty())
                env.insert("BV_KILL_COUNT_FILE", countFile);
        }
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(BV_APP_PATH), { "--package", m_package, "--home", home, "--quit-after",
                                                      QString::number(seconds) });
        return process;
    }

    // Waits on the real loop, so that the in-process server keeps answering.
    static bool finish(QProcess &process)
    {
        return testsupport::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000);
    }

    // What must never be found in a home after a start: a store of no bytes, a temporary file
    // of a store, a journal nothing rolled back.
    static QStringList problems(const QString &home)
    {
        QStringList found;
        const QString engine = engineFolder(home) + u'/';
        QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.filePath().startsWith(engine))
                continue;
            const QString name = it.filePath().mid(home.size() + 1);
            if (it.fileInfo().size() == 0)
                found << "empty: " + name;
            if (platform::AtomicFile::isLeftoverName(it.fileName()) || name.endsWith("-journal"))
                found << "left behind: " + name;
            if (name.endsWith(".plist") && !platform::PropertyList::readFile(it.filePath()).isValid())
                found << "unreadable: " + name;
        }
        return found;
    }

    server::SampleServer m_server;
    QString m_package;
};

} // namespace

TEST_F(StoreKillTest, KilledAtEachWriteOfAFirstLaunch_NextStartFindsNoEmptyStoreAndNoTemporaryFile)
{
    const QString countFile = testsupport::makeTempDir() + "/count";
    const QString counted = testsupport::makeTempDir();
    auto counting = start(counted, kFirstLaunchSeconds, 0, countFile);
    ASSERT_TRUE(finish(*counting));
    ASSERT_EQ(counting->exitCode(), 0) << counting->readAll().toStdString();
    QFile file(countFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const long calls = file.readAll().trimmed().toLong();
    ASSERT_GT(calls, 10);
    EXPECT_TRUE(problems(counted).isEmpty()) << problems(counted).join("\n").toStdString();
    std::printf("a first launch makes %ld write calls in its home\n", calls);

    // Each slot kills a first launch at its call, then starts the program again on that home
    // and looks at what is there; parallelRuns() lanes at a time.
    struct Slot {
        long at { 0 };
        QString home;
        std::unique_ptr<QProcess> process;
        bool nextStart { false };
    };
    std::vector<Slot> lanes(parallelRuns());
    long nextCall = 1;
    int killed = 0;
    int busy = 0;
    do {
        for (Slot &slot : lanes) {
            if (slot.process || nextCall > calls)
                continue;
            slot = Slot { nextCall++, testsupport::makeTempDir(), nullptr, false };
            slot.process = start(slot.home, kFirstLaunchSeconds, slot.at);
        }
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return std::any_of(lanes.begin(), lanes.end(), [](const Slot &slot) {
                return slot.process && slot.process->state() == QProcess::NotRunning;
            });
        }, 60000));
        for (Slot &slot : lanes) {
            if (!slot.process || slot.process->state() != QProcess::NotRunning)
                continue;
            if (!slot.nextStart) {
                killed += slot.process->exitStatus() == QProcess::CrashExit ? 1 : 0;
                // The next start: its start-up clears what a kill left and checks the store.
                slot.nextStart = true;
                slot.process = start(slot.home, 0);
                continue;
            }
            EXPECT_EQ(slot.process->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(slot.process->exitCode(), 0) << slot.process->readAll().toStdString();
            const QStringList found = problems(slot.home);
            EXPECT_TRUE(found.isEmpty()) << "killed at write " << slot.at << ":\n" << found.join("\n").toStdString();
            QDir(slot.home).removeRecursively();
            slot.process.reset();
        }
        busy = int(std::count_if(lanes.begin(), lanes.end(), [](const Slot &slot) { return bool(slot.process); }));
    } while (busy > 0 || nextCall <= calls);
    // Timing moves calls from run to run (a busy machine reaches fewer of them in the time given);
    // most runs must still have been killed, or the test proves nothing.
    EXPECT_GE(killed, calls * 2 / 3);
}

TEST_F(StoreKillTest, ProgramStartsOnADamagedStoreAndMovesItAside)
{
    const QString home = testsupport::makeTempDir();
    auto first = start(home, 1.5);
    ASSERT_TRUE(finish(*first));
    const QString store = home + "/Library/Caches/BVApp.db";
    ASSERT_TRUE(QFileInfo(store).size() > 0);
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(QByteArray(100, '\x5A'));
    file.close();

    auto next = start(home, 1.5);
    ASSERT_TRUE(finish(*next));
    const QString output = QString::fromUtf8(next->readAll());
    EXPECT_EQ(next->exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("moved to " + store + ".damaged-")) << output.toStdString();
    EXPECT_EQ(QDir(home + "/Library/Caches").entryList({ "BVApp.db.damaged-*" }).size(), 1);
    // The new store took the list replies of this start.
    QFile fresh(store);
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fresh.read(16).startsWith("SQLite format 3"));
    EXPECT_TRUE(problems(home).isEmpty()) << problems(home).join("\n").toStdString();
}
