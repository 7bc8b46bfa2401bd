/*
 * Drives the full-screen picture viewer end to end against a local sample image server, inside a
 * 320x568 window. Each test opens the viewer over the fixture's root view through open(), which
 * advances the scheduler 50 ms so the first layout and page choice are done before any check.
 * Downloads run in real time and are awaited with spin(), while fades, paging and timeouts run on
 * the scheduler's simulated clock through advance(). Tests mix the two to put a download before or
 * after a timeout. shows() and failure() read a page's image view and loading view to tell a
 * loaded page from a failed one.
 */
#include "media/DemoPhoto.h"
#include "media/ShowFullImageViewController.h"
#include "media/ZVZoomingScrollView.h"

#include "core/image/KWImageCache.h"
#include "core/net/HttpTransfer.h"
#include "platform/controls/Button.h"
#include "platform/overlays/HUD.h"
#include "platform/controls/Label.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/storage/Paths.h"
#include "platform/runtime/Scheduler.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "shell/ShellServices.h"
#include "media/MediaRegistration.h"

#include "SampleImages.h"
#include "SampleServer.h"
#include "support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh home directory, a sample server on a free port, and a window whose root
// view hosts the viewer; m_viewer is a QPointer so tests can see when the viewer has been deleted.
class PictureViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the home directory at a new temporary directory before the server or any view
        // starts, so each test begins with its own storage.
        platform::Paths::setHome(testsupport::makeTempDir());
        m_server = std::make_unique<server::SampleServer>();
        // start(0) lets the server pick a free port and returns it; a result of zero or less means
        // it did not start, and the assertion ends SetUp there.
        ASSERT_GT(m_server->start(0), 0);
        m_window = std::make_unique<ui::Window>(QSizeF(320, 568));
        m_root = new ui::View(QRectF(0, 0, 320, 568));
        m_window->setRootView(m_root);
    }
    void TearDown() override
    {
        // The window and its view tree, with any viewer inside, are destroyed before the server
        // they load from is stopped.
        m_window.reset();
        m_server->stop();
        // Queued scheduler work runs first, then Qt's deferred deletions, so objects released with
        // deleteLater are gone before the next test starts.
        platform::Scheduler::instance().runPending();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Polls the predicate for up to ms milliseconds of real time and returns false on timeout; the
    // default is ten seconds.
    static bool spin(const std::function<bool()> &predicate, int ms = 10000)
    {
        return testsupport::waitFor(predicate, ms);
    }
    // Moves the scheduler's simulated clock forward, firing the timers and animation steps that
    // fall due within that span.
    static void advance(double seconds) { platform::Scheduler::instance().advance(seconds); }
    // Builds the server URL of a 300x200 generated JPEG; each variant number gives a different URL
    // and so a different cache entry.
    QString picture(int variant) const
    {
        return m_server->url(QStringLiteral("/images/generated/photo-300x200-%1.jpg").arg(variant));
    }
    ShowFullImageViewController *open(const QStringList &urls, int index)
    {
        // showOver adds the viewer as a subview of m_root at the given start index; the 50 ms
        // advance lets its first layout run before the caller checks frames.
        m_viewer = ShowFullImageViewController::showOver(m_root, urls, index);
        advance(0.05);
        return m_viewer;
    }
    // A page counts as shown only when it exists, its image view holds a non-null image and that
    // view is visible.
    static bool shows(ShowFullImageViewController *viewer, unsigned index)
    {
        ZVZoomingScrollView *page = viewer->browser()->pageAtIndex(index);
        return page && !page->photoImageView()->image().isNull() && !page->photoImageView()->isHidden();
    }
    // Returns the page's loading view only while the failure label is attached to it, so null
    // means the page is missing or has not failed.
    static ZVPhotoLoadingView *failure(ShowFullImageViewController *viewer, unsigned index)
    {
        ZVZoomingScrollView *page = viewer->browser()->pageAtIndex(index);
        ZVPhotoLoadingView *loading = page ? page->loadingView() : nullptr;
        return loading && loading->failureLabel()->superview() == loading ? loading : nullptr;
    }

    std::unique_ptr<server::SampleServer> m_server;
    std::unique_ptr<ui::Window> m_window;
    ui::View *m_root { nullptr };
    QPointer<ShowFullImageViewController> m_viewer;
};

} // namespace

// With three pictures the red marker is a third of the 320 width, about 106.67, and sits on the
// 2-point bottom line at y 566, which is 568 minus 2.
TEST_F(PictureViewerTest, TheMarkerDividesTheBottomLineAndSlidesToTheCurrentPage)
{
    ShowFullImageViewController *viewer = open({ picture(1), picture(2), picture(3) }, 0);
    EXPECT_EQ(viewer->backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(viewer->bottomLineLabel()->frame(), QRectF(0, 566, 320, 2));
    const QRectF marker = viewer->bottomTagLabel()->frame();
    EXPECT_NEAR(marker.width(), 106.67, 0.01);
    EXPECT_EQ(marker.height(), 2);
    EXPECT_EQ(marker.y(), 566);
    EXPECT_EQ(viewer->bottomTagLabel()->backgroundColor(), QColor(Qt::red));
    ASSERT_TRUE(spin([&] { return shows(viewer, 0); }));

    // Each right-to-left drag covers 240 points and turns one page, so two drags go from page 0 to
    // page 2; the one-second advance lets each paging animation settle.
    for (int swipe = 0; swipe < 2; ++swipe) {
        ui::test::drag(m_root, QPointF(280, 300), QPointF(40, 300), 10, 0.2);
        advance(1);
    }
    EXPECT_EQ(viewer->browser()->currentPageIndex(), 2u);
    // On page 2 the marker's x is 2 times 106.67, about 213.33; the extra 0.3 s lets its slide
    // finish.
    advance(0.3);
    EXPECT_NEAR(viewer->bottomTagLabel()->frame().x(), 213.33, 0.01);
}

// A start index of 5 with three pictures is clamped to the last index, 2, and that page still
// loads.
TEST_F(PictureViewerTest, AnIndexPastTheEndShowsTheLastPicture)
{
    ShowFullImageViewController *viewer = open({ picture(1), picture(2), picture(3) }, 5);
    EXPECT_EQ(viewer->browser()->currentPageIndex(), 2u);
    EXPECT_TRUE(spin([&] { return shows(viewer, 2); }));
}

TEST_F(PictureViewerTest, ATapFadesTheViewerOutAndRemovesIt)
{
    ShowFullImageViewController *viewer = open({ picture(1) }, 0);
    // 0.8 s lets the opening fade-in reach full alpha before the tap.
    advance(0.8);
    EXPECT_EQ(viewer->alpha(), 1.0);
    // The tap sets alpha to its fade target at once, while removal waits for the fade to end.
    ui::test::tap(m_root, QPointF(160, 100));
    EXPECT_EQ(viewer->alpha(), 0.0); // fading to 0
    advance(0.7);
    ASSERT_TRUE(m_viewer);
    EXPECT_EQ(viewer->superview(), m_root); // still fading
    // At 0.81 s after the tap the fade is over; removal is then queued, so pending work and
    // deferred deletions must run before m_viewer turns null and the root has no subviews.
    advance(0.11);
    platform::Scheduler::instance().runPending();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_viewer);
    EXPECT_TRUE(m_root->subviews().isEmpty());
}

// The first opening downloads the picture and stores it under its URL; with the server log
// cleared, the second opening must show it with zero requests.
TEST_F(PictureViewerTest, ASecondOpeningShowsTheCachedPictureWithoutARequest)
{
    const QString url = picture(4);
    ShowFullImageViewController *first = open({ url }, 0);
    ASSERT_TRUE(spin([&] { return shows(first, 0); }));
    EXPECT_TRUE(KWImageCache::localImageDataWithLink(url).has_value());
    // Deleting the first viewer directly also nulls m_viewer before open() assigns the second one.
    delete first;
    m_server->clearLog();
    ShowFullImageViewController *second = open({ url }, 0);
    ASSERT_TRUE(spin([&] { return shows(second, 0); }));
    EXPECT_TRUE(m_server->requests().isEmpty());
}

// The server holds this image for 30 s, so only the viewer's 5 s timeout can end the load: no
// failure at 4.9 s, the failure view with a reload button at 5.1 s.
TEST_F(PictureViewerTest, ASlowDownloadFailsAfterFiveSecondsAndReloadLoadsAgain)
{
    const QString path = QStringLiteral("/images/generated/photo-300x200-5.jpg");
    m_server->setDelay(path, 30);
    ShowFullImageViewController *viewer = open({ m_server->url(path) }, 0);
    // Waiting until the server has logged the request makes sure the download has started before
    // the simulated clock is moved.
    ASSERT_TRUE(spin([&] { return !m_server->requests(path).isEmpty(); }));
    advance(4.9);
    EXPECT_EQ(failure(viewer, 0), nullptr);
    advance(0.2);
    ASSERT_TRUE(spin([&] { return failure(viewer, 0) != nullptr; }));
    ZVPhotoLoadingView *failed = failure(viewer, 0);
    EXPECT_EQ(failed->failureLabel()->text(), "Sorry ! Unable to load image.");
    EXPECT_FALSE(failed->reloadButton()->isHidden());

    // With the delay removed, the reload tap fetches the picture normally and the page shows it.
    m_server->clearSwitches(path);
    ui::test::tap(failed->reloadButton());
    EXPECT_TRUE(spin([&] { return shows(viewer, 0); }));
}

// The bytes served at this path are not a picture: the page must fail, and nothing may be cached
// for the URL, so a later opening asks the server again.
TEST_F(PictureViewerTest, BytesThatAreNoPictureShowTheFailureAndAreNotCached)
{
    const QString url = m_server->url(QStringLiteral("/content/999999999"));
    ShowFullImageViewController *viewer = open({ url }, 0);
    ASSERT_TRUE(spin([&] { return failure(viewer, 0) != nullptr; }));
    EXPECT_FALSE(KWImageCache::localImageDataWithLink(url).has_value());
}

// Tests the loading view without a viewer: progress is received over expected bytes, so 25 of 100
// gives 0.25, and the 200x20 HUD is centred in 320x568 at (60, 274), that is (320-200)/2 and
// (568-20)/2; the HUD is removed once all bytes have arrived.
TEST_F(PictureViewerTest, TheProgressIndicatorIsCentredAndGoesAtTheEnd)
{
    DemoPhoto photo(QUrl(picture(1)));
    auto *loading = static_cast<DemoPhotoLoadingView *>(photo.photoLoadingView());
    loading->setFrame(QRectF(0, 0, 320, 568));
    m_root->addSubview(loading);
    ASSERT_NE(loading->progressHUD(), nullptr);
    EXPECT_EQ(loading->progressHUD()->labelText(), "加载中...");
    loading->loadWithReceivedSize(25, 100);
    EXPECT_EQ(loading->progressHUD()->frame(), QRectF(60, 274, 200, 20));
    EXPECT_FLOAT_EQ(loading->progressHUD()->progress(), 0.25f);
    loading->loadWithReceivedSize(100, 100);
    EXPECT_EQ(loading->progressHUD(), nullptr);
    EXPECT_EQ(photo.photoLoadingView(), loading); // one loading view per photo
}

// An empty list with start index 3 gives zero pages and a hidden marker, and a tap still closes
// and deletes the viewer.
TEST_F(PictureViewerTest, AnEmptyListIsBlackWithoutMarkerAndATapClosesIt)
{
    ShowFullImageViewController *viewer = open({}, 3);
    EXPECT_TRUE(viewer->bottomTagLabel()->isHidden());
    EXPECT_EQ(viewer->browser()->photoCount(), 0u);
    ui::test::tap(m_root, QPointF(160, 300));
    advance(1);
    platform::Scheduler::instance().runPending();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_viewer);
}

// registerMediaScreens installs the showFullImage hook on the shared shell services; the hook
// shows the viewer over the given view at the given index and uses the colour for the marker.
TEST_F(PictureViewerTest, TheShellHookShowsTheViewerOverAView)
{
    registerMediaScreens();
    ASSERT_TRUE(bool(ShellServices::shared().showFullImage));
    ui::View *shown = ShellServices::shared().showFullImage(m_root, { picture(1), picture(2) }, 1, QColor("#3366cc"));
    auto *viewer = qobject_cast<ShowFullImageViewController *>(shown);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->superview(), m_root);
    EXPECT_EQ(viewer->bottomTagLabel()->backgroundColor(), QColor("#3366cc"));
    advance(0.05);
    EXPECT_EQ(viewer->browser()->currentPageIndex(), 1u);
    // Resets the shared services so the installed hook does not reach later tests.
    ShellServices::shared().resetForTesting();
}

// The generated GIF has four frames; its page's image view animates them, so 0.1 s of simulated
// time moves it to another frame.
TEST_F(PictureViewerTest, AnAnimatedGifPlaysOnItsPage)
{
    ShowFullImageViewController *viewer =
        open({ m_server->url(QStringLiteral("/images/generated/photo-320x240-1.gif")) }, 0);
    ASSERT_TRUE(spin([&] { return shows(viewer, 0); }));
    ZVTapDetectingImageView *image = viewer->browser()->pageAtIndex(0)->photoImageView();
    EXPECT_EQ(image->animationImages().size(), 4);
    EXPECT_TRUE(image->isAnimating());
    const int first = image->currentFrameIndex();
    advance(0.1);
    EXPECT_NE(image->currentFrameIndex(), first);
}

TEST_F(PictureViewerTest, BigPicturesDecodeAndTooBigOnesComeScaledDown)
{
    const std::optional<server::SampleImages::Image> large =
        server::SampleImages::image(QStringLiteral("generated/photo-4000x3000-2.jpg"));
    ASSERT_TRUE(large.has_value());
    // decodePhotoData returns the full image plus a reduced copy; without a box the 4000x3000
    // picture gets a 1600x1200 copy.
    const KWDecodedImage decoded = decodePhotoData(large->bytes);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.image().size(), QSize(4000, 3000));
    // Shown fitted on a phone, it is drawn from a copy of the fitted size, rounded up.
    EXPECT_EQ(decodePhotoData(large->bytes, QSize(750, 1334)).reduced.size(), QSize(750, 563));
    EXPECT_EQ(decoded.reduced.size(), QSize(1600, 1200));
    // A picture not much bigger than its box gets none.
    const std::optional<server::SampleImages::Image> small =
        server::SampleImages::image(QStringLiteral("generated/photo-300x200-7.jpg"));
    ASSERT_TRUE(small.has_value());
    EXPECT_TRUE(decodePhotoData(small->bytes, QSize(200, 200)).reduced.isNull());

    // Over Qt's allocation limit as RGBA: decoded at 4096 on its long side.
    QImage huge(8000, 6000, QImage::Format_Grayscale8);
    huge.fill(128);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(huge.save(&buffer, "JPEG", 50));
    // 8000 by 6000 brought to 4096 on its long side keeps 4:3 and gives 4096 by 3072.
    const KWDecodedImage scaled = decodePhotoData(bytes);
    ASSERT_FALSE(scaled.isNull());
    EXPECT_EQ(scaled.image().size(), QSize(4096, 3072));
}

// A ZVPhoto used without the viewer gives up after 15 s: with a 60 s server delay only the start
// notice has come by 14.9 s, and the fail notice arrives after 15.1 s with no image kept.
TEST_F(PictureViewerTest, AURLPhotoOfTheBrowserGivesUpAfterFifteenSeconds)
{
    const QString path = QStringLiteral("/images/generated/photo-300x200-7.jpg");
    m_server->setDelay(path, 60);
    std::unique_ptr<ZVPhoto> photo(ZVPhoto::photoWithURL(QUrl(m_server->url(path))));
    QStringList notices;
    // Both observers are registered with this photo as the sender argument and append to notices,
    // so the list records their order.
    platform::ObserverToken tokens[] = {
        platform::NotificationCenter::defaultCenter().addObserver(
            ZVPhotoNotice::DidStartLoad, [&](const platform::Notification &) { notices << "start"; }, photo.get()),
        platform::NotificationCenter::defaultCenter().addObserver(
            ZVPhotoNotice::DidFailLoadWithError, [&](const platform::Notification &) { notices << "fail"; }, photo.get()),
    };
    photo->loadUnderlyingImageAndNotify();
    ASSERT_TRUE(spin([&] { return !m_server->requests(path).isEmpty(); }));
    advance(14.9);
    EXPECT_EQ(notices, QStringList { "start" });
    advance(0.2);
    ASSERT_TRUE(spin([&] { return notices.size() == 2; }));
    EXPECT_EQ(notices.last(), "fail");
    EXPECT_FALSE(photo->hasImage());
}
