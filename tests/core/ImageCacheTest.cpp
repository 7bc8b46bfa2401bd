/*
 * Tests KWImageCache's two APIs. The static API keeps files in one shared caches/ImageCache
 * folder, each named by the MD5 of its link. Instances choose a folder from pathName, under caches
 * when shouldBeClean is set and under library otherwise. Removal reports through a callback. An
 * empty link deletes the instance's folder, except when the folder would be library, caches or a
 * path leading out of library. Each test starts in a fresh temporary home.
 */
#include "core/image/KWImageCache.h"
#include "platform/storage/Paths.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace {

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Paths::setHome(testsupport::makeTempDir()); }

    static QString library() { return platform::Paths::library(); }
    static QString caches() { return platform::Paths::caches(); }
};

TEST_F(ImageCacheTest, FileNameIsMd5OfTheLinkInTheSharedFolder)
{
    EXPECT_EQ(KWImageCache::savedFileName(QString()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(KWImageCache::md5String("http://a/b.png"), "7ef3a44149b1be9298df924c6e2b1705");
    EXPECT_EQ(KWImageCache::saveDataPath("http://a/b.png"),
              caches() + "/ImageCache/" + KWImageCache::md5String("http://a/b.png"));
    // The shared folder exists already after only name and path calls, with nothing saved.
    EXPECT_TRUE(QFileInfo(caches() + "/ImageCache").isDir());
    // Names are case-sensitive, because the link is hashed as given.
    EXPECT_NE(KWImageCache::savedFileName("http://a/B.png"), KWImageCache::savedFileName("http://a/b.png"));
}

TEST_F(ImageCacheTest, SharedFolder_ReadsBackWhatWasWritten)
{
    EXPECT_FALSE(KWImageCache::localImageDataWithLink("http://a/1.png"));
    ASSERT_TRUE(KWImageCache::saveFileWithLink("http://a/1.png", "bytes"));
    EXPECT_EQ(KWImageCache::localImageDataWithLink("http://a/1.png"), QByteArray("bytes"));
    // Saving again under one link replaces the stored bytes.
    ASSERT_TRUE(KWImageCache::saveFileWithLink("http://a/1.png", "newer"));
    EXPECT_EQ(KWImageCache::localImageDataWithLink("http://a/1.png"), QByteArray("newer"));

    KWImageCache::removeFileWithLink("http://a/1.png");
    EXPECT_FALSE(KWImageCache::localImageDataWithLink("http://a/1.png"));
    KWImageCache::saveFileWithLink("http://a/2.png", "two");
    KWImageCache::removeAllCacheFiles();
    EXPECT_TRUE(QDir(caches() + "/ImageCache").isEmpty());
}

TEST_F(ImageCacheTest, InstanceFolders)
{
    struct Case {
        QString name;
        bool clean;
        QString folder;
    };
    // An empty or null name selects the base folder itself, with a trailing slash. The existence
    // check below uses cleanPath to collapse it.
    const Case cases[] = {
        { "A", true, caches() + "/A" },
        { "A", false, library() + "/A" },
        { "", false, library() + "/" },
        { "", true, caches() + "/" },
        { QString(), false, library() + "/" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        KWImageCache cache;
        cache.setPathName(c.name);
        cache.setShouldBeClean(c.clean);
        EXPECT_EQ(cache.directoryPath(), c.folder);
        ASSERT_TRUE(cache.saveDataWithLink("http://x/y", "data"));
        EXPECT_TRUE(QFileInfo::exists(QDir::cleanPath(c.folder) + "/" + KWImageCache::md5String("http://x/y")));
        EXPECT_EQ(cache.dataWithLink("http://x/y"), QByteArray("data"));
    }
    // The default instance keeps images in ImagesNotClean under library.
    const KWImageCache kept = KWImageCache::initImageCache();
    EXPECT_EQ(kept.pathName(), "ImagesNotClean");
    EXPECT_FALSE(kept.shouldBeClean());
}

// A regular file where the folder should be makes saving fail, and reading then gives nothing.
TEST_F(ImageCacheTest, FileInTheWayOfTheFolder_WriteFails)
{
    QFile blocker(library() + "/Blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    KWImageCache cache;
    cache.setPathName("Blocked");
    EXPECT_FALSE(cache.saveDataWithLink("http://x/y", "data"));
    EXPECT_FALSE(cache.dataWithLink("http://x/y"));
}

TEST_F(ImageCacheTest, RemoveWithEmptyLink_DeletesTheNamedFolderOnly)
{
    KWImageCache cache;
    cache.setPathName("Backgrounds");
    cache.setShouldBeClean(true);
    cache.saveDataWithLink("http://x/1", "1");
    // The outer optional records whether the callback ran at all, and the inner one the error it
    // reported: set and empty means no error.
    std::optional<std::optional<QString>> reported;
    cache.removeDataWithLink(QString(), [&](const std::optional<QString> &error) { reported = error; });
    ASSERT_TRUE(reported);
    EXPECT_FALSE(*reported);
    EXPECT_FALSE(QFileInfo::exists(caches() + "/Backgrounds"));
    // Only the named folder goes; caches itself survives.
    EXPECT_TRUE(QFileInfo(caches()).isDir());
}

TEST_F(ImageCacheTest, RemoveWholeLibraryOrCaches_DoesNothingAndSaysSo)
{
    struct Case {
        QString name;
        bool clean;
    };
    // Each case resolves to library or caches themselves, or climbs out of library. Each must get
    // an error through the callback and delete nothing.
    const Case cases[] = { { "", false }, { "", true }, { "Caches", false }, { "..", false }, { "../Documents", false } };
    QFile keep(library() + "/keep.txt");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        KWImageCache cache;
        cache.setPathName(c.name);
        cache.setShouldBeClean(c.clean);
        std::optional<QString> error;
        bool called = false;
        cache.removeDataWithLink(QString(), [&](const std::optional<QString> &e) {
            called = true;
            error = e;
        });
        EXPECT_TRUE(called);
        EXPECT_TRUE(error);
        EXPECT_TRUE(QFileInfo::exists(library() + "/keep.txt"));
        EXPECT_TRUE(QFileInfo(caches()).isDir());
        EXPECT_TRUE(QFileInfo(platform::Paths::documents()).isDir());
    }
}

TEST_F(ImageCacheTest, RemoveOneLink_ReportsTheFileSystemError)
{
    KWImageCache cache = KWImageCache::initImageCache();
    cache.saveDataWithLink("http://x/1", "1");
    std::optional<QString> first = QStringLiteral("not called");
    cache.removeDataWithLink("http://x/1", [&](const std::optional<QString> &e) { first = e; });
    EXPECT_FALSE(first);
    EXPECT_FALSE(cache.dataWithLink("http://x/1"));
    std::optional<QString> second;
    cache.removeDataWithLink("http://x/1", [&](const std::optional<QString> &e) { second = e; });
    // Removing a link whose file is already gone reports the file-system error, not success.
    EXPECT_TRUE(second);
}

TEST_F(ImageCacheTest, SavePlist_WritesKeyValue)
{
    // Writes library/test.plist holding the single entry key → value.
    KWImageCache::savePlist();
    QFile file(library() + "/test.plist");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<key>key</key>"));
    EXPECT_TRUE(text.contains("<string>value</string>"));
}

} // namespace
