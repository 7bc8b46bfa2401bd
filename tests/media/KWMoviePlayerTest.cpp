/*
 * Drives KWMoviePlayerViewController through a fake video engine, simulated device orientation and
 * a scheduler clock that only moves when a test calls advance. The tests check control styles,
 * notices, timers, volume, seeking and error handling. Each test gets a fresh portrait window with
 * a root controller from SetUp, then builds a player either presented full screen or embedded in
 * the root's view. Journal subscribes to every player notification and is also the player's
 * delegate, so one ordered string list shows whether a notice comes before its delegate call.
 * Tests clear that list right before the step they check, which keeps out entries from
 * presentation and earlier playback changes.
 */
#include "media/KWMoviePlayerDelegate.h"
#include "media/KWMoviePlayerView.h"
#include "media/KWMoviePlayerViewController.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/Slider.h"
#include "platform/device/Device.h"
#include "platform/input/TestInput.h"
#include "platform/media/FakeVideoEngine.h"
#include "platform/media/OutputVolume.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"

#include <gtest/gtest.h>

#include <memory>

using platform::FakeVideoEngine;
using platform::VideoEngine;
using Player = KWMoviePlayerViewController;

namespace {

// Every notification of the player and every delegate call, in one ordered list.
class Journal : public QObject, public KWMoviePlayerDelegate {
public:
    // Registers one observer per player notification. Each entry is the notification name,
    // followed by the style and play values when the userInfo carries them, so a style change is
    // recorded as "moviePlayerDidChangePlayerControlNotification style=1".
    Journal()
    {
        for (const QString &name : { Player::moviePlayerDidChangePlayerControlNotification, Player::moviePlayerDidShareNotification,
                                     Player::moviePlayerDidCommentNotification, Player::moviePlayerDidBackNotification,
                                     Player::moviePlayerDidPlayNotification, Player::moviePlayerWillControlViewShowNotification,
                                     Player::moviePlayerWillControlViewHideNotification, Player::moviePlayerDidEndPlayingNotificaton }) {
            m_tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(name, [this](const platform::Notification &n) {
                QString entry = n.name;
                if (n.userInfo.contains(Player::KWMoviePlayerControlStyleKey))
                    entry += QStringLiteral(" style=%1").arg(n.userInfo.value(Player::KWMoviePlayerControlStyleKey).toInt());
                if (n.userInfo.contains(Player::KWMoviePlayBackStateKey))
                    entry += QStringLiteral(" play=%1").arg(n.userInfo.value(Player::KWMoviePlayBackStateKey).toBool());
                // The KWMoviePlayerKey entry must be the posting player; a mismatch appends a
                // marker, so any test comparing exact lists then fails.
                if (n.userInfo.value(Player::KWMoviePlayerKey).value<QObject *>() != n.sender)
                    entry += QStringLiteral(" (wrong player key)");
                entries << entry;
            }));
        }
    }
    // Delegate calls get a "delegate" prefix so they can be told apart from the notices and
    // ordered against them in the same list.
    void moviePlayer(Player *, int style) override { entries << QStringLiteral("delegate style=%1").arg(style); }
    void moviePlayerDidShare(Player *) override { entries << "delegate share"; }
    void moviePlayerDidComment(Player *) override { entries << "delegate comment"; }
    void moviePlayerDidBack(Player *) override { entries << "delegate back"; }
    void moviePlayerDidPlay(Player *, bool operation) override { entries << QStringLiteral("delegate play=%1").arg(operation); }
    void moviePlayerControlViewWillShow(Player *) override { entries << "delegate willShow"; }
    void moviePlayerControlViewWillHide(Player *) override { entries << "delegate willHide"; }
    void moviePlayerDidEndPlaying(Player *) override { entries << "delegate end"; }

    // Shared ordered record of notices and delegate calls; tests clear it just before the action
    // they examine.
    QStringList entries;

private:
    // Registrations are kept for as long as the Journal lives.
    std::vector<platform::ObserverToken> m_tokens;
};

class MoviePlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every shared singleton the player touches is reset and the fake engine installed before
        // any player exists, so no state from a previous test leaks into this one.
        platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
        platform::Scheduler::instance().reset();
        platform::Device::current().resetForTesting();
        platform::OutputVolume::shared().resetForTesting();
        FakeVideoEngine::install();
        // Portrait 375×667 window; the full-screen tests expect it to turn to 667×375 while the
        // player is shown and back afterwards.
        m_window = std::make_unique<ui::Window>(QSizeF(375, 667));
        m_window->makeKey();
        m_root = new ui::ViewController;
        ui::setRootViewController(m_window.get(), m_root);
    }
    void TearDown() override
    {
        // Taps the first button of each alert that error tests left open, until tapButton reports
        // there is none, before the window is destroyed.
        while (ui::AlertView::tapButton(0)) {
        }
        m_window.reset();
        FakeVideoEngine::uninstall();
        platform::Device::current().resetForTesting();
        platform::OutputVolume::shared().resetForTesting();
        platform::Scheduler::instance().reset();
    }
    // Runs due timers and animations for the given seconds, then flushes layout so frames and
    // alphas can be read directly. Tests call it with zero after simulated engine events so the
    // player's handling of them takes effect.
    void advance(double seconds = 0)
    {
        platform::Scheduler::instance().advance(seconds);
        m_window->layoutIfNeeded();
    }
    // A full-screen player presented as the article pages do.
    Player *presentFullScreen()
    {
        // Style 1 with no host. Presenting without animation and then advancing 0.5 s lets the
        // presentation and the window's turn to landscape finish before the test starts.
        auto *player = new Player(m_root->view()->bounds(), QUrl(QStringLiteral("http://127.0.0.1/v.mp4")), 1, nullptr);
        player->setDelegate(&m_journal);
        m_root->presentViewController(player, false);
        advance(0.5);
        return player;
    }
    // An embedded player in the host's content, as the video detail places it.
    Player *embed()
    {
        // Style 0 with the root as host and no address at creation. The view is added and
        // viewWillAppear called by hand, as a host embedding a child would do, and only then is
        // the content address set.
        auto *player = new Player(QRectF(0, 64, 375, 240), QUrl(), 0, m_root);
        player->setDelegate(&m_journal);
        m_root->view()->addSubview(player->view());
        player->viewWillAppear(false);
        player->setContentURL(QUrl(QStringLiteral("http://127.0.0.1/v.mp4")));
        advance();
        return player;
    }
    // The engine the fake created most recently; DoubleTapZoomsOnlyInFullScreen reads it right
    // after each player is built so that it gets that player's picture view.
    FakeVideoEngine *engine() const { return FakeVideoEngine::last(); }
    // The device turns; the shown player hears of it through the device's notice.
    void turn(Player *, platform::Device::Orientation orientation)
    {
        platform::Device::current().setOrientation(orientation);
    }
    // Turning and the timers are followed only while playing or paused, so most tests enter this
    // state before checking them.
    void playing()
    {
        engine()->simulatePlaybackState(VideoEngine::PlaybackStatePlaying);
        advance();
    }

    Journal m_journal;
    std::unique_ptr<ui::Window> m_window;
    ui::ViewController *m_root { nullptr };
};

// A full-screen player posts its style notice from inside its constructor, while an embedded one
// posts none. The full-screen frame comes out landscape even though a portrait rect was passed.
TEST_F(MoviePlayerTest, StyleNoticeAtCreationOnlyForFullScreen)
{
    QStringList seen;
    // Registered before the players are constructed, because the notice under test is posted
    // during construction.
    const platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserver(
        Player::moviePlayerDidChangePlayerControlNotification, [&](const platform::Notification &n) {
            seen << QString::number(n.userInfo.value(Player::KWMoviePlayerControlStyleKey).toInt());
        });
    Player full(QRectF(0, 0, 375, 667), QUrl(), 1, nullptr);
    EXPECT_EQ(seen, QStringList({ "1" }));
    // Width and height of the given rect are swapped: 375×667 becomes 667×375.
    EXPECT_EQ(full.view()->frame(), QRectF(0, 0, 667, 375));
    EXPECT_EQ(full.supportedInterfaceOrientations(), ui::InterfaceOrientationLandscapeLeft | ui::InterfaceOrientationLandscapeRight);
    Player embedded(QRectF(0, 64, 375, 240), QUrl(), 0, nullptr);
    EXPECT_EQ(seen, QStringList({ "1" }));
    EXPECT_EQ(embedded.view()->frame(), QRectF(0, 64, 375, 240));
    // The same style again posts nothing.
    full.setDeviceOrientation(4);
    embedded.setDeviceOrientation(1);
    EXPECT_EQ(seen, QStringList({ "1" }));
}

// While stopped, a turn leaves the embedded style alone. Once playing, landscape switches to style
// 1 with the full landscape frame, and portrait restores the original embedded frame of (0, 64,
// 375, 240).
TEST_F(MoviePlayerTest, TurningIsFollowedOnlyWhilePlayingOrPaused)
{
    Player *player = embed();
    m_journal.entries.clear();
    turn(player, platform::Device::Orientation::LandscapeLeft);
    EXPECT_EQ(player->currentStyle(), 0) << "stopped: not followed";
    // Back to portrait before playing, so the later landscape turn is a real change.
    turn(player, platform::Device::Orientation::Portrait);
    playing();
    turn(player, platform::Device::Orientation::LandscapeRight);
    EXPECT_EQ(player->currentStyle(), 1);
    EXPECT_EQ(player->view()->frame(), QRectF(0, 0, 667, 375));
    turn(player, platform::Device::Orientation::Portrait);
    EXPECT_EQ(player->currentStyle(), 0);
    EXPECT_EQ(player->view()->frame(), QRectF(0, 64, 375, 240));
    // Only the two followed turns appear, each as its notice followed by the delegate call; the
    // turns made while stopped added nothing.
    EXPECT_EQ(m_journal.entries,
              QStringList({ "moviePlayerDidChangePlayerControlNotification style=1", "delegate style=1",
                            "moviePlayerDidChangePlayerControlNotification style=0", "delegate style=0" }));
    // The full-screen button turns the device.
    ui::test::tap(player->viewPlayer()->btnSwitch());
    EXPECT_EQ(platform::Device::current().orientation(), platform::Device::Orientation::LandscapeLeft);
    EXPECT_EQ(player->currentStyle(), 1);
    // The embedded host adopted the player when its view went into the content.
    EXPECT_EQ(player->parentViewController(), m_root);
}

// In full screen, a portrait turn keeps style 1. The back button posts its notice and calls the
// delegate, and the device returns to portrait only once the dismissal has finished.
TEST_F(MoviePlayerTest, FullScreenIgnoresPortraitAndBackDismissesIt)
{
    Player *player = presentFullScreen();
    // The window turns to the landscape the player supports, and the player covers it.
    EXPECT_EQ(m_window->screenSize(), QSizeF(667, 375));
    EXPECT_EQ(player->view()->frame(), QRectF(0, 0, 667, 375));
    playing();
    m_journal.entries.clear();
    turn(player, platform::Device::Orientation::Portrait);
    EXPECT_EQ(player->currentStyle(), 1);
    // Back to landscape, so the final portrait orientation can only come from the dismissal and
    // not from this test's own turns.
    turn(player, platform::Device::Orientation::LandscapeLeft);
    ui::test::tap(player->viewPlayer()->btnBack());
    EXPECT_EQ(m_journal.entries, QStringList({ "moviePlayerDidBackNotification", "delegate back" }));
    EXPECT_EQ(platform::Device::current().orientation(), platform::Device::Orientation::LandscapeLeft)
        << "portrait only when the dismissal completes";
    // Half a second lets the unanimated dismissal complete.
    advance(0.5);
    EXPECT_EQ(m_root->presentedViewController(), nullptr);
    EXPECT_EQ(platform::Device::current().orientation(), platform::Device::Orientation::Portrait);
    EXPECT_EQ(m_window->screenSize(), QSizeF(375, 667));
}

// After viewWillDisappear the player ignores a turn even while paused; after viewWillAppear it
// follows turns again.
TEST_F(MoviePlayerTest, AHiddenPlayerNoLongerFollowsTheDevice)
{
    Player *player = embed();
    playing();
    player->viewWillDisappear(false);
    engine()->simulatePlaybackState(VideoEngine::PlaybackStatePaused);
    turn(player, platform::Device::Orientation::LandscapeLeft);
    EXPECT_EQ(player->currentStyle(), 0);
    player->viewWillAppear(false);
    turn(player, platform::Device::Orientation::LandscapeRight);
    EXPECT_EQ(player->currentStyle(), 1);
}

// A tap while paused or stopped starts playback: one play call, flag 1 and the pause icon. A tap
// while playing pauses: one pause call, flag 0 and the play icon. The notice always comes before
// the delegate call.
TEST_F(MoviePlayerTest, PlayButtonReportsWhetherItStartsPlayback)
{
    Player *player = presentFullScreen();
    struct Case {
        VideoEngine::PlaybackState state;
        bool starts;
    };
    const Case cases[] = {
        { VideoEngine::PlaybackStatePaused, true },
        { VideoEngine::PlaybackStateStopped, true },
        { VideoEngine::PlaybackStatePlaying, false },
    };
    for (const Case &c : cases) {
        engine()->simulatePlaybackState(c.state);
        advance();
        m_journal.entries.clear();
        // Counts are read before the tap, so only the calls caused by the tap are compared.
        const int plays = engine()->playCount();
        const int pauses = engine()->pauseCount();
        ui::test::tap(player->viewPlayer()->btnPlay());
        const QString flag = c.starts ? QStringLiteral("1") : QStringLiteral("0");
        EXPECT_EQ(m_journal.entries, QStringList({ "moviePlayerDidPlayNotification play=" + flag, "delegate play=" + flag }));
        EXPECT_EQ(engine()->playCount() - plays, c.starts ? 1 : 0);
        EXPECT_EQ(engine()->pauseCount() - pauses, c.starts ? 0 : 1);
        EXPECT_EQ(player->viewPlayer()->playImageName(), c.starts ? "player-big-pause" : "player-big-play");
    }
}

TEST_F(MoviePlayerTest, UserEventsPostTheirNoticeBeforeTheDelegateCall)
{
    Player *player = presentFullScreen();
    // Share and comment are allowed to show first, so that the taps land on visible buttons.
    player->alwaysHideShare(false);
    player->alwaysHideComment(false);
    m_journal.entries.clear();
    ui::test::tap(player->viewPlayer()->btnShare());
    ui::test::tap(player->viewPlayer()->btnComment());
    EXPECT_EQ(m_journal.entries, QStringList({ "moviePlayerDidShareNotification", "delegate share",
                                               "moviePlayerDidCommentNotification", "delegate comment" }));
}

// A host that is no QObject and goes away while its player stays: the player forgets it and
// still posts its notices.
TEST_F(MoviePlayerTest, ADelegateThatIsGoneIsNotCalled)
{
    // Only the share callback is overridden; the count shows whether the player still reaches this
    // host.
    struct Host : KWMoviePlayerDelegate {
        void moviePlayerDidShare(Player *) override { ++shares; }
        int shares { 0 };
    };
    Player *player = presentFullScreen();
    player->alwaysHideShare(false);
    auto host = std::make_unique<Host>();
    player->setDelegate(host.get());
    ui::test::tap(player->viewPlayer()->btnShare());
    EXPECT_EQ(host->shares, 1);
    host.reset();
    // The host is not a QObject, yet its destruction clears the player's delegate, so the second
    // tap produces the notice alone.
    EXPECT_EQ(player->delegate(), nullptr);
    m_journal.entries.clear();
    ui::test::tap(player->viewPlayer()->btnShare());
    EXPECT_EQ(m_journal.entries, QStringList({ "moviePlayerDidShareNotification" }));
}

// The progress timer survives a pause as the same object and keeps the remaining part of its
// period. If 0.3 s of the phase have elapsed when playback pauses, then after 10 s paused and a
// resume it still fires phase − 0.3 later. At that tick, position 42 of a duration of 100 gives
// the label 00:00:42 / 00:01:40 and the slider 0.42.
TEST_F(MoviePlayerTest, ProgressTimerKeepsItsPhaseAcrossAPause)
{
    Player *player = presentFullScreen();
    engine()->setDuration(100);
    engine()->simulateLoadState(VideoEngine::LoadStatePlayable | VideoEngine::LoadStatePlaythroughOK);
    playing();
    auto timer = player->timerPlay();
    ASSERT_TRUE(timer);
    // Time from the start of playback to the timer's first tick.
    const double phase = timer->fireDate() - platform::Scheduler::instance().now();
    advance(0.3);
    engine()->simulatePlaybackState(VideoEngine::PlaybackStatePaused);
    advance(10);
    playing();
    EXPECT_EQ(player->timerPlay(), timer);
    EXPECT_NEAR(timer->fireDate() - platform::Scheduler::instance().now(), phase - 0.3, 1e-6);
    engine()->setPosition(42);
    advance(phase - 0.3);
    EXPECT_EQ(player->viewPlayer()->lblTime()->text(), QStringLiteral("00:00:42 / 00:01:40"));
    EXPECT_NEAR(player->viewPlayer()->sldPlay()->value(), 0.42, 1e-6);
}

// The bars hide 5 s after the hide timer was last restarted. The mute tap at 4 s moves the
// deadline to 9 s, so the bars are still opaque at 8.9 s and gone at 9.1 s. The willHide notice
// comes before the delegate call.
TEST_F(MoviePlayerTest, BarsFadeFiveSecondsAfterTheLastRestart)
{
    Player *player = presentFullScreen();
    playing();
    advance(4);
    ui::test::tap(player->viewPlayer()->btnMute()); // restarts the hide timer
    advance(4.9);
    EXPECT_EQ(player->viewPlayer()->viewBottom()->alpha(), 1);
    m_journal.entries.clear();
    advance(0.2);
    EXPECT_EQ(player->viewPlayer()->viewBottom()->alpha(), 0);
    EXPECT_EQ(m_journal.entries, QStringList({ "moviePlayerWillControlViewHideNotification", "delegate willHide" }));
    // The fade finishes before the tap, so the tap starts from fully hidden bars.
    advance(0.3);
    // A single tap brings every bar back in full screen.
    player->moviePlayerViewDidSingleTap();
    advance(0.3);
    EXPECT_EQ(player->viewPlayer()->viewTop()->alpha(), 1);
    EXPECT_EQ(player->viewPlayer()->viewRight()->alpha(), 1);
}

// An embedded player also hides its bars after 5 s, but a single tap brings back only the bottom
// bar; the top and right bars stay transparent.
TEST_F(MoviePlayerTest, EmbeddedTapBringsBackOnlyTheBottomBar)
{
    Player *player = embed();
    playing();
    advance(5.5);
    EXPECT_EQ(player->viewPlayer()->viewBottom()->alpha(), 0);
    player->moviePlayerViewDidSingleTap();
    advance(0.3);
    EXPECT_EQ(player->viewPlayer()->viewBottom()->alpha(), 1);
    EXPECT_EQ(player->viewPlayer()->viewTop()->alpha(), 0);
    EXPECT_EQ(player->viewPlayer()->viewRight()->alpha(), 0);
}

// Mute stores the volume it replaces and restores it on the next tap. Starting from 0 there is
// nothing stored, so the tap leaves 0. At 0.6, mute sets the volume and slider to 0, and the next
// tap brings back 0.6. The icon follows the volume in each case.
TEST_F(MoviePlayerTest, MuteKeepsTheVolumeToRestore)
{
    Player *player = presentFullScreen();
    platform::OutputVolume &volume = platform::OutputVolume::shared();
    volume.setVolume(0);
    EXPECT_EQ(player->viewPlayer()->muteImageName(), QStringLiteral("player-big-novoice"));
    ui::test::tap(player->viewPlayer()->btnMute());
    EXPECT_EQ(volume.volume(), 0) << "nothing was saved yet";
    volume.setVolume(0.6);
    EXPECT_EQ(player->viewPlayer()->muteImageName(), QStringLiteral("player-big-voice"));
    ui::test::tap(player->viewPlayer()->btnMute());
    EXPECT_EQ(volume.volume(), 0);
    EXPECT_EQ(player->viewPlayer()->sldVolume()->value(), 0);
    EXPECT_EQ(player->viewPlayer()->muteImageName(), QStringLiteral("player-big-novoice"));
    ui::test::tap(player->viewPlayer()->btnMute());
    EXPECT_DOUBLE_EQ(volume.volume(), 0.6);
}

// At the end of a 4 s clip the player rewinds to 0 and pauses. The label reads 00:00:00 /
// 00:00:04, the player stays presented, and the progress timer is dropped.
TEST_F(MoviePlayerTest, TheEndRewindsAndPausesOnScreen)
{
    Player *player = presentFullScreen();
    engine()->setDuration(4);
    engine()->simulateLoadState(VideoEngine::LoadStatePlayable | VideoEngine::LoadStatePlaythroughOK);
    playing();
    advance(3);
    m_journal.entries.clear();
    engine()->simulateEnd();
    advance();
    EXPECT_EQ(engine()->currentPlaybackTime(), 0);
    EXPECT_EQ(engine()->playbackState(), VideoEngine::PlaybackStatePaused);
    EXPECT_EQ(player->viewPlayer()->lblTime()->text(), QStringLiteral("00:00:00 / 00:00:04"));
    EXPECT_TRUE(m_journal.entries.contains(QStringLiteral("moviePlayerDidEndPlayingNotificaton")));
    // An index plus one checks that the delegate call directly follows the end notice, with
    // nothing posted between them.
    EXPECT_EQ(m_journal.entries.indexOf("moviePlayerDidEndPlayingNotificaton") + 1, m_journal.entries.indexOf("delegate end"));
    EXPECT_EQ(m_root->presentedViewController(), player);
    EXPECT_FALSE(player->timerPlay());
}

// Each case sets the duration and current time directly and checks the label text. A 25 h duration
// and a 1 h position both show 01:00:00.
TEST_F(MoviePlayerTest, TimeTextWrapsAroundADay)
{
    Player *player = presentFullScreen();
    struct Case {
        double duration;
        double current;
        const char *text;
    };
    const Case cases[] = {
        { 25 * 3600, 3600, "01:00:00 / 01:00:00" },
        { 1, 0.5, "00:00:00 / 00:00:00" },
        { 4.9, 3.99, "00:00:03 / 00:00:04" },
    };
    for (const Case &c : cases) {
        player->refreshBottomViewWithEndInterval(c.duration, c.current);
        EXPECT_EQ(player->viewPlayer()->lblTime()->text(), QString::fromLatin1(c.text));
    }
    // With a zero duration the slider is set to 0 instead of dividing by the duration.
    player->refreshProgressViewWithEndInterval(0, 3);
    EXPECT_EQ(player->viewPlayer()->sldPlay()->value(), 0);
}

// A playback error shows a single alert with the default title and one button, and drops the
// engine instance. The loading box stays opaque as the logo on black, without the spinner or the
// tip.
TEST_F(MoviePlayerTest, AnErrorAlertsOnceAndLeavesTheLogoOnBlack)
{
    Player *player = presentFullScreen();
    playing();
    engine()->simulateError();
    advance();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(ui::AlertView::visibleAlerts().first()->title(), QStringLiteral("加载出错"));
    EXPECT_EQ(ui::AlertView::visibleAlerts().first()->buttonTitleAtIndex(0), QStringLiteral("确定"));
    EXPECT_EQ(player->moviePlayerInstance(), nullptr);
    EXPECT_FALSE(player->viewPlayer()->actLoading()->isAnimating());
    EXPECT_EQ(player->viewPlayer()->lblLoading()->alpha(), 0);
    EXPECT_EQ(player->viewPlayer()->viewLoading()->alpha(), 1);
    // Dismissing the alert before the play-button check, with a second for its fade.
    ui::AlertView::tapButton(0);
    advance(1);
    // Afterwards the play button only changes its icon and reports the tap (the engine stopped
    // before it failed, so the tap offers to play).
    m_journal.entries.clear();
    ui::test::tap(player->viewPlayer()->btnPlay());
    EXPECT_EQ(m_journal.entries, QStringList({ "moviePlayerDidPlayNotification play=1", "delegate play=1" }));
    EXPECT_EQ(player->viewPlayer()->playImageName(), QStringLiteral("player-big-pause"));
    EXPECT_EQ(player->currentPlaybackState(), VideoEngine::PlaybackStateStopped);
}

// When the engine supplies error text, that text becomes the alert's title instead of the default.
TEST_F(MoviePlayerTest, AnErrorWithTextShowsIt)
{
    presentFullScreen();
    engine()->simulateError(QStringLiteral("服务器拒绝"));
    advance();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(ui::AlertView::visibleAlerts().first()->title(), QStringLiteral("服务器拒绝"));
}

// Double tap zooms only a full-screen player. The model transform jumps straight to 1.5 while the
// presentation frame animates towards it, and a second double tap returns the picture to identity.
TEST_F(MoviePlayerTest, DoubleTapZoomsOnlyInFullScreen)
{
    Player *embedded = embed();
    ui::View *embeddedPicture = engine()->view();
    embedded->moviePlayerViewDidDoubleTap();
    advance(0.3);
    EXPECT_EQ(embeddedPicture->transform(), QTransform());

    Player *player = presentFullScreen();
    ui::View *picture = engine()->view();
    player->moviePlayerViewDidDoubleTap();
    EXPECT_EQ(picture->transform(), QTransform::fromScale(1.5, 1.5));
    advance(0.1);
    // After 0.1 s the drawn width is still below the full 667 × 1.5 = 1000.5, so the zoom is
    // animated.
    EXPECT_LT(picture->presentationFrame().width(), 667 * 1.5 - 1) << "still zooming";
    advance(0.1);
    player->moviePlayerViewDidDoubleTap();
    advance(0.2);
    EXPECT_EQ(picture->transform(), QTransform());
}

// Playable alone keeps the loading box shown, and the first playable state fades the bars about
// 0.6 s in. Adding PlaythroughOK hides the box and makes the display background transparent.
// Playing disables the idle timer, and stopping enables it again and brings the box back.
TEST_F(MoviePlayerTest, LoadStatesDriveTheLoadingBoxAndBars)
{
    Player *player = presentFullScreen();
    engine()->simulateLoadState(VideoEngine::LoadStatePlayable);
    advance(0.3);
    EXPECT_EQ(player->viewPlayer()->viewLoading()->alpha(), 1);
    advance(0.3);
    EXPECT_TRUE(player->viewPlayer()->controlViewHidden()) << "the first playable state fades the bars out";
    engine()->simulateLoadState(VideoEngine::LoadStatePlayable | VideoEngine::LoadStatePlaythroughOK);
    advance();
    EXPECT_EQ(player->viewPlayer()->viewLoading()->alpha(), 0);
    EXPECT_EQ(player->viewPlayer()->viewDisplay()->backgroundColor().alpha(), 0);
    playing();
    EXPECT_TRUE(platform::Application::shared().isIdleTimerDisabled());
    engine()->simulatePlaybackState(VideoEngine::PlaybackStateStopped);
    advance();
    EXPECT_FALSE(platform::Application::shared().isIdleTimerDisabled());
    EXPECT_EQ(player->viewPlayer()->viewLoading()->alpha(), 1);
}

// Moving the play slider neither seeks nor changes the current-time text. Releasing it seeks to
// value × duration, so 0.25 × 200 = 50.
TEST_F(MoviePlayerTest, ReleasingThePlaySliderSeeks)
{
    Player *player = presentFullScreen();
    engine()->setDuration(200);
    ui::Slider *slider = player->viewPlayer()->sldPlay();
    slider->setValue(0.25);
    player->moviePlayerViewPlaySliderValueChanged(slider);
    // One seek is already recorded at this point, and the move adds none.
    EXPECT_TRUE(engine()->seeks().size() == 1) << "moving does not seek";
    EXPECT_EQ(player->viewPlayer()->lblTime()->text().left(8), QStringLiteral("00:00:00"));
    player->moviePlayerViewPlaySliderValueStopChanged(slider);
    EXPECT_EQ(engine()->seeks().last(), 50);
}

// A file address is refused: presenting the player shows the error alert instead of playing.
TEST_F(MoviePlayerTest, OnlyHttpAddressesPlay)
{
    auto *player = new Player(m_root->view()->bounds(), QUrl(QStringLiteral("file:///etc/passwd")), 1, nullptr);
    m_root->presentViewController(player, false);
    advance(0.5);
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(ui::AlertView::visibleAlerts().first()->title(), QStringLiteral("加载出错"));
}

// Deleting the player releases both of its timers, which expires the weak pointers, and removes
// exactly one volume observer. Advancing 10 s afterwards must run without reaching the deleted
// player.
TEST_F(MoviePlayerTest, DestroyingThePlayerStopsItsTimersAndObservers)
{
    Player *player = presentFullScreen();
    playing();
    std::weak_ptr<platform::Timer> progress = player->timerPlay();
    std::weak_ptr<platform::Timer> hide = player->timerHideControl();
    ASSERT_FALSE(progress.expired());
    const std::size_t volumeObservers = platform::NotificationCenter::defaultCenter().observerCount(
        platform::OutputVolume::DidChangeNotification);
    delete player;
    EXPECT_TRUE(progress.expired());
    EXPECT_TRUE(hide.expired());
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(platform::OutputVolume::DidChangeNotification),
              volumeObservers - 1);
    advance(10);
}

} // namespace
