/*
 * Tests the shared PLAudioPlayer bar, mostly on FakeVideoEngine. FakeVideoEngine is installed in
 * SetUp, so each playStreamWithUrl gets a fake engine reachable through FakeVideoEngine::last().
 * Time moves only when the test advances the scheduler's virtual clock. The assertions read status
 * as 1 after a pause or the end of a stream and 0 after play, with no stream, or after unbinding.
 * The tests cover layout and the audio session, play and pause, the timer's phase, slider seeks,
 * remote events and media keys, titles, the end of a stream and replacement. The final test plays
 * the real engine against the sample server.
 */
#include "media/PLAudioPlayer.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/storage/Paths.h"
#include "platform/runtime/Scheduler.h"
#include "platform/controls/Slider.h"
#include "platform/input/TestInput.h"
#include "platform/media/AudioSession.h"
#include "platform/media/FakeVideoEngine.h"
#include "platform/media/RemoteControlKeys.h"
#include "platform/navigation/Window.h"

#include "MediaTestSupport.h"
#include "SampleServer.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using platform::FakeVideoEngine;
using platform::VideoEngine;

namespace {

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
        platform::Scheduler::instance().reset();
        // NowPlayingInfo is a shared singleton, so it is cleared here so that a title from an
        // earlier test cannot satisfy the title assertions.
        platform::NowPlayingInfo::shared().clear();
        // Installed before any stream starts, so every engine the player creates in these tests is
        // a fake.
        FakeVideoEngine::install();
        m_player = PLAudioPlayer::sharedInstance();
        // Adding the bar to the 375-wide root is what gives it the 375x44 frame the first test
        // expects.
        m_root.addSubview(m_player);
    }
    void TearDown() override
    {
        // The singleton is reset before the fake engine is uninstalled and the clock cleared, so
        // the next test's sharedInstance starts without this test's stream.
        PLAudioPlayer::resetForTesting();
        FakeVideoEngine::uninstall();
        platform::Scheduler::instance().reset();
    }
    void advance(double seconds = 0) { platform::Scheduler::instance().advance(seconds); }

    ui::View m_root { QRectF(0, 0, 375, 667) };
    PLAudioPlayer *m_player { nullptr };
};

TEST_F(AudioPlayerTest, IsOneBarSetUpForPlayback)
{
    EXPECT_EQ(PLAudioPlayer::sharedInstance(), m_player);
    EXPECT_EQ(m_player->frame(), QRectF(0, 0, 375, 44));
    // The slider starts 64 points in and is 84 narrower than the bar: 375 - 84 = 291 wide.
    EXPECT_EQ(m_player->timeSlider()->frame(), QRectF(64, 0, 375 - 84, 44));
    // Not continuous, so the slider reports only on release; that release is what
    // ReleasingTheSliderSeeks drives through sliderValueChange.
    EXPECT_FALSE(m_player->timeSlider()->isContinuous());
    EXPECT_EQ(platform::AudioSession::shared().category(), platform::AudioSession::CategoryPlayback);
    EXPECT_TRUE(platform::AudioSession::shared().isActive());
    EXPECT_TRUE(platform::RemoteControlCenter::shared().isReceivingEvents());
    EXPECT_EQ(m_player->buttonImageName(), QStringLiteral("icon_play_players.png"));
}

TEST_F(AudioPlayerTest, TapsDoNothingWithoutAStreamOrWithAShortAddress)
{
    ui::test::tap(m_player->playAndPauseButton());
    EXPECT_EQ(m_player->status(), 0);
    EXPECT_EQ(m_player->player(), nullptr);
    // "http" alone is expected to be too short to play: a tap afterwards neither pauses the engine
    // nor changes the status.
    m_player->playStreamWithUrl(QStringLiteral("http"));
    FakeVideoEngine *engine = FakeVideoEngine::last();
    const int pauses = engine->pauseCount();
    ui::test::tap(m_player->playAndPauseButton());
    EXPECT_EQ(engine->pauseCount(), pauses);
    EXPECT_EQ(m_player->status(), 0);
}

TEST_F(AudioPlayerTest, PlaysPausesAndReadsTheDurationAgain)
{
    m_player->playStreamWithUrl(QStringLiteral("http://127.0.0.1/a.m4a"));
    FakeVideoEngine *engine = FakeVideoEngine::last();
    EXPECT_EQ(engine->playCount(), 1);
    EXPECT_EQ(m_player->totalTime(), 0) << "no duration yet";
    EXPECT_EQ(m_player->buttonImageName(), QStringLiteral("icon_pause_players.png"));
    engine->setDuration(10.4);
    engine->setPosition(2.7);
    // With duration 10.4 and position 2.7, one 0.5 s tick gives currentTime 2, whole seconds with
    // the fraction dropped.
    advance(0.5);
    EXPECT_EQ(m_player->currentTime(), 2);
    ui::test::tap(m_player->playAndPauseButton());
    EXPECT_EQ(m_player->status(), 1);
    EXPECT_EQ(m_player->buttonImageName(), QStringLiteral("icon_play_players.png"));
    ui::test::tap(m_player->playAndPauseButton());
    EXPECT_EQ(m_player->status(), 0);
    // totalTime is read again on resume and becomes 10, while the slider maximum keeps the exact
    // 10.4.
    EXPECT_EQ(m_player->totalTime(), 10);
    EXPECT_DOUBLE_EQ(m_player->timeSlider()->maximumValue(), 10.4);
}

TEST_F(AudioPlayerTest, TimerKeepsItsPhaseAcrossAPause)
{
    m_player->playStreamWithUrl(QStringLiteral("http://127.0.0.1/a.m4a"));
    FakeVideoEngine *engine = FakeVideoEngine::last();
    advance(0.2);
    m_player->pause();
    advance(3);
    m_player->play();
    engine->setPosition(5);
    // 0.2 s of the 0.5 s tick ran before the pause, so after resuming the next tick is due 0.3 s
    // later. At 0.29 it has not fired; by 0.31 it has and picks up position 5.
    advance(0.29);
    EXPECT_EQ(m_player->currentTime(), 0);
    advance(0.02);
    EXPECT_EQ(m_player->currentTime(), 5);
}

TEST_F(AudioPlayerTest, ReleasingTheSliderSeeks)
{
    m_player->playStreamWithUrl(QStringLiteral("http://127.0.0.1/a.m4a"));
    FakeVideoEngine *engine = FakeVideoEngine::last();
    m_player->timeSlider()->setMaximumValue(100);
    m_player->timeSlider()->setValue(30);
    // With no duration the engine gets no seek; once the duration is 100, the same call seeks to
    // the slider value 30.
    m_player->sliderValueChange(m_player->timeSlider());
    EXPECT_TRUE(engine->seeks().isEmpty()) << "no duration: no seek";
    engine->setDuration(100);
    m_player->sliderValueChange(m_player->timeSlider());
    EXPECT_EQ(engine->seeks(), QList<double>({ 30 }));
}

TEST_F(AudioPlayerTest, RemotePlayWhilePlayingPauses)
{
    m_player->playStreamWithUrl(QStringLiteral("http://127.0.0.1/a.m4a"));
    platform::RemoteControlCenter::shared().setReceiver(
        [this](const platform::RemoteControlEvent &event) { m_player->receiveBackgroundControlWithEvent(event); });
    using Subtype = platform::RemoteControlEvent::Subtype;
    // A remote Play while already playing is expected to pause, giving status 1.
    platform::RemoteControlCenter::shared().dispatch({ platform::RemoteControlEvent::Type::RemoteControl, Subtype::Play });
    EXPECT_EQ(m_player->status(), 1);
    platform::RemoteControlCenter::shared().dispatch({ platform::RemoteControlEvent::Type::RemoteControl, Subtype::Stop });
    // The Stop and a Touches-type Play leave status at 1; an event of the Touches type does not
    // act as a remote control command here.
    platform::RemoteControlCenter::shared().dispatch({ platform::RemoteControlEvent::Type::Touches, Subtype::Play });
    EXPECT_EQ(m_player->status(), 1);
    platform::RemoteControlCenter::shared().dispatch({ platform::RemoteControlEvent::Type::RemoteControl, Subtype::TogglePlayPause });
    EXPECT_EQ(m_player->status(), 0);
    // Clears the receiver that captures this fixture, so no later test dispatches into a dead
    // player.
    platform::RemoteControlCenter::shared().resetForTesting();
}

// The developer's keys over the program's window stand for the headset's buttons.
TEST_F(AudioPlayerTest, MediaKeysOverTheWindowAreRemoteControlEvents)
{
    ui::Window window(QSizeF(375, 667));
    // Turns key presses on this window into remote control events for the shared center.
    platform::RemoteControlKeys::install(&window);
    QList<platform::RemoteControlEvent::Subtype> received;
    platform::RemoteControlCenter::shared().setReceiver([&](const platform::RemoteControlEvent &event) {
        received << event.subtype;
        m_player->receiveBackgroundControlWithEvent(event);
    });
    m_player->playStreamWithUrl(QStringLiteral("http://127.0.0.1/a.m4a"));
    auto press = [&](int key, bool autoRepeat = false) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&window, &event);
    };
    using Subtype = platform::RemoteControlEvent::Subtype;
    // The received list shows the mapping: F8 gives TogglePlayPause, MediaPlay gives Play,
    // MediaStop gives Stop, F9 gives NextTrack and MediaPrevious gives PreviousTrack. A held F8
    // (auto-repeat) and the letter A give nothing.
    press(Qt::Key_F8);
    EXPECT_EQ(m_player->status(), 1);
    press(Qt::Key_F8, true);
    EXPECT_EQ(m_player->status(), 1) << "a held key is one press";
    press(Qt::Key_MediaPlay);
    // Play after the toggle's pause resumes playback.
    EXPECT_EQ(m_player->status(), 0);
    press(Qt::Key_MediaStop);
    press(Qt::Key_F9);
    press(Qt::Key_MediaPrevious);
    press(Qt::Key_A);
    EXPECT_EQ(received, QList<Subtype>({ Subtype::TogglePlayPause, Subtype::Play, Subtype::Stop, Subtype::NextTrack,
                                         Subtype::PreviousTrack }));
    // The Stop, next and previous events leave status at 0.
    EXPECT_EQ(m_player->status(), 0);
    platform::RemoteControlCenter::shared().resetForTesting();
    // After the center is reset, a mapped key reaches no receiver, so the list stays at five.
    press(Qt::Key_F8);
    EXPECT_EQ(received.size(), 5) << "nothing is delivered while the application does not receive events";
}

TEST_F(AudioPlayerTest, TitleShowsInTheStripAndNowPlaying)
{
    auto *strip = new ui::View(QRectF(0, 44, 375, 30));
    auto *label = new ui::Label(QRectF(0, 0, 375, 30));
    strip->addSubview(label);
    m_root.addSubview(strip);
    // The player is handed an external strip and label. A non-empty title writes the prefixed
    // label text, shows the strip at alpha 1 and sets the NowPlaying title. An empty title clears
    // all three and hides the strip at alpha 0.
    m_player->setViewTitle(strip);
    m_player->setLblTitle(label);
    m_player->setMediaTitle(QStringLiteral("早间新闻"));
    EXPECT_EQ(label->text(), QStringLiteral("正在播放：早间新闻"));
    EXPECT_EQ(strip->alpha(), 1);
    EXPECT_EQ(platform::NowPlayingInfo::shared().title(), QStringLiteral("早间新闻"));
    m_player->setMediaTitle(QString());
    EXPECT_EQ(label->text(), QString());
    EXPECT_EQ(strip->alpha(), 0);
    EXPECT_FALSE(platform::NowPlayingInfo::shared().hasEntry());
    EXPECT_EQ(m_player->mediaTitle(), QString());
}

TEST_F(AudioPlayerTest, ColourSettersIgnoreOtherValues)
{
    // Only a QColor is taken. The later string and empty-QVariant calls leave the red in place,
    // and a colour passed as the title font leaves the default QFont.
    m_player->setPlayerMajorBackgroundColor(QColor(Qt::red));
    m_player->setPlayerMajorBackgroundColor(QStringLiteral("blue"));
    m_player->setPlayerMajorBackgroundColor(QVariant());
    EXPECT_EQ(m_player->playerView()->backgroundColor(), QColor(Qt::red));
    m_player->setPlayerTitleFont(QColor(Qt::red));
    EXPECT_EQ(m_player->playerTitleFont(), QFont());
}

TEST_F(AudioPlayerTest, TheEndRewindsSoTheNextTapPlaysFromTheStart)
{
    m_player->playStreamWithUrl(QStringLiteral("http://127.0.0.1/a.m4a"));
    FakeVideoEngine *engine = FakeVideoEngine::last();
    engine->setDuration(10);
    advance();
    // The end is posted and handled on the next scheduler pass. It drops the timer, shows the play
    // icon and sets status 1. It also rewinds the engine to 0, so the next tap calls play again
    // instead of resuming at the end.
    engine->simulateEnd();
    advance();
    EXPECT_FALSE(m_player->timer());
    EXPECT_EQ(m_player->buttonImageName(), QStringLiteral("icon_play_players.png"));
    EXPECT_EQ(m_player->status(), 1);
    EXPECT_EQ(engine->currentPlaybackTime(), 0);
    const int plays = engine->playCount();
    ui::test::tap(m_player->playAndPauseButton());
    EXPECT_EQ(engine->playCount(), plays + 1);
}

TEST_F(AudioPlayerTest, UnbindingClearsTheSliderAndStopsTheControls)
{
    m_player->playStreamWithUrl(QStringLiteral("http://127.0.0.1/a.m4a"));
    // Unbinding zeroes the slider maximum, and the play button no longer changes the status.
    m_player->setConnectInterface(false);
    EXPECT_EQ(m_player->timeSlider()->maximumValue(), 0);
    ui::test::tap(m_player->playAndPauseButton());
    EXPECT_EQ(m_player->status(), 0);
}

TEST_F(AudioPlayerTest, ASecondStreamReplacesTheFirst)
{
    m_player->playStreamWithUrl(QStringLiteral("http://127.0.0.1/a.m4a"));
    // A QPointer turns null when its object is deleted, which shows the first engine is destroyed
    // once the second stream starts.
    QPointer<FakeVideoEngine> first = FakeVideoEngine::last();
    m_player->pause();
    m_player->playStreamWithUrl(QStringLiteral("http://127.0.0.1/b.m4a"));
    EXPECT_TRUE(first.isNull());
    // The new stream plays from 0 with the pause icon, even though the previous one had been
    // paused.
    EXPECT_EQ(m_player->status(), 0);
    EXPECT_EQ(m_player->buttonImageName(), QStringLiteral("icon_pause_players.png"));
    EXPECT_EQ(FakeVideoEngine::last()->currentPlaybackTime(), 0);
}

} // namespace

namespace {

// Runs without the fixture, so the real engine is used and the test resets the scheduler and
// singleton itself.
TEST(AudioPlayerRealEngineTest, PlaysTheSampleStreamAndReadsItsLength)
{
    if (!mediatest::sampleMediaExists())
        GTEST_SKIP() << "the sample media were not made (ffmpeg missing at build time)";
    server::SampleServer sampleServer;
    ASSERT_GT(sampleServer.start(0), 0);
    platform::Scheduler::instance().reset();
    PLAudioPlayer *player = PLAudioPlayer::sharedInstance();
    player->playStreamWithUrl(sampleServer.url(QStringLiteral("/media/sample-10s.m4a")));
    // Spins the real loop until the engine plays and reports a positive duration, so totalTime can
    // be read on resume.
    ASSERT_TRUE(mediatest::spinUntil([&] {
        return player->player()->playbackState() == VideoEngine::PlaybackStatePlaying && player->player()->duration() > 0;
    }));
    ui::test::tap(player->playAndPauseButton());
    EXPECT_EQ(player->status(), 1);
    ui::test::tap(player->playAndPauseButton());
    EXPECT_EQ(player->status(), 0);
    // The 10-second sample gives a whole-second total of 10.
    EXPECT_EQ(player->totalTime(), 10);
    PLAudioPlayer::resetForTesting();
    platform::Scheduler::instance().reset();
}

} // namespace
