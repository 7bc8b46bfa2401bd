/*
 * Exercises KWMoviePlayerView on its own, as the root view of a 667×375 window, with a Recorder
 * delegate that logs each callback as a short word in call order. SetUp switches the view to the
 * full-screen arrangement and lays it out, so each test starts from those frames, and tests that
 * need the embedded arrangement switch to it themselves. runFor moves the scheduler clock, which
 * drives the fades and the single or double tap recognition, then flushes layout. frameOf converts
 * into window coordinates so frames can be compared with the window's size.
 */
#include "media/KWMoviePlayerView.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/controls/Slider.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"

#include <gtest/gtest.h>

namespace {

// Implements every callback of the view's delegate, so an unexpected call shows up in the list
// instead of going unnoticed.
class Recorder : public QObject, public KWMoviePlayerViewDelegate {
public:
    QStringList calls;
    void moviePlayerViewDidTouchedSwitchButton() override { calls << "switch"; }
    void moviePlayerViewDidTouchedBackButton() override { calls << "back"; }
    void moviePlayerViewDidTouchedShareButton() override { calls << "share"; }
    void moviePlayerViewDidTouchedCommentButton() override { calls << "comment"; }
    void moviePlayerViewDidTouchedPlayButton() override { calls << "play"; }
    void moviePlayerViewDidSingleTap() override { calls << "single"; }
    void moviePlayerViewDidDoubleTap() override { calls << "double"; }
    void moviePlayerViewDidTouchedMuteButton() override { calls << "mute"; }
    void moviePlayerViewControlWillShow() override { calls << "willShow"; }
    void moviePlayerViewControlWillHide() override { calls << "willHide"; }
    void moviePlayerViewSliderValueStartChanged(ui::Slider *) override { calls << "start"; }
    void moviePlayerViewPlaySliderValueChanged(ui::Slider *) override { calls << "playMoved"; }
    void moviePlayerViewPlaySliderValueStopChanged(ui::Slider *) override { calls << "playReleased"; }
    void moviePlayerViewVolumeSliderValueChanged(ui::Slider *) override { calls << "volumeMoved"; }
    void moviePlayerViewVolumeSliderValueStopChanged(ui::Slider *) override { calls << "volumeReleased"; }
};

class KWMoviePlayerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
        platform::Scheduler::instance().reset();
        m_window = std::make_unique<ui::Window>(QSizeF(667, 375));
        m_view = new KWMoviePlayerView(true);
        m_view->setFrame(m_window->bounds());
        m_window->setRootView(m_view);
        m_view->setDelegate(&m_recorder);
        m_view->rotateToFullScreen();
        runFor();
    }
    // Moves the clock and lays the window out.
    void runFor(double seconds = 0)
    {
        platform::Scheduler::instance().advance(seconds);
        m_window->layoutIfNeeded();
    }
    // Converting to a null view yields window coordinates, independent of how the bars are nested.
    QRectF frameOf(ui::View *view) const { return view->convertRectTo(view->bounds(), nullptr); }

    Recorder m_recorder;
    std::unique_ptr<ui::Window> m_window;
    KWMoviePlayerView *m_view { nullptr };
};

// Full-screen layout: a 44-point top bar and a 72-point bottom bar, with a 44-wide right column 20
// points from the edge and 8 points clear of each bar, so its height is 375 − 44 − 72 − 16 = 243.
TEST_F(KWMoviePlayerViewTest, BarsSitWhereTheFormatsPutThem)
{
    EXPECT_EQ(frameOf(m_view->viewTop()), QRectF(0, 0, 667, 44));
    EXPECT_EQ(frameOf(m_view->viewBottom()), QRectF(0, 375 - 72, 667, 72));
    EXPECT_EQ(frameOf(m_view->viewRight()), QRectF(667 - 20 - 44, 44 + 8, 44, 375 - 44 - 72 - 16));
    EXPECT_EQ(frameOf(m_view->viewDisplay()), QRectF(0, 0, 667, 375));
    // The play button in the middle of the bar, the comment button 10 points from its right edge.
    EXPECT_NEAR(frameOf(m_view->btnPlay()).center().x(), 333.5, 0.01);
    EXPECT_NEAR(frameOf(m_view->btnComment()).right(), 657, 0.01);
    // Switch and comment share one frame; the arrangements show only one of them, with the switch
    // transparent in full screen.
    EXPECT_EQ(frameOf(m_view->btnSwitch()), frameOf(m_view->btnComment()));
    // The dark band starts at the middle of the progress slider.
    EXPECT_NEAR(frameOf(m_view->viewBottomBg()).top(), frameOf(m_view->sldPlay()).center().y(), 0.01);
    EXPECT_EQ(frameOf(m_view->btnMute()).height(), 44);
    // Upright volume slider: its length is the column's height less 60.
    EXPECT_NEAR(m_view->sldVolume()->width(), m_view->viewRight()->height() - 60, 0.01);
    EXPECT_EQ(m_view->lblTime()->text(), QStringLiteral("00:00:00 / 00:00:00"));
    EXPECT_EQ(m_view->lblLoading()->text(), QStringLiteral("正在加载..."));
}

// Each case pairs a logo size with the box size loadingBoxSize must return; the resulting widths
// stay between 100 and 220.
TEST_F(KWMoviePlayerViewTest, LoadingBoxFollowsTheLogoSize)
{
    struct Case {
        QSizeF logo;
        QSizeF box;
    };
    const Case cases[] = {
        { QSizeF(0, 0), QSizeF(100, 128) },     // missing logo
        { QSizeF(120, 60), QSizeF(120, 148) },  // 88 is below 120
        { QSizeF(300, 100), QSizeF(220, 128) }, // width capped
        { QSizeF(50, 180), QSizeF(100, 228) },  // 208 is above 200
        { QSizeF(150, 150), QSizeF(150, 178) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(KWMoviePlayerView::loadingBoxSize(c.logo), c.box) << c.logo.width() << "x" << c.logo.height();
    // The live box is sized by the same function from the logo image actually loaded.
    const QSizeF logo = m_view->imgvLogo()->image().size();
    EXPECT_EQ(m_view->viewLoading()->size(), KWMoviePlayerView::loadingBoxSize(logo));
    // The box is centred 10 points above the window's middle: 187.5 − 10 = 177.5.
    EXPECT_NEAR(frameOf(m_view->viewLoading()).center().y(), 375 / 2.0 - 10, 0.01);
}

// Embedded hides the top and right bars, shows the switch and leaves the volume slider unturned.
// Full screen hides the switch and shows comment. With alwaysHideShare set, share is both
// transparent and hidden. The slider's turn appears only after a layout pass.
TEST_F(KWMoviePlayerViewTest, ArrangementsSetWhichPartsShow)
{
    m_view->alwaysHideShare(true);
    m_view->rotateToEmbedded();
    EXPECT_EQ(m_view->viewTop()->alpha(), 0);
    EXPECT_EQ(m_view->viewRight()->alpha(), 0);
    EXPECT_EQ(m_view->btnSwitch()->alpha(), 1);
    EXPECT_EQ(m_view->sldVolume()->transform(), QTransform());
    m_view->rotateToFullScreen();
    EXPECT_EQ(m_view->btnSwitch()->alpha(), 0);
    EXPECT_EQ(m_view->btnShare()->alpha(), 0);
    EXPECT_TRUE(m_view->btnShare()->isHidden());
    EXPECT_EQ(m_view->btnComment()->alpha(), 1);
    runFor();
    EXPECT_NE(m_view->sldVolume()->transform(), QTransform());
}

// After hiding the bars in the embedded arrangement, the embedded update brings back only the
// bottom bar; the delegate hears willHide and then willShow.
TEST_F(KWMoviePlayerViewTest, EmbeddedTapOnHiddenBarsBringsBackOnlyTheBottomBar)
{
    m_view->rotateToEmbedded();
    m_view->hideControlViewWithAnimated(true);
    runFor(0.3);
    EXPECT_TRUE(m_view->controlViewHidden());
    m_view->updateControlViewEmbeddedWithAnimated(true);
    runFor(0.3);
    EXPECT_FALSE(m_view->controlViewHidden());
    EXPECT_EQ(m_view->viewBottom()->alpha(), 1);
    EXPECT_EQ(m_view->viewTop()->alpha(), 0);
    EXPECT_EQ(m_view->viewRight()->alpha(), 0);
    EXPECT_EQ(m_recorder.calls, QStringList({ "willHide", "willShow" }));
}

// The switch is tapped only after changing to embedded, because it is transparent in full screen.
TEST_F(KWMoviePlayerViewTest, EveryTouchReachesTheDelegate)
{
    ui::test::tap(m_view->btnBack());
    ui::test::tap(m_view->btnPlay());
    ui::test::tap(m_view->btnShare());
    ui::test::tap(m_view->btnComment());
    ui::test::tap(m_view->btnMute());
    m_view->rotateToEmbedded();
    ui::test::tap(m_view->btnSwitch());
    EXPECT_EQ(m_recorder.calls, QStringList({ "back", "play", "share", "comment", "mute", "switch" }));

    m_recorder.calls.clear();
    // A window point clear of every bar: the top bar ends at y 44, the bottom starts at 303 and
    // the right column spans x 603 to 647.
    const QPointF middle(300, 200);
    ui::test::tap(m_view->viewDisplay(), m_view->viewDisplay()->convertPointFrom(middle, nullptr));
    // A single tap is reported only after waiting 0.5 s, since a second tap could still turn it
    // into a double.
    runFor(0.5);
    EXPECT_EQ(m_recorder.calls, QStringList({ "single" }));
    m_recorder.calls.clear();
    ui::test::tap(m_view->viewDisplay(), m_view->viewDisplay()->convertPointFrom(middle, nullptr));
    runFor(0.1);
    // Two taps 0.1 s apart are reported as one double, with no single before it.
    ui::test::tap(m_view->viewDisplay(), m_view->viewDisplay()->convertPointFrom(middle, nullptr));
    runFor(0.5);
    EXPECT_EQ(m_recorder.calls, QStringList({ "double" }));
}

// Dragging from 20 points inside the play slider to its centre in three steps reports start first,
// at least one move, and the release last.
TEST_F(KWMoviePlayerViewTest, SlidersReportStartMovesAndRelease)
{
    const QRectF play = frameOf(m_view->sldPlay());
    ui::test::drag(m_view, QPointF(play.left() + 20, play.center().y()), QPointF(play.center().x(), play.center().y()), 3);
    EXPECT_EQ(m_recorder.calls.first(), QStringLiteral("start"));
    EXPECT_TRUE(m_recorder.calls.contains(QStringLiteral("playMoved")));
    EXPECT_EQ(m_recorder.calls.last(), QStringLiteral("playReleased"));
}

// Each updateVolume is followed by updateMuteButton, which sets the icon: voice at 0.5, novoice at
// 0.
TEST_F(KWMoviePlayerViewTest, MuteIconFollowsTheVolumeSlider)
{
    m_view->updateVolume(0.5);
    m_view->updateMuteButton();
    EXPECT_EQ(m_view->muteImageName(), QStringLiteral("player-big-voice"));
    m_view->updateVolume(0);
    m_view->updateMuteButton();
    EXPECT_EQ(m_view->muteImageName(), QStringLiteral("player-big-novoice"));
}

// Each case first sets "x", so an empty result proves the title was cleared rather than left as it
// was. Only a non-empty string is shown; an empty string, an invalid variant and a number all
// clear the title.
TEST_F(KWMoviePlayerViewTest, TitleTakesOnlyNonEmptyText)
{
    struct Case {
        QVariant value;
        QString shown;
    };
    const Case cases[] = {
        { QStringLiteral("晚间新闻"), QStringLiteral("晚间新闻") },
        { QString(), QString() },
        { QVariant(), QString() },
        { QVariant(42), QString() },
    };
    for (const Case &c : cases) {
        m_view->updateContentTitle(QStringLiteral("x"));
        m_view->updateContentTitle(c.value);
        EXPECT_EQ(m_view->lblTitle()->text(), c.shown);
    }
}

// Without a tip, the spinner is stopped, the tip is transparent and the display turns black.
// Hiding clears the box and the display background, and with a tip the spinner animates and the
// tip is opaque.
TEST_F(KWMoviePlayerViewTest, LoadingBoxWithAndWithoutTip)
{
    m_view->showLoadingViewWithLoadingTip(false);
    EXPECT_FALSE(m_view->actLoading()->isAnimating());
    EXPECT_EQ(m_view->lblLoading()->alpha(), 0);
    EXPECT_EQ(m_view->viewDisplay()->backgroundColor(), QColor(Qt::black));
    m_view->hideLoadingView();
    EXPECT_EQ(m_view->viewLoading()->alpha(), 0);
    EXPECT_EQ(m_view->viewDisplay()->backgroundColor().alpha(), 0);
    m_view->showLoadingViewWithLoadingTip(true);
    EXPECT_TRUE(m_view->actLoading()->isAnimating());
    EXPECT_EQ(m_view->lblLoading()->alpha(), 1);
}

// Installing a second popover keeps the same dim background and leaves the second view as the
// container's only subview. The next share tap fades the container in, with the popover spanning
// the full width at the bottom at its own 90-point height. A tap at (10, 10) in the container
// fades it out within 0.5 s.
TEST_F(KWMoviePlayerViewTest, PopoverRisesAndASecondReplacesTheFirst)
{
    ui::test::tap(m_view->btnShare());
    EXPECT_EQ(m_recorder.calls, QStringList({ "share" }));
    auto *first = new ui::View(QRectF(0, 0, 100, 120));
    m_view->installPopoverViewAndConstraintsWithView(first);
    ui::View *dim = m_view->viewPopoverBg();
    auto *second = new ui::View(QRectF(0, 0, 100, 90));
    m_view->installPopoverViewAndConstraintsWithView(second);
    EXPECT_EQ(m_view->viewPopoverBg(), dim);
    EXPECT_EQ(m_view->viewPopoverContainer()->subviews(), QList<ui::View *>({ second }));
    ui::test::tap(m_view->btnShare());
    runFor(0.3);
    EXPECT_EQ(m_view->viewPopoverContainer()->alpha(), 1);
    EXPECT_EQ(frameOf(second), QRectF(0, 375 - 90, 667, 90));
    ui::test::tap(m_view->viewPopoverContainer(), QPointF(10, 10));
    runFor(0.5);
    EXPECT_EQ(m_view->viewPopoverContainer()->alpha(), 0);
}

} // namespace
