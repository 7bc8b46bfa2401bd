/*
 * Plays served sample media through the full-screen movie player on the real Qt video engine, and
 * skips when the build produced no sample media. SetUp starts a local sample server and builds a
 * landscape key window with a root controller. present() opens the player on a served path and
 * moves the scheduler's virtual clock half a second. The tests then spin the real event loop,
 * because real decoding and network reads do not follow the virtual clock, until the engine
 * reports playback or an alert appears.
 */
#include "MediaTestSupport.h"

#include "media/KWMoviePlayerView.h"
#include "media/KWMoviePlayerViewController.h"

#include "platform/controls/Label.h"
#include "platform/media/QtVideoEngine.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/AlertView.h"
#include "platform/storage/Paths.h"

#include "SampleServer.h"

#include <QtCore/QDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

using platform::VideoEngine;

namespace {

// The full-screen player on the real engine, as an article page opens it: a landscape window.
class MoviePlayerRealEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here leaves m_window null; TearDown's reset of an empty unique_ptr and its
        // alert loop still run without harm.
        if (!mediatest::sampleMediaExists())
            GTEST_SKIP() << "the sample media were not made (ffmpeg missing at build time)";
        platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
        platform::Scheduler::instance().reset();
        // start(0) is expected to return a positive port once it is listening, so zero or less
        // fails the setup before any window exists.
        ASSERT_GT(m_server.start(0), 0);
        m_window = std::make_unique<ui::Window>(QSizeF(667, 375));
        m_window->makeKey();
        m_root = new ui::ViewController;
        ui::setRootViewController(m_window.get(), m_root);
    }
    void TearDown() override
    {
        // Keeps tapping button 0 for as long as tapButton reports that an alert took the tap, so
        // no alert from this test is left for the next.
        while (ui::AlertView::tapButton(0)) {
        }
        m_window.reset();
        platform::Scheduler::instance().reset();
    }
    KWMoviePlayerViewController *present(const QString &path)
    {
        auto *player = new KWMoviePlayerViewController(m_root->view()->bounds(), QUrl(m_server.url(path)), 1, nullptr);
        player->alwaysHideComment(true);
        player->alwaysHideShare(true);
        player->setContentTitle(QStringLiteral("样片"));
        m_root->presentViewController(player, false);
        // Half a second on the virtual clock runs the presentation work the scheduler holds; real
        // playback is awaited separately with spinUntil.
        platform::Scheduler::instance().advance(0.5);
        return player;
    }

    server::SampleServer m_server;
    std::unique_ptr<ui::Window> m_window;
    ui::ViewController *m_root { nullptr };
};

// Fraction of sampled pixels whose red+green+blue exceeds 60, over the middle half of each axis on
// a 4-pixel grid. For a 667x375 image, x runs from 166 while below 500 and y from 93 while below
// 281. An image too small to sample returns 0 instead of dividing by zero.
double litShare(const QImage &image)
{
    int lit = 0;
    int total = 0;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; y += 4) {
        for (int x = image.width() / 4; x < image.width() * 3 / 4; x += 4) {
            const QColor c = image.pixelColor(x, y);
            lit += (c.red() + c.green() + c.blue() > 60) ? 1 : 0;
            ++total;
        }
    }
    return total ? double(lit) / total : 0;
}

TEST_F(MoviePlayerRealEngineTest, PlaysTheSampleClipFullScreen)
{
    KWMoviePlayerViewController *player = present(QStringLiteral("/media/sample-4s.mp4"));
    auto *engine = qobject_cast<platform::QtVideoEngine *>(player->moviePlayerInstance());
    ASSERT_TRUE(engine);
    // Waits for four things at once: the player in the playing state, more than two frames shown,
    // over a second played, and the playthrough-OK load flag. Only then are the time label and the
    // rendered frame worth checking.
    ASSERT_TRUE(mediatest::spinUntil([&] {
        return player->currentPlaybackState() == VideoEngine::PlaybackStatePlaying && engine->framesShown() > 2
            && engine->currentPlaybackTime() > 1.0
            && (engine->loadState() & VideoEngine::LoadStatePlaythroughOK);
    }));
    // One progress tick on the scheduler's clock.
    platform::Scheduler::instance().advance(1.0);
    // After one tick the label should read "elapsed / 00:00:04" for the 4-second clip, with an
    // elapsed time past zero.
    const QString text = player->viewPlayer()->lblTime()->text();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" / 00:00:04"))) << qPrintable(text);
    EXPECT_FALSE(text.startsWith(QStringLiteral("00:00:00"))) << qPrintable(text);
    const QImage shot = m_window->renderToImage(1);
    // More than half of the sampled centre being lit means a decoded picture reached the window
    // instead of a black surface.
    EXPECT_GT(litShare(shot), 0.5) << "the picture is black";
    // The screen tour shows the player over a real stream; with BV_TOUR_DIR this run adds it.
    if (const QString folder = qEnvironmentVariable("BV_TOUR_DIR"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(m_window->saveScreenshot(folder + QStringLiteral("/KWMoviePlayerViewController.png")));
    }
}

TEST_F(MoviePlayerRealEngineTest, AMissingStreamGivesOneAlert)
{
    KWMoviePlayerViewController *player = present(QStringLiteral("/media/missing.mp4"));
    ASSERT_TRUE(mediatest::spinUntil([&] { return !ui::AlertView::visibleAlerts().isEmpty(); }));
    // The always-false predicate just runs the real loop for 500 ms, which gives a second alert
    // time to appear before the count is checked.
    mediatest::spinUntil([] { return false; }, 500);
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    // After the failed load the controller is expected to have dropped its engine.
    EXPECT_EQ(player->moviePlayerInstance(), nullptr);
}

} // namespace
