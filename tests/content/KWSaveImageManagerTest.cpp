/*
 * Tests the shared picture store. savePicturefromimage writes the bytes into the NewsPicture
 * folder under the MD5 digest of the picture name and records that digest in a JSON index file.
 * getObjectbykey finds a name through the index, and cleanText and cleanImage wipe the index and
 * the folder. The store is one process-wide object, so each test points the home at a fresh
 * temporary folder and calls initStorePath again.
 */
#include "content/KWSaveImageManager.h"

#include "platform/storage/Paths.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace {

class PictureStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared store outlives each test. Re-rooting the home and running initStorePath again
        // is what keeps one test's files from reaching the next.
        platform::Paths::setHome(testsupport::makeTempDir());
        store().initStorePath();
    }
    static KWSaveImageManager &store() { return KWSaveImageManager::sharedSaveImageManager(); }
    static QString folder() { return KWSaveImageManager::pictureFolderPath(); }
    static QByteArray indexBytes()
    {
        QFile file(store().indexFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(PictureStoreTest, TheFolderAndIndexLieInTheCachesAndDocuments)
{
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_EQ(folder(), platform::Paths::library() + "/Caches/NewsPicture");
    EXPECT_EQ(store().indexFilePath(), platform::Paths::documents() + "/NewsImage.txt");
    // The well-known MD5 test value for "abc".
    EXPECT_EQ(KWSaveImageManager::digest("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(PictureStoreTest, ASaveIsFoundByNameAtItsDigestInTheFolder)
{
    store().savePicturefromimage(nullptr, folder(), "新闻图片1.jpg", "bytes-1");
    const std::optional<QString> path = store().getObjectbykey("新闻图片1.jpg");
    ASSERT_TRUE(path.has_value());
    const QFileInfo info(*path);
    // The file sits directly in the folder, named by the 32-character digest of the name rather
    // than by the name itself.
    EXPECT_EQ(info.absolutePath(), QFileInfo(folder()).absoluteFilePath());
    EXPECT_EQ(info.fileName(), KWSaveImageManager::digest("新闻图片1.jpg"));
    EXPECT_EQ(info.fileName().size(), 32);
    EXPECT_EQ(fileBytes(*path), "bytes-1");
    EXPECT_FALSE(store().getObjectbykey("other.jpg").has_value());
}

TEST_F(PictureStoreTest, SavingTwiceReplacesTheFileAndKeepsOneEntry)
{
    store().savePicturefromimage(nullptr, folder(), "a.jpg", "first");
    store().savePicturefromimage(nullptr, folder(), "a.jpg", "second");
    // The index is keyed by digest, so a repeat save overwrites the same entry and the same file.
    const QJsonObject index = QJsonDocument::fromJson(indexBytes()).object();
    EXPECT_EQ(index.size(), 1);
    EXPECT_EQ(fileBytes(*store().getObjectbykey("a.jpg")), "second");
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 1);
}

TEST_F(PictureStoreTest, AfterCleanTextNothingIsFoundAndTheNextSaveStartsAOneEntryIndex)
{
    store().savePicturefromimage(nullptr, folder(), "a.jpg", "A");
    store().savePicturefromimage(nullptr, folder(), "b.jpg", "B");
    store().cleanText();
    // cleanText leaves an empty index file rather than deleting it, and a later save starts a new
    // object holding only its own entry.
    EXPECT_TRUE(indexBytes().isEmpty());
    EXPECT_FALSE(store().getObjectbykey("a.jpg").has_value());
    EXPECT_FALSE(store().getObjectbykey("b.jpg").has_value());
    store().savePicturefromimage(nullptr, folder(), "c.jpg", "C");
    const QJsonObject index = QJsonDocument::fromJson(indexBytes()).object();
    EXPECT_EQ(index.keys(), QStringList { KWSaveImageManager::digest("c.jpg") });
}

TEST_F(PictureStoreTest, AnIndexThatIsNotAnObjectIsNeitherReadNorChanged)
{
    const struct {
        const char *index;
    } cases[] = { { "[\"x\", 1]" }, { "not json {" }, { "\"text\"" } };
    // An index that is not a JSON object (an array, broken JSON or a string) blocks both lookups
    // and writes. The save leaves the file byte-identical.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        QFile file(store().indexFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.index);
        file.close();
        store().savePicturefromimage(nullptr, folder(), "a.jpg", "A");
        EXPECT_EQ(indexBytes(), QByteArray(c.index));
        EXPECT_FALSE(store().getObjectbykey("a.jpg").has_value());
    }
}

TEST_F(PictureStoreTest, AfterCleanImageSavesRecordNothing)
{
    store().savePicturefromimage(nullptr, folder(), "a.jpg", "A");
    // cleanImage removes the folder itself, and later saves do not create it again, so they
    // neither write nor record anything.
    store().cleanImage();
    EXPECT_FALSE(QFileInfo::exists(folder()));
    store().cleanText();
    store().savePicturefromimage(nullptr, folder(), "b.jpg", "B");
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_FALSE(store().getObjectbykey("b.jpg").has_value());
    EXPECT_TRUE(indexBytes().isEmpty());
}

TEST_F(PictureStoreTest, ASaveWithoutAFolderWritesAndRecordsNothing)
{
    // An empty folder path writes no picture and does not even create the index file.
    store().savePicturefromimage(nullptr, QString(), "a.jpg", "A");
    EXPECT_FALSE(store().getObjectbykey("a.jpg").has_value());
    EXPECT_FALSE(QFileInfo::exists(store().indexFilePath()));
}
