// The video detail on the sample server: poster, page, bars, comments, favourites, share,
// rotation and the embedded player.
#include "media/DetailsVodViewController.h"
#include "media/KWMoviePlayerView.h"
#include "media/KWMoviePlayerViewController.h"
#include "media/MediaRegistration.h"

#include "core/session/MemberSession.h"

#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/ShellRegistration.h"
#include "shell/ShellServices.h"
#include "shell/SharePanel.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/media/FakeVideoEngine.h"
#include "platform/overlays/HUD.h"
#include "platform/storage/UserDefaults.h"
#include "platform/views/ScrollView.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

// Stands in for the share panel: the title, brief, URL and image setters store their values, show
// and hide flip a flag, and the other overrides do nothing.
class RecordingSharePanel : public SharePanel {
public:
    void setShareStatus(int) override {}
    void setShareModel(quint8) override {}
    void setShareRow(int) override {}
    void configureUI() override {}
    void setShareTitle(const QString &title) override { m_title = title; }
    void setShareBrief(const QString &brief) override { m_brief = brief; }
    void setShareUrl(const QString &url) override { m_url = url; }
    void setShareImage(const QImage &image) override { m_image = image; }
    bool isShow() const override { return m_shown; }
    void showView() override { m_shown = true; }
    void hideView() override { m_shown = false; }

    QString m_title;
    QString m_brief;
    QString m_url;
    QImage m_image;
    bool m_shown { false };
};

// Builds on ScreenTest, using its window, sample server and route opening, and adds a fake video
// engine and a share panel factory that records the panel it hands out.
class VideoDetailTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The fake engine replaces real playback, so the player the screen makes can be driven
        // with simulated states; it is uninstalled in TearDown only after the window is closed.
        platform::FakeVideoEngine::install();
        // Every time the screen asks for a share panel a new recording panel is made and kept in
        // m_panel, so tests read what the screen gave it.
        ShellServices::shared().makeSharePanel = [this](QObject *, ui::NavigationController *) -> SharePanel * {
            m_panel = new RecordingSharePanel;
            return m_panel;
        };
    }
    void TearDown() override
    {
        // Closing the window first releases the screen and its player while the fake engine is
        // still installed, then the base tear-down runs last.
        closeWindow();
        platform::FakeVideoEngine::uninstall();
        ScreenTest::TearDown();
    }
    void registerScreens() override
    {
        registerShellScreens();
        registerMediaScreens();
    }
    DetailsVodViewController *openVideo(const QString &id)
    {
        // Opens the detail screen by its route name with module 2 and the video id, then gives it
        // half a second of simulated time; qobject_cast yields null if the route opened some other
        // screen.
        m_screen = qobject_cast<DetailsVodViewController *>(
            open(ScreenRoute(QStringLiteral("DetailsVodViewController")).withModule(QStringLiteral("2")).withItem(id)));
        advance(0.5);
        return m_screen;
    }
    // The page has arrived once the detail model is filled and the scrolling info view exists; a
    // failed load never builds the info view.
    bool arrived() const { return m_screen && m_screen->detailMdl() && m_screen->infoScrollerView(); }
    QString notice() const
    {
        // Reads the notice HUD only while it is showing, so a hidden or absent HUD reads as an
        // empty string.
        ui::HUD *hud = m_screen ? m_screen->notice().hud() : nullptr;
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }
    QString noticeDetail() const
    {
        ui::HUD *hud = m_screen ? m_screen->notice().hud() : nullptr;
        return hud && hud->isShowing() ? hud->detailsLabelText() : QString();
    }
    // Bar buttons are found by the screen's tags; barButton returns null when the bar or the
    // tagged button is absent, which the no-favourites case checks.
    ui::View *bar() const { return m_screen->view()->viewWithTag(DetailsVodViewController::kBottomBarTag); }
    ui::Button *barButton(int tag) const { return bar() ? qobject_cast<ui::Button *>(bar()->viewWithTag(tag)) : nullptr; }
    ui::Button *shareButton() const
    {
        // The share button carries no tag and is found by object name; this assumes the bottom bar
        // exists.
        for (ui::View *child : bar()->subviews()) {
            if (child->objectName() == QLatin1String("share"))
                return qobject_cast<ui::Button *>(child);
        }
        return nullptr;
    }
    ui::Button *countButton() const
    {
        return qobject_cast<ui::Button *>(m_screen->topBar().view()->viewWithTag(DetailsVodViewController::kCommentCountTag));
    }
    void favouritesOff()
    {
        // Rewrites the packaged system.json with both favourites switches in extras set to false;
        // screens opened after this have no favourite button.
        const QString system = m_package + QStringLiteral("/ConfigureFiles/system.json");
        QFile file(system);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonObject extras = root.value(QStringLiteral("extras")).toObject();
        extras.insert(QStringLiteral("favoritesInSetting"), false);
        extras.insert(QStringLiteral("favoritesInMenu"), false);
        root.insert(QStringLiteral("extras"), extras);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(root).toJson());
    }
    // Counts logged requests whose path contains the needle, used to check how often a poster size
    // was fetched.
    int requestsFor(const QString &needle) const
    {
        int count = 0;
        for (const server::ServerRequest &request : m_server->requests())
            count += request.path.contains(needle) ? 1 : 0;
        return count;
    }

    RecordingSharePanel *m_panel { nullptr };
    DetailsVodViewController *m_screen { nullptr };
};

} // namespace

TEST_F(VideoDetailTest, ThePageOnANarrowScreenAsksForThePosterAtTwiceItsWidth)
{
    // The screen size is set on both the window and the device before opening, so layout and
    // poster size see a 320-wide screen.
    m_windowSize = QSizeF(320, 568);
    platform::Device::current().setScreenSize(m_windowSize);
    DetailsVodViewController *screen = openVideo(QStringLiteral("221003"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    const QList<server::ServerRequest> asked = m_server->requests(QStringLiteral("/content/221003"));
    ASSERT_EQ(asked.size(), 1);
    // Exactly one content request for the id, and it carries no tplId parameter.
    EXPECT_FALSE(asked[0].target.contains(QStringLiteral("tplId")));
    // A 320-wide screen maps to the 640x480 size, twice its width, for both placeholder and
    // poster.
    EXPECT_EQ(DetailsVodViewController::placeholderName(320), "640x480.png");
    EXPECT_TRUE(screen->posterRequested().endsWith(QStringLiteral("/generated/640x480/photo-640x360-4.jpg"))
                || screen->posterRequested().contains(QStringLiteral("/640x480/")))
        << screen->posterRequested().toStdString();
    // The poster is fetched exactly once at that size.
    ASSERT_TRUE(waitFor([&] { return requestsFor(QStringLiteral("/640x480/")) == 1; }));

    // Layout is measured from the top bar's height: player and poster at 320x240 below it, the
    // title 16 points under them at x 20, time and source on one 13-point row 10 below the title,
    // and content height set to the brief's bottom plus 70.
    const double top = screen->topBar().view()->height();
    EXPECT_EQ(screen->mediaPlayerController()->view()->frame(), QRectF(0, top, 320, 240));
    EXPECT_EQ(screen->mediaPlayerController()->view()->superview(), screen->infoScrollerView());
    EXPECT_EQ(screen->indexPic()->frame(), QRectF(0, top, 320, 240));
    EXPECT_EQ(screen->playButton()->imageEdgeInsets(), ui::EdgeInsets(60, 123, 61, 123));
    EXPECT_EQ(screen->titleLabel()->frame().topLeft(), QPointF(20, top + 240 + 16));
    EXPECT_EQ(screen->titleLabel()->textColor(), QColor("#111111"));
    EXPECT_EQ(screen->titleLabel()->numberOfLines(), 2);
    EXPECT_EQ(screen->timeLabel()->frame(), QRectF(20, screen->titleLabel()->frame().bottom() + 10, 110, 13));
    EXPECT_EQ(screen->sourceLabel()->frame(), QRectF(144, screen->timeLabel()->frame().y(), 150, 13));
    EXPECT_EQ(screen->sourceLabel()->text(), screen->detailMdl()->mdlSource);
    ASSERT_NE(screen->ruleView(), nullptr);
    EXPECT_EQ(screen->ruleView()->backgroundColor(), QColor("#dedede"));
    ASSERT_NE(screen->briefLabel(), nullptr);
    EXPECT_EQ(screen->briefLabel()->lineSpacing(), 11);
    EXPECT_EQ(screen->infoScrollerView()->contentSize(), QSizeF(1, screen->briefLabel()->frame().bottom() + 70));
    EXPECT_EQ(countButton()->title(), QStringLiteral("%1 评论").arg(screen->detailMdl()->mdlCommenNum));
    // With comments open the count button shows the comment number and the top bar has no right
    // button.
    EXPECT_EQ(screen->topBar().rightButton(), nullptr);
    // The comment box starts at x 15 and is 320 minus 135 wide; the 44x44 favourite button sits
    // 103 points from the right edge.
    EXPECT_EQ(barButton(DetailsVodViewController::kCommentBoxTag)->frame(), QRectF(15, 10, 320 - 135, 30));
    EXPECT_EQ(barButton(DetailsVodViewController::kFavouriteTag)->frame(), QRectF(320 - 103, 3, 44, 44));
}

TEST_F(VideoDetailTest, ClosedCommentsEmptyBriefAndNoFavourites)
{
    // Comments closed: no count button, the right button kept, the entry answers.
    DetailsVodViewController *screen = openVideo(QStringLiteral("221001"));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    EXPECT_EQ(countButton(), nullptr);
    EXPECT_NE(screen->topBar().rightButton(), nullptr);
    // With comments closed, tapping the comment box only shows the closed notice.
    ASSERT_TRUE(tap(barButton(DetailsVodViewController::kCommentBoxTag)));
    EXPECT_EQ(notice(), "评论已关闭");
    closeWindow();

    // An empty brief: no rule, content height 70.
    screen = openVideo(QStringLiteral("221002"));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    EXPECT_EQ(screen->briefLabel(), nullptr);
    EXPECT_EQ(screen->ruleView(), nullptr);
    // With no brief and no rule the content height is the 70-point margin alone.
    EXPECT_EQ(screen->infoScrollerView()->contentSize(), QSizeF(1, 70));
    // Width taken with favourites on, at the same screen size, for comparison after they are
    // switched off.
    const double withFavourites = barButton(DetailsVodViewController::kCommentBoxTag)->width();
    closeWindow();

    favouritesOff();
    screen = openVideo(QStringLiteral("221003"));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    EXPECT_EQ(barButton(DetailsVodViewController::kFavouriteTag), nullptr);
    // Without the favourite button the comment box widens by 52 points.
    EXPECT_EQ(barButton(DetailsVodViewController::kCommentBoxTag)->width(), withFavourites + 52);
}

TEST_F(VideoDetailTest, ACachedPosterShowsAtOnceADownloadedOneFadesIn)
{
    DetailsVodViewController *screen = openVideo(QStringLiteral("221003"));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    // The cache key of the placeholder image lets the wait end as soon as any other image is set.
    const qint64 placeholder = screen->indexPic()->image().image().cacheKey();
    ASSERT_TRUE(waitFor([&] { return screen->indexPic()->image().image().cacheKey() != placeholder; }));
    const QSize poster = screen->indexPic()->image().image().size();
    EXPECT_NE(poster, QSize());
    // A downloaded poster starts at alpha 0 and fades in: between 0.2 and 0.8 after 0.4 s, full
    // after 0.9 s.
    EXPECT_EQ(screen->indexPic()->presentationAlpha(), 0);
    advance(0.4);
    EXPECT_GT(screen->indexPic()->presentationAlpha(), 0.2);
    EXPECT_LT(screen->indexPic()->presentationAlpha(), 0.8);
    advance(0.5);
    EXPECT_EQ(screen->indexPic()->presentationAlpha(), 1);
    closeWindow();

    // The second opening finds the poster cached and shows it at full alpha without a fade.
    screen = openVideo(QStringLiteral("221003"));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    ASSERT_TRUE(waitFor([&] { return screen->indexPic()->image().image().size() == poster; }));
    EXPECT_EQ(screen->indexPic()->presentationAlpha(), 1);
}

TEST_F(VideoDetailTest, PortraitUntilPlayThenTheLandscapePutsThePlayerFullScreen)
{
    DetailsVodViewController *screen = openVideo(QStringLiteral("221003"));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    // Before play the screen stays portrait and does not autorotate, so device landscape leaves
    // the window at its portrait size of 375x667.
    EXPECT_FALSE(screen->shouldAutorotate());
    EXPECT_EQ(screen->supportedInterfaceOrientations(), ui::InterfaceOrientationPortrait);
    platform::Device::current().setOrientation(platform::Device::Orientation::LandscapeLeft);
    advance(0.5);
    EXPECT_EQ(window()->screenSize(), QSizeF(375, 667));
    platform::Device::current().setOrientation(platform::Device::Orientation::Portrait);
    advance(0.5);

    // Tapping play hides the poster, points the player at the sample clip and allows both
    // landscapes as well as portrait.
    ASSERT_TRUE(tap(screen->playButton()));
    EXPECT_TRUE(screen->hasClickPlay());
    EXPECT_TRUE(screen->indexPic()->isHidden());
    KWMoviePlayerViewController *player = screen->mediaPlayerController();
    EXPECT_EQ(player->contentURL().toString(), url(QStringLiteral("/media/sample-4s.mp4")));
    EXPECT_EQ(screen->supportedInterfaceOrientations(),
              ui::InterfaceOrientationPortrait | ui::InterfaceOrientationLandscapeLeft
                  | ui::InterfaceOrientationLandscapeRight);
    // Once the fake engine reports playing, landscape moves the player view into the screen's own
    // view in style 1 and turns off the back swipe; portrait returns it to the scroller in style 0
    // and turns the swipe back on.
    platform::FakeVideoEngine::last()->simulatePlaybackState(platform::VideoEngine::PlaybackStatePlaying);
    advance(0.1);
    platform::Device::current().setOrientation(platform::Device::Orientation::LandscapeRight);
    advance(0.5);
    EXPECT_EQ(player->currentStyle(), 1);
    EXPECT_EQ(player->view()->superview(), screen->view());
    EXPECT_FALSE(navigation()->isInteractivePopEnabled());
    platform::Device::current().setOrientation(platform::Device::Orientation::Portrait);
    advance(0.5);
    EXPECT_EQ(player->currentStyle(), 0);
    EXPECT_EQ(player->view()->superview(), screen->infoScrollerView());
    EXPECT_TRUE(navigation()->isInteractivePopEnabled());
}

TEST_F(VideoDetailTest, ShareCommentsAndFavourites)
{
    DetailsVodViewController *screen = openVideo(QStringLiteral("221003"));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    // Sharing hands the panel a brief made of the title and the app's display name, the page URL
    // for the id, and no image.
    ASSERT_TRUE(tap(shareButton()));
    ASSERT_NE(m_panel, nullptr);
    const QString title = screen->detailMdl()->mdlTitle;
    EXPECT_EQ(m_panel->m_brief, title + QStringLiteral(" 分享自 ") + platform::AppInfo::current().displayName()
                                    + QStringLiteral(" 客户端"));
    EXPECT_EQ(m_panel->m_url, "http://www.example.com/video/221003.html");
    EXPECT_TRUE(m_panel->m_image.isNull());
    // Each step waits long enough for the previous notice to clear, so notice() reads the new one.
    advance(1);

    ASSERT_TRUE(tap(barButton(DetailsVodViewController::kFavouriteTag)));
    // Without a login, the favourite tap asks the user to log in.
    EXPECT_EQ(noticeDetail(), "请登录");
    advance(3);

    // A member id and token in the user defaults plus a logged-in session let the next tap reach
    // the collect service.
    platform::UserDefaults::standard().setValue(QStringLiteral("memberId"), QStringLiteral("1001"));
    platform::UserDefaults::standard().setValue(QStringLiteral("userTokenKey"), QStringLiteral("tok-1001-6f1c9a7e2b4d"));
    MemberSession::shared().setHasLogined(true);
    ui::Button *favourite = barButton(DetailsVodViewController::kFavouriteTag);
    ASSERT_TRUE(tap(favourite));
    ASSERT_TRUE(waitFor([&] { return notice() == "已收藏"; }));
    EXPECT_TRUE(favourite->isSelected());
    const QList<server::ServerRequest> created = m_server->requests(QStringLiteral("/member/collect/create"));
    // One create request carries the video id as relationId and the button turns selected; the
    // second tap undoes both.
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].param("relationId"), "221003");
    advance(3);
    ASSERT_TRUE(tap(favourite));
    ASSERT_TRUE(waitFor([&] { return notice() == "已取消收藏"; }));
    EXPECT_FALSE(favourite->isSelected());
    advance(3);

    // With comments open the entry opens the sheet rather than answering.
    ASSERT_TRUE(tap(barButton(DetailsVodViewController::kCommentBoxTag)));
    EXPECT_NE(notice(), "评论已关闭");
}

TEST_F(VideoDetailTest, HostileRepliesShowTheFailureAndNeverAPage)
{
    const QString path = QStringLiteral("/content/221003");
    // Four broken replies: a malformed body, a dropped connection, status 500 and a body cut off
    // after 10 bytes.
    const std::vector<std::function<void(server::SampleServer &)>> failures {
        [&](server::SampleServer &s) { s.setMalformedBody(path); },
        [&](server::SampleServer &s) { s.setDropConnection(path); },
        [&](server::SampleServer &s) { s.setFailureStatus(path, 500); },
        [&](server::SampleServer &s) { s.setCutBody(path, 10); },
    };
    for (const auto &failure : failures) {
        // Clears the previous case's switch so exactly one fault is active for each opening.
        m_server->resetSwitches();
        failure(*m_server);
        DetailsVodViewController *screen = openVideo(QStringLiteral("221003"));
        // Each fault must put the failed tip on screen without building the info view.
        ASSERT_TRUE(waitFor([&] { return screen->loadState().failedTip() && screen->loadState().failedTip()->superview(); }));
        EXPECT_EQ(screen->infoScrollerView(), nullptr);
        // The tip's tap asks again, and a sound reply shows the page.
        m_server->resetSwitches();
        screen->reloadLocalViewData();
        ASSERT_TRUE(waitFor([&] { return arrived(); }));
        closeWindow();
    }
    // An error reply with code 3 and a message shows that message as the notice and no page.
    m_server->setErrorReply(path, 3, QStringLiteral("视频已下线"));
    DetailsVodViewController *screen = openVideo(QStringLiteral("221003"));
    ASSERT_TRUE(waitFor([&] { return notice() == "视频已下线"; }));
    EXPECT_EQ(screen->infoScrollerView(), nullptr);
}
