/*
 * Tests ZVPhotoBrowser and its pages with FakePhoto, whose load requests only count and whose
 * image arrives when the test calls complete() or fail(). Source is both data source and delegate;
 * it records photo asks, page changes and single taps and answers supportReload. open() builds a
 * root view, puts the browser's view in it, drives the appear calls and runs the scheduler once.
 * After that the tests check paging and clamping, preloading and releasing, zoom limits, tap
 * timing, loading failures, rotation and navigation-stack bars. SetUp fixes the device scale at 2
 * because the expected zoom maximums differ between scale 2 and 3. A final test loads real files
 * through ImageEngine on the global thread pool.
 */
#include "media/ZVPhoto.h"
#include "media/ZVPhotoBrowser.h"
#include "media/ZVPhotoLoadingView.h"
#include "media/ZVZoomingScrollView.h"

#include "core/image/ImageEngine.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/BarButtonItem.h"
#include "platform/navigation/NavigationBar.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/NavigationItem.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>

#include "support/Drain.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// A URL photo whose loads the test completes by hand.
class FakePhoto : public ZVPhoto {
public:
    // The URL is never fetched: loadImageFromURLAsync is overridden below to count requests only.
    explicit FakePhoto(int index) { m_url = QUrl(QStringLiteral("http://127.0.0.1:1/p%1.jpg").arg(index)); }
    int loads { 0 };
    int unloads { 0 };
    // Size of the image that complete() makes; tests change it before calling complete.
    QSize size { 100, 100 };

    // Gives the photo its image and posts the finish notice.
    void complete()
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        KWDecodedImage decoded;
        decoded.frames.append(image);
        decoded.frameDelaysMs.append(0);
        // The image is set and the load marked finished before the notice is posted, so observers
        // reacting to the notice already find the image.
        setUnderlyingImage(decoded);
        loadFinished();
        notifyImageDidFinishLoad();
    }
    void fail()
    {
        // A failure marks the load finished with no image and posts the error text "broken".
        loadFinished();
        notifyImageDidFailLoadWithError(QStringLiteral("broken"));
    }

protected:
    void loadImageFromURLAsync(const QUrl &) override
    {
        ++loads;
        loadFinished(); // every ask counts, even while one is "in flight"
    }
    void unloadImage() override
    {
        ++unloads;
        // The base unload still runs, so hasImage turns false and the release assertions can see
        // it.
        ZVPhoto::unloadImage();
    }
};

class Source : public ZVPhotoBrowserDataSource, public ZVPhotoBrowserDelegate {
public:
    std::vector<std::unique_ptr<FakePhoto>> photos;
    int photoAsks { 0 };
    QList<unsigned> pageChanges;
    int singleTaps { 0 };
    std::optional<bool> reload;

    unsigned numberOfPhotosInPhotoBrowser(ZVPhotoBrowser &) override { return unsigned(photos.size()); }
    ZVPhoto *photoAtIndex(ZVPhotoBrowser &, unsigned index) override
    {
        ++photoAsks;
        // An index past the list returns nullptr instead of reading outside the vector.
        return index < photos.size() ? photos[index].get() : nullptr;
    }
    void photoBrowserDidChangedToPageAtIndex(ZVPhotoBrowser &, unsigned index) override { pageChanges.append(index); }
    void didsingleTapRecognizerTouched() override { ++singleTaps; }
    // Left empty unless a test sets it; AFailureShowsTheTextAndReloadOnlyWhenSupported sets true
    // and false.
    std::optional<bool> supportReload() override { return reload; }
};

class PhotoBrowserTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Device::current().setScale(2); }
    void TearDown() override
    {
        browser.reset();
        delete root;
        // Pages and loading views let go with deleteLater; no event loop runs here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Restores scale 2, because ZoomFitsLargePicturesAndCentresSmallOnes sets 3 for one case.
        platform::Device::current().setScale(2);
    }

    void open(int count, const QSizeF &size = QSizeF(300, 500), unsigned first = 0)
    {
        for (int i = 0; i < count; ++i)
            source.photos.push_back(std::make_unique<FakePhoto>(i));
        root = new ui::View(QRectF(QPointF(), size));
        browser = std::make_unique<ZVPhotoBrowser>(&source, &source);
        browser->view()->setFrame(root->bounds());
        root->addSubview(browser->view());
        browser->setWantsFullScreenLayout(false);
        browser->setInitialPageIndex(first);
        browser->viewWillAppear(false);
        browser->viewDidAppear(false);
        root->layoutIfNeeded();
        // Runs the work posted while the browser appeared, such as page tiling and loads, before
        // the test looks at pages.
        advance(0);
    }
    static void advance(double seconds) { platform::Scheduler::instance().advance(seconds); }
    // Returns a reference into source.photos, so it is only valid while open() has filled the
    // list.
    FakePhoto &photo(int i) { return *source.photos[i]; }
    ZVZoomingScrollView *page(unsigned i) { return browser->pageAtIndex(i); }

    Source source;
    ui::View *root { nullptr };
    std::unique_ptr<ZVPhotoBrowser> browser;
};

} // namespace

TEST_F(PhotoBrowserTest, NoPhotosNeverAsksForAPhotoAndSettingAPageChangesNothing)
{
    open(0);
    // With zero photos, setting page 3 is expected to leave the index at 0, ask for no photo and
    // report no page change.
    browser->setInitialPageIndex(3);
    advance(1);
    EXPECT_EQ(browser->photoCount(), 0u);
    EXPECT_EQ(browser->currentPageIndex(), 0u);
    EXPECT_EQ(source.photoAsks, 0);
    EXPECT_TRUE(browser->visiblePages().isEmpty());
    EXPECT_TRUE(source.pageChanges.isEmpty());
}

TEST_F(PhotoBrowserTest, AnIndexPastTheEndShowsTheLastPage)
{
    // Starting at index 9 of 5 clamps to the last page. Pages are 320 wide, the 300-point view
    // plus a 20-point gap, so the offset is 4 * 320 = 1280 and page 4 sits 10 points in at x 1290.
    open(5, QSizeF(300, 500), 9);
    EXPECT_EQ(browser->currentPageIndex(), 4u);
    ASSERT_NE(page(4), nullptr);
    EXPECT_EQ(page(4)->photo(), &photo(4));
    EXPECT_DOUBLE_EQ(browser->pagingScrollView()->contentOffset().x(), 4 * 320.0);
    EXPECT_EQ(page(4)->frame(), QRectF(4 * 320 + 10, 0, 300, 500));
    EXPECT_EQ(source.pageChanges.value(source.pageChanges.size() - 1), 4u);
}

TEST_F(PhotoBrowserTest, MovingOnReleasesFarImagesAndLoadsTheNeighboursOfALoadedPage)
{
    open(10, QSizeF(300, 500), 3);
    for (int i = 0; i < 10; ++i)
        photo(i).complete();
    advance(0);
    for (unsigned i = 0; i < 10; ++i) {
        ASSERT_EQ(browser->photoAtIndex(i), &photo(int(i))); // every slot holds its photo
        photo(int(i)).complete();
    }
    for (auto &p : source.photos) {
        p->loads = 0;
        p->unloads = 0;
    }
    // Scrolling to page 4 should release images more than one page away (0-2 and 6-9) and keep 3,
    // 4 and 5.
    browser->pagingScrollView()->setContentOffset(QPointF(4 * 320, 0));
    advance(0);
    EXPECT_EQ(browser->currentPageIndex(), 4u);
    for (int i : { 0, 1, 2, 6, 7, 8, 9 }) {
        SCOPED_TRACE(i);
        EXPECT_GE(photo(i).unloads, 1);
        EXPECT_FALSE(photo(i).hasImage());
    }
    for (int i : { 3, 4, 5 })
        EXPECT_EQ(photo(i).unloads, 0) << i;
    // Photo 4 kept its image: its neighbours are asked to load only if they lack one.
    EXPECT_EQ(photo(3).loads, 0);
    EXPECT_EQ(photo(5).loads, 0);

    // Now the same move where 3 and 5 have no image and 4 arrives later.
    photo(3).unloadUnderlyingImage();
    photo(5).unloadUnderlyingImage();
    photo(4).unloadUnderlyingImage();
    for (auto &p : source.photos)
        p->loads = 0;
    // Only photo 4 is asked at first; 3 and 5 wait until 4 has an image.
    page(4)->setPhoto(&photo(4)); // asks photo 4 to load
    EXPECT_EQ(photo(4).loads, 1);
    EXPECT_EQ(photo(3).loads, 0);
    photo(4).complete();
    advance(0);
    // Once photo 4 completes, each neighbour is asked exactly once and no farther photo is asked.
    EXPECT_EQ(photo(3).loads, 1);
    EXPECT_EQ(photo(5).loads, 1);
    for (int i : { 0, 1, 2, 6, 7, 8, 9 })
        EXPECT_EQ(photo(i).loads, 0) << i;
}

TEST_F(PhotoBrowserTest, ZoomFitsLargePicturesAndCentresSmallOnes)
{
    // Each case is image size, device scale, expected minimum (also the starting zoom), maximum
    // and image origin in the 300x500 page. For 100x100, the minimum is 1 and the origin is
    // centred at ((300-100)/2, (500-100)/2) = (100, 200). For 1200x600, the minimum is 300/1200 =
    // 0.25, so the image shows 150 high at y (500-150)/2 = 175.
    const struct {
        QSize image;
        double scale;
        double minimum;
        double maximum;
        QPointF origin;
    } cases[] = {
        { { 100, 100 }, 2, 1, 1.5, { 100, 200 } },
        { { 1200, 600 }, 2, 0.25, 1.5, { 0, 175 } },
        { { 100, 100 }, 3, 1, 1.0, { 100, 200 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.image.width());
        // Each case rebuilds the browser after setting the device scale, since the limits are
        // computed when the page lays out its image.
        browser.reset();
        delete root;
        source.photos.clear();
        platform::Device::current().setScale(c.scale);
        open(1);
        photo(0).size = c.image;
        photo(0).complete();
        advance(0);
        root->layoutIfNeeded();
        ZVZoomingScrollView *shown = page(0);
        ASSERT_NE(shown, nullptr);
        EXPECT_DOUBLE_EQ(shown->zoomScale(), c.minimum);
        EXPECT_DOUBLE_EQ(shown->minimumZoomScale(), c.minimum);
        EXPECT_DOUBLE_EQ(shown->maximumZoomScale(), c.maximum);
        EXPECT_EQ(shown->photoImageView()->frame().topLeft(), c.origin);
    }
}

TEST_F(PhotoBrowserTest, ASingleTapTogglesTheBarsAfterTheDelayAndADoubleTapCancelsIt)
{
    open(1);
    photo(0).complete();
    advance(0);
    root->layoutIfNeeded();
    ZVTapDetectingImageView *image = page(0)->photoImageView();
    ui::test::tap(image);
    advance(0.35); // the double tap did not come: the single tap is recognised
    EXPECT_TRUE(browser->isToggleScheduled());
    // At 0.54 s after the tap the bars are still shown and the delegate has not been told. By 0.96
    // s both have happened, so the toggle fires in that window.
    advance(0.19);
    EXPECT_FALSE(browser->areControlsHidden());
    EXPECT_EQ(source.singleTaps, 0);
    advance(0.02);
    advance(0.4);
    EXPECT_TRUE(browser->areControlsHidden());
    EXPECT_EQ(source.singleTaps, 1);

    // A single tap, then a double tap while the toggle waits: the toggle never runs.
    ui::test::tap(image);
    advance(0.36);
    ASSERT_TRUE(browser->isToggleScheduled());
    // Two taps while the toggle waits form a double tap, which cancels the pending toggle; the
    // single-tap count stays at 1.
    ui::test::tap(image);
    ui::test::tap(image);
    EXPECT_FALSE(browser->isToggleScheduled());
    advance(1);
    EXPECT_EQ(source.singleTaps, 1);
}

TEST_F(PhotoBrowserTest, ADoubleTapZoomsInThenBackToTheMinimumWithTheBarsShown)
{
    open(1);
    photo(0).complete();
    advance(0);
    root->layoutIfNeeded();
    ZVZoomingScrollView *shown = page(0);
    ui::test::tap(shown->photoImageView());
    ui::test::tap(shown->photoImageView());
    advance(1);
    // The first double tap zooms to the 1.5 maximum and hides the bars; the second returns to the
    // 1.0 minimum and shows them, without any single tap reaching the delegate.
    EXPECT_DOUBLE_EQ(shown->zoomScale(), 1.5);
    EXPECT_TRUE(browser->areControlsHidden());
    root->layoutIfNeeded();
    ui::test::tap(shown->photoImageView());
    ui::test::tap(shown->photoImageView());
    advance(1);
    EXPECT_DOUBLE_EQ(shown->zoomScale(), 1.0);
    EXPECT_FALSE(browser->areControlsHidden());
    EXPECT_EQ(source.singleTaps, 0);
}

TEST_F(PhotoBrowserTest, ALoadingPageIgnoresTapsButThePagesStillSwipe)
{
    open(3);
    // A start notice gives the page a loading view and turns off its interaction. A tap at the
    // centre is then ignored, but a 230-point drag to the left still moves to page 1.
    photo(0).notifyImageDidStartLoad();
    advance(0);
    ZVZoomingScrollView *loading = page(0);
    ASSERT_NE(loading->loadingView(), nullptr);
    EXPECT_FALSE(loading->isUserInteractionEnabled());
    ui::test::tap(root, QPointF(150, 250));
    advance(1);
    EXPECT_EQ(source.singleTaps, 0);
    ui::test::drag(root, QPointF(250, 250), QPointF(20, 250), 10, 0.2);
    advance(2);
    EXPECT_EQ(browser->currentPageIndex(), 1u);
    EXPECT_EQ(source.pageChanges.value(source.pageChanges.size() - 1), 1u);
}

TEST_F(PhotoBrowserTest, AFailureShowsTheTextAndReloadOnlyWhenSupported)
{
    for (bool support : { true, false }) {
        SCOPED_TRACE(support);
        browser.reset();
        delete root;
        source.photos.clear();
        // Each pass rebuilds the browser with the reload answer it tests: the button shows only
        // for true.
        source.reload = support;
        open(1);
        photo(0).fail();
        advance(0);
        ZVPhotoLoadingView *failure = page(0)->loadingView();
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->failureLabel()->text(), "Sorry ! Unable to load image.");
        EXPECT_EQ(failure->failureLabel()->superview(), failure);
        EXPECT_EQ(failure->reloadButton()->isHidden(), !support);
        if (support) {
            photo(0).loads = 0;
            // Tapping reload asks the photo to load once more; the counter is zeroed first so only
            // that request counts.
            ui::test::tap(failure->reloadButton());
            advance(0);
            EXPECT_EQ(photo(0).loads, 1);
        }
    }
}

TEST_F(PhotoBrowserTest, APinchZoomsThePageWithinItsLimits)
{
    open(1);
    photo(0).complete();
    advance(0);
    root->layoutIfNeeded();
    ZVZoomingScrollView *shown = page(0);
    ASSERT_DOUBLE_EQ(shown->zoomScale(), 1.0);
    // pinch returns whether the gesture was delivered. A factor of 1.2 gives 1.2, 4 stops at the
    // 1.5 maximum and 0.1 stops at the 1.0 minimum.
    EXPECT_TRUE(ui::test::pinch(root, QPointF(150, 250), 1.2));
    EXPECT_DOUBLE_EQ(shown->zoomScale(), 1.2);
    EXPECT_TRUE(ui::test::pinch(root, QPointF(150, 250), 4));
    EXPECT_DOUBLE_EQ(shown->zoomScale(), 1.5); // the maximum at scale 2
    EXPECT_TRUE(ui::test::pinch(root, QPointF(150, 250), 0.1));
    EXPECT_DOUBLE_EQ(shown->zoomScale(), 1.0);
}

TEST_F(PhotoBrowserTest, TurningTheViewKeepsThePageAndRebuildsTheBarsForTheNewSize)
{
    open(10, QSizeF(320, 568), 3);
    photo(3).complete();
    advance(0);
    // Bars are hidden before turning, to check they stay hidden when rebuilt for the new size.
    browser->setToolBarViewsHidden(true, false);
    EXPECT_TRUE(browser->supportedInterfaceOrientations() & ui::InterfaceOrientationLandscapeRight);

    struct Turn {
        QSizeF size;
        QRectF navigationBar;
        QRectF toolBar;
    };
    // Landscape 568x320 expects a 32-high navigation bar and a 100-high tool bar at y 320 - 100 =
    // 220. Portrait expects 44 high and y 568 - 100 = 468.
    const Turn turns[] = {
        { QSizeF(568, 320), QRectF(0, 0, 568, 32), QRectF(0, 220, 568, 100) },
        { QSizeF(320, 568), QRectF(0, 0, 320, 44), QRectF(0, 468, 320, 100) },
    };
    for (const Turn &turn : turns) {
        root->setFrame(QRectF(QPointF(), turn.size));
        browser->view()->setFrame(root->bounds());
        root->layoutIfNeeded();
        advance(0);
        // The page width is the view width plus the 20-point gap; in landscape that is 588, so
        // page 3 starts at an offset of 1764.
        const double pageWidth = turn.size.width() + 20;
        EXPECT_EQ(browser->currentPageIndex(), 3u);
        EXPECT_DOUBLE_EQ(browser->pagingScrollView()->contentOffset().x(), 3 * pageWidth);
        ASSERT_NE(page(3), nullptr);
        EXPECT_EQ(page(3)->frame(), QRectF(3 * pageWidth + 10, 0, turn.size.width(), turn.size.height()));
        EXPECT_EQ(browser->navigationBarView()->frame(), turn.navigationBar);
        EXPECT_EQ(browser->toolBarView()->frame(), turn.toolBar);
        EXPECT_TRUE(browser->areControlsHidden()); // hidden bars stay hidden
    }
}

TEST_F(PhotoBrowserTest, OnANavigationStackTheStacksBarCountsThePagesAndGetsItsLookBack)
{
    for (int i = 0; i < 4; ++i)
        source.photos.push_back(std::make_unique<FakePhoto>(i));
    ui::Window window(QSizeF(320, 568));
    auto *host = new ui::ViewController;
    ui::setRootViewController(&window, host);

    // As the first screen of a presented stack: "Done" closes the stack.
    auto *shown = new ZVPhotoBrowser(&source, &source);
    shown->setInitialPageIndex(2);
    auto *stack = new ui::NavigationController(shown);
    host->presentViewController(stack, false);
    advance(0.1);
    // Inside a navigation controller the browser makes no bar of its own and titles itself
    // one-based: index 2 of 4 reads "3 of 4".
    EXPECT_EQ(shown->navigationBarView(), nullptr);
    EXPECT_EQ(shown->title(), QStringLiteral("3 of 4"));
    EXPECT_EQ(stack->navigationBar()->barTintColor(), QColor(Qt::black));
    EXPECT_TRUE(stack->navigationBar()->isTranslucent());
    shown->setToolBarViewsHidden(true, false);
    // Hiding the controls fades the stack's own bar to alpha 0.
    EXPECT_DOUBLE_EQ(stack->navigationBar()->alpha(), 0.0);
    EXPECT_TRUE(shown->areControlsHidden());
    shown->setInitialPageIndex(0);
    EXPECT_EQ(shown->title(), QStringLiteral("1 of 4"));
    ui::BarButtonItem *done = shown->navigationItem()->rightBarButtonItem();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->title(), QStringLiteral("Done"));
    // As the stack's first screen the browser gets a "Done" item whose action dismisses the
    // presented stack.
    done->action()();
    advance(1);
    EXPECT_EQ(host->presentedViewController(), nullptr);

    // Pushed deeper: no "Done", and popping gives the stack its own look back.
    auto *first = new ui::ViewController;
    auto *other = new ui::NavigationController(first);
    other->navigationBar()->setBarTintColor(Qt::red);
    other->navigationBar()->setTranslucent(false);
    ui::setRootViewController(&window, other);
    advance(0.1);
    auto *pushed = new ZVPhotoBrowser(&source, &source);
    other->pushViewController(pushed, false);
    advance(0.1);
    // Pushed below another screen, the browser adds no "Done". It turns the bar black while shown,
    // and popping it restores the stack's red, opaque bar.
    EXPECT_EQ(pushed->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(other->navigationBar()->barTintColor(), QColor(Qt::black));
    other->popViewController(false);
    advance(0.1);
    EXPECT_EQ(other->navigationBar()->barTintColor(), QColor(Qt::red));
    EXPECT_FALSE(other->navigationBar()->isTranslucent());
    // The window lets go of the stack before the controllers are deleted by hand.
    ui::setRootViewController(&window, nullptr);
    delete other;
    delete host;
}

namespace {

// A file photo is read and decoded by the picture engine on the global pool, into its display
// box; released while its work still waits there, the photo's work never runs and no notice
// arrives.
TEST(PhotoWorkTest, AFilePhotoLoadsThroughThePictureEngineAndAReleasedOneNeverAnswers)
{
    // A 2000x1500 JPEG on disk is the source; the 300x200 display box set below decides the
    // reduced copy.
    const QString path = testsupport::makeTempDir() + QStringLiteral("/big.jpg");
    QImage picture(2000, 1500, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path, "JPEG", 80));
    std::unique_ptr<ZVPhoto> photo(ZVPhoto::photoWithFilePath(path));
    photo->setDisplayBox(QSize(300, 200));
    QStringList notices;
    platform::ObserverToken tokens[] = {
        platform::NotificationCenter::defaultCenter().addObserver(
            ZVPhotoNotice::DidFinishLoad, [&](const platform::Notification &) { notices << "finish"; }, photo.get()),
        platform::NotificationCenter::defaultCenter().addObserver(
            ZVPhotoNotice::DidFailLoadWithError, [&](const platform::Notification &) { notices << "fail"; }, photo.get()),
    };

    // Every worker of the global pool held busy, so the photo's work waits in its queue.
    QThreadPool &pool = *QThreadPool::globalInstance();
    QSemaphore gate;
    // One blocking task per pool thread keeps every worker busy, so the photo's decode stays
    // queued.
    for (int i = 0; i < pool.maxThreadCount(); ++i)
        platform::startOnPool(pool, [&gate] { gate.acquire(); });
    const int before = ImageEngine::running();
    photo->loadUnderlyingImageAndNotify();
    // ImageEngine counts the queued job as running, and the photo reports it is loading.
    EXPECT_EQ(ImageEngine::running(), before + 1);
    EXPECT_TRUE(photo->isLoading());
    // Releasing the photo while its job waits is expected to stop the job, so when the gate opens
    // the count falls back and no notice arrives.
    photo->unloadUnderlyingImage();
    gate.release(pool.maxThreadCount());
    testsupport::drain();
    EXPECT_EQ(ImageEngine::running(), before);
    EXPECT_TRUE(notices.isEmpty()) << "a released photo hears nothing";
    EXPECT_FALSE(photo->hasImage());

    // A fresh load with the pool free finishes with a single notice and keeps the full-size image.
    photo->loadUnderlyingImageAndNotify();
    testsupport::drain();
    EXPECT_EQ(notices, QStringList { "finish" });
    ASSERT_TRUE(photo->hasImage());
    EXPECT_EQ(photo->underlyingImage().image().size(), QSize(2000, 1500));
    // The engine decoded it with the photo's own step: a copy fitted to the box, rounded up.
    EXPECT_EQ(photo->underlyingImage().reduced.size(), QSize(267, 200));

    // A path that does not exist fails, and the notice carries the read error under the "error"
    // key.
    std::unique_ptr<ZVPhoto> missing(ZVPhoto::photoWithFilePath(path + QStringLiteral(".gone")));
    QString error;
    const platform::ObserverToken failed = platform::NotificationCenter::defaultCenter().addObserver(
        ZVPhotoNotice::DidFailLoadWithError,
        [&](const platform::Notification &notice) { error = notice.userInfo.value(QStringLiteral("error")).toString(); },
        missing.get());
    missing->loadUnderlyingImageAndNotify();
    testsupport::drain();
    EXPECT_FALSE(error.isEmpty()) << "the read error is the failure";
    EXPECT_FALSE(missing->hasImage());
}

} // namespace
