#pragma once

#include "platform/controls/Label.h"
#include "platform/media/AudioSession.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QFont>

#include <memory>

namespace platform {
class Timer;
class VideoEngine;
} // namespace platform

namespace ui {
class Button;
class Slider;
} // namespace ui

// The process-wide player of audio streams, as a 44-point control bar: a play/pause button and
// a position slider. An owner screen places it, binds it with playStreamWithUrl(), and may give
// it a title strip (viewTitle with lblTitle) of its own. Progress is read every 0.5 s on the
// scheduler; the slider seeks when released; the title goes to the now-playing information.
class PLAudioPlayer : public ui::View {
    Q_OBJECT
public:
    // The one player, made on first use (again if its owner deleted it).
    static PLAudioPlayer *sharedInstance();
    static void resetForTesting();
    ~PLAudioPlayer() override;

    QString className() const override { return QStringLiteral("PLAudioPlayer"); }

    void playStreamWithUrl(const QString &url);
    void play();
    void pause();
    // The button's action: toggles between play and pause while bound to a stream.
    void pauseOrPlay();
    void sliderValueChange(ui::Slider *slider);
    void receiveBackgroundControlWithEvent(const platform::RemoteControlEvent &event);

    bool connectInterface() const { return m_connectInterface; }
    void setConnectInterface(bool connect);
    // 0 playing (also before anything played), 1 paused.
    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    int totalTime() const { return m_totalTime; }
    int currentTime() const { return m_currentTime; }
    QString playUrl() const { return m_playUrl; }

    QString mediaTitle() const { return m_mediaTitle; }
    void setMediaTitle(const QString &title);
    QString playStatusString() const { return m_playStatusString; }
    QString backgroundPlayTitle() const { return m_backgroundPlayTitle; }
    void setBackgroundPlayTitle(const QString &title);

    QVariantMap imagesDic() const { return m_imagesDic; }
    void setImagesDic(const QVariantMap &images);
    QVariantMap userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariantMap &info) { m_userInfo = info; }

    // The owner's title strip.
    ui::View *viewTitle() const { return m_viewTitle.data(); }
    void setViewTitle(ui::View *view) { m_viewTitle = view; }
    ui::Label *lblTitle() const { return m_lblTitle.data(); }
    void setLblTitle(ui::Label *label);

    // Appearance: a value that is not a colour (a font for the last) is ignored.
    void setPlayerMajorBackgroundColor(const QVariant &color);
    void setPlayerPlayBackgroundColor(const QVariant &color);
    void setPlayerTitleBackgroundColor(const QVariant &color);
    void setPlayerTitleTextColor(const QVariant &color);
    void setPlayerTitleFont(const QVariant &font);
    QColor playerMajorBackgroundColor() const { return m_playerMajorBackgroundColor; }
    QColor playerPlayBackgroundColor() const { return m_playerPlayBackgroundColor; }
    QColor playerTitleBackgroundColor() const { return m_playerTitleBackgroundColor; }
    QColor playerTitleTextColor() const { return m_playerTitleTextColor; }
    QFont playerTitleFont() const { return m_playerTitleFont; }

    void playTimerRestart();
    void playTimerPause();
    void playTimerInvalidate();
    void playTimerRepeat();

    ui::View *playerView() const { return m_playerView; }
    ui::Button *playAndPauseButton() const { return m_playAndPauseButton; }
    ui::Slider *timeSlider() const { return m_timeSlider; }
    platform::VideoEngine *player() const { return m_player.get(); }
    std::shared_ptr<platform::Timer> timer() const { return m_timer; }
    // The image name the button shows now.
    QString buttonImageName() const { return m_buttonImageName; }

private:
    PLAudioPlayer();
    void configurePlayerView();
    void showButtonImage(const QString &role);
    void rateDidChange();

    std::unique_ptr<platform::VideoEngine> m_player;
    ui::View *m_playerView { nullptr };
    ui::Button *m_playAndPauseButton { nullptr };
    ui::Slider *m_timeSlider { nullptr };
    std::shared_ptr<platform::Timer> m_timer;
    QString m_playUrl;
    bool m_connectInterface { false };
    int m_status { 0 };
    int m_totalTime { 0 };
    int m_currentTime { 0 };
    QVariantMap m_imagesDic;
    QString m_mediaTitle;
    QString m_playStatusString;
    QString m_backgroundPlayTitle;
    QVariantMap m_userInfo;
    QPointer<ui::View> m_viewTitle;
    QPointer<ui::Label> m_lblTitle;
    QColor m_playerMajorBackgroundColor;
    QColor m_playerPlayBackgroundColor;
    QColor m_playerTitleBackgroundColor;
    QColor m_playerTitleTextColor;
    QFont m_playerTitleFont;
    QString m_buttonImageName;
    platform::ObserverToken m_rateObserver;
};
