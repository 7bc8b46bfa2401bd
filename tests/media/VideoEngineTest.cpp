/*
 * Checks the video engine layer: the Qt-backed engine against a real HTTP server and sample clips,
 * then, without a server, the scheme rule for playable URLs and when finish events are delivered.
 * RealVideoEngineTest skips every test when the sample media were not built. Playback is awaited
 * in real time with spinUntil, and FinishRecorder collects finish reasons so tests can compare the
 * exact list.
 */
#include "MediaTestSupport.h"

#include "platform/media/FakeVideoEngine.h"
#include "platform/media/OutputVolume.h"
#include "platform/media/QtVideoEngine.h"
#include "platform/navigation/Window.h"

#include "SampleServer.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

using platform::QtVideoEngine;
using platform::VideoEngine;

namespace {

class RealVideoEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the server from starting when the sample clips do not exist.
        if (!mediatest::sampleMediaExists())
            GTEST_SKIP() << "the sample media were not made (ffmpeg missing at build time)";
        ASSERT_GT(m_server.start(0), 0);
    }

    QUrl mediaUrl(const QString &name) const { return QUrl(m_server.url(QStringLiteral("/media/") + name)); }

    server::SampleServer m_server;
};

// The share of pixels in the middle of the picture that are not near black.
double litShare(const QImage &image)
{
    int lit = 0;
    int total = 0;
    // Samples every fourth pixel both ways over the middle half of width and height; a pixel is
    // lit when red, green and blue add up past 60, and an empty image gives 0 instead of a
    // division by zero.
    for (int y = image.height() / 4; y < image.height() * 3 / 4; y += 4) {
        for (int x = image.width() / 4; x < image.width() * 3 / 4; x += 4) {
            const QColor c = image.pixelColor(x, y);
            lit += (c.red() + c.green() + c.blue() > 60) ? 1 : 0;
            ++total;
        }
    }
    return total ? double(lit) / total : 0;
}

TEST_F(RealVideoEngineTest, PlaysTheSampleClipOverHttpIntoThePicture)
{
    ui::Window window(QSizeF(320, 240));
    QtVideoEngine engine;
    engine.view()->setFrame(window.bounds());
    window.setRootView(engine.view());
    int loadStatePosts = 0;
    // Counts load-state notices sent by this engine only.
    const platform::ObserverToken loadObserver = platform::NotificationCenter::defaultCenter().addObserver(
        VideoEngine::LoadStateDidChangeNotification, [&](const platform::Notification &) { ++loadStatePosts; }, &engine);

    engine.setContentURL(mediaUrl(QStringLiteral("sample-4s.mp4")));
    engine.play();
    // Playing alone could be reported before anything is drawn; more than two frames and over 0.3
    // s of position show that decoding really runs.
    ASSERT_TRUE(mediatest::spinUntil([&] {
        return engine.playbackState() == VideoEngine::PlaybackStatePlaying && engine.framesShown() > 2
            && engine.currentPlaybackTime() > 0.3;
    })) << "state " << engine.playbackState() << " frames " << engine.framesShown();
    EXPECT_NEAR(engine.duration(), 4.0, 0.2);
    EXPECT_TRUE(engine.loadState() & VideoEngine::LoadStatePlayable);
    EXPECT_GT(loadStatePosts, 0);
    // Over half the sampled middle pixels of the rendered window must be lit.
    EXPECT_GT(litShare(window.renderToImage(1)), 0.5) << "the window shows no picture";

    // Seeking near the end (the small clip is buffered whole, so GStreamer seeks in its buffer
    // here; Range answers are checked against the server itself).
    engine.setCurrentPlaybackTime(3.0);
    ASSERT_TRUE(mediatest::spinUntil([&] { return engine.currentPlaybackTime() >= 3.0; }));

    // The recorder is attached after the seek, so only the end of playback is recorded: exactly
    // one PlaybackEnded.
    mediatest::FinishRecorder finishes(&engine);
    ASSERT_TRUE(mediatest::spinUntil([&] { return !finishes.reasons().isEmpty(); }));
    EXPECT_EQ(finishes.reasons(), QList<int>({ VideoEngine::FinishReasonPlaybackEnded }));
    // The phone's player rests paused at the end.
    EXPECT_EQ(engine.playbackState(), VideoEngine::PlaybackStatePaused);
}

TEST_F(RealVideoEngineTest, AMissingStreamFinishesWithOneError)
{
    QtVideoEngine engine;
    mediatest::FinishRecorder finishes(&engine);
    engine.setContentURL(QUrl(m_server.url(QStringLiteral("/media/missing.mp4"))));
    engine.play();
    ASSERT_TRUE(mediatest::spinUntil([&] { return !finishes.reasons().isEmpty(); }));
    // The backend may raise several errors for one refused stream; let them arrive.
    mediatest::spinUntil([] { return false; }, 500);
    EXPECT_EQ(finishes.reasons(), QList<int>({ VideoEngine::FinishReasonPlaybackError }));
}

TEST_F(RealVideoEngineTest, SoundOnlyEngineReadsTheAudioDuration)
{
    // A sound-only engine has no view, yet still plays and reports the duration.
    QtVideoEngine engine(VideoEngine::Output::SoundOnly);
    EXPECT_EQ(engine.view(), nullptr);
    engine.setContentURL(mediaUrl(QStringLiteral("sample-10s.m4a")));
    engine.play();
    ASSERT_TRUE(mediatest::spinUntil([&] {
        return engine.playbackState() == VideoEngine::PlaybackStatePlaying && engine.duration() > 0;
    }));
    EXPECT_NEAR(engine.duration(), 10.0, 0.2);
}

TEST_F(RealVideoEngineTest, SoundFollowsTheOutputVolume)
{
    // A volume set before the engine exists is taken when it is created, and later changes follow;
    // the reset keeps the shared volume out of other tests.
    platform::OutputVolume::shared().setVolume(0.25);
    QtVideoEngine engine(VideoEngine::Output::SoundOnly);
    ASSERT_NE(engine.player(), nullptr) << QtVideoEngine::playerMissingText().toStdString();
    EXPECT_FLOAT_EQ(engine.player()->volume(), 0.25f);
    platform::OutputVolume::shared().setVolume(0.75);
    EXPECT_FLOAT_EQ(engine.player()->volume(), 0.75f);
    platform::OutputVolume::shared().resetForTesting();
}

TEST(VideoEngineTest, OnlyHttpAddressesPlay)
{
    struct Case {
        const char *url;
        bool playable;
    };
    // Only http and https, in any letter case, count as playable; other schemes and an empty URL
    // do not.
    const Case cases[] = {
        { "http://127.0.0.1/a.mp4", true },
        { "HTTPS://example.org/a.mp4", true },
        { "file:///etc/passwd", false },
        { "rtsp://127.0.0.1/a", false },
        { "javascript:alert(1)", false },
        { "", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(VideoEngine::isPlayableScheme(QUrl(QString::fromLatin1(c.url))), c.playable) << c.url;

    QtVideoEngine engine;
    mediatest::FinishRecorder finishes(&engine);
    engine.setContentURL(QUrl(QStringLiteral("file:///etc/passwd")));
    // Two play calls on a refused address still give a single error finish, and the player is
    // never given a source.
    engine.play();
    engine.play();
    platform::Scheduler::instance().runPending();
    EXPECT_EQ(finishes.reasons(), QList<int>({ VideoEngine::FinishReasonPlaybackError }));
    ASSERT_NE(engine.player(), nullptr) << QtVideoEngine::playerMissingText().toStdString();
    EXPECT_EQ(engine.player()->source(), QUrl());
}

TEST(VideoEngineTest, EventsArePostedOnTheNextTurnAndNotAfterTheEngineIsGone)
{
    auto engine = std::make_unique<platform::FakeVideoEngine>();
    mediatest::FinishRecorder finishes(engine.get());
    engine->setContentURL(QUrl(QStringLiteral("http://127.0.0.1/a.mp4")));
    // Finish events are queued: stop posts UserExited, but it arrives only when pending work runs.
    engine->play();
    engine->stop();
    EXPECT_TRUE(finishes.reasons().isEmpty());
    platform::Scheduler::instance().runPending();
    EXPECT_EQ(finishes.reasons(), QList<int>({ VideoEngine::FinishReasonUserExited }));

    // An error raised just before the engine is destroyed is never delivered, so the count stays
    // at one.
    engine->simulateError(QStringLiteral("x"));
    engine.reset();
    platform::Scheduler::instance().runPending();
    EXPECT_EQ(finishes.reasons().size(), 1);
}

} // namespace
