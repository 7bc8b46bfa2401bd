/*
 * Tests KWImageDownloader against a local sample server that serves generated images of the size
 * named in the path. Replies arrive on Qt's event loop and handlers run on the platform scheduler,
 * whose clock the tests move by hand to drive time-outs and the activity indicator. A successful
 * download is stored through KWImageCache, under the shared folder or a named one, and a later
 * request for the same link is answered from there without a request. The last tests cover
 * KWImageDecoder and the progress-delegate road.
 */
#include "core/image/KWImageCache.h"
#include "core/image/KWImageDecoder.h"
#include "core/image/KWImageDownloader.h"
#include "platform/storage/Paths.h"
#include "platform/runtime/Scheduler.h"
#include "SampleServer.h"
#include "support/Drain.h"
#include "support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace {

// hadErrorReference records whether the handler got a non-null error pointer. Downloads pass one
// even on success or on a 404, while cache hits pass none.
struct HandlerCall {
    QImage image;
    bool hadErrorReference { false };
    HttpError error;
    bool fromCache { false };
};

class ImageDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scheduler is reset so no clock time or queued handlers remain from earlier tests.
        platform::Scheduler::instance().reset();
        platform::Paths::setHome(testsupport::makeTempDir());
        ASSERT_NE(m_server.start(0), 0);
        // An HTML page gives the server a reply that succeeds but is not an image.
        m_server.addRoute("GET", "/page.html", [](server::ServerRequest &, server::ServerState &) {
            return server::ServerReply::raw("<html><body>not a picture</body></html>", "text/html");
        });
    }

    void TearDown() override
    {
        // The server stops first, then the downloader is destroyed, then the scheduler is cleared
        // of anything those steps queued.
        m_server.stop();
        m_downloader.reset();
        platform::Scheduler::instance().reset();
    }

    KWImageDownloader::DownloadHandler recorder()
    {
        // The error is copied out of the pointer, so the test can inspect it after the handler
        // returns.
        return [this](const QImage &image, HttpError *error, bool fromCache) {
            m_calls.append({ image, error != nullptr, error ? *error : HttpError(), fromCache });
        };
    }

    // Network replies arrive on Qt's loop; handlers then run on the scheduler's next turn.
    bool waitForCalls(int count)
    {
        return testsupport::waitFor([&] { return m_calls.size() >= count; });
    }

    // Lets every download end and its handler run, so that a test can see what did not happen.
    void drain() { testsupport::drain(); }

    server::SampleServer m_server;
    // Held in a unique_ptr, so a test can destroy the downloader while a request is still in
    // flight.
    std::unique_ptr<KWImageDownloader> m_downloader { KWImageDownloader::initDownloader() };
    QList<HandlerCall> m_calls;
};

TEST_F(ImageDownloaderTest, Miss_DownloadsOnMainThreadAndStoresFileNamedByMd5)
{
    const QString url = m_server.url("/images/generated/photo-120x80.jpg");
    m_downloader->downloadImage(url, recorder());
    // On a miss the handler is never called before downloadImage returns.
    EXPECT_TRUE(m_calls.isEmpty());
    // Through the application's one HTTP client.
    EXPECT_EQ(testsupport::requestsInFlight(), 1);
    EXPECT_TRUE(KWImageDownloader::isNetworkActivityIndicatorVisible());
    ASSERT_TRUE(waitForCalls(1));

    const HandlerCall &call = m_calls.first();
    EXPECT_EQ(call.image.size(), QSize(120, 80));
    EXPECT_TRUE(call.hadErrorReference);
    EXPECT_FALSE(call.error.isError());
    EXPECT_FALSE(call.fromCache);
    // The file's name is the MD5 of the full URL, port included.
    const QString stored = platform::Paths::caches() + "/ImageCache/" + KWImageCache::md5String(url);
    ASSERT_TRUE(QFileInfo::exists(stored));
    // The cache keeps the bytes as served, not a re-encoded image.
    EXPECT_EQ(KWImageCache::localImageDataWithLink(url)->left(3), QByteArray("\xFF\xD8\xFF"));

    // Half a second of scheduler time after the finish is enough for the indicator to go off.
    platform::Scheduler::instance().advance(0.5);
    EXPECT_FALSE(KWImageDownloader::isNetworkActivityIndicatorVisible());
}

TEST_F(ImageDownloaderTest, CacheHit_HandlerCalledBeforeReturnWithoutRequest)
{
    const QString url = m_server.url("/images/generated/avatar-40x40.png");
    m_downloader->downloadImage(url, recorder());
    ASSERT_TRUE(waitForCalls(1));
    m_server.clearLog();

    m_downloader->downloadImage(url, recorder());
    // A cache hit calls the handler synchronously, so the count is 2 without waiting.
    ASSERT_EQ(m_calls.size(), 2);
    EXPECT_TRUE(m_calls.at(1).fromCache);
    EXPECT_FALSE(m_calls.at(1).hadErrorReference);
    EXPECT_EQ(m_calls.at(1).image.size(), QSize(40, 40));
    drain();
    // The log was cleared after the first download, so an empty log means the hit made no request.
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_EQ(m_calls.size(), 2);
}

TEST_F(ImageDownloaderTest, TwoMissesForOneLink_TwoDownloadsTwoCalls)
{
    const QString path = "/images/generated/banner-200x100.png";
    m_downloader->downloadImage(m_server.url(path), recorder());
    m_downloader->downloadImage(m_server.url(path), recorder());
    // Requests for one link are not merged: both count as operations and both reach the server.
    EXPECT_EQ(m_downloader->downloadOperationCount(), 2);
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_FALSE(m_calls.at(0).fromCache);
    EXPECT_FALSE(m_calls.at(1).fromCache);
    EXPECT_EQ(m_server.requests(path).size(), 2);
    EXPECT_EQ(m_downloader->downloadOperationCount(), 0);
}

TEST_F(ImageDownloaderTest, NotFoundOrNotAnImage_NoImageNothingStoredFetchedAgain)
{
    const QString missing = "/images/generated/photo-64x64.png";
    m_server.setFailureStatus(missing, 404);
    for (const QString &path : { missing, QString("/page.html") }) {
        SCOPED_TRACE(path.toStdString());
        m_calls.clear();
        const QString url = m_server.url(path);
        m_downloader->downloadImage(url, recorder());
        ASSERT_TRUE(waitForCalls(1));
        EXPECT_TRUE(m_calls.first().image.isNull());
        EXPECT_TRUE(m_calls.first().hadErrorReference);
        // A 404 or a non-image body is no transport error: the error pointer is passed but holds
        // no error.
        EXPECT_FALSE(m_calls.first().error.isError());
        EXPECT_FALSE(KWImageCache::localImageDataWithLink(url));

        // Nothing was stored, so the second call downloads again.
        m_downloader->downloadImage(url, recorder());
        ASSERT_TRUE(waitForCalls(2));
        EXPECT_FALSE(m_calls.at(1).fromCache);
        EXPECT_EQ(m_server.requests(path).size(), 2);
    }
}

TEST_F(ImageDownloaderTest, StoredBytesThatDoNotDecode_DownloadedAgain)
{
    const QString url = m_server.url("/images/generated/icon-32x32.png");
    // Stored bytes that fail to decode are treated as a miss: the handler runs only after a fresh
    // download, which replaces them.
    KWImageCache::saveFileWithLink(url, "garbage");
    m_downloader->downloadImage(url, recorder());
    EXPECT_TRUE(m_calls.isEmpty());
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_FALSE(m_calls.first().image.isNull());
    EXPECT_NE(KWImageCache::localImageDataWithLink(url), QByteArray("garbage"));
}

TEST_F(ImageDownloaderTest, TimeOut_ReportsOnceWithTheTransportError)
{
    const QString path = "/images/generated/photo-50x50.jpg";
    m_server.setDelay(path, 5);
    m_downloader->setTimeout(2);
    m_downloader->downloadImage(m_server.url(path), recorder());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !m_server.requests(path).isEmpty(); }));

    // The server holds the reply for 5 s of real time: until the clock reaches the time-out the
    // download is still on its way and nothing is reported.
    platform::Scheduler::instance().advance(1.9);
    EXPECT_EQ(m_downloader->downloadOperationCount(), 1);
    EXPECT_TRUE(m_calls.isEmpty());
    platform::Scheduler::instance().advance(0.1);
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_TRUE(m_calls.first().image.isNull());
    EXPECT_TRUE(m_calls.first().error.isError());
    EXPECT_EQ(m_calls.first().error.code, HttpError::kTimedOut);
    EXPECT_EQ(m_calls.first().error.domain, HttpError::networkDomain());
    // Advancing well past the time-out and letting the late reply arrive must not produce a second
    // call.
    platform::Scheduler::instance().advance(30);
    drain();
    EXPECT_EQ(m_calls.size(), 1);
    EXPECT_EQ(KWImageDownloader::kDefaultTimeout, 30.0);
}

TEST_F(ImageDownloaderTest, ServerGone_TransportErrorReported)
{
    const QString url = m_server.url("/images/generated/photo-10x10.jpg");
    // Stopping the server first makes the connection itself fail.
    m_server.stop();
    m_downloader->downloadImage(url, recorder());
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_TRUE(m_calls.first().image.isNull());
    EXPECT_TRUE(m_calls.first().error.isError());
    EXPECT_EQ(m_calls.first().error.code, HttpError::kCannotConnect);
}

TEST_F(ImageDownloaderTest, NamedFolders_StoreWhereTheRoadSays)
{
    struct Case {
        QString pathName;
        KWImageDownloader::CouldBeClean clean;
        QString folder;
    };
    // Removable puts the image under caches/name and Kept under library/name. With no name, Kept
    // uses library itself and Removable the shared ImageCache folder.
    const Case cases[] = {
        { "A", KWImageDownloader::CouldBeClean::Removable, platform::Paths::caches() + "/A" },
        { "A", KWImageDownloader::CouldBeClean::Kept, platform::Paths::library() + "/A" },
        { QString(), KWImageDownloader::CouldBeClean::Kept, platform::Paths::library() },
        { QString(), KWImageDownloader::CouldBeClean::Removable, platform::Paths::caches() + "/ImageCache" },
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // Each case uses a different image size, so no earlier case's stored file can answer it.
        const QString url = m_server.url(QStringLiteral("/images/generated/icon-%1x%1.png").arg(20 + n));
        m_downloader->downloadImage(url, c.pathName, c.clean, recorder());
        ASSERT_TRUE(waitForCalls(++n));
        EXPECT_TRUE(QFileInfo::exists(c.folder + "/" + KWImageCache::md5String(url)));
        m_downloader->downloadImage(url, c.pathName, c.clean, recorder());
        // n counts two calls per case. The second comes from the cache synchronously, so it is
        // checked without waiting.
        ASSERT_EQ(m_calls.size(), ++n);
        EXPECT_TRUE(m_calls.last().fromCache);
    }
}

TEST_F(ImageDownloaderTest, NoHandler_StillStores)
{
    const QString url = m_server.url("/images/generated/photo-30x30.png");
    // A null handler is allowed, and the image is still stored.
    m_downloader->downloadImage(url, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] {
        return KWImageCache::localImageDataWithLink(url).has_value() && m_downloader->downloadOperationCount() == 0;
    }));
    drain();
}

TEST_F(ImageDownloaderTest, DestroyedWithDownloadsInFlight_NoCallNoCrash)
{
    const QString path = "/images/generated/photo-60x60.jpg";
    m_server.setDelay(path, 5);
    m_downloader->downloadImage(m_server.url(path), recorder());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !m_server.requests(path).isEmpty(); }));
    // Destroying the downloader while its reply is held back must cancel the handler.
    m_downloader.reset();
    drain();
    // Scheduler time well past any time-out must still bring no call.
    platform::Scheduler::instance().advance(60);
    EXPECT_TRUE(m_calls.isEmpty());
}

// A 1 x 1 GIF of two frames (red, blue), 100 ms each, looping.
QByteArray twoFrameGif()
{
    return QByteArray::fromHex(
        "47494638396101000100800000" "ff00000000ff"
        "21ff0b4e45545343415045322e300301000000"
        "21f904000a000000" "2c000000000100010000" "0202440100"
        "21f904000a000000" "2c000000000100010000" "02024c0100"
        "3b");
}

TEST(ImageDecoder, GifFramesStillImagesAndGarbage)
{
    const KWDecodedImage gif = KWImageDecoder::decodeAll(twoFrameGif());
    ASSERT_EQ(gif.frames.size(), 2);
    EXPECT_TRUE(gif.isAnimated());
    EXPECT_EQ(QColor(gif.frames.at(0).pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(gif.frames.at(1).pixel(0, 0)), QColor(Qt::blue));
    // The duration is the sum of the frame delays: 0.1 + 0.1 s.
    EXPECT_DOUBLE_EQ(gif.duration(), 0.2);
    // decode gives a single image, the first frame.
    EXPECT_EQ(KWImageDecoder::decode(twoFrameGif()).size(), QSize(1, 1));

    QImage png(3, 2, QImage::Format_ARGB32);
    png.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    const KWDecodedImage still = KWImageDecoder::decodeAll(bytes);
    ASSERT_EQ(still.frames.size(), 1);
    EXPECT_FALSE(still.isAnimated());
    EXPECT_EQ(still.image().size(), QSize(3, 2));

    // Bytes that are no image decode to a null result, and so do empty bytes.
    EXPECT_TRUE(KWImageDecoder::decodeAll("<html></html>").isNull());
    EXPECT_TRUE(KWImageDecoder::decode(QByteArray()).isNull());
}

} // namespace

namespace {

class RecordingDelegate : public KWImageDownloadProgressDelegate {
public:
    // Keeps the raw downloaded bytes for comparison with the stored file.
    bool KWImageDownloaderDidFinishDownloading(KWImageDownloader *, const QByteArray &contents) override
    {
        finished.append(contents);
        return true;
    }
    bool KWImageDownloaderWithProgress(KWImageDownloader *, float progress) override
    {
        progresses.append(progress);
        return true;
    }

    QList<QByteArray> finished;
    QList<float> progresses;
};

TEST_F(ImageDownloaderTest, DelegateRoad_ProgressThenBytesThenFromTheSharedFolder)
{
    RecordingDelegate delegate;
    m_downloader->setProgressDelegate(&delegate);
    const QString url = m_server.url("/images/generated/photo-90x90.png");
    // Without a handler, results go to the delegate: progress calls ending at 1.0, then the
    // downloaded bytes.
    m_downloader->downloadImage(url);
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.finished.size() == 1; }));
    EXPECT_FALSE(delegate.progresses.isEmpty());
    EXPECT_FLOAT_EQ(delegate.progresses.last(), 1.0f);
    EXPECT_EQ(KWImageDecoder::decode(delegate.finished.first()).size(), QSize(90, 90));
    // The bytes handed to the delegate are exactly what was stored.
    EXPECT_EQ(KWImageCache::localImageDataWithLink(url), delegate.finished.first());

    m_downloader->downloadImage(url);
    // The second request is answered from the stored file, synchronously and without a server
    // request.
    ASSERT_EQ(delegate.finished.size(), 2);
    EXPECT_EQ(m_server.requests("/images/generated/photo-90x90.png").size(), 1);
    // The delegate is cleared before the local object goes out of scope.
    m_downloader->setProgressDelegate(nullptr);
}

} // namespace
