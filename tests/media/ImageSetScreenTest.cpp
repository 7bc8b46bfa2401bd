// The image-set detail on the sample server: its pictures, caption, buttons and failures.
#include "media/DemoPhoto.h"
#include "media/DetailsImageViewController.h"
#include "media/MediaRegistration.h"
#include "media/ZVZoomingScrollView.h"

#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/ShellRegistration.h"

#include "core/config/BVConfig.h"
#include "core/image/ImageEngine.h"
#include "core/image/KWImageCache.h"
#include "core/config/Json_Decoder.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/device/Reachability.h"
#include "platform/input/TestInput.h"
#include "platform/overlays/HUD.h"
#include "platform/text/Font.h"
#include "platform/vendor/PhotoLibrary.h"
#include "platform/views/ScrollView.h"

#include "support/Drain.h"
#include "support/screen/ScreenTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <functional>

namespace {

// The fixture opens the image-set detail through a route with module "8" and an item id, against
// the sample server. Its helpers read the caption's page counter, the text of a showing HUD and
// whether the failure tip is attached. They also find top-bar buttons by their image name, which
// is kept as the button's objectName. TearDown closes the window before running the base teardown.
class ImageSetScreenTest : public screentest::ScreenTest {
protected:
    void TearDown() override
    {
        closeWindow();
        ScreenTest::TearDown();
    }
    void registerScreens() override
    {
        registerShellScreens();
        registerMediaScreens();
    }

    DetailsImageViewController *openSet(const QString &id)
    {
        // The cast gives null if the route made some other screen, which is why tests assert on
        // the result.
        m_screen = qobject_cast<DetailsImageViewController *>(
            open(ScreenRoute(QStringLiteral("DetailsImageViewController")).withModule(QStringLiteral("8")).withItem(id)));
        return m_screen;
    }
    // The screen counts as loaded once its detail model exists, that is, once the reply has been
    // parsed.
    bool loaded() const { return m_screen && m_screen->detailsModel(); }
    QString counter() const { return m_screen->footBriefView()->pageLabel()->text(); }
    QString notice() const
    {
        ui::HUD *hud = m_screen ? m_screen->notice().hud() : nullptr;
        // Returns an empty string when there is no HUD or it is hidden, so waiting for a non-empty
        // notice waits for one that is actually showing.
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }
    bool failTipShown() const
    {
        ui::View *tip = m_screen ? m_screen->loadState().failedTip() : nullptr;
        // The tip counts as shown only while it is attached to a superview.
        return tip && tip->superview();
    }
    ui::Button *topButton(const QString &image) const
    {
        // A button is matched when its objectName equals the image file name; the result is null
        // when no child matches.
        for (ui::View *child : m_screen->topBar().view()->subviews()) {
            if (child->objectName() == image)
                return qobject_cast<ui::Button *>(child);
        }
        return nullptr;
    }
    int topButtonCount() const
    {
        int count = 0;
        for (ui::View *child : m_screen->topBar().view()->subviews())
            count += child->objectName().startsWith(QStringLiteral("bv_nav_")) ? 1 : 0;
        return count;
    }
    int requestsFor(const QString &needle) const
    {
        int count = 0;
        // This is a substring match on the request path: "/1280x/" counts every picture fetched at
        // 1280 wide.
        for (const server::ServerRequest &request : m_server->requests())
            count += request.path.contains(needle) ? 1 : 0;
        return count;
    }
    QString albumFolder() const
    {
        // This is the saved-photos album folder under the photo library root; the tests count the
        // files in it to see how many saves happened.
        return platform::vendor::PhotoLibrary::current().root() + QLatin1Char('/')
            + platform::vendor::PhotoLibrary::SavedPhotosAlbumName;
    }

    DetailsImageViewController *m_screen { nullptr };
};

} // namespace

// Set 801001 has twelve pictures, and its first picture is asked for 1280 wide. Four right-to-left
// drags, each followed by one second, move the selection from index 0 to index 4. The counter is
// 1-based, so it reads "5/12".
TEST_F(ImageSetScreenTest, TwelvePicturesOpenOnTheFirstAndSwipingShowsTheFifth)
{
    DetailsImageViewController *screen = openSet(QStringLiteral("801001"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    EXPECT_EQ(screen->photoCount(), 12);
    EXPECT_FALSE(screen->footBriefView()->isHidden());
    EXPECT_EQ(counter(), "1/12");
    EXPECT_EQ(screen->footBriefView()->titleLabel()->text(), screen->detailsModel()->nameString);
    EXPECT_TRUE(screen->photo(0)->url().toString().contains("/generated/1280x/photo-640x480-0.jpg"));
    ASSERT_TRUE(waitFor([&] {
        ZVZoomingScrollView *page = screen->browser()->pageAtIndex(0);
        return page && !page->photoImageView()->image().isNull();
    }));
    EXPECT_GE(requestsFor("/1280x/"), 1);

    const double w = screen->view()->width();
    for (int swipe = 0; swipe < 4; ++swipe) {
        // Drags from 40 short of the right edge to x = 40, in 10 steps over 0.2 seconds.
        ui::test::drag(screen->view(), QPointF(w - 40, 300), QPointF(40, 300), 10, 0.2);
        advance(1);
    }
    EXPECT_EQ(screen->selectRow(), 4);
    EXPECT_EQ(counter(), "5/12");
    EXPECT_EQ(screen->footBriefView()->briefText()->text(), screen->detailsModel()->dataArray[4]->briefString);
}

TEST_F(ImageSetScreenTest, TheDescriptionBoxScrollsOnlyWhenTheTextIsTall)
{
    // Uses a standalone 320 x 110 caption. The long text grows one sentence at a time until its
    // height, measured at width 315, plus 16 passes 70. The short text gets an 80-high box that
    // does not scroll. The tall text gets a 55-high box that scrolls and shows its indicator.
    // Title, brief origin and page label sit in the same place in both cases.
    FootBriefView caption(QRectF(0, 0, 320, 110));
    const QFont font = ui::Font::systemFont(13);
    const double width = 315;
    QString shortText = QStringLiteral("短短一行");
    QString longText;
    // Ends at the first length whose measured height plus 16 is greater than 70.
    while (ui::Label::measure(longText, font, width).height() + 16 <= 70)
        longText += QStringLiteral("雪后初晴，远山如黛。");
    const struct {
        QString text;
        double height;
        bool scrolls;
        bool indicator;
    } cases[] = { { shortText, 80, false, false }, { longText, 55, true, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        caption.loadContentWithTitle(QStringLiteral("标题"), QStringLiteral("3/12"), c.text);
        EXPECT_EQ(caption.briefLabel()->height(), c.height);
        EXPECT_EQ(caption.briefLabel()->isScrollEnabled(), c.scrolls);
        EXPECT_EQ(caption.briefLabel()->showsVerticalScrollIndicator(), c.indicator);
        EXPECT_EQ(caption.briefLabel()->frame().topLeft(), QPointF(3, 32));
        EXPECT_EQ(caption.titleLabel()->frame(), QRectF(10, 10, 272, 16));
        EXPECT_DOUBLE_EQ(caption.pageLabel()->frame().right(), 310);
    }
}

TEST_F(ImageSetScreenTest, SavingRefusesWhenOfflineAndGuardsAgainstRepeatedTaps)
{
    DetailsImageViewController *screen = openSet(QStringLiteral("801001"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    // Offline, a tap on save shows the network-error notice and does not start the repeat-tap
    // guard.
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::Status::NotReachable);
    ASSERT_TRUE(tap(topButton("bv_nav_download_nor.png")));
    EXPECT_EQ(notice(), "网络连接错误");
    EXPECT_FALSE(screen->isSaveGuardRunning());
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::Status::ViaWiFi);
    advance(3);

    // Clears the log so that the request count below covers only this save.
    m_server->clearLog();
    // Saving fetches the picture at full size, without the 1280x segment the page uses.
    const QString full = QStringLiteral("/images/generated/photo-640x480-0.jpg");
    ASSERT_TRUE(tap(topButton("bv_nav_download_nor.png")));
    advance(1);
    // The progress notice covers the screen: the button's action again, as a quick second tap.
    screen->downLoadImageClick();
    ASSERT_TRUE(waitFor([&] { return notice() == "图片已保存到相册"; }));
    // The call made while the guard runs adds no second download and no second file.
    EXPECT_EQ(m_server->requests(full).size(), 1);
    EXPECT_EQ(QDir(albumFolder()).entryList(QDir::Files).size(), 1);
    // After 1.1 seconds the guard has ended, so a new call starts it again and a second file lands
    // in the album.
    advance(1.1);
    EXPECT_FALSE(screen->isSaveGuardRunning());
    screen->downLoadImageClick();
    EXPECT_TRUE(screen->isSaveGuardRunning());
    ASSERT_TRUE(waitFor([&] { return QDir(albumFolder()).entryList(QDir::Files).size() == 2; }));
}

TEST_F(ImageSetScreenTest, AFailingAlbumWriteAndAnEmptySetAreReported)
{
    DetailsImageViewController *screen = openSet(QStringLiteral("801001"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    // The album cannot be made: a file stands where its folder should be.
    QDir().mkpath(platform::vendor::PhotoLibrary::current().root());
    QFile blocker(albumFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(tap(topButton("bv_nav_download_nor.png")));
    // The write failure shows the privacy-settings notice, and the progress HUD is hidden again.
    ASSERT_TRUE(waitFor([&] { return notice() == "图片保存失败,请打开隐私设置"; }));
    EXPECT_FALSE(screen->hud()->isShowing());
    closeWindow();

    // Set 801004 loads with no pictures, so the caption is hidden and saving reports that there is
    // nothing to save.
    openSet(QStringLiteral("801004"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    EXPECT_TRUE(m_screen->footBriefView()->isHidden());
    ASSERT_TRUE(tap(topButton("bv_nav_download_nor.png")));
    EXPECT_EQ(notice(), "没有可保存数据");
}

TEST_F(ImageSetScreenTest, ClosedCommentsAndTheButtonsOfTheTopBar)
{
    DetailsImageViewController *screen = openSet(QStringLiteral("801002"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    // The favourite button appears only when the system config has collect, which gives four or
    // three bv_nav_ buttons.
    EXPECT_EQ(topButtonCount(), Json_Decoder::isSystemHasCollect() ? 4 : 3);
    EXPECT_EQ(screen->topBar().rightButton(), nullptr);
    // Set 801002 has comments closed, so tapping comment shows the closed-comments notice.
    ASSERT_TRUE(tap(topButton("bv_nav_comment_nor.png")));
    EXPECT_EQ(notice(), "评论已关闭");
    const double w = screen->view()->width();
    // The buttons stand 44 points apart from the right edge: comment at w - 49, share at w - 93
    // and download at w - 137.
    EXPECT_EQ(topButton("bv_nav_comment_nor.png")->frame().x(), w - 49);
    EXPECT_EQ(topButton("bv_nav_share_nor.png")->frame().x(), w - 93);
    EXPECT_EQ(topButton("bv_nav_download_nor.png")->frame().x(), w - 137);
}

TEST_F(ImageSetScreenTest, ATapFadesTheCaptionBackdropAndTopBar)
{
    DetailsImageViewController *screen = openSet(QStringLiteral("801005"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    ASSERT_TRUE(screen->isShow());
    screen->didsingleTapRecognizerTouched();
    advance(0.35);
    EXPECT_FALSE(screen->isShow());
    for (ui::View *layer : QList<ui::View *> { screen->footBriefView(), screen->easyAlbumBgView(),
                                               screen->footBriefViewBackground(), screen->topBar().view() })
        EXPECT_EQ(layer->alpha(), 0.0);
    screen->didsingleTapRecognizerTouched();
    advance(0.35);
    EXPECT_EQ(screen->topBar().view()->alpha(), 1.0);
}

TEST_F(ImageSetScreenTest, TheSharePictureGetsItsSizeSegment)
{
    // http and https are handled alike, and the size segment goes in before the third-from-last
    // part. Repeated slashes collapse, and in that case the segment goes straight after the host.
    // A path of only two parts, or a string that is not an address, gives nullopt.
    const struct {
        const char *url;
        std::optional<QString> shared;
    } cases[] = {
        { "http://img.example/d1/d2/2015/06/p.jpg", QStringLiteral("http://img.example/d1/d2/640x/2015/06/p.jpg") },
        { "https://img.example/d1/d2/2015/06/p.jpg", QStringLiteral("https://img.example/d1/d2/640x/2015/06/p.jpg") },
        { "http://img.example//d1///2015/p.jpg", QStringLiteral("http://img.example/640x/d1/2015/p.jpg") },
        { "http://img.example/2015/p.jpg", std::nullopt },
        { "no address", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetailsImageViewController::changeImageUrl(QString::fromLatin1(c.url), QStringLiteral("640x")), c.shared) << c.url;
}

TEST_F(ImageSetScreenTest, FailingAndHostileRepliesShowTheFailureAndNeverCrash)
{
    // Each case changes the content reply for 801001. A dropped connection, a body that is not
    // JSON, HTTP 500, and data that is an array or null all show the network-error notice with the
    // retry tip. An error code shows the server's own message and no tip. Every case ends with no
    // pictures, and the save, share and comment actions are then run on the empty screen.
    const QString path = QStringLiteral("/content/801001");
    const struct {
        const char *what;
        std::function<void(server::SampleServer &)> arrange;
        QString notice;
        bool tip;
    } replies[] = {
        { "dropped connection", [&](server::SampleServer &s) { s.setDropConnection(path); }, "网络连接错误", true },
        { "not JSON", [&](server::SampleServer &s) { s.setMalformedBody(path); }, "网络连接错误", true },
        { "HTTP 500", [&](server::SampleServer &s) { s.setFailureStatus(path, 500); }, "网络连接错误", true },
        { "error code", [&](server::SampleServer &s) { s.setErrorReply(path, 1, QStringLiteral("稿件不存在")); }, "稿件不存在", false },
        { "data an array", [&](server::SampleServer &s) { s.setEmptyData(path, server::EmptyData::EmptyArray); }, "网络连接错误", true },
        { "data null", [&](server::SampleServer &s) { s.setEmptyData(path, server::EmptyData::Null); }, "网络连接错误", true },
    };
    for (const auto &reply : replies) {
        SCOPED_TRACE(reply.what);
        // Clears the previous case's switches, so each open sees only its own failure.
        m_server->resetSwitches();
        reply.arrange(*m_server);
        openSet(QStringLiteral("801001"));
        ASSERT_TRUE(waitFor([&] { return !notice().isEmpty(); }));
        EXPECT_EQ(notice(), reply.notice);
        EXPECT_EQ(failTipShown(), reply.tip);
        EXPECT_EQ(m_screen->photoCount(), 0);
        // The buttons on a screen without pictures.
        m_screen->downLoadImageClick();
        m_screen->shareClick();
        m_screen->commentClick();
        advance(3);
        closeWindow();
    }
}

// In portrait the caption strip is 90 high along the bottom, and FaceUp leaves every layout as it
// is. LandscapeRight turns the browser -90 degrees, moves the strip to the right edge, widens the
// backdrop to 159 and hides the top bar. FaceUp in landscape keeps that layout. LandscapeLeft
// turns +90 degrees and puts the strip at the left edge. Portrait restores the identity transform,
// the frames, the top bar and the 110-high caption.
TEST_F(ImageSetScreenTest, TurningTheDeviceTurnsTheLayersAQuarterAndBack)
{
    using Orientation = platform::Device::Orientation;
    DetailsImageViewController *screen = openSet(QStringLiteral("801001"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    advance(1);
    const double w = screen->view()->width();
    const double h = screen->view()->height();
    ui::View *caption = screen->footBriefViewBackground();
    const QRectF portraitCaption = caption->frame();
    ASSERT_EQ(portraitCaption, QRectF(0, h - 90, w, 90));

    platform::Device::current().setOrientation(Orientation::FaceUp);
    advance(1);
    EXPECT_EQ(caption->frame(), portraitCaption);
    EXPECT_EQ(screen->browser()->view()->transform(), QTransform());

    platform::Device::current().setOrientation(Orientation::LandscapeRight);
    // Waits out the rotation animation plus a small margin, so the frames read below are final.
    advance(DetailsImageViewController::kRotationDuration + 0.05);
    EXPECT_EQ(screen->browser()->view()->transform(), QTransform().rotate(-90));
    EXPECT_EQ(caption->frame().toRect(), QRectF(w - 90, 0, 90, h).toRect()); // the strip along the right edge
    EXPECT_EQ(screen->easyAlbumBgView()->frame().toRect(), QRectF(w - 159, 0, 159, h).toRect());
    EXPECT_EQ(screen->browser()->view()->frame().toRect(), QRectF(0, 0, w, h).toRect());
    EXPECT_TRUE(screen->topBar().view()->isHidden());
    // The caption view is laid out in turned coordinates: its width is the view's height h.
    EXPECT_EQ(screen->footBriefView()->frame(), QRectF(0, 0, h, 90));
    EXPECT_EQ(counter(), "1/12");

    platform::Device::current().setOrientation(Orientation::FaceUp);
    advance(1);
    EXPECT_EQ(caption->frame().toRect(), QRectF(w - 90, 0, 90, h).toRect());

    platform::Device::current().setOrientation(Orientation::LandscapeLeft);
    advance(DetailsImageViewController::kRotationDuration + 0.05);
    EXPECT_EQ(screen->browser()->view()->transform(), QTransform().rotate(90));
    EXPECT_EQ(caption->frame().toRect(), QRectF(0, 0, 90, h).toRect());

    platform::Device::current().setOrientation(Orientation::Portrait);
    advance(1);
    EXPECT_EQ(screen->browser()->view()->transform(), QTransform());
    EXPECT_EQ(caption->frame(), portraitCaption);
    EXPECT_EQ(screen->browser()->view()->frame(), screen->view()->bounds());
    EXPECT_FALSE(screen->topBar().view()->isHidden());
    EXPECT_EQ(screen->footBriefView()->frame(), QRectF(0, 0, w, 110));
}

TEST_F(ImageSetScreenTest, ALargePictureAndAnAnimatedOneShowOnTheirPages)
{
    // Set 801007 holds a 4000 x 3000 picture. The page shows its 1280 x 960 version, zoomed so
    // that the 1280 width fits the view, while the full-size address points at the original. The
    // longer wait allows for the large picture.
    DetailsImageViewController *screen = openSet(QStringLiteral("801007"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    ASSERT_TRUE(waitFor([&] {
        ZVZoomingScrollView *page = screen->browser()->pageAtIndex(0);
        return page && !page->photoImageView()->image().isNull();
    }, 30000));
    ZVZoomingScrollView *page = screen->browser()->pageAtIndex(0);
    // The set asks for it 1280 wide; saving fetches the whole 4000 x 3000.
    EXPECT_EQ(page->photoImageView()->image().size(), QSizeF(1280, 960));
    EXPECT_NEAR(page->zoomScale(), screen->view()->width() / 1280.0, 1e-9);
    EXPECT_TRUE(screen->currentFullSizeUrl().endsWith("/images/generated/photo-4000x3000-2.jpg"));
    closeWindow();

    // In set 801006, the second page holds an animated picture with four frames.
    screen = openSet(QStringLiteral("801006"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    // Starting at page 1 makes the browser load the animated page.
    screen->browser()->setInitialPageIndex(1);
    ASSERT_TRUE(waitFor([&] {
        ZVZoomingScrollView *gif = screen->browser()->pageAtIndex(1);
        return gif && gif->photoImageView()->isAnimating();
    }));
    EXPECT_EQ(screen->browser()->pageAtIndex(1)->photoImageView()->animationImages().size(), 4);
}

// A picture of the set comes through the picture engine; on a slow network its page shows the
// progress indicator, and leaving the set while the picture is on its way cancels the download:
// nothing arrives and nothing is kept.
TEST_F(ImageSetScreenTest, APictureOnItsWayIsThePictureEnginesAndLeavingCancelsIt)
{
    const QString picture = QStringLiteral("/images/generated/1280x/photo-640x480-0.jpg");
    // Holds the reply for the first page's 1280-wide picture so that the fetch stays in flight.
    holdReplies(picture, 10);
    DetailsImageViewController *screen = openSet(QStringLiteral("801001"));
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    ASSERT_TRUE(waitFor([&] { return heldReplies() == 1; }));
    drain();
    ASSERT_EQ(m_server->heldPaths(), QStringList { picture });
    EXPECT_EQ(ImageEngine::running(), 1) << "the held picture is the engine's fetch";
    ZVZoomingScrollView *page = screen->browser()->pageAtIndex(0);
    ASSERT_NE(page, nullptr);
    auto *loading = qobject_cast<DemoPhotoLoadingView *>(page->loadingView());
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(loading->progressHUD(), nullptr);
    EXPECT_TRUE(page->photoImageView()->isHidden());
    EXPECT_TRUE(screen->photo(0)->isLoading());

    // Closing the window while the picture is held must cancel the fetch. The engine and the
    // network then report nothing running, and after the hold runs out nothing arrives and the
    // image cache has no entry.
    closeWindow();
    drain();
    EXPECT_EQ(ImageEngine::running(), 0);
    EXPECT_EQ(testsupport::requestsInFlight(), 0) << "the download was cancelled";
    advance(10);
    drain();
    EXPECT_EQ(heldReplies(), 0);
    EXPECT_FALSE(KWImageCache::localImageDataWithLink(m_server->url(picture)).has_value());
}

TEST_F(ImageSetScreenTest, WithFavouritesOffTheTopBarHasThreeButtons)
{
    // Each pass rewrites both favourites flags under extras in the package's system.json, then
    // resets BVConfig so the edited file is used. The button tagged kFavouriteTag is present only
    // when the flags are true.
    for (bool favourites : { true, false }) {
        SCOPED_TRACE(favourites);
        const QString path = m_package + QStringLiteral("/ConfigureFiles/system.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject system = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonObject extras = system.value(QStringLiteral("extras")).toObject();
        extras.insert(QStringLiteral("favoritesInSetting"), favourites);
        extras.insert(QStringLiteral("favoritesInMenu"), favourites);
        system.insert(QStringLiteral("extras"), extras);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(system).toJson());
        file.close();
        BVConfig::resetForTesting();

        DetailsImageViewController *screen = openSet(QStringLiteral("801001"));
        ASSERT_TRUE(waitFor([&] { return loaded(); }));
        EXPECT_EQ(topButtonCount(), favourites ? 4 : 3);
        EXPECT_EQ(screen->topBar().view()->viewWithTag(DetailsImageViewController::kFavouriteTag) != nullptr, favourites);
        closeWindow();
    }
}

TEST_F(ImageSetScreenTest, TheStatusBarIsLightWhileShownAndFollowsTheTurnedLayers)
{
    using Orientation = platform::Device::Orientation;
    // Launches the app and waits out the splash and its finish, then sets the Default status bar
    // style. This way a later switch to LightContent can only come from the screen. Device
    // LandscapeRight gives a LandscapeLeft status bar and the reverse. Popping the screen restores
    // Default and Portrait.
    AppDelegate &app = launchApp();
    advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 0.1);
    app.setStatusBarStyle(AppDelegate::StatusBarStyle::Default);
    DetailsImageViewController *screen = openSet(QStringLiteral("801001"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] { return loaded(); }));
    advance(1);
    EXPECT_EQ(app.statusBarStyle(), AppDelegate::StatusBarStyle::LightContent);
    platform::Device::current().setOrientation(Orientation::LandscapeRight);
    advance(1);
    EXPECT_EQ(app.statusBarOrientation(), Orientation::LandscapeLeft);
    platform::Device::current().setOrientation(Orientation::LandscapeLeft);
    advance(1);
    EXPECT_EQ(app.statusBarOrientation(), Orientation::LandscapeRight);
    navigation()->popViewController(false);
    advance(1);
    EXPECT_EQ(app.statusBarStyle(), AppDelegate::StatusBarStyle::Default);
    EXPECT_EQ(app.statusBarOrientation(), Orientation::Portrait);
}
