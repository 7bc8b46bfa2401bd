#pragma once

#include "media/KWMoviePlayerDelegate.h"
#include "media/KWMoviePlayerExtendView.h"
#include "media/KWMoviePlayerView.h"
#include "media/KWMoviePlayerViewDelegate.h"

#include "platform/media/VideoEngine.h"
#include "platform/navigation/ViewController.h"
#include "platform/runtime/NotificationCenter.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <memory>


namespace platform {
class Timer;
}

// The movie player: one stream in the video engine with the player control view over the
// picture, full screen (style 1, landscape only, left by its back button) or embedded in a
// host's content (style 0, switching to full screen when the device turns to landscape or by its
// full-screen button). What the person does is posted as a named notification and then told to
// the delegate. Everything runs on the main thread; the timers run on the scheduler and hold the
// player weakly.
class KWMoviePlayerViewController : public ui::ViewController,
                                    public KWMoviePlayerViewDelegate,
                                    public KWMoviePlayerViewExtendDelegate {
    Q_OBJECT
public:
    // Each posted with the player as sender; the user info is the notification's dictionary:
    // KWMoviePlayerKey (the player, a QObject pointer) and the entries each one names.
    static const QString moviePlayerDidChangePlayerControlNotification; // + KWMoviePlayerControlStyleKey
    static const QString moviePlayerDidShareNotification;
    static const QString moviePlayerDidCommentNotification;
    static const QString moviePlayerDidBackNotification;
    static const QString moviePlayerDidPlayNotification; // + KWMoviePlayBackStateKey
    static const QString moviePlayerWillControlViewShowNotification;
    static const QString moviePlayerWillControlViewHideNotification;
    static const QString moviePlayerDidEndPlayingNotificaton;
    static const QString KWMoviePlayerKey;
    static const QString KWMoviePlayBackStateKey;
    static const QString KWMoviePlayerControlStyleKey;
    // The alert text of a playback error that carries none.
    static const QString loadingErrorText;

    // type: 0 embedded, 1 full screen. host: the embedded host that adopts the player as its
    // child when the player's view is put into the host's content.
    KWMoviePlayerViewController(const QRectF &frame, const QUrl &contentURL, int type, ui::ViewController *host,
                                const QJsonArray &adArray = {}, const QString &adLink = {});
    ~KWMoviePlayerViewController() override;

    // Held weakly: forgotten when the delegate is destroyed.
    KWMoviePlayerDelegate *delegate() const { return m_delegate; }
    void setDelegate(KWMoviePlayerDelegate *delegate) { m_delegate = delegate; }

    void play();
    void pause();
    QUrl contentURL() const { return m_contentURL; }
    void setContentURL(const QUrl &url);
    void setContentURL(const QUrl &url, bool containAd);
    QString contentTitle() const { return m_contentTitle; }
    void setContentTitle(const QString &title);
    void alwaysHideComment(bool hide);
    void alwaysHideShare(bool hide);
    void insertPopoverView(ui::View *view);
    void startTimingForAdvertisement();
    void displayTopControlViewOnly();
    // Nullptr after a playback error.
    platform::VideoEngine *moviePlayerInstance() const { return m_moviePlayer.get(); }
    ui::View *topControlViewInstance() const;
    KWMoviePlayerView *viewPlayer() const { return m_viewPlayer.data(); }
    void configureMoviePlayerToTime(double seconds);
    void configureMoviewPlayerToInitial();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    int initialStyle() const { return m_initialStyle; }
    int currentStyle() const { return m_currentStyle; }
    int deviceOrientation() const { return m_deviceOrientation; }
    QRectF initialPlayerFrame() const { return m_initialPlayerFrame; }
    int currentPlaybackState() const { return m_currentPlaybackState; }
    double currentVolume() const { return m_currentVolume; }
    std::shared_ptr<platform::Timer> timerPlay() const { return m_timerPlay.lock(); }
    std::shared_ptr<platform::Timer> timerHideControl() const { return m_timerHideControl.lock(); }

    // The device's orientation changed: followed when the player allows that orientation and the
    // engine is playing or paused.
    void deviceOrientationDidChange();
    // Style changes come only through here (at creation and on accepted orientation changes).
    void setDeviceOrientation(int orientation);
    // The progress display: "HH:mm:ss / HH:mm:ss" and the slider's fraction.
    void refreshBottomViewWithEndInterval(double duration, double current);
    void refreshProgressViewWithEndInterval(double duration, double current);
    void zoomInAndOut();

    // ui::ViewController
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientations supportedInterfaceOrientations() const override;

    // KWMoviePlayerViewDelegate
    void moviePlayerViewDidTouchedSwitchButton() override;
    void moviePlayerViewDidTouchedBackButton() override;
    void moviePlayerViewDidTouchedShareButton() override;
    void moviePlayerViewDidTouchedCommentButton() override;
    void moviePlayerViewDidTouchedPlayButton() override;
    void moviePlayerViewDidSingleTap() override;
    void moviePlayerViewDidDoubleTap() override;
    void moviePlayerViewDidTouchedMuteButton() override;
    void moviePlayerViewControlWillShow() override;
    void moviePlayerViewControlWillHide() override;
    void moviePlayerViewSliderValueStartChanged(ui::Slider *slider) override;
    void moviePlayerViewPlaySliderValueChanged(ui::Slider *slider) override;
    void moviePlayerViewPlaySliderValueStopChanged(ui::Slider *slider) override;
    void moviePlayerViewVolumeSliderValueChanged(ui::Slider *slider) override;
    void moviePlayerViewVolumeSliderValueStopChanged(ui::Slider *slider) override;

    // KWMoviePlayerViewExtendDelegate
    void moviePlayerViewDidAddedToParentView(KWMoviePlayerExtendView *view) override;

private:
    void setCurrentStyle(int style);
    void installMovieObservers();
    void removeMovieObservers();
    void moviePlayerLoadStateDidChange();
    void moviePlayerPlaybackStateDidChange();
    void moviePlayerPlaybackDidFinish(const platform::Notification &notification);
    void showPlayingLook();
    void showPausedLook();
    // Brings back the bars the current style shows, animated.
    void showControlViewForStyle();
    void post(const QString &name, const QVariantMap &entries = {});
    template <typename Call>
    void tell(Call call);
    void addToChildController(ui::ViewController *host);
    void timerPlayRestart();
    void timerPlayPause();
    void timerPlayInvalidate();
    void timerHideControlRestart();
    void timerHideControlInvalidate();
    // The phone's numbering: 1 portrait, 2 upside down, 3 and 4 the landscapes, 0 anything else.
    static void setDeviceOrientationValue(int orientation);
    static int deviceOrientationValue();
    static QRectF mainScreenBounds();

    QString m_contentTitle;
    QUrl m_contentURL;
    std::unique_ptr<platform::VideoEngine> m_moviePlayer;
    QPointer<KWMoviePlayerView> m_viewPlayer;
    QPointer<KWMoviePlayerExtendView> m_rootView;
    QRectF m_initialPlayerFrame;
    int m_deviceOrientation { 0 };
    int m_initialStyle { 0 };
    int m_currentStyle { 0 };
    bool m_hasPlayTimeFormatter { false };
    std::weak_ptr<platform::Timer> m_timerPlay;
    std::weak_ptr<platform::Timer> m_timerHideControl;
    QPointer<ui::ViewController> m_destinationParentViewController;
    bool m_isFirstTimePlayableFlag { true };
    int m_currentPlaybackState { 0 };
    int m_lastPlaybackStateWillDisplay { 0 };
    double m_pauseTime { 0 };
    double m_currentVolume { 0 };
    bool m_advertisementExists { false };
    bool m_advertisementStream { false };

    platform::WeakSlot<KWMoviePlayerDelegate> m_delegate;

    platform::ObserverToken m_loadStateObserver;
    platform::ObserverToken m_finishObserver;
    platform::ObserverToken m_preparedObserver;
    platform::ObserverToken m_playbackStateObserver;
    platform::ObserverToken m_durationObserver;
    platform::ObserverToken m_volumeObserver;
    // The device's turns, followed while the screen is shown.
    platform::ObserverToken m_orientationObserver;
};
