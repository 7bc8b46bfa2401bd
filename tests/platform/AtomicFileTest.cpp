/*
 * Tests the atomic file writer and the two stores that persist through it. The static write()
 * returns an empty optional on success and an Error naming the failed step otherwise, so
 * ASSERT_FALSE on it means success. Streaming use is open, then write, then commit: the bytes go
 * to a temporary file that replaces the target only at commit, and destroying the object without
 * commit removes the temporary file. WriteFault and the fault hook inject a failure at chosen
 * steps. The store tests check that settings and keychain keep their old file, log the failed
 * step, keep the new value in memory and write it at a later change.
 */
#include "platform/storage/AtomicFile.h"

#include "platform/storage/Keychain.h"
#include "platform/runtime/Log.h"
#include "platform/storage/PropertyList.h"
#include "platform/storage/UserDefaults.h"
#include "PlatformTestHome.h"
#include "support/StoreFaults.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using platform::AtomicFile;
using platform::Keychain;
using platform::PropertyList;
using platform::UserDefaults;
using testsupport::leftoverFiles;
using testsupport::readBytes;
using testsupport::WriteFault;

namespace {

// Writes test files directly, without the class under test. It returns true only when the file
// opens and every byte is written.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Collects log lines while it exists. The destructor clears the sink so that later log calls never
// reach a destroyed object.
class LogLines {
public:
    LogLines() { platform::Log::setSink([this](const QString &line) { lines << line; }); }
    ~LogLines() { platform::Log::setSink(nullptr); }
    bool contains(const QString &part) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(part); });
    }
    QStringList lines;
};

} // namespace

TEST(AtomicFile, WritesReplaceTheWholeFileAndLeaveNoTemporaryFile)
{
    const QString folder = testsupport::makeTempDir();
    const QString path = folder + "/deep/er/store.plist";
    // The missing folders "deep/er" are created by the write itself.
    ASSERT_FALSE(AtomicFile::write(path, "first"));
    EXPECT_EQ(readBytes(path), "first");
    const QByteArray big(300 * 1024, 'x');
    ASSERT_FALSE(AtomicFile::write(path, big));
    EXPECT_EQ(readBytes(path), big);
    // Only the target remains in the folder, so no temporary file outlived either write, including
    // the 300 KiB one.
    EXPECT_EQ(QDir(folder + "/deep/er").entryList(QDir::Files), QStringList { "store.plist" });
}

TEST(AtomicFile, StreamingWritesAppearOnlyAtCommitAndCancelLeavesNothing)
{
    const QString folder = testsupport::makeTempDir();
    const QString path = folder + "/download.bin";
    {
        AtomicFile file(path);
        ASSERT_FALSE(file.open());
        // The streaming write() returns true on success, the opposite sense of the static write()
        // and of commit().
        EXPECT_TRUE(file.write(QByteArray(100 * 1024, 'a')));
        EXPECT_TRUE(file.write("tail"));
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(QFileInfo::exists(file.temporaryPath()));
        // commit() also returns an optional error, so it is empty on success; the committed file
        // then holds 100 * 1024 + 4 = 102404 bytes.
        ASSERT_FALSE(file.commit());
    }
    EXPECT_EQ(readBytes(path).size(), 100 * 1024 + 4);
    {
        AtomicFile file(path);
        ASSERT_FALSE(file.open());
        // Never committed: when the object is destroyed, the 102404-byte file stays and the
        // temporary file is removed, which leaves only download.bin in the folder.
        file.write("replacement never committed");
    }
    EXPECT_EQ(readBytes(path).size(), 100 * 1024 + 4);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { "download.bin" });
}

// Each step failing in turn: the old file byte for byte, the error naming that step, nothing
// left beside it; a new file is never created at all.
TEST(AtomicFile, FailureAtEachStepKeepsTheOldFileAndReturnsTheError)
{
    for (AtomicFile::Step step : testsupport::kAllWriteSteps) {
        SCOPED_TRACE(AtomicFile::stepName(step));
        const QString folder = testsupport::makeTempDir();
        const QString path = folder + "/settings.plist";
        const QString fresh = folder + "/fresh.plist";
        const QByteArray old = PropertyList::toXml(QVariantMap { { "kept", QStringLiteral("old value") } });
        ASSERT_TRUE(writeBytes(path, old));
        // Injects ENOSPC at the given step for as long as this object lives, so every write in the
        // inner loop fails at that step.
        WriteFault fault(step, QString(), ENOSPC);
        for (AtomicFile::Access access : { AtomicFile::Access::Shared, AtomicFile::Access::OwnerOnly }) {
            const std::optional<AtomicFile::Error> error = AtomicFile::write(path, QByteArray(200 * 1024, 'n'), access);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->step, step);
            EXPECT_EQ(error->code, ENOSPC);
            EXPECT_TRUE(error->description().contains(AtomicFile::stepName(step)));
            EXPECT_EQ(readBytes(path), old);
            // A target that did not exist also fails, returning an error, and no partial file
            // appears at that path.
            EXPECT_TRUE(AtomicFile::write(fresh, "new", access));
            EXPECT_FALSE(QFileInfo::exists(fresh));
        }
        // QDir::Hidden also lists dot-named entries, so a hidden temporary file would fail this
        // check too.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { "settings.plist" });
    }
}

TEST(AtomicFile, RealFailuresAreReturnedToo)
{
    const QString folder = testsupport::makeTempDir();
    ASSERT_TRUE(writeBytes(folder + "/blocker", "a file where a folder should be"));
    // A regular file stands where the folder should be, so the write fails at Step::Open and the
    // blocking file keeps its content.
    const std::optional<AtomicFile::Error> error = AtomicFile::write(folder + "/blocker/store.plist", "x");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->step, AtomicFile::Step::Open);
    EXPECT_EQ(readBytes(folder + "/blocker"), "a file where a folder should be");
}

TEST(AtomicFile, OwnerOnlyFilesArePrivateFromTheirFirstByte)
{
    const QString folder = testsupport::makeTempDir() + "/Keychain";
    const QString path = folder + "/keychain.plist";
    mode_t seen = 0;
    // The hook runs at each step with the path. Returning 0 injects no error, so the write still
    // succeeds while the hook looks at the folder.
    platform::AtomicFile::setFaultHookForTesting([&seen, path](AtomicFile::Step step, const QString &) {
        if (step == AtomicFile::Step::Write) {
            // The temporary file is the only file in the folder while the bytes go in.
            const QStringList files = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
            struct stat st {};
            // The folder is new, so during Write the only file in it is the temporary one. Its
            // permission bits are taken before the content goes in.
            if (files.size() == 1 && ::stat(QFile::encodeName(QFileInfo(path).absolutePath() + '/' + files.first()).constData(), &st) == 0)
                seen = st.st_mode & 0777;
        }
        return 0;
    });
    EXPECT_FALSE(AtomicFile::write(path, "secret", AtomicFile::Access::OwnerOnly));
    platform::AtomicFile::setFaultHookForTesting(nullptr);
    EXPECT_EQ(seen, 0600u);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // The Keychain folder that the write created is readable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(AtomicFile, StartUpRemovesLeftoverTemporaryFilesOnly)
{
    const QString home = testsupport::makeTempDir();
    // Seven temporary names under Library and tmp that startup must delete. The kept list holds
    // similar names that must stay: the store files themselves, a database and its damaged copy,
    // and suffixed names under Documents.
    const QStringList leftovers {
        "Library/Preferences/com.brimvale.app.plist.partial-Ab3dE9",
        "Library/Preferences/com.brimvale.app.plist.Xy12Zq",
        "Library/Keychain/keychain.plist.a1B2c3",
        "Library/Caches/ImageCache/0cc175b9c0f1b6a831c399e269772661.QwErTy",
        "Library/Caches/ImageCache/0cc175b9c0f1b6a831c399e269772661.partial-QwErTy",
        "Library/Caches/qt_temp.Ab12Cd",
        "tmp/TMPCrash.plist.raw.partial-zzzzzz",
    };
    const QStringList kept {
        "Library/Preferences/com.brimvale.app.plist",
        "Library/Keychain/keychain.plist",
        "Library/Caches/ImageCache/0cc175b9c0f1b6a831c399e269772661",
        "Library/Caches/BVApp.db",
        "Library/Caches/BVApp.db.damaged-20260101-120000",
        "Documents/notes.txt.Ab12Cd",
        "Documents/report.partial-ab",
    };
    for (const QString &name : leftovers + kept) {
        QDir().mkpath(QFileInfo(home + '/' + name).absolutePath());
        ASSERT_TRUE(writeBytes(home + '/' + name, "x"));
    }
    // A write of this process in progress keeps its temporary file.
    AtomicFile current(home + "/Library/Preferences/com.brimvale.app.plist");
    // This open creates a live temporary file under Preferences. removeLeftovers must spare it, so
    // the removed count equals exactly the seven leftovers and the later commit still succeeds.
    ASSERT_FALSE(current.open());
    int removed = 0;
    for (const QString &folder : { "Documents", "Library", "tmp" })
        removed += AtomicFile::removeLeftovers(home + '/' + folder);
    EXPECT_EQ(removed, leftovers.size());
    EXPECT_TRUE(QFileInfo::exists(current.temporaryPath()));
    current.write("complete");
    EXPECT_FALSE(current.commit());
    for (const QString &name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(home + '/' + name)) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(home + '/' + name)) << name.toStdString();
}

// The callers of the helper under every failing step: the file as it was, a console line, the
// value still answered from memory and written at the next change.
using StoresUnderFaultsTest = FreshHomeTest;

TEST_F(StoresUnderFaultsTest, SettingsKeepTheirFileAndAreWrittenAgainAtTheNextChange)
{
    // Each step runs against the same settings. The key set inside the loop is removed at its end,
    // so every pass starts from the same file.
    for (AtomicFile::Step step : testsupport::kAllWriteSteps) {
        SCOPED_TRACE(AtomicFile::stepName(step));
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setString("deviceId", "device-1");
        const QByteArray before = readBytes(defaults.filePath());
        ASSERT_FALSE(before.isEmpty());
        LogLines log;
        {
            WriteFault fault(step, "Preferences");
            defaults.setString("city", "Hangzhou");
            // One hit shows that exactly one write reached the faulty step while the fault was in
            // place.
            EXPECT_EQ(fault.hits(), 1);
        }
        EXPECT_EQ(readBytes(defaults.filePath()), before);
        EXPECT_TRUE(log.contains(QStringLiteral("could not %1").arg(AtomicFile::stepName(step))));
        EXPECT_EQ(defaults.stringForKey("city"), "Hangzhou");
        // The same value again is still a change the file lacks.
        defaults.setString("city", "Hangzhou");
        // The reset drops what is in memory, so city can only come back from the file that the
        // repeated setString wrote.
        defaults.resetForTesting();
        EXPECT_EQ(defaults.stringForKey("city"), "Hangzhou");
        EXPECT_EQ(defaults.stringForKey("deviceId"), "device-1");
        // Removing city brings the file back to its state before this pass.
        defaults.removeObjectForKey("city");
    }
    EXPECT_TRUE(leftoverFiles(m_home).isEmpty());
}

TEST_F(StoresUnderFaultsTest, KeychainKeepsItsSecretsAndNeverLeavesAnEmptyFile)
{
    for (AtomicFile::Step step : testsupport::kAllWriteSteps) {
        SCOPED_TRACE(AtomicFile::stepName(step));
        // Every pass gets an empty home, so the keychain file does not exist yet.
        platform::Paths::setHome(testsupport::makeTempDir());
        Keychain &keychain = Keychain::shared();
        {
            // A fresh home: the first secret fails to go in; no file at all, not an empty one.
            WriteFault fault(step, "Keychain");
            // setValue reports the failed write with false, yet the secret stays readable from
            // memory.
            EXPECT_FALSE(keychain.setValue("token", QStringLiteral("first-SECRET")));
        }
        EXPECT_FALSE(QFileInfo::exists(keychain.filePath()));
        EXPECT_EQ(keychain.value("token").toString(), "first-SECRET");
        // Setting the same secret again now writes the file.
        EXPECT_TRUE(keychain.setValue("token", QStringLiteral("first-SECRET")));
        const QByteArray before = readBytes(keychain.filePath());
        {
            WriteFault fault(step, "Keychain");
            EXPECT_FALSE(keychain.setValue("token", QStringLiteral("second-SECRET")));
        }
        EXPECT_EQ(readBytes(keychain.filePath()), before);
        // After the reset the value comes from disk, which proves that the failed second write
        // left the first secret in place.
        keychain.resetForTesting();
        EXPECT_EQ(keychain.value("token").toString(), "first-SECRET");
    }
}

TEST_F(StoresUnderFaultsTest, SecretOfAnOlderPlainFileStaysThereUntilTheKeychainHoldsIt)
{
    const QString path = UserDefaults::standard().filePath();
    UserDefaults::standard().resetForTesting();
    ASSERT_TRUE(PropertyList::writeFile(path, QVariantMap { { "userTokenKey", QStringLiteral("old-SECRET") },
                                                            { "memberId", QStringLiteral("7") } }));
    {
        // Only the keychain fails, at its flush step, while the settings file is read and then
        // written again with memberId 8.
        WriteFault fault(AtomicFile::Step::Flush, "Keychain");
        EXPECT_EQ(UserDefaults::standard().stringForKey("userTokenKey"), "old-SECRET");
        UserDefaults::standard().setString("memberId", "8");
    }
    // The keychain never took the secret, so it still stays in the plain settings file.
    EXPECT_EQ(PropertyList::readDictionary(path).value("userTokenKey").toString(), "old-SECRET");
    UserDefaults::standard().setString("memberId", "9");
    // Once the keychain write succeeds at this change, the secret is removed from the settings
    // file; after the reset it is still answered.
    EXPECT_FALSE(PropertyList::readDictionary(path).contains("userTokenKey"));
    UserDefaults::standard().resetForTesting();
    EXPECT_EQ(UserDefaults::standard().stringForKey("userTokenKey"), "old-SECRET");
    EXPECT_EQ(UserDefaults::standard().stringForKey("memberId"), "9");
}

// A home on a really full file system: small writes are buffered, so "no space" comes at the
// flush. Needs root (to mount a small tmpfs).
TEST_F(StoresUnderFaultsTest, ReallyFullFileSystemKeepsSettingsAndKeychain)
{
    testsupport::SmallFileSystem disk;
    // Mounting needs rights the run may lack, so the test is skipped with the reason instead of
    // failing.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString mountPoint = disk.path();
    platform::Paths::setHome(mountPoint + "/home");
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setString("deviceId", "device-1");
    defaults.setString("userTokenKey", "token-SECRET");
    const QByteArray settings = readBytes(defaults.filePath());
    const QByteArray keychain = readBytes(Keychain::shared().filePath());
    ASSERT_FALSE(settings.isEmpty());
    ASSERT_FALSE(keychain.isEmpty());

    disk.fill();
    LogLines log;
    // With the disk full, the 2000-character value and the new token each change a store whose
    // write fails.
    defaults.setString("city", QString(2000, u'x'));
    defaults.setString("userTokenKey", "token-2-SECRET");
    EXPECT_EQ(readBytes(defaults.filePath()), settings);
    EXPECT_EQ(readBytes(Keychain::shared().filePath()), keychain);
    // Each store writes its own "could not" line, under its own prefix.
    EXPECT_TRUE(log.contains("UserDefaults: could not"));
    EXPECT_TRUE(log.contains("Keychain: could not"));
    EXPECT_TRUE(leftoverFiles(mountPoint + "/home").isEmpty());

    // Space again: the next change writes everything kept in memory.
    disk.makeRoom();
    // Each change rewrites a store's whole state from memory, so city and the second token, kept
    // only in memory so far, reach disk now.
    defaults.setString("lastTab", "2");
    Keychain::shared().setValue("im_token", QStringLiteral("im-SECRET"));
    defaults.resetForTesting();
    EXPECT_EQ(defaults.stringForKey("city"), QString(2000, u'x'));
    EXPECT_EQ(defaults.stringForKey("userTokenKey"), "token-2-SECRET");
    EXPECT_EQ(defaults.stringForKey("deviceId"), "device-1");
}
