/*
 * Tests how launch lists are read and written. read returns trimmed, non-empty entries, each once
 * and in order, up to a count, and copes with a missing or very large file. write leaves an
 * unchanged list alone, deletes the file for an empty list, and logs one named line when it cannot
 * write. inodeOf detects a rewrite by the file's inode number.
 */
#include "platform/runtime/LaunchList.h"

#include "platform/runtime/Log.h"
#include "support/TestSupport.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace launchlist = platform::launchlist;

namespace {

ino_t inodeOf(const QString &path)
{
    struct stat info {};
    // Gives 0 when stat fails, which the test treats as no file.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

TEST(LaunchList, ReadsTrimmedEntriesOnceInOrderUpToTheLimit)
{
    const QString path = testsupport::makeTempDir() + QStringLiteral("/list.txt");
    EXPECT_TRUE(launchlist::read(path, 10).isEmpty()) << "no file";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Blank and space-only lines are dropped, surrounding spaces and the carriage return are
    // trimmed, a repeated entry is kept only where it first appears, and a line of invalid UTF-8
    // is still kept as decoded.
    file.write("b\n\n   \n  a  \nb\r\nc\nd\n\xff\xfe\n");
    file.close();
    EXPECT_EQ(launchlist::read(path, 10), (QStringList { "b", "a", "c", "d", QString::fromUtf8("\xff\xfe") }));
    // A limit of 3 stops after the first three distinct entries.
    EXPECT_EQ(launchlist::read(path, 3), (QStringList { "b", "a", "c" }));

    // A huge file is read only as far as a list can reach.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One megabyte with no line break must come back as a single entry, cut short.
    file.write(QByteArray(1 << 20, 'x'));
    file.close();
    const QStringList huge = launchlist::read(path, 10);
    ASSERT_EQ(huge.size(), 1);
    EXPECT_LT(huge.first().size(), 1 << 20);
}

TEST(LaunchList, WritesOnlyWhatChangedAndRemovesAnEmptyList)
{
    const QString path = testsupport::makeTempDir() + QStringLiteral("/Caches/list.txt");
    QStringList lines;
    platform::Log::setSink([&](const QString &line) { lines << line; });

    launchlist::write(path, { "one", "two" }, QStringLiteral("test list"));
    EXPECT_EQ(launchlist::read(path, 10), (QStringList { "one", "two" }));
    const ino_t written = inodeOf(path);
    ASSERT_NE(written, ino_t(0));

    // An unchanged inode after writing the same list shows the file was left in place.
    launchlist::write(path, { "one", "two" }, QStringLiteral("test list"));
    EXPECT_EQ(inodeOf(path), written) << "the same list is not written again";

    launchlist::write(path, { "two" }, QStringLiteral("test list"));
    EXPECT_EQ(launchlist::read(path, 10), QStringList { "two" });

    launchlist::write(path, {}, QStringLiteral("test list"));
    EXPECT_FALSE(QFile::exists(path));

    // A list that cannot be written is logged by name, and nothing else happens.
    const QString blocked = testsupport::makeTempDir() + QStringLiteral("/file");
    // A plain file where a directory is needed makes every path beneath it unwritable.
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    launchlist::write(blocked + QStringLiteral("/list.txt"), { "one" }, QStringLiteral("test list"));
    platform::Log::setSink(nullptr);
    // Exactly one log line must appear, and it must start with the name given to write.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("test list not saved: "))) << lines.first().toStdString();
}
