// The picture caches under faults: failing writes, bodies cut short, and files left empty or
// cut short on disk (as a full disk made them before writes were checked).
#include "core/image/BVImageLoader.h"
#include "core/image/BVWebImageManager.h"
#include "core/image/KWImageCache.h"
#include "core/image/KWImageDecoder.h"
#include "core/image/KWImageDownloader.h"
#include "platform/controls/ImageView.h"
#include "platform/storage/Paths.h"
#include "platform/runtime/Scheduler.h"
#include "SampleImages.h"
#include "SampleServer.h"
#include "support/StoreFaults.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

using platform::AtomicFile;
using testsupport::readBytes;
using testsupport::WriteFault;

namespace {

// The photo used by every fixture test; it is the key into SampleImages and, under /images, the
// path on the server.
const QString kPhoto = QStringLiteral("generated/photo-640x480-3.jpg");

// The whole photo's bytes, the reference for every stored file and decoded picture.
QByteArray wholePhoto()
{
    return server::SampleImages::image(kPhoto)->bytes;
}

// Writes straight to disk, around the caches, to plant damaged files; creates the parent folders
// and is true only when every byte was written.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The same pixels, whatever the formats the two images are held in.
bool samePixels(const QImage &a, const QImage &b)
{
    // A null first image never counts as a match, so two null images fail.
    return !a.isNull() && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

class ImageStoreFaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Scheduler::instance().reset();
        platform::Paths::setHome(testsupport::makeTempDir());
        BVWebImageManager::sharedManager().resetForTesting();
        ASSERT_NE(m_server.start(0), 0);
        // The photo's full server URL; its md5 names the file in both caches.
        m_url = m_server.url("/images/" + kPhoto);
    }

    void TearDown() override
    {
        m_server.stop();
        m_downloader.reset();
        BVWebImageManager::sharedManager().resetForTesting();
        platform::Scheduler::instance().reset();
    }

    // One download through the downloader; the image and error its handler got.
    QPair<QImage, HttpError> download(bool *fromCache = nullptr)
    {
        bool called = false;
        QPair<QImage, HttpError> result;
        m_downloader->downloadImage(m_url, [&](const QImage &image, HttpError *error, bool cached) {
            called = true;
            result = { image, error ? *error : HttpError() };
            if (fromCache)
                *fromCache = cached;
        });
        EXPECT_TRUE(testsupport::waitFor([&] { return called; }));
        return result;
    }

    static bool waitFor(const std::function<bool()> &done) { return testsupport::waitFor(done); }

    // Both caches name the file by the md5 of the URL, each in its own folder.
    QString sharedFile() const { return KWImageCache::sharedFolderPath() + '/' + KWImageCache::md5String(m_url); }
    QString loaderFile() const
    {
        return BVWebImageManager::sharedManager().diskCachePath() + '/' + KWImageCache::md5String(m_url);
    }

    server::SampleServer m_server;
    std::unique_ptr<KWImageDownloader> m_downloader { KWImageDownloader::initDownloader() };
    QString m_url;
};

} // namespace

TEST(ImageCompleteness, WholePicturesPassAndTheirBeginningsDoNot)
{
    // Whole files pass, even with 16 zero bytes appended, while cuts at 10%, 50% and 90% of the
    // length, and one byte short, fail.
    for (const QString name : { "generated/photo-200x150.jpg", "generated/avatar-64x64.png" }) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray whole = server::SampleImages::image(name)->bytes;
        EXPECT_TRUE(KWImageDecoder::isComplete(whole));
        EXPECT_TRUE(KWImageDecoder::isComplete(whole + QByteArray(16, '\0')));
        for (double part : { 0.1, 0.5, 0.9 })
            EXPECT_FALSE(KWImageDecoder::isComplete(whole.left(qsizetype(whole.size() * part))));
        EXPECT_FALSE(KWImageDecoder::isComplete(whole.left(whole.size() - 1)));
    }
    // Text that is no picture counts as complete, so isComplete judges cut-short pictures, not
    // whether the bytes are a picture at all.
    EXPECT_TRUE(KWImageDecoder::isComplete("not a picture at all"));
}

// The old file stays byte for byte; the handler still gets the picture it downloaded.
TEST_F(ImageStoreFaultsTest, FailedStoreAtEachStepKeepsTheOldFileAndStillShowsThePicture)
{
    // A second URL, with ?v=1 appended, already holding a 10x10 photo, so its file stands apart
    // from the photo's own.
    const QString other = m_url + "?v=1";
    const QByteArray old = server::SampleImages::image("generated/photo-10x10.jpg")->bytes;
    ASSERT_TRUE(KWImageCache::saveFileWithLink(other, old));
    // Each write step of AtomicFile is failed in turn, only for paths containing /ImageCache/.
    for (AtomicFile::Step step : testsupport::kAllWriteSteps) {
        SCOPED_TRACE(AtomicFile::stepName(step));
        {
            WriteFault fault(step, "/ImageCache/");
            EXPECT_FALSE(KWImageCache::saveFileWithLink(other, wholePhoto()));
            EXPECT_EQ(KWImageCache::localImageDataWithLink(other), old);
            // The download's own store fails under the same fault, yet its handler gets the
            // decoded photo with no error.
            const auto [image, error] = download();
            EXPECT_TRUE(samePixels(image, KWImageDecoder::decode(wholePhoto())));
            EXPECT_FALSE(error.isError());
            // At least two hits: the explicit save above and the download's store.
            EXPECT_GE(fault.hits(), 2);
        }
        // Outside the fault no file exists for the photo and no temporary files are left anywhere
        // under home.
        EXPECT_FALSE(QFileInfo::exists(sharedFile()));
        EXPECT_TRUE(testsupport::leftoverFiles(platform::Paths::home()).isEmpty());
    }
    // Once writes work again the next download is stored.
    download();
    EXPECT_EQ(readBytes(sharedFile()), wholePhoto());
}

TEST_F(ImageStoreFaultsTest, ReplyCutShortIsNeitherShownNorStored)
{
    const QString path = "/images/" + kPhoto;
    // The server stops at half the photo's length.
    m_server.setCutBody(path, int(wholePhoto().size() / 2));
    auto [image, error] = download();
    EXPECT_TRUE(image.isNull());
    EXPECT_TRUE(error.isError());
    EXPECT_FALSE(QFileInfo::exists(sharedFile()));

    ui::ImageView view;
    BVImageLoader::loadImageView(&view, m_url);
    // The loader's path is checked too: once its load has ended, the view is empty and the
    // loader's cache has no file.
    ASSERT_TRUE(waitFor([&] { return !BVWebImageManager::sharedManager().hasRunningLoadForView(&view); }));
    EXPECT_TRUE(view.image().isNull());
    EXPECT_FALSE(QFileInfo::exists(loaderFile()));

    // Removes the cut, so the next download is whole and is stored.
    m_server.clearSwitches(path);
    std::tie(image, error) = download();
    EXPECT_TRUE(samePixels(image, KWImageDecoder::decode(wholePhoto())));
    EXPECT_EQ(readBytes(sharedFile()), wholePhoto());
}

// What a full disk left before: an empty file and a JPEG cut at 8192 bytes (which still decodes,
// grey in its lower part). Both are fetched again and shown whole, by both caches.
TEST_F(ImageStoreFaultsTest, EmptyAndCutShortCachedPicturesAreFetchedAgainAndShownWhole)
{
    // The first 8192 bytes, or half the photo when that is smaller: a 20000-byte photo gives 8192,
    // a 10000-byte one gives 5000. The cut must still decode, so only a completeness check can
    // reject it.
    const QByteArray cut = wholePhoto().left(qMin<qsizetype>(8192, wholePhoto().size() / 2));
    ASSERT_FALSE(KWImageDecoder::decode(cut).isNull());
    const QImage whole = KWImageDecoder::decode(wholePhoto());
    for (const QByteArray &left : { QByteArray(), cut }) {
        SCOPED_TRACE(left.size());
        // Clearing the log starts each round at zero requests; the two expected are one for each
        // cache.
        m_server.clearLog();
        ASSERT_TRUE(writeBytes(sharedFile(), left));
        // Starts true so that false proves the handler reported a download.
        bool fromCache = true;
        const auto [image, error] = download(&fromCache);
        EXPECT_FALSE(fromCache);
        EXPECT_TRUE(samePixels(image, whole));
        EXPECT_EQ(readBytes(sharedFile()), wholePhoto());
        // The second download is served from the file just rewritten.
        EXPECT_TRUE(download(&fromCache).first.size() == whole.size() && fromCache);

        // Clearing memory makes the loader read its disk file rather than a picture held from
        // earlier.
        BVWebImageManager::sharedManager().clearMemory();
        ASSERT_TRUE(writeBytes(loaderFile(), left));
        ui::ImageView view;
        BVImageLoader::loadImageView(&view, m_url);
        ASSERT_TRUE(waitFor([&] { return !view.image().isNull(); }));
        EXPECT_TRUE(samePixels(view.image().image(), whole));
        EXPECT_EQ(readBytes(loaderFile()), wholePhoto());
        EXPECT_EQ(m_server.requests("/images/" + kPhoto).size(), 2);
    }
}

TEST_F(ImageStoreFaultsTest, InstanceFoldersDropEmptyAndCutShortFilesToo)
{
    // An instance cache with its own folder name; a 4000-byte start of the photo is planted at its
    // file.
    KWImageCache cache = KWImageCache::initImageCache();
    cache.setPathName("Backgrounds");
    ASSERT_TRUE(writeBytes(cache.dataPath(m_url), wholePhoto().left(4000)));
    // The cut file is refused and removed on reading.
    EXPECT_FALSE(cache.dataWithLink(m_url));
    EXPECT_FALSE(QFileInfo::exists(cache.dataPath(m_url)));
    // Empty data is refused and writes no file, while the whole photo saves and reads back byte
    // for byte.
    EXPECT_FALSE(cache.saveDataWithLink(m_url, QByteArray()));
    EXPECT_FALSE(QFileInfo::exists(cache.dataPath(m_url)));
    EXPECT_TRUE(cache.saveDataWithLink(m_url, wholePhoto()));
    EXPECT_EQ(cache.dataWithLink(m_url), wholePhoto());
}
