/*
 * Builds the movie player's control overlay above a black display area: a centred loading box, a
 * top bar with back button and title, a bottom bar with progress, play, time, share, comment and
 * full-screen switch, and a right strip with mute and volume. Constraints installed by the
 * constructor place these controls. Embedded and full-screen styles differ in which parts are
 * faded to alpha 0, plus a rotated volume slider in full screen. Touches, slider phases and taps
 * reach the delegate through tell(), which drops them while no delegate is set. Share also slides
 * up the installed popover.
 */
#include "media/KWMoviePlayerView.h"

#include "core/config/UIImageExtend.h"
#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/controls/Slider.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/layout/LayoutAnchor.h"
#include "platform/layout/VisualFormat.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"

#include <QtCore/QPointer>

#include <cmath>

using ui::LayoutAttribute;
using ui::LayoutConstraint;
using ui::VisualFormat;

namespace {

// The dim behind the popover: black at 30 %.
const QColor kPopoverDimColour { 0, 0, 0, 77 };

// One duration, 0.3 s, is used for every bar fade and for the popover's slide in and out.
constexpr double kBarFadeDuration = 0.3;
// The key under which this view stores the popover's outer constraints, so the next install can
// remove them first.
const QString kPopoverConstraintsKey = QStringLiteral("selfpopoverbg");

ui::Image packagedImage(const QString &name)
{
    const QImage image = UIImageExtend::imageFromContentWithFileName(name);
    // A null image gets a scale of 1, so the ratio is never read from a missing picture.
    return ui::Image(image, image.isNull() ? 1 : image.devicePixelRatio());
}

template <typename T>
T *part(ui::View *container, T *view)
{
    // Autoresizing translation is turned off, so only explicit constraints place the view. The
    // same typed pointer is returned so calls can be chained.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(view);
    return view;
}

ui::Button *imageButton(ui::View *container, const QString &imageName)
{
    auto *button = part(container, new ui::Button);
    button->setImage(packagedImage(imageName));
    return button;
}

} // namespace

KWMoviePlayerView::KWMoviePlayerView(bool fullscreen)
{
    // build must run first, because the constraints and actions refer to every subview it creates.
    build();
    installConstraintsFullscreen(fullscreen);
    wireTouches();
}

KWMoviePlayerView::~KWMoviePlayerView() = default;

template <typename Call>
void KWMoviePlayerView::tell(Call call)
{
    // Every delegate call goes through this helper; with no delegate the call is dropped.
    if (KWMoviePlayerViewDelegate *d = delegate())
        call(d);
}

void KWMoviePlayerView::build()
{
    // 0.8 times 255 rounds to 204, the alpha shared by the top bar and the bottom bar background.
    const QColor translucentBlack(0, 0, 0, qRound(0.8 * 255));

    m_viewDisplay = part(this, new ui::View);
    m_viewDisplay->setBackgroundColor(Qt::black);
    m_viewDisplay->setUserInteractionEnabled(true);

    m_viewLoading = part(m_viewDisplay, new ui::View);
    m_viewLoading->setUserInteractionEnabled(false);
    m_imgvLogo = part(m_viewLoading, new ui::ImageView);
    m_imgvLogo->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_imgvLogo->setImage(packagedImage(QStringLiteral("player_loading_logo")));
    m_actLoading = part(m_viewLoading, new ui::ActivityIndicator(ui::ActivityIndicator::Style::White));
    m_actLoading->startAnimating();
    m_lblLoading = part(m_viewLoading, new ui::Label);
    m_lblLoading->setText(QStringLiteral("正在加载..."));
    m_lblLoading->setTextColor(Qt::white);
    m_lblLoading->setFont(ui::Font::systemFont(14));

    m_viewTop = part(this, new ui::View);
    m_viewTop->setBackgroundColor(translucentBlack);
    m_btnBack = imageButton(m_viewTop, QStringLiteral("player-big-back"));
    m_lblTitle = part(m_viewTop, new ui::Label);
    m_lblTitle->setFont(ui::Font::boldSystemFont(18));
    m_lblTitle->setTextColor(Qt::white);
    m_lblTitle->setTextAlignment(ui::TextAlignment::Center);

    m_viewBottom = part(this, new ui::View);
    m_viewBottomBg = part(m_viewBottom, new ui::View);
    m_viewBottomBg->setBackgroundColor(translucentBlack);
    m_sldPlay = part(m_viewBottom, new ui::Slider);
    m_sldPlay->setValue(0);
    m_sldPlay->setMinimumTrackImage(packagedImage(QStringLiteral("progress_blue")));
    m_sldPlay->setMaximumTrackImage(packagedImage(QStringLiteral("progress_gray")));
    m_sldPlay->setThumbImage(packagedImage(QStringLiteral("player-big-thumb")));
    // The play button starts on the pause image, and m_playImageName tracks it.
    m_btnPlay = imageButton(m_viewBottom, QStringLiteral("player-big-pause"));
    m_playImageName = QStringLiteral("player-big-pause");
    m_lblTime = part(m_viewBottom, new ui::Label);
    m_lblTime->setFont(ui::Font::systemFont(12));
    m_lblTime->setTextColor(Qt::white);
    m_lblTime->setTextAlignment(ui::TextAlignment::Center);
    m_lblTime->setText(QStringLiteral("00:00:00 / 00:00:00"));
    m_btnShare = imageButton(m_viewBottom, QStringLiteral("player-big-share"));
    m_btnComment = imageButton(m_viewBottom, QStringLiteral("player-big-comment"));
    m_btnSwitch = imageButton(m_viewBottom, QStringLiteral("player-small-fullScreen"));

    m_viewRight = part(this, new ui::View);
    m_btnMute = part(m_viewRight, new ui::Button);
    m_sldVolume = part(m_viewRight, new ui::Slider);
    m_sldVolume->setMinimumTrackImage(packagedImage(QStringLiteral("progress_small_blue")));
    m_sldVolume->setMaximumTrackImage(packagedImage(QStringLiteral("progress_small_gray")));
    m_sldVolume->setThumbImage(packagedImage(QStringLiteral("player-small-thumb")));
    // The mute image is chosen from the volume slider's starting value.
    updateMuteButton();
}

QSizeF KWMoviePlayerView::loadingBoxSize(const QSizeF &logoSize)
{
    // A missing logo (width below 1) counts as 100 wide, and the width is clamped to 100–220. The
    // height is the logo's plus 28 for the spinner row. Below 120 it becomes 148 and above 200 it
    // becomes 228; a missing logo gives 128. For example, 80×60 gives 100×148, 150×120 gives
    // 150×148, and 300×250 gives 220×228.
    double width = logoSize.width() < 1 ? 100 : logoSize.width();
    width = std::clamp(width, 100.0, 220.0);
    double height = logoSize.height() < 1 ? 128 : logoSize.height() + 28;
    if (height < 120)
        height = 148;
    else if (height > 200)
        height = 228;
    return QSizeF(width, height);
}

void KWMoviePlayerView::installConstraintsFullscreen(bool fullscreen)
{
    // The same layout serves both styles; the arrangements decide what shows.
    Q_UNUSED(fullscreen);
    // Each name used in a format string below must appear in this map.
    const VisualFormat::Views views {
        { QStringLiteral("_viewDisplay"), m_viewDisplay }, { QStringLiteral("_viewLoading"), m_viewLoading },
        { QStringLiteral("_imgvLogo"), m_imgvLogo },       { QStringLiteral("_actLoading"), m_actLoading },
        { QStringLiteral("_lblLoading"), m_lblLoading },   { QStringLiteral("_viewTop"), m_viewTop },
        { QStringLiteral("_btnBack"), m_btnBack },         { QStringLiteral("_lblTitle"), m_lblTitle },
        { QStringLiteral("_viewBottom"), m_viewBottom },   { QStringLiteral("_viewBottomBg"), m_viewBottomBg },
        { QStringLiteral("_sldPlay"), m_sldPlay },         { QStringLiteral("_btnPlay"), m_btnPlay },
        { QStringLiteral("_lblTime"), m_lblTime },         { QStringLiteral("_btnShare"), m_btnShare },
        { QStringLiteral("_btnComment"), m_btnComment },   { QStringLiteral("_btnSwitch"), m_btnSwitch },
        { QStringLiteral("_viewRight"), m_viewRight },     { QStringLiteral("_btnMute"), m_btnMute },
        { QStringLiteral("_sldVolume"), m_sldVolume },
    };
    auto install = [&](ui::View *container, const QString &format) {
        VisualFormat::install(container, format, VisualFormat::Metrics {}, views);
    };
    auto add = [](ui::View *container, const std::vector<ui::LayoutConstraintPtr> &constraints) {
        container->addConstraints(constraints);
    };

    // The display fills the view, and the top and bottom bars span its width. The right strip is
    // 44 wide with standard spacing from the right edge. Vertically, the top bar is 44 high, the
    // bottom bar 72 high at the foot, and the right strip fills the space between them with
    // standard spacing.
    install(this, QStringLiteral("H:|[_viewDisplay]|"));
    install(this, QStringLiteral("V:|[_viewDisplay]|"));
    install(this, QStringLiteral("H:|[_viewTop]|"));
    install(this, QStringLiteral("H:|[_viewBottom]|"));
    install(this, QStringLiteral("[_viewRight(44)]-|"));
    install(this, QStringLiteral("V:|[_viewTop(%1)]-[_viewRight]-[_viewBottom(72)]|").arg(44));

    const QSizeF logo = m_imgvLogo->image().size();
    const QSizeF box = loadingBoxSize(logo);
    // The loading box is centred 10 above the display's middle and sized by loadingBoxSize from
    // the logo image.
    add(m_viewDisplay, {
        m_viewLoading->centerXAnchor().constraintEqualTo(m_viewDisplay->centerXAnchor()),
        m_viewLoading->centerYAnchor().constraintEqualTo(m_viewDisplay->centerYAnchor(), -10),
        m_viewLoading->widthAnchor().constraintEqualToConstant(box.width()),
        m_viewLoading->heightAnchor().constraintEqualToConstant(box.height()),
    });

    const double logoWidth = logo.width() < 1 ? 100 : logo.width();
    const double logoHeight = logo.height() < 1 ? 100 : logo.height();
    // The logo is pinned to the box's sides and top. Its own size has priority 10, so it gives way
    // whenever it conflicts with the box size.
    install(m_viewLoading, QStringLiteral("|[_imgvLogo(%1@10)]|").arg(logoWidth));
    install(m_viewLoading, QStringLiteral("V:|[_imgvLogo(%1@10)]").arg(logoHeight));
    // The spinner's right edge sits 20 left of the box centre, and the spinner rests on the box's
    // bottom. The label follows it at standard spacing, at the same height line, 28 high at
    // priority 1.
    add(m_viewLoading, { m_actLoading->rightAnchor().constraintEqualTo(m_viewLoading->centerXAnchor(), -20) });
    install(m_viewLoading, QStringLiteral("V:[_actLoading]|"));
    install(m_viewLoading, QStringLiteral("H:[_actLoading]-[_lblLoading]"));
    install(m_viewLoading, QStringLiteral("V:[_lblLoading(%1@1)]|").arg(28));
    add(m_viewLoading, { m_lblLoading->centerYAnchor().constraintEqualTo(m_actLoading->centerYAnchor()) });

    // The back button sits 4 from the left, at least 46 by 44, on the bar's bottom. The title
    // keeps 62 on both sides, so it stays centred whatever the back button's width.
    install(m_viewTop, QStringLiteral("H:|-4-[_btnBack(>=46)]"));
    install(m_viewTop, QStringLiteral("V:[_btnBack(>=44)]|"));
    install(m_viewTop, QStringLiteral("H:|-62-[_lblTitle]-62-|"));
    install(m_viewTop, QStringLiteral("V:[_lblTitle(>=44)]|"));
    add(m_viewTop, { m_lblTitle->centerXAnchor().constraintEqualTo(m_viewTop->centerXAnchor()) });

    installBottomBarConstraints(views);

    // The mute button takes the bottom 44 of the strip. Raising the slider's centre by 22, half of
    // that, centres it in the space above the button.
    add(m_viewRight, { m_sldVolume->centerXAnchor().constraintEqualTo(m_viewRight->centerXAnchor()),
                       m_sldVolume->centerYAnchor().constraintEqualTo(m_viewRight->centerYAnchor(), -22) });
    install(m_viewRight, QStringLiteral("|[_btnMute]|"));
    install(m_viewRight, QStringLiteral("V:[_btnMute(44)]|"));
}

void KWMoviePlayerView::installBottomBarConstraints(const VisualFormat::Views &views)
{
    auto install = [&](const QString &format) {
        VisualFormat::install(m_viewBottom, format, VisualFormat::Metrics {}, views);
    };
    install(QStringLiteral("H:|[_viewBottomBg]|"));
    install(QStringLiteral("V:[_viewBottomBg]|"));
    install(QStringLiteral("H:|-1-[_sldPlay]-1-|"));
    install(QStringLiteral("V:|[_sldPlay]"));
    // The background's top runs through the slider's centre, so the slider straddles the bar's top
    // edge. The slider is inset 1 at each side.
    m_viewBottom->addConstraints({ m_sldPlay->centerYAnchor().constraintEqualTo(m_viewBottomBg->topAnchor()),
                                   m_btnPlay->centerXAnchor().constraintEqualTo(m_viewBottom->centerXAnchor()) });
    // The play button is centred, at least 44 wide, below the slider and standard spacing from the
    // bottom. The time label runs from the left margin to the play button, with the play button's
    // top and height.
    install(QStringLiteral("[_btnPlay(>=44)]"));
    install(QStringLiteral("V:[_sldPlay][_btnPlay]-|"));
    install(QStringLiteral("|-[_lblTime]-[_btnPlay]"));
    m_viewBottom->addConstraints({ m_lblTime->topAnchor().constraintEqualTo(m_btnPlay->topAnchor()),
                                   m_lblTime->heightAnchor().constraintEqualTo(m_btnPlay->heightAnchor()) });
    // Share and comment have equal widths, comment is at least 44 wide and 10 from the right edge,
    // and share stays at least 8 right of play.
    install(QStringLiteral("[_btnPlay]-(>=8)-[_btnShare(==_btnComment)]-[_btnComment(>=44)]-10-|"));
    install(QStringLiteral("[_btnShare(==_btnComment)]"));
    m_viewBottom->addConstraints({
        m_btnComment->topAnchor().constraintEqualTo(m_btnPlay->topAnchor()),
        m_btnComment->heightAnchor().constraintEqualTo(m_btnPlay->heightAnchor()),
        m_btnShare->topAnchor().constraintEqualTo(m_btnComment->topAnchor()),
        m_btnShare->heightAnchor().constraintEqualTo(m_btnPlay->heightAnchor()),
        m_btnSwitch->leftAnchor().constraintEqualTo(m_btnComment->leftAnchor()),
        m_btnSwitch->topAnchor().constraintEqualTo(m_btnComment->topAnchor()),
        m_btnSwitch->rightAnchor().constraintEqualTo(m_btnComment->rightAnchor()),
        m_btnSwitch->bottomAnchor().constraintEqualTo(m_btnComment->bottomAnchor()),
    });
}

void KWMoviePlayerView::wireTouches()
{
    using ui::ControlEvent;
    m_btnBack->addAction(ControlEvent::TouchUpInside, [this] { tell([](auto *d) { d->moviePlayerViewDidTouchedBackButton(); }); });
    m_btnPlay->addAction(ControlEvent::TouchUpInside, [this] { tell([](auto *d) { d->moviePlayerViewDidTouchedPlayButton(); }); });
    m_btnShare->addAction(ControlEvent::TouchUpInside, [this] {
        tell([](auto *d) { d->moviePlayerViewDidTouchedShareButton(); });
        // Share tells the delegate first and then slides up the popover; the popover shows only if
        // one has been installed.
        showPopoverViewWithAnimated(true);
    });
    m_btnComment->addAction(ControlEvent::TouchUpInside, [this] { tell([](auto *d) { d->moviePlayerViewDidTouchedCommentButton(); }); });
    m_btnSwitch->addAction(ControlEvent::TouchUpInside, [this] { tell([](auto *d) { d->moviePlayerViewDidTouchedSwitchButton(); }); });
    m_btnMute->addAction(ControlEvent::TouchUpInside, [this] { tell([](auto *d) { d->moviePlayerViewDidTouchedMuteButton(); }); });

    // Both sliders report a touch down as the start of a change, passing the slider so the
    // delegate can tell them apart.
    for (ui::Slider *slider : { m_sldPlay, m_sldVolume }) {
        slider->addAction(ControlEvent::TouchDown,
                          [this, slider] { tell([slider](auto *d) { d->moviePlayerViewSliderValueStartChanged(slider); }); });
    }
    m_sldPlay->addAction(ControlEvent::ValueChanged,
                         [this] { tell([this](auto *d) { d->moviePlayerViewPlaySliderValueChanged(m_sldPlay); }); });
    m_sldVolume->addAction(ControlEvent::ValueChanged, [this] {
        tell([this](auto *d) { d->moviePlayerViewVolumeSliderValueChanged(m_sldVolume); });
        // After each volume change the mute image follows the new value.
        updateMuteButton();
    });
    // Touch up inside, touch up outside and a cancel all end a drag, so the delegate always hears
    // when a scrub stops.
    for (ControlEvent end : { ControlEvent::TouchUpInside, ControlEvent::TouchUpOutside, ControlEvent::TouchCancel }) {
        m_sldPlay->addAction(end, [this] { tell([this](auto *d) { d->moviePlayerViewPlaySliderValueStopChanged(m_sldPlay); }); });
        m_sldVolume->addAction(end,
                               [this] { tell([this](auto *d) { d->moviePlayerViewVolumeSliderValueStopChanged(m_sldVolume); }); });
    }

    auto *doubleTap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &recognizer) {
        if (recognizer.state() == ui::GestureState::Ended)
            tell([](auto *d) { d->moviePlayerViewDidDoubleTap(); });
    });
    doubleTap->setNumberOfTapsRequired(2);
    auto *singleTap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &recognizer) {
        if (recognizer.state() == ui::GestureState::Ended)
            tell([](auto *d) { d->moviePlayerViewDidSingleTap(); });
    });
    // The single tap waits for the double tap to fail, so a double tap does not also fire a single
    // tap. Both act only on Ended.
    singleTap->requireToFail(doubleTap);
    m_viewDisplay->addGestureRecognizer(doubleTap);
    m_viewDisplay->addGestureRecognizer(singleTap);
}

void KWMoviePlayerView::rotateToFullScreen()
{
    // Any pending volume work is cancelled first, so rapid style switches never stack deferred
    // constraints.
    m_volumeConstraintWork.cancel();
    m_viewTop->setAlpha(1);
    m_viewRight->setAlpha(1);
    m_viewBottom->setAlpha(1);
    // Share and comment reappear only when they are not marked always-hidden. The switch is hidden
    // because it shares the comment button's slot.
    m_btnShare->setAlpha(m_alwaysHideShare ? 0 : 1);
    m_btnComment->setAlpha(m_alwaysHideComment ? 0 : 1);
    m_btnSwitch->setAlpha(0);
    // The rotated-slider constraint is scheduled with zero delay instead of being added now. The
    // guard drops the work if this view is gone.
    m_volumeConstraintWork = platform::Scheduler::instance().after(0, platform::guard(this, [this] { addVolumeConstraint(); }));
}

void KWMoviePlayerView::rotateToEmbedded()
{
    // Cancelling here stops a deferred add, scheduled by a recent rotateToFullScreen, from
    // re-rotating the slider after it has been reset. The bottom bar's alpha is left as it is.
    m_volumeConstraintWork.cancel();
    m_viewTop->setAlpha(0);
    m_viewRight->setAlpha(0);
    m_btnShare->setAlpha(0);
    m_btnComment->setAlpha(0);
    m_btnSwitch->setAlpha(1);
    removeVolumeConstraint();
}

void KWMoviePlayerView::addVolumeConstraint()
{
    // The -90 rotation stands the slider upright. Its width then follows the strip's height less
    // 60; for example, a strip 200 high gives a 140-long track.
    m_sldVolume->setTransform(QTransform().rotate(-90));
    m_viewRight->addConstraint(LayoutConstraint::create(m_sldVolume, LayoutAttribute::Width, ui::LayoutRelation::Equal,
                                                        m_viewRight, LayoutAttribute::Height, 1.0, -60));
    m_viewRight->setNeedsUpdateConstraints();
}

void KWMoviePlayerView::removeVolumeConstraint()
{
    std::vector<ui::LayoutConstraintPtr> found;
    // Every constraint on the strip that ties a width to a height is removed. In this file only
    // addVolumeConstraint makes one.
    for (const ui::LayoutConstraintPtr &constraint : m_viewRight->constraints()) {
        if (constraint->firstAttribute() == LayoutAttribute::Width && constraint->secondAttribute() == LayoutAttribute::Height)
            found.push_back(constraint);
    }
    m_viewRight->removeConstraints(found);
    m_viewRight->setNeedsUpdateConstraints();
    m_sldVolume->setTransform(QTransform());
}

void KWMoviePlayerView::showLoadingViewWithLoadingTip(bool tip)
{
    m_viewDisplay->setBackgroundColor(Qt::black);
    m_viewLoading->setAlpha(1);
    // With a tip, the spinner and label show. Without one, only the logo box stays, with the
    // spinner stopped and the label at alpha 0.
    if (tip) {
        m_actLoading->startAnimating();
        m_actLoading->setHidden(false);
        m_lblLoading->setAlpha(1);
    } else {
        m_actLoading->stopAnimating();
        m_lblLoading->setAlpha(0);
    }
}

void KWMoviePlayerView::hideLoadingView()
{
    // The display turns transparent and the loading box fades to alpha 0; both stay in the
    // hierarchy.
    m_viewDisplay->setBackgroundColor(Qt::transparent);
    m_viewLoading->setAlpha(0);
}

void KWMoviePlayerView::hideControlViewWithAnimated(bool animated)
{
    // The delegate hears before anything changes, including for the animated path.
    tell([](auto *d) { d->moviePlayerViewControlWillHide(); });
    auto changes = [this] {
        m_viewTop->setAlpha(0);
        m_viewRight->setAlpha(0);
        m_viewBottom->setAlpha(0);
    };
    if (!animated) {
        changes();
        m_controlViewHidden = true;
        return;
    }
    // When animated, the hidden flag flips only when the fade completes. During those 0.3 s the
    // toggles below still see the old value.
    ui::animate(kBarFadeDuration, changes, platform::guard(this, [this](bool) { m_controlViewHidden = true; }));
}

void KWMoviePlayerView::showControlViewWithAnimated(bool animated)
{
    tell([](auto *d) { d->moviePlayerViewControlWillShow(); });
    auto changes = [this] {
        m_viewTop->setAlpha(1);
        m_viewRight->setAlpha(1);
        m_viewBottom->setAlpha(1);
    };
    if (!animated) {
        changes();
        m_controlViewHidden = false;
        return;
    }
    ui::animate(kBarFadeDuration, changes, platform::guard(this, [this](bool) { m_controlViewHidden = false; }));
}

void KWMoviePlayerView::showBottomControlViewWithAnimated(bool animated)
{
    // The embedded controls bring back the bottom bar only. The top bar and the right strip drop
    // to 0 at once, without a fade.
    tell([](auto *d) { d->moviePlayerViewControlWillShow(); });
    m_viewTop->setAlpha(0);
    m_viewRight->setAlpha(0);
    if (!animated) {
        m_viewBottom->setAlpha(1);
        m_controlViewHidden = false;
        return;
    }
    ui::animate(kBarFadeDuration, [this] { m_viewBottom->setAlpha(1); },
                platform::guard(this, [this](bool) { m_controlViewHidden = false; }));
}

void KWMoviePlayerView::showTopControlViewWithAnimated(bool animated)
{
    // Only the top bar is brought back; the bottom bar and the right strip drop to 0 at once.
    tell([](auto *d) { d->moviePlayerViewControlWillShow(); });
    m_viewRight->setAlpha(0);
    m_viewBottom->setAlpha(0);
    if (!animated) {
        m_viewTop->setAlpha(1);
        m_controlViewHidden = false;
        return;
    }
    ui::animate(kBarFadeDuration, [this] { m_viewTop->setAlpha(1); },
                platform::guard(this, [this](bool) { m_controlViewHidden = false; }));
}

void KWMoviePlayerView::updateControlViewFullScreenWithAnimated(bool animated)
{
    // In full screen a toggle shows or hides all three bars together.
    if (m_controlViewHidden)
        showControlViewWithAnimated(animated);
    else
        hideControlViewWithAnimated(animated);
}

void KWMoviePlayerView::updateControlViewEmbeddedWithAnimated(bool animated)
{
    // When embedded, showing brings back only the bottom bar, while hiding still fades all three
    // bars.
    if (m_controlViewHidden)
        showBottomControlViewWithAnimated(animated);
    else
        hideControlViewWithAnimated(animated);
}

void KWMoviePlayerView::setPlayImage(const QString &name)
{
    // The name is stored alongside the image so the current state can be read back.
    m_playImageName = name;
    m_btnPlay->setImage(packagedImage(name));
}

void KWMoviePlayerView::fullScreenPlay()
{
    // The big images are for full screen and the small ones for embedded style; the pause image
    // shows while playing and the play image while paused.
    setPlayImage(QStringLiteral("player-big-pause"));
}

void KWMoviePlayerView::fullScreenPause()
{
    setPlayImage(QStringLiteral("player-big-play"));
}

void KWMoviePlayerView::embeddedPlay()
{
    setPlayImage(QStringLiteral("player-small-pause"));
}

void KWMoviePlayerView::embeddedPause()
{
    setPlayImage(QStringLiteral("player-small-play"));
}

void KWMoviePlayerView::updatePlayTime(const QString &text)
{
    m_lblTime->setText(text);
}

void KWMoviePlayerView::updatePlayTimeProgress(double progress)
{
    m_sldPlay->setValue(progress, true);
}

void KWMoviePlayerView::updateVolume(double volume)
{
    m_sldVolume->setValue(volume, true);
}

void KWMoviePlayerView::updateMuteButton()
{
    // A volume of exactly 0 shows the novoice image; any other value shows the voice image.
    m_muteImageName = m_sldVolume->value() != 0 ? QStringLiteral("player-big-voice") : QStringLiteral("player-big-novoice");
    m_btnMute->setImage(packagedImage(m_muteImageName));
}

void KWMoviePlayerView::updateContentTitle(const QVariant &title)
{
    // Only a non-empty QString variant sets the title; any other type or an empty string clears
    // it.
    const bool isText = title.typeId() == QMetaType::QString;
    m_lblTitle->setText(isText && !title.toString().isEmpty() ? title.toString() : QString());
}

void KWMoviePlayerView::alwaysHideComment(bool hide)
{
    // The flag is remembered so rotateToFullScreen keeps the button at alpha 0, and the button is
    // also hidden now.
    m_alwaysHideComment = hide;
    m_btnComment->setHidden(hide);
}

void KWMoviePlayerView::alwaysHideShare(bool hide)
{
    m_alwaysHideShare = hide;
    m_btnShare->setHidden(hide);
}

void KWMoviePlayerView::installPopoverViewAndConstraintsWithView(ui::View *view)
{
    // A null view is ignored.
    if (!view)
        return;
    // The dim background and the container are made once, lazily. A tap anywhere on the container
    // dismisses the popover.
    if (!m_viewPopoverBg) {
        m_viewPopoverBg = new ui::View;
        m_viewPopoverBg->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_viewPopoverBg->setBackgroundColor(kPopoverDimColour);
        m_viewPopoverBg->setAlpha(0);
        m_viewPopoverContainer = new ui::View;
        m_viewPopoverContainer->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_viewPopoverContainer->setBackgroundColor(Qt::transparent);
        m_viewPopoverContainer->setAlpha(0);
        m_viewPopoverContainer->setUserInteractionEnabled(true);
        m_viewPopoverContainer->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &recognizer) {
            if (recognizer.state() == ui::GestureState::Ended)
                hidePopoverViewWithAnimated(true);
        }));
    }
    if (m_viewPopoverContainer->superview())
        m_viewPopoverContainer->removeFromSuperview();
    // Each call adds the background and the container to this view again.
    addSubview(m_viewPopoverBg);
    addSubview(m_viewPopoverContainer);
    // The container's old content is removed, and deleted unless it is the view being installed
    // again.
    for (ui::View *old : m_viewPopoverContainer->subviews()) {
        old->removeFromSuperview();
        if (old != view)
            old->deleteLater();
    }
    m_viewPopover = view;
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_viewPopoverContainer->addSubview(view);

    // The outer constraints stored by the previous call are removed first, and the container's own
    // constraints are cleared, so repeated installs never stack duplicates.
    removeConstraints(m_deleteedConstraints[kPopoverConstraintsKey]);
    m_viewPopoverContainer->removeConstraints(m_viewPopoverContainer->constraints());
    const VisualFormat::Views views { { QStringLiteral("_viewPopoverBg"), m_viewPopoverBg },
                                      { QStringLiteral("_viewPopoverContainer"), m_viewPopoverContainer },
                                      { QStringLiteral("_viewPopover"), view } };
    std::vector<ui::LayoutConstraintPtr> stored;
    for (const char *format : { "H:|[_viewPopoverBg]|", "V:|[_viewPopoverBg]|", "H:|[_viewPopoverContainer]|",
                                "V:|[_viewPopoverContainer]|" }) {
        const auto made = VisualFormat::install(this, QString::fromLatin1(format), VisualFormat::Metrics {}, views);
        stored.insert(stored.end(), made.begin(), made.end());
    }
    m_deleteedConstraints[kPopoverConstraintsKey] = stored;
    VisualFormat::install(m_viewPopoverContainer, QStringLiteral("H:|[_viewPopover]|"), VisualFormat::Metrics {}, views);
    // The popover's height is fixed at its current frame height, at required priority, and pinned
    // to the container's bottom. For example, a 180-high view fills the bottom 180 of the player.
    VisualFormat::install(m_viewPopoverContainer, QStringLiteral("V:[_viewPopover(%1@1000)]|").arg(view->height()),
                          VisualFormat::Metrics {}, views);
}

void KWMoviePlayerView::showPopoverViewWithAnimated(bool animated)
{
    // Nothing happens until a popover has been installed.
    if (!m_viewPopoverBg || !m_viewPopover)
        return;
    const qreal height = m_viewPopover->height();
    // The popover starts one full height below its place and slides up to identity while the
    // background and the container fade in.
    m_viewPopover->setTransform(QTransform::fromTranslate(0, height));
    auto changes = [this] {
        m_viewPopoverContainer->setAlpha(1);
        m_viewPopoverBg->setAlpha(1);
        m_viewPopover->setTransform(QTransform());
    };
    if (animated)
        ui::animate(kBarFadeDuration, changes);
    else
        changes();
}

void KWMoviePlayerView::hidePopoverViewWithAnimated(bool animated)
{
    if (!m_viewPopoverBg || !m_viewPopover)
        return;
    const qreal height = m_viewPopover->height();
    auto changes = [this, height] {
        m_viewPopoverBg->setAlpha(0);
        m_viewPopoverContainer->setAlpha(0);
        m_viewPopover->setTransform(QTransform::fromTranslate(0, height));
    };
    // The QPointer lets the completion skip a popover deleted during the fade. Resetting the
    // transform afterwards leaves the popover in place for the next show, which is hidden at alpha
    // 0.
    QPointer<ui::View> popover(m_viewPopover);
    auto done = [popover](bool) {
        if (popover)
            popover->setTransform(QTransform());
    };
    if (animated) {
        ui::animate(kBarFadeDuration, changes, done);
    } else {
        // Without animation, the same changes and the completion run at once, in that order.
        changes();
        done(true);
    }
}
