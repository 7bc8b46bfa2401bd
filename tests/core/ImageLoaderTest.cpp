/*
 * Tests the loader that puts web pictures into views and buttons: a placeholder shown at once and
 * replaced by the download, the newest request for a view winning over an older one, failures
 * clearing or keeping the placeholder, a fade only for pictures not already in memory, animated
 * GIFs, the cache size and the clearing of one key, and a view destroyed mid-load. The fixture
 * writes a 10x10 grey placeholder into a temporary package folder, resets the shared manager and
 * the scheduler, and starts the sample server; TearDown undoes each of these. Because the manager
 * is shared by the whole process, resetting it on both sides keeps one test's memory cache and
 * per-view loads out of the next.
 */
#include "core/image/BVImageAnimation.h"
#include "core/image/BVImageLoader.h"
#include "core/image/BVWebImageManager.h"
#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/storage/Paths.h"
#include "platform/runtime/Scheduler.h"
#include "SampleServer.h"
#include "support/Drain.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace {

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Scheduler::instance().reset();
        platform::Paths::setHome(testsupport::makeTempDir());
        // A package folder of its own holds only loader-placeholder.png, so any other placeholder
        // name, such as Images/no-such-image.png, finds no file.
        m_package = testsupport::makeTempDir();
        QDir(m_package).mkpath("Images");
        QImage placeholder(10, 10, QImage::Format_RGB32);
        placeholder.fill(Qt::gray);
        placeholder.save(m_package + "/Images/loader-placeholder.png");
        platform::Paths::setPackageDir(m_package);
        // Clears the shared manager's memory cache and its per-view records left by earlier tests.
        manager().resetForTesting();
        ASSERT_NE(m_server.start(0), 0);
    }

    void TearDown() override
    {
        m_server.stop();
        manager().resetForTesting();
        // Puts back the package folder set at build time, so later suites find their real assets.
        platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
        platform::Scheduler::instance().reset();
    }

    static BVWebImageManager &manager() { return BVWebImageManager::sharedManager(); }

    // Builds a server URL for a generated picture; imageUrl(40, 30) gives
    // /images/generated/photo-40x30.png, and the tests expect a picture of exactly that size back.
    QString imageUrl(int width, int height, const char *kind = "photo")
    {
        return m_server.url(QStringLiteral("/images/generated/%1-%2x%3.png").arg(QLatin1String(kind)).arg(width).arg(height));
    }

    // Replies come on Qt's loop, results on the scheduler's next turn.
    static bool waitFor(const std::function<bool()> &done) { return testsupport::waitFor(done); }

    // Compares pixel sizes; the placeholder is 10x10, so it never matches any size waited for
    // here.
    bool waitForImage(ui::ImageView &view, const QSize &pixels)
    {
        return waitFor([&] { return view.image().image().size() == pixels; });
    }


    QString m_package;
    server::SampleServer m_server;
};

TEST_F(ImageLoaderTest, PlaceholderFirstThenTheDownloadedImageInAspectFill)
{
    ui::ImageView view(QRectF(0, 0, 50, 50));
    // The placeholder is set before loadImageView returns, which is why the very next check sees
    // the 10x10 picture.
    BVImageLoader::loadImageView(&view, imageUrl(40, 30), "Images/loader-placeholder.png");
    EXPECT_EQ(view.image().image().size(), QSize(10, 10));
    EXPECT_EQ(view.contentMode(), ui::ContentMode::ScaleAspectFill);
    ASSERT_TRUE(waitForImage(view, QSize(40, 30)));
    EXPECT_EQ(manager().urlForView(&view), imageUrl(40, 30));
    // Once done, the manager still records the view's URL but no longer has a load running for it.
    EXPECT_FALSE(manager().hasRunningLoadForView(&view));
}

TEST_F(ImageLoaderTest, OneViewAskedForAThenB_EndsWithB)
{
    const QString a = "/images/generated/photo-70x70.png";
    // A is held back so the later request for B finishes first; draining afterwards lets A's late
    // reply arrive, and the view must still show B.
    m_server.setDelay(a, 0.4);
    ui::ImageView view;
    BVImageLoader::loadImageView(&view, m_server.url(a), "Images/loader-placeholder.png");
    BVImageLoader::loadImageView(&view, imageUrl(20, 20), "Images/loader-placeholder.png");
    ASSERT_TRUE(waitForImage(view, QSize(20, 20)));
    testsupport::drain();
    EXPECT_EQ(view.image().image().size(), QSize(20, 20));
    EXPECT_EQ(manager().urlForView(&view), imageUrl(20, 20));
}

TEST_F(ImageLoaderTest, EmptyUrl_ShowsPlaceholderAndLoadsNothing)
{
    ui::ImageView view;
    // An empty URL shows the placeholder and sends nothing; with a placeholder that does not exist
    // the view is left with no picture.
    BVImageLoader::loadImageView(&view, QString(), "Images/loader-placeholder.png");
    EXPECT_EQ(view.image().image().size(), QSize(10, 10));
    testsupport::drain();
    EXPECT_TRUE(m_server.requests().isEmpty());

    BVImageLoader::loadImageView(&view, QString(), "Images/no-such-image.png");
    EXPECT_TRUE(view.image().isNull());
}

TEST_F(ImageLoaderTest, FailedLoad_LeavesTheViewEmpty)
{
    const QString path = "/images/generated/photo-33x33.png";
    // A 404 reply clears the view, placeholder included.
    m_server.setFailureStatus(path, 404);
    ui::ImageView view;
    BVImageLoader::loadImageView(&view, m_server.url(path), "Images/loader-placeholder.png");
    ASSERT_FALSE(view.image().isNull());
    ASSERT_TRUE(waitFor([&] { return view.image().isNull(); }));
    // A URL with no host shows the placeholder again and then ends with the view cleared as well.
    BVImageLoader::loadImageView(&view, "http://", "Images/loader-placeholder.png");
    ASSERT_TRUE(waitFor([&] { return view.image().isNull(); }));
}

TEST_F(ImageLoaderTest, FailedLoadKeepingThePlaceholder_LeavesIt)
{
    const QString path = "/images/generated/photo-34x34.png";
    m_server.setFailureStatus(path, 404);
    ui::ImageView view;
    // The keeping variant leaves the placeholder in place when the load fails.
    BVImageLoader::loadImageViewKeepingPlaceholder(&view, m_server.url(path), "Images/loader-placeholder.png");
    const QImage placeholder = view.image().image();
    ASSERT_FALSE(placeholder.isNull());
    // Waiting for the server's log and then draining ensures the failure has been delivered before
    // the picture is compared.
    ASSERT_TRUE(waitFor([&] { return !m_server.requests(path).isEmpty(); }));
    testsupport::drain();
    EXPECT_EQ(view.image().image(), placeholder);
    // A load that succeeds still replaces it.
    BVImageLoader::loadImageViewKeepingPlaceholder(&view, imageUrl(20, 20), "Images/loader-placeholder.png");
    ASSERT_TRUE(waitFor([&] { return view.image().image().size() == QSize(20, 20); }));
}

TEST_F(ImageLoaderTest, FadeFromHalfToFullOverHalfASecond_UnlessFromMemory)
{
    // One URL is loaded four ways: from the network, from memory, from disk after the memory is
    // cleared, and with no animation.
    const QString url = imageUrl(24, 24);
    ui::ImageView network;
    BVImageLoader::loadImageView(&network, url, QString(), BVImageLoader::defaultAnimation());
    ASSERT_TRUE(waitForImage(network, QSize(24, 24)));
    EXPECT_DOUBLE_EQ(network.alpha(), 1.0);
    // Right after the picture lands, the view's alpha is already 1 while its presentation alpha
    // starts at 0.5; advancing the scheduler by 0.25 s puts it between, and by 0.5 s in all it
    // reaches 1.
    EXPECT_NEAR(network.presentationAlpha(), 0.5, 0.01);
    platform::Scheduler::instance().advance(0.25);
    EXPECT_GT(network.presentationAlpha(), 0.55);
    EXPECT_LT(network.presentationAlpha(), 0.95);
    platform::Scheduler::instance().advance(0.25);
    EXPECT_NEAR(network.presentationAlpha(), 1.0, 1e-6);

    ui::ImageView memory;
    BVImageLoader::loadImageView(&memory, url, QString(), BVImageLoader::defaultAnimation());
    // A memory hit sets the picture before loadImageView returns and skips the fade.
    EXPECT_EQ(memory.image().image().size(), QSize(24, 24));
    EXPECT_DOUBLE_EQ(memory.presentationAlpha(), 1.0);

    // Clearing the memory leaves the disk copy, so this load is asynchronous, the view starts
    // empty and the picture fades in as from the network.
    manager().clearMemory();
    ui::ImageView disk;
    BVImageLoader::loadImageView(&disk, url, QString(), BVImageLoader::defaultAnimation());
    EXPECT_TRUE(disk.image().isNull());
    ASSERT_TRUE(waitForImage(disk, QSize(24, 24)));
    EXPECT_NEAR(disk.presentationAlpha(), 0.5, 0.01);
    platform::Scheduler::instance().advance(0.5);
    EXPECT_NEAR(disk.presentationAlpha(), 1.0, 1e-6);

    manager().clearMemory();
    ui::ImageView plain;
    // Without an animation argument the picture appears at full alpha.
    BVImageLoader::loadImageView(&plain, url);
    ASSERT_TRUE(waitForImage(plain, QSize(24, 24)));
    EXPECT_DOUBLE_EQ(plain.presentationAlpha(), 1.0);
}

TEST_F(ImageLoaderTest, Button_GetsBackgroundForNormalAndHighlighted)
{
    ui::Button button(QRectF(0, 0, 40, 40));
    // On a button the picture becomes the background for both the normal and the highlighted
    // state, in aspect fill.
    BVImageLoader::loadImageView(&button, imageUrl(16, 12, "icon"));
    ASSERT_TRUE(waitFor([&] { return !button.backgroundImage(ui::ControlStateNormal).isNull(); }));
    EXPECT_EQ(button.backgroundImage(ui::ControlStateNormal).image().size(), QSize(16, 12));
    EXPECT_EQ(button.backgroundImage(ui::ControlStateHighlighted).image().size(), QSize(16, 12));
    EXPECT_EQ(button.contentMode(), ui::ContentMode::ScaleAspectFill);
}

TEST_F(ImageLoaderTest, AnimatedGif_PlaysItsFrames)
{
    const QByteArray gif = QByteArray::fromHex(
        "47494638396101000100800000" "ff00000000ff"
        "21ff0b4e45545343415045322e300301000000"
        "21f904000a000000" "2c000000000100010000" "0202440100"
        "21f904000a000000" "2c000000000100010000" "02024c0100"
        "3b");
    // Serves fixed bytes as image/gif; the loader is expected to split them into the view's
    // animation frames and start animating.
    m_server.addRoute("GET", "/spinner.gif", [gif](server::ServerRequest &, server::ServerState &) {
        return server::ServerReply::raw(gif, "image/gif");
    });
    ui::ImageView view;
    BVImageLoader::loadImageView(&view, m_server.url("/spinner.gif"));
    ASSERT_TRUE(waitFor([&] { return view.animationImages().size() == 2; }));
    EXPECT_TRUE(view.isAnimating());
}

TEST_F(ImageLoaderTest, CacheSizeAndClearingOneKey)
{
    const QString url = imageUrl(18, 18);
    ui::ImageView view;
    BVImageLoader::loadImageView(&view, url);
    ASSERT_TRUE(waitForImage(view, QSize(18, 18)));

    std::optional<std::pair<int, qint64>> size;
    // The size comes back through a callback with the entry count and total bytes; one load leaves
    // one entry of more than zero bytes.
    BVImageLoader::getCacheSize([&](int count, qint64 bytes) { size = { count, bytes }; });
    ASSERT_TRUE(waitFor([&] { return size.has_value(); }));
    EXPECT_EQ(size->first, 1);
    EXPECT_GT(size->second, 0);

    bool cleared = false;
    // Clears only this URL's entry; the count afterwards is 0.
    BVImageLoader::clearCache(url, [&] { cleared = true; });
    ASSERT_TRUE(waitFor([&] { return cleared; }));
    size.reset();
    BVImageLoader::getCacheSize([&](int count, qint64 bytes) { size = { count, bytes }; });
    ASSERT_TRUE(waitFor([&] { return size.has_value(); }));
    EXPECT_EQ(size->first, 0);

    std::optional<KWDecodedImage> loaded;
    // Starts as Memory so that None below proves the callback set it.
    BVImageCacheType from = BVImageCacheType::Memory;
    BVImageLoader::load(url, [&](const KWDecodedImage &image, const HttpError &, BVImageCacheType type, bool, const QUrl &) {
        loaded = image;
        from = type;
    });
    ASSERT_TRUE(waitFor([&] { return loaded.has_value(); }));
    EXPECT_EQ(from, BVImageCacheType::None);
    // With the entry gone the picture came from the network again, so the server saw a second
    // request for it.
    EXPECT_EQ(m_server.requests("/images/generated/photo-18x18.png").size(), 2);
}

TEST_F(ImageLoaderTest, ViewDestroyedWhileLoading_NothingReachesIt)
{
    const QString path = "/images/generated/photo-44x44.png";
    m_server.setDelay(path, 0.3);
    {
        ui::ImageView view;
        BVImageLoader::loadImageView(&view, m_server.url(path), QString(), BVImageLoader::defaultAnimation());
        // The load is tracked while the view lives; leaving the block destroys the view with the
        // load still running.
        EXPECT_TRUE(manager().hasRunningLoadForView(&view));
    }
    testsupport::drain();
    // Draining lets the delayed reply arrive and advancing one second runs out any fade; the test
    // passes when neither reaches the destroyed view.
    platform::Scheduler::instance().advance(1);
}

} // namespace
