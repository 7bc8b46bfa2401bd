/*
 * Runs one movie: a video engine whose picture fills a root view, with a KWMoviePlayerView overlay
 * laid over it. The constructor makes the engine through configureMoviePlayerToTime, pins picture
 * and overlay to the root view, starts playback and sets the first orientation. viewWillAppear
 * subscribes to the engine's notifications, orientation and system volume, and viewWillDisappear
 * drops them and pauses. Engine notifications set icons, loading views and two timers: a
 * one-second progress tick and a five-second, one-shot hide of the controls. Overlay touches
 * change the engine, volume or orientation, and each is reported both as a notification and to the
 * delegate.
 */
#include "media/KWMoviePlayerViewController.h"

#include "media/KWMoviePlayerDelegate.h"
#include "media/KWMoviePlayerView.h"

#include "platform/controls/Slider.h"
#include "platform/device/Device.h"
#include "platform/layout/LayoutAnchor.h"
#include "platform/layout/VisualFormat.h"
#include "platform/media/OutputVolume.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/Animation.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <cmath>

using platform::VideoEngine;

// Names posted through post(), which adds the controller under KWMoviePlayerKey to each one's user
// info.
const QString KWMoviePlayerViewController::moviePlayerDidChangePlayerControlNotification =
    QStringLiteral("moviePlayerDidChangePlayerControlNotification");
const QString KWMoviePlayerViewController::moviePlayerDidShareNotification = QStringLiteral("moviePlayerDidShareNotification");
const QString KWMoviePlayerViewController::moviePlayerDidCommentNotification = QStringLiteral("moviePlayerDidCommentNotification");
const QString KWMoviePlayerViewController::moviePlayerDidBackNotification = QStringLiteral("moviePlayerDidBackNotification");
const QString KWMoviePlayerViewController::moviePlayerDidPlayNotification = QStringLiteral("moviePlayerDidPlayNotification");
const QString KWMoviePlayerViewController::moviePlayerWillControlViewShowNotification =
    QStringLiteral("moviePlayerWillControlViewShowNotification");
const QString KWMoviePlayerViewController::moviePlayerWillControlViewHideNotification =
    QStringLiteral("moviePlayerWillControlViewHideNotification");
const QString KWMoviePlayerViewController::moviePlayerDidEndPlayingNotificaton = QStringLiteral("moviePlayerDidEndPlayingNotificaton");
// User-info keys: the controller itself, the new play state as a bool, and the new style as an
// int.
const QString KWMoviePlayerViewController::KWMoviePlayerKey = QStringLiteral("KWMoviePlayerKey");
const QString KWMoviePlayerViewController::KWMoviePlayBackStateKey = QStringLiteral("KWMoviePlayBackStateKey");
const QString KWMoviePlayerViewController::KWMoviePlayerControlStyleKey = QStringLiteral("KWMoviePlayerControlStyleKey");
// Alert text used when a playback error carries no text of its own.
const QString KWMoviePlayerViewController::loadingErrorText = QStringLiteral("加载出错");

namespace {

// Seconds between progress refreshes; the play timer repeats at this period.
constexpr double kProgressInterval = 1.0;
// Seconds the controls stay up before the one-shot timer hides them, and only while playing.
constexpr double kHideControlsAfter = 5.0;
// Double-tap zoom: the animation time in seconds and the scale the picture toggles to.
constexpr double kZoomDuration = 0.2;
constexpr double kZoomScale = 1.5;
// Seconds of the animation that brings up the loading view the first time the movie becomes
// playable.
constexpr double kFirstPlayableFade = 0.3;

// 3 and 4 are the values deviceOrientationValue gives for landscape left and landscape right.
bool isLandscapeValue(int orientation)
{
    return orientation == 3 || orientation == 4;
}

} // namespace

// A type of 1 starts full screen in landscape; any other type starts embedded in portrait at
// frame. The host is kept only for type 0, and the controller joins it later, once the root view
// reports being added to a parent.
KWMoviePlayerViewController::KWMoviePlayerViewController(const QRectF &frame, const QUrl &contentURL, int type,
                                                         ui::ViewController *host, const QJsonArray &adArray,
                                                         const QString &adLink)
{
    m_rootView = new KWMoviePlayerExtendView(frame);
    m_rootView->setExtentDelegate(this);
    setView(m_rootView);

    // An ad counts as present if either the array or the link is non-empty; only the two-argument
    // setContentURL can later mark the stream itself as an ad.
    m_advertisementExists = !adArray.isEmpty() || !adLink.isEmpty();
    m_advertisementStream = false;

    // The URL is stored before the engine exists; configureMoviePlayerToTime then creates the
    // engine, which the next lines need for its view. At time 0 with an ad present it gets an
    // empty URL.
    setContentURL(contentURL);
    configureMoviePlayerToTime(0);

    ui::View *movieView = m_moviePlayer->view();
    movieView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_rootView->addSubview(movieView);
    // The picture is pinned to all four edges and matched in size, so it follows every frame
    // change of the root view.
    m_rootView->addConstraints({
        movieView->topAnchor().constraintEqualTo(m_rootView->topAnchor()),
        movieView->leadingAnchor().constraintEqualTo(m_rootView->leadingAnchor()),
        movieView->bottomAnchor().constraintEqualTo(m_rootView->bottomAnchor()),
        movieView->trailingAnchor().constraintEqualTo(m_rootView->trailingAnchor()),
        movieView->widthAnchor().constraintEqualTo(m_rootView->widthAnchor()),
        movieView->heightAnchor().constraintEqualTo(m_rootView->heightAnchor()),
    });

    // The overlay is built in its full-screen layout only for type 1.
    m_viewPlayer = new KWMoviePlayerView(type == 1);
    m_viewPlayer->setDelegate(this);
    m_viewPlayer->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_rootView->addSubview(m_viewPlayer);
    const ui::VisualFormat::Views views { { QStringLiteral("_viewPlayer"), m_viewPlayer.data() } };
    ui::VisualFormat::install(m_rootView, QStringLiteral("H:|[_viewPlayer]|"), ui::VisualFormat::Metrics {}, views);
    ui::VisualFormat::install(m_rootView, QStringLiteral("V:|[_viewPlayer]|"), ui::VisualFormat::Metrics {}, views);
    m_rootView->addConstraints({
        m_viewPlayer->widthAnchor().constraintEqualTo(m_rootView->widthAnchor()),
        m_viewPlayer->heightAnchor().constraintEqualTo(m_rootView->heightAnchor()),
    });

    // Playback starts before the orientation is set, because setDeviceOrientation reads the
    // playback state to choose a play or pause icon.
    m_moviePlayer->play();

    // Full screen takes the screen bounds inside setDeviceOrientation. Embedded stores the frame
    // first, because setDeviceOrientation(1) restores the root view to m_initialPlayerFrame.
    if (type == 1) {
        setDeviceOrientation(3);
    } else {
        m_rootView->setFrame(frame);
        m_initialPlayerFrame = frame;
        setDeviceOrientation(1);
    }
    // Whatever style setDeviceOrientation recorded is overwritten here with type.
    m_initialStyle = type;
    m_currentStyle = type;
    m_isFirstTimePlayableFlag = true;

    // The overlay starts at the current system volume and the matching mute icon.
    m_viewPlayer->updateVolume(platform::OutputVolume::shared().volume());
    m_viewPlayer->updateMuteButton();

    if (host && type == 0)
        m_destinationParentViewController = host;
}

KWMoviePlayerViewController::~KWMoviePlayerViewController()
{
    timerPlayInvalidate();
    timerHideControlInvalidate();
    removeMovieObservers();
    m_volumeObserver.reset();
    // The control view and the root view hold the player weakly: both forget it before they go.
}

// Runs the call only when a delegate is set.
template <typename Call>
void KWMoviePlayerViewController::tell(Call call)
{
    if (KWMoviePlayerDelegate *d = delegate())
        call(d);
}

// The caller's entries are copied, then the controller is added under KWMoviePlayerKey, replacing
// any entry already under that key.
void KWMoviePlayerViewController::post(const QString &name, const QVariantMap &entries)
{
    QVariantMap info = entries;
    info.insert(KWMoviePlayerKey, QVariant::fromValue(static_cast<QObject *>(this)));
    platform::NotificationCenter::defaultCenter().post(name, this, info);
}

// Both do nothing while there is no engine, for example after backgrounding or a playback error.
void KWMoviePlayerViewController::play()
{
    if (m_moviePlayer)
        m_moviePlayer->play();
}

void KWMoviePlayerViewController::pause()
{
    if (m_moviePlayer)
        m_moviePlayer->pause();
}

// The URL is kept even without an engine, so that a later configureMoviePlayerToTime can reuse it.
void KWMoviePlayerViewController::setContentURL(const QUrl &url)
{
    m_contentURL = url;
    if (m_moviePlayer)
        m_moviePlayer->setContentURL(url);
}

// containAd is recorded only when an ad was given at construction; otherwise the stream flag keeps
// its old value.
void KWMoviePlayerViewController::setContentURL(const QUrl &url, bool containAd)
{
    setContentURL(url);
    if (m_advertisementExists)
        m_advertisementStream = containAd;
}

void KWMoviePlayerViewController::setContentTitle(const QString &title)
{
    m_contentTitle = title;
    if (m_viewPlayer)
        m_viewPlayer->updateContentTitle(title);
}

// Hiding always passes through. Showing again passes only in style 1, so an embedded player asked
// to show the comment button again ignores the request. alwaysHideShare below follows the same
// rule.
void KWMoviePlayerViewController::alwaysHideComment(bool hide)
{
    if (m_currentStyle != 1 && !hide)
        return;
    m_viewPlayer->alwaysHideComment(hide);
}

void KWMoviePlayerViewController::alwaysHideShare(bool hide)
{
    if (m_currentStyle != 1 && !hide)
        return;
    m_viewPlayer->alwaysHideShare(hide);
}

// A null view is ignored.
void KWMoviePlayerViewController::insertPopoverView(ui::View *view)
{
    if (view)
        m_viewPlayer->installPopoverViewAndConstraintsWithView(view);
}

void KWMoviePlayerViewController::startTimingForAdvertisement()
{
    timerHideControlRestart();
}

void KWMoviePlayerViewController::displayTopControlViewOnly()
{
    m_viewPlayer->showTopControlViewWithAnimated(true);
}

ui::View *KWMoviePlayerViewController::topControlViewInstance() const
{
    return m_viewPlayer ? m_viewPlayer->topControlView() : nullptr;
}

// The engine gets an empty URL when an ad exists and seconds is below 1. Example: with an ad, 0
// gives an empty URL, no hide timer and only the top bar; 0.5 still gives an empty URL but
// restarts the hide timer, since 0.5 > 0; 12.5 loads the content and restarts the hide timer.
void KWMoviePlayerViewController::configureMoviePlayerToTime(double seconds)
{
    const QUrl address = (seconds < 1 && m_advertisementExists) ? QUrl() : m_contentURL;
    if (!m_moviePlayer) {
        // The engine is created only here, and only when none exists; afterwards the same engine
        // is just pointed at the new address.
        m_moviePlayer = VideoEngine::create(VideoEngine::Output::PictureAndSound);
        m_moviePlayer->setContentURL(address);
    } else {
        m_moviePlayer->setContentURL(address);
    }
    // The seek and the progress timer apply in both branches.
    m_moviePlayer->setCurrentPlaybackTime(seconds);
    timerPlayRestart();
    if (seconds > 0 || !m_advertisementExists)
        timerHideControlRestart();
    else
        displayTopControlViewOnly();
}

// Rewinds and pauses, then redraws the bottom bar from the engine, which now reads 0 for the
// current time; with no engine it shows zero for both times.
void KWMoviePlayerViewController::configureMoviewPlayerToInitial()
{
    if (m_moviePlayer) {
        m_moviePlayer->setCurrentPlaybackTime(0);
        m_moviePlayer->pause();
    }
    refreshBottomViewWithEndInterval(m_moviePlayer ? m_moviePlayer->duration() : 0,
                                     m_moviePlayer ? m_moviePlayer->currentPlaybackTime() : 0);
    showPausedLook();
}

// Saves the position, takes the picture out of the hierarchy and schedules it for deletion, drops
// the observers and destroys the engine. applicationWillEnterForeground rebuilds the engine from
// m_pauseTime.
void KWMoviePlayerViewController::applicationDidEnterBackground()
{
    if (!m_moviePlayer)
        return;
    m_pauseTime = m_moviePlayer->currentPlaybackTime();
    if (ui::View *movieView = m_moviePlayer->view()) {
        movieView->removeFromSuperview();
        movieView->deleteLater();
    }
    removeMovieObservers();
    m_moviePlayer.reset();
}

// A new engine is made at the saved time. m_currentPlaybackState holds the last state the playback
// handler saw, so a movie paused before backgrounding stays paused. The observers are installed
// after the engine exists, because installMovieObservers returns early without one.
void KWMoviePlayerViewController::applicationWillEnterForeground()
{
    configureMoviePlayerToTime(m_pauseTime);
    if (m_currentPlaybackState != VideoEngine::PlaybackStatePlaying)
        m_moviePlayer->pause();
    installMovieObservers();
}

// Type 1 allows only the two landscape orientations; any other type also allows portrait.
ui::InterfaceOrientations KWMoviePlayerViewController::supportedInterfaceOrientations() const
{
    const ui::InterfaceOrientations landscape = ui::InterfaceOrientationLandscapeLeft | ui::InterfaceOrientationLandscapeRight;
    return m_initialStyle == 1 ? landscape : (landscape | ui::InterfaceOrientationPortrait);
}

// A null host is ignored. The child is added first, and its parent move is then reported.
void KWMoviePlayerViewController::addToChildController(ui::ViewController *host)
{
    if (!host)
        return;
    host->addChildViewController(this);
    didMoveToParentViewController(host);
}

// The stored host is set only for an embedded player built with a host; if it is null,
// addToChildController returns without doing anything.
void KWMoviePlayerViewController::moviePlayerViewDidAddedToParentView(KWMoviePlayerExtendView *view)
{
    Q_UNUSED(view);
    addToChildController(m_destinationParentViewController.data());
}

QRectF KWMoviePlayerViewController::mainScreenBounds()
{
    // The screen's bounds follow the interface: turned to landscape, the long side is wide.
    const QSizeF screen = platform::Device::current().screenSize();
    // Example: a 375 x 667 screen gives 667 x 375, whichever way the device reports it.
    return QRectF(0, 0, std::max(screen.width(), screen.height()), std::min(screen.width(), screen.height()));
}

// Only 1, 3 and 4 are applied; any other value is ignored.
void KWMoviePlayerViewController::setDeviceOrientationValue(int orientation)
{
    using Orientation = platform::Device::Orientation;
    switch (orientation) {
    case 1:
        platform::Device::current().setOrientation(Orientation::Portrait);
        break;
    case 3:
        platform::Device::current().setOrientation(Orientation::LandscapeLeft);
        break;
    case 4:
        platform::Device::current().setOrientation(Orientation::LandscapeRight);
        break;
    default:
        break;
    }
}

// Face-up, face-down and unknown positions give 0, which deviceOrientationDidChange rejects.
int KWMoviePlayerViewController::deviceOrientationValue()
{
    using Orientation = platform::Device::Orientation;
    switch (platform::Device::current().orientation()) {
    case Orientation::Portrait:
        return 1;
    case Orientation::PortraitUpsideDown:
        return 2;
    case Orientation::LandscapeLeft:
        return 3;
    case Orientation::LandscapeRight:
        return 4;
    default:
        break;
    }
    return 0;
}

// The playing flag is read before any layout change. Portrait restores the embedded layout and
// frame and sets style 0. Landscape takes the screen bounds, sets style 1 and turns the overlay to
// full screen only when the stream is not an ad. Any other value changes only m_deviceOrientation.
void KWMoviePlayerViewController::setDeviceOrientation(int orientation)
{
    const bool playing = m_moviePlayer && m_moviePlayer->playbackState() == VideoEngine::PlaybackStatePlaying;
    if (orientation == 1) {
        m_viewPlayer->rotateToEmbedded();
        m_rootView->setFrame(m_initialPlayerFrame);
        setCurrentStyle(0);
        if (playing)
            m_viewPlayer->embeddedPlay();
        else
            m_viewPlayer->embeddedPause();
    } else if (isLandscapeValue(orientation)) {
        m_rootView->setFrame(mainScreenBounds());
        if (!m_advertisementStream)
            m_viewPlayer->rotateToFullScreen();
        setCurrentStyle(1);
        if (playing)
            m_viewPlayer->fullScreenPlay();
        else
            m_viewPlayer->fullScreenPause();
    }
    m_deviceOrientation = orientation;
}

// A repeated style posts nothing and does not reach the delegate.
void KWMoviePlayerViewController::setCurrentStyle(int style)
{
    if (style == m_currentStyle)
        return;
    m_currentStyle = style;
    post(moviePlayerDidChangePlayerControlNotification, { { KWMoviePlayerControlStyleKey, style } });
    tell([this, style](KWMoviePlayerDelegate *d) { d->moviePlayer(this, style); });
}

// A full-screen player accepts only landscape; others also accept portrait. Upside-down (2) and 0
// are always rejected. Rotations are also ignored unless the engine is playing or paused.
void KWMoviePlayerViewController::deviceOrientationDidChange()
{
    const int orientation = deviceOrientationValue();
    const bool allowed = m_initialStyle == 1 ? isLandscapeValue(orientation)
                                             : (orientation == 1 || isLandscapeValue(orientation));
    if (!allowed || !m_moviePlayer)
        return;
    const VideoEngine::PlaybackState state = m_moviePlayer->playbackState();
    if (state != VideoEngine::PlaybackStatePlaying && state != VideoEngine::PlaybackStatePaused)
        return;
    setDeviceOrientation(orientation);
}

// Existing tokens are dropped first, so a second call cannot add duplicate observers. Each
// observer listens only to the current engine; resetting its token in removeMovieObservers is how
// it is dropped.
void KWMoviePlayerViewController::installMovieObservers()
{
    removeMovieObservers();
    if (!m_moviePlayer)
        return;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    const VideoEngine *sender = m_moviePlayer.get();
    m_loadStateObserver = center.addObserver(
        VideoEngine::LoadStateDidChangeNotification, [this](const platform::Notification &) { moviePlayerLoadStateDidChange(); },
        sender);
    m_finishObserver = center.addObserver(
        VideoEngine::PlaybackDidFinishNotification,
        [this](const platform::Notification &notification) { moviePlayerPlaybackDidFinish(notification); }, sender);
    m_preparedObserver = center.addObserver(
        VideoEngine::PreparedToPlayDidChangeNotification,
        [](const platform::Notification &) { platform::Log::line(QStringLiteral("moviePlayerPreparedToPlayDidChange")); },
        sender);
    m_playbackStateObserver = center.addObserver(
        VideoEngine::PlaybackStateDidChangeNotification,
        [this](const platform::Notification &) { moviePlayerPlaybackStateDidChange(); }, sender);
    m_durationObserver = center.addObserver(VideoEngine::DurationAvailableNotification,
                                            [](const platform::Notification &) {}, sender);
}

void KWMoviePlayerViewController::removeMovieObservers()
{
    m_loadStateObserver.reset();
    m_finishObserver.reset();
    m_preparedObserver.reset();
    m_playbackStateObserver.reset();
    m_durationObserver.reset();
}

// Observers come before the resume, so the state change caused by play or pause reaches the
// handlers. Any other remembered state leaves the engine as it is.
void KWMoviePlayerViewController::viewWillAppear(bool animated)
{
    Q_UNUSED(animated);
    platform::Log::line(QStringLiteral("KWMoviePlayerViewController viewWillAppear"));
    installMovieObservers();
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    m_orientationObserver = center.addObserver(platform::Device::OrientationDidChangeNotification,
                                               [this](const platform::Notification &) { deviceOrientationDidChange(); });
    m_volumeObserver = center.addObserver(platform::OutputVolume::DidChangeNotification,
                                          [this](const platform::Notification &notification) {
                                              if (!m_viewPlayer)
                                                  return;
                                              m_viewPlayer->updateVolume(
                                                  notification.userInfo.value(platform::OutputVolume::VolumeKey).toDouble());
                                              m_viewPlayer->updateMuteButton();
                                          });
    if (m_lastPlaybackStateWillDisplay == VideoEngine::PlaybackStatePlaying)
        play();
    else if (m_lastPlaybackStateWillDisplay == VideoEngine::PlaybackStatePaused)
        pause();
}

// Observers go before pause, so the pause does not overwrite m_currentPlaybackState; the state
// saved here is what viewWillAppear restores.
void KWMoviePlayerViewController::viewWillDisappear(bool animated)
{
    Q_UNUSED(animated);
    m_orientationObserver = platform::ObserverToken();
    removeMovieObservers();
    m_lastPlaybackStateWillDisplay = m_currentPlaybackState;
    pause();
    timerPlayInvalidate();
    timerHideControlInvalidate();
}

// Style 1 uses the full-screen variants; every other style uses the embedded ones. This holds for
// all three helpers here.
void KWMoviePlayerViewController::showPlayingLook()
{
    if (m_currentStyle == 1)
        m_viewPlayer->fullScreenPlay();
    else
        m_viewPlayer->embeddedPlay();
}

void KWMoviePlayerViewController::showPausedLook()
{
    if (m_currentStyle == 1)
        m_viewPlayer->fullScreenPause();
    else
        m_viewPlayer->embeddedPause();
}

void KWMoviePlayerViewController::showControlViewForStyle()
{
    if (m_currentStyle == 1)
        m_viewPlayer->updateControlViewFullScreenWithAnimated(true);
    else
        m_viewPlayer->updateControlViewEmbeddedWithAnimated(true);
}

// The load state is a bit mask and is checked in order: play-through, then playable, then stalled.
// Only play-through hides the loading view and shows playing icons; stalled and any other state
// only log.
void KWMoviePlayerViewController::moviePlayerLoadStateDidChange()
{
    platform::Log::line(QStringLiteral("moviePlayerLoadStateDidChange"));
    if (!m_moviePlayer)
        return;
    const int state = m_moviePlayer->loadState();
    if (state & VideoEngine::LoadStatePlaythroughOK) {
        platform::Log::line(QStringLiteral("Load State Play Through OK"));
        refreshBottomViewWithEndInterval(m_moviePlayer->duration(), m_moviePlayer->currentPlaybackTime());
        m_viewPlayer->hideLoadingView();
        showPlayingLook();
    } else if (state & VideoEngine::LoadStatePlayable) {
        platform::Log::line(QStringLiteral("Load State Playble"));
        // The flag makes the fade-in happen only on the first playable report, although the paused
        // look below is applied on every one.
        if (m_isFirstTimePlayableFlag) {
            m_isFirstTimePlayableFlag = false;
            // The completion is wrapped by platform::guard on this and also checks the overlay.
            // For an ad stream it brings up only the top bar.
            ui::animate(kFirstPlayableFade, [this] { m_viewPlayer->showLoadingViewWithLoadingTip(true); },
                        platform::guard(this, [this](bool) {
                            if (!m_viewPlayer)
                                return;
                            if (m_advertisementStream)
                                m_viewPlayer->showTopControlViewWithAnimated(true);
                            else
                                showControlViewForStyle();
                        }));
        }
        showPausedLook();
    } else if (state & VideoEngine::LoadStateStalled) {
        platform::Log::line(QStringLiteral("Load State Stalled"));
    } else {
        platform::Log::line(QStringLiteral("Load State Unknown"));
    }
}

// m_currentPlaybackState is updated only here. Playing keeps the idle timer disabled and restarts
// both timers, except for an ad stream. Every other state re-enables the idle timer and only
// pauses the progress timer, so its next restart resumes the same timer.
void KWMoviePlayerViewController::moviePlayerPlaybackStateDidChange()
{
    platform::Log::line(QStringLiteral("moviePlayerPlaybackStateDidChange"));
    if (!m_moviePlayer)
        return;
    m_currentPlaybackState = m_moviePlayer->playbackState();
    if (m_currentPlaybackState == VideoEngine::PlaybackStatePlaying) {
        showPlayingLook();
        if (!m_advertisementStream) {
            timerPlayRestart();
            timerHideControlRestart();
        }
        platform::Application::shared().setIdleTimerDisabled(true);
        return;
    }
    showPausedLook();
    timerPlayPause();
    platform::Application::shared().setIdleTimerDisabled(false);
    if (m_currentPlaybackState == VideoEngine::PlaybackStateStopped)
        m_viewPlayer->showLoadingViewWithLoadingTip(true);
}

// The finish reason is an int from the user info.
void KWMoviePlayerViewController::moviePlayerPlaybackDidFinish(const platform::Notification &notification)
{
    const int reason = notification.userInfo.value(VideoEngine::FinishReasonKey).toInt();
    if (reason == VideoEngine::FinishReasonPlaybackEnded) {
        configureMoviewPlayerToInitial();
        post(moviePlayerDidEndPlayingNotificaton);
        tell([this](KWMoviePlayerDelegate *d) { d->moviePlayerDidEndPlaying(this); });
    } else if (reason == VideoEngine::FinishReasonPlaybackError) {
        QString message = notification.userInfo.value(VideoEngine::ErrorTextKey).toString();
        if (message.isEmpty())
            message = loadingErrorText;
        // The alert has one button, and its handler only logs.
        ui::AlertView::present(message, QString(), QStringLiteral("确定"), {},
                               [](int) { platform::Log::line(QStringLiteral("确定")); });
        // The engine goes; its picture stays where it is.
        removeMovieObservers();
        m_moviePlayer.reset();
        // The loading view shows without its tip; while there is no engine, play and pause do
        // nothing.
        m_viewPlayer->showLoadingViewWithLoadingTip(false);
    } else if (reason == VideoEngine::FinishReasonUserExited) {
        configureMoviewPlayerToInitial();
    }
    // The progress timer stops for every reason, including ones not handled above.
    timerPlayInvalidate();
}

void KWMoviePlayerViewController::refreshBottomViewWithEndInterval(double duration, double current)
{
    // Once set, the flag makes every later progress refresh show real times, including the timer
    // ticks and slider drags.
    m_hasPlayTimeFormatter = true;
    refreshProgressViewWithEndInterval(duration, current);
}

void KWMoviePlayerViewController::refreshProgressViewWithEndInterval(double duration, double current)
{
    // "HH:mm:ss" of a date that many seconds after 1970 in UTC: a day or more wraps around.
    auto format = [this](double seconds) {
        if (!m_hasPlayTimeFormatter)
            return QStringLiteral("00:00:00");
        const qint64 whole = qint64(std::floor(std::max(0.0, seconds)));
        return QDateTime::fromSecsSinceEpoch(whole, QTimeZone::utc()).toString(QStringLiteral("HH:mm:ss"));
    };
    const QString currentText = format(current);
    const QString totalText = format(duration > 1 ? duration : 0);
    m_viewPlayer->updatePlayTime(QStringLiteral("%1 / %2").arg(currentText, totalText));
    m_viewPlayer->updatePlayTimeProgress(duration == 0 ? 0 : current / duration);
}

// Identity becomes a 1.5x scale and any other transform becomes identity, animated over 0.2 s.
void KWMoviePlayerViewController::zoomInAndOut()
{
    if (!m_moviePlayer || !m_moviePlayer->view())
        return;
    ui::View *movieView = m_moviePlayer->view();
    const QTransform target = movieView->transform() == QTransform() ? QTransform::fromScale(kZoomScale, kZoomScale)
                                                                     : QTransform();
    ui::animate(kZoomDuration, [movieView, target] { movieView->setTransform(target); });
}

void KWMoviePlayerViewController::timerPlayRestart()
{
    // A valid existing timer is resumed rather than replaced, so pausing and restarting keeps a
    // single repeating timer.
    if (std::shared_ptr<platform::Timer> timer = m_timerPlay.lock(); timer && timer->isValid()) {
        timer->resume();
        return;
    }
    // The repeating timer holds only a QPointer and invalidates itself once the controller is
    // gone.
    QPointer<KWMoviePlayerViewController> self(this);
    m_timerPlay = platform::Timer::scheduled(kProgressInterval, true, [self](platform::Timer &timer) {
        if (!self) {
            timer.invalidate();
            return;
        }
        if (self->m_moviePlayer)
            self->refreshProgressViewWithEndInterval(self->m_moviePlayer->duration(),
                                                     self->m_moviePlayer->currentPlaybackTime());
    });
}

// Only pauses; a later timerPlayRestart resumes this same timer.
void KWMoviePlayerViewController::timerPlayPause()
{
    if (std::shared_ptr<platform::Timer> timer = m_timerPlay.lock())
        timer->pause();
}

void KWMoviePlayerViewController::timerPlayInvalidate()
{
    if (std::shared_ptr<platform::Timer> timer = m_timerPlay.lock(); timer && timer->isValid())
        timer->invalidate();
    m_timerPlay.reset();
}

// The earlier timer is dropped first, so the five seconds always count from the latest call. When
// it fires, it hides the controls only if the engine is playing, then clears itself.
void KWMoviePlayerViewController::timerHideControlRestart()
{
    timerHideControlInvalidate();
    m_timerHideControl = platform::Timer::scheduled(kHideControlsAfter, false,
                                                    platform::guard(this, [this](platform::Timer &) {
        if (m_moviePlayer && m_moviePlayer->playbackState() == VideoEngine::PlaybackStatePlaying)
            m_viewPlayer->hideControlViewWithAnimated(true);
        timerHideControlInvalidate();
    }));
}

void KWMoviePlayerViewController::timerHideControlInvalidate()
{
    if (std::shared_ptr<platform::Timer> timer = m_timerHideControl.lock(); timer && timer->isValid())
        timer->invalidate();
    m_timerHideControl.reset();
}

// Only asks the device for landscape left; the layout follows through the orientation notification
// and deviceOrientationDidChange.
void KWMoviePlayerViewController::moviePlayerViewDidTouchedSwitchButton()
{
    platform::Log::line(QStringLiteral("moviePlayerViewDidTouchedSwitchButton"));
    setDeviceOrientationValue(3);
}

// An embedded player just asks for portrait. A full-screen player dismisses itself, asks for
// portrait in the dismissal's completion, and then reports the back touch.
void KWMoviePlayerViewController::moviePlayerViewDidTouchedBackButton()
{
    if (m_initialStyle != 1) {
        setDeviceOrientationValue(1);
        return;
    }
    dismissViewController(true, [] { setDeviceOrientationValue(1); });
    post(moviePlayerDidBackNotification);
    tell([this](KWMoviePlayerDelegate *d) { d->moviePlayerDidBack(this); });
}

void KWMoviePlayerViewController::moviePlayerViewDidTouchedShareButton()
{
    post(moviePlayerDidShareNotification);
    tell([this](KWMoviePlayerDelegate *d) { d->moviePlayerDidShare(this); });
}

void KWMoviePlayerViewController::moviePlayerViewDidTouchedCommentButton()
{
    post(moviePlayerDidCommentNotification);
    tell([this](KWMoviePlayerDelegate *d) { d->moviePlayerDidComment(this); });
}

// The icon flips and the report goes out before the engine is touched, both based on
// m_currentPlaybackState. The engine's later state notification sets the icons again from the real
// state.
void KWMoviePlayerViewController::moviePlayerViewDidTouchedPlayButton()
{
    const bool wasPlaying = m_currentPlaybackState == VideoEngine::PlaybackStatePlaying;
    if (wasPlaying)
        showPausedLook();
    else
        showPlayingLook();
    const bool starts = !wasPlaying;
    post(moviePlayerDidPlayNotification, { { KWMoviePlayBackStateKey, starts } });
    tell([this, starts](KWMoviePlayerDelegate *d) { d->moviePlayerDidPlay(this, starts); });
    if (m_currentPlaybackState == VideoEngine::PlaybackStatePlaying)
        pause();
    else
        play();
}

// A single tap shows the controls for the current style and restarts the five-second hide.
void KWMoviePlayerViewController::moviePlayerViewDidSingleTap()
{
    showControlViewForStyle();
    timerHideControlRestart();
}

// Zoom works only in style 1.
void KWMoviePlayerViewController::moviePlayerViewDidDoubleTap()
{
    if (m_currentStyle == 1)
        zoomInAndOut();
}

// Example: at volume 0.6 a tap saves 0.6 and mutes; the next tap, with the volume at 0, restores
// 0.6. Each tap restarts the hide timer.
void KWMoviePlayerViewController::moviePlayerViewDidTouchedMuteButton()
{
    platform::OutputVolume &volume = platform::OutputVolume::shared();
    const double v = volume.volume();
    if (v != 0) {
        m_currentVolume = v;
        volume.setVolume(0);
        m_viewPlayer->updateVolume(0);
    } else {
        volume.setVolume(m_currentVolume);
        m_viewPlayer->updateVolume(m_currentVolume);
    }
    timerHideControlRestart();
}

void KWMoviePlayerViewController::moviePlayerViewControlWillShow()
{
    post(moviePlayerWillControlViewShowNotification);
    tell([this](KWMoviePlayerDelegate *d) { d->moviePlayerControlViewWillShow(this); });
}

void KWMoviePlayerViewController::moviePlayerViewControlWillHide()
{
    post(moviePlayerWillControlViewHideNotification);
    tell([this](KWMoviePlayerDelegate *d) { d->moviePlayerControlViewWillHide(this); });
}

// Any slider drag stops the hide timer; the stop handlers restart it.
void KWMoviePlayerViewController::moviePlayerViewSliderValueStartChanged(ui::Slider *slider)
{
    Q_UNUSED(slider);
    timerHideControlInvalidate();
}

// Only previews while dragging; nothing is sought. Example: 0.25 of 200 s shows "00:00:50 /
// 00:03:20".
void KWMoviePlayerViewController::moviePlayerViewPlaySliderValueChanged(ui::Slider *slider)
{
    const double duration = m_moviePlayer ? m_moviePlayer->duration() : 0;
    refreshProgressViewWithEndInterval(duration, slider->value() * duration);
}

// Seeks on release to the slider's fraction of the duration. Without an engine it only restarts
// the hide timer.
void KWMoviePlayerViewController::moviePlayerViewPlaySliderValueStopChanged(ui::Slider *slider)
{
    if (m_moviePlayer) {
        const double duration = m_moviePlayer->duration();
        const double target = slider->value() * duration;
        m_moviePlayer->setCurrentPlaybackTime(target);
        refreshProgressViewWithEndInterval(duration, target);
    }
    timerHideControlRestart();
}

// Sets the system volume on every move; the volume observer from viewWillAppear then updates the
// overlay and the mute icon.
void KWMoviePlayerViewController::moviePlayerViewVolumeSliderValueChanged(ui::Slider *slider)
{
    platform::OutputVolume::shared().setVolume(slider->value());
}

void KWMoviePlayerViewController::moviePlayerViewVolumeSliderValueStopChanged(ui::Slider *slider)
{
    Q_UNUSED(slider);
    timerHideControlRestart();
}
