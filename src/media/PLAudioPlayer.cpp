/*
 * Implements one shared, sound-only stream player shown as a 44-point bar holding a play/pause
 * button and a seek slider. Creating the instance activates the audio session for playback and
 * starts remote control events. playStreamWithUrl replaces any engine, observes its playback state
 * and starts a repeating 0.5-second timer that moves the slider to the current time. play and
 * pause keep the engine, the timer, the button image and m_status (0 playing, 1 paused) in step.
 * m_connectInterface gates taps, seeking and slider updates, and the setters restyle the bar and
 * set the now-playing title.
 */
#include "media/PLAudioPlayer.h"

#include "core/config/UIImageExtend.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/Slider.h"
#include "platform/device/Device.h"
#include "platform/media/VideoEngine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"

namespace {

const QColor kPlayerFill { 0x40, 0x41, 0x41 };

constexpr double kProgressInterval = 0.5;
constexpr double kBarHeight = 44;
// Roles looked up in m_imagesDic, which maps each role to an image file name. setImagesDic
// replaces the whole map.
const QString kPlayImageKey = QStringLiteral("buttonplayImage");
const QString kPauseImageKey = QStringLiteral("buttonPauseImage");

// A QPointer becomes null when the instance is deleted, so sharedInstance then builds a fresh one.
QPointer<PLAudioPlayer> &sharedPlayer()
{
    static QPointer<PLAudioPlayer> s_player;
    return s_player;
}

ui::Image packagedImage(const QString &name)
{
    // An empty name gives an empty image. A map missing a role therefore clears that button or
    // slider image.
    if (name.isEmpty())
        return {};
    const QImage image = UIImageExtend::imageFromContentWithFileName(name);
    // A null image gets scale 1 instead of its own pixel ratio.
    return ui::Image(image, image.isNull() ? 1 : image.devicePixelRatio());
}

} // namespace

PLAudioPlayer *PLAudioPlayer::sharedInstance()
{
    if (!sharedPlayer())
        sharedPlayer() = new PLAudioPlayer;
    return sharedPlayer().data();
}

void PLAudioPlayer::resetForTesting()
{
    delete sharedPlayer().data();
    sharedPlayer() = nullptr;
}

PLAudioPlayer::PLAudioPlayer()
{
    platform::AudioSession::shared().setActive(true);
    platform::AudioSession::shared().setCategory(platform::AudioSession::CategoryPlayback);
    platform::RemoteControlCenter::shared().beginReceivingEvents();
    m_imagesDic = { { kPlayImageKey, QStringLiteral("icon_play_players.png") },
                    { kPauseImageKey, QStringLiteral("icon_pause_players.png") } };
    configurePlayerView();
}

PLAudioPlayer::~PLAudioPlayer()
{
    playTimerInvalidate();
}

void PLAudioPlayer::configurePlayerView()
{
    // The width is read once from the screen. Later size changes rely on the autoresizing masks.
    const qreal width = platform::Device::current().screenSize().width();
    setFrame(QRectF(0, 0, width, kBarHeight));
    setAutoresizingMask(ui::AutoresizingNone);

    m_playerView = new ui::View(QRectF(0, 0, width, kBarHeight));
    m_playerView->setBackgroundColor(kPlayerFill);
    m_playerView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight | ui::FlexibleTopMargin);
    addSubview(m_playerView);

    m_playAndPauseButton = new ui::Button(QRectF(0, 0, 60, kBarHeight));
    m_playAndPauseButton->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight | ui::FlexibleRightMargin);
    m_playAndPauseButton->addAction(ui::ControlEvent::TouchUpInside, [this] { pauseOrPlay(); });
    m_playerView->addSubview(m_playAndPauseButton);
    showButtonImage(kPlayImageKey);

    // The slider starts 4 points right of the 60-point button and ends 20 points before the right
    // edge. For example, on a 375-wide screen it sits at x 64 with width 291.
    m_timeSlider = new ui::Slider(QRectF(64, 0, width - 84, kBarHeight));
    m_timeSlider->setMinimumValue(0);
    m_timeSlider->setContinuous(false);
    m_timeSlider->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight | ui::FlexibleLeftMargin);
    m_timeSlider->addAction(ui::ControlEvent::ValueChanged, [this] { sliderValueChange(m_timeSlider); });
    m_playerView->addSubview(m_timeSlider);
}

void PLAudioPlayer::showButtonImage(const QString &role)
{
    m_buttonImageName = m_imagesDic.value(role).toString();
    m_playAndPauseButton->setImage(packagedImage(m_buttonImageName));
}

void PLAudioPlayer::playStreamWithUrl(const QString &url)
{
    // The old engine is paused and its observer dropped before the engine is destroyed. This keeps
    // its notifications from reaching rateDidChange.
    m_connectInterface = true;
    m_playUrl = url;
    if (m_player) {
        m_player->pause();
        m_rateObserver.reset();
        m_player.reset();
    }
    m_player = platform::VideoEngine::create(platform::VideoEngine::Output::SoundOnly);
    m_player->setContentURL(QUrl(url));
    // The observer is scoped to this engine as the sender.
    m_rateObserver = platform::NotificationCenter::defaultCenter().addObserver(
        platform::VideoEngine::PlaybackStateDidChangeNotification,
        [this](const platform::Notification &) { rateDidChange(); }, m_player.get());
    m_player->play();
    m_status = 0;
    showButtonImage(kPauseImageKey);
    // Right after play the duration may still be 0. In that case m_totalTime is 0 and the slider
    // maximum is left unchanged.
    playTimerRestart();
}

void PLAudioPlayer::play()
{
    showButtonImage(kPauseImageKey);
    if (m_player)
        m_player->play();
    playTimerRestart();
    m_status = 0;
}

void PLAudioPlayer::pause()
{
    showButtonImage(kPlayImageKey);
    if (m_player)
        m_player->pause();
    playTimerPause();
    m_status = 1;
}

void PLAudioPlayer::pauseOrPlay()
{
    // A URL shorter than 5 characters counts as no stream. A disconnected interface ignores both
    // taps and remote commands.
    if (m_playUrl.size() < 5 || !m_connectInterface)
        return;
    if (m_status == 1)
        play();
    else
        pause();
}

void PLAudioPlayer::sliderValueChange(ui::Slider *slider)
{
    // Seeking waits for a positive duration. The slider value is in seconds because its maximum
    // comes from the duration.
    if (!m_connectInterface || !m_player || m_player->duration() <= 0)
        return;
    m_player->setCurrentPlaybackTime(slider->value());
}

void PLAudioPlayer::setConnectInterface(bool connect)
{
    m_connectInterface = connect;
    if (connect) {
        showButtonImage(m_status != 0 ? kPauseImageKey : kPlayImageKey);
        return;
    }
    // Disconnecting empties the slider and shows the play image. The engine is not paused here.
    m_timeSlider->setValue(0);
    m_timeSlider->setMaximumValue(0);
    showButtonImage(kPlayImageKey);
}

void PLAudioPlayer::rateDidChange()
{
    if (!m_player)
        return;
    // The playing state is only logged. Any other state may mean the stream reached its end.
    if (m_player->playbackState() == platform::VideoEngine::PlaybackStatePlaying) {
        platform::Log::line(QStringLiteral(". . .START PLAY"));
        return;
    }
    const double duration = m_player->duration();
    const double current = m_player->currentPlaybackTime();
    // A stream without a duration yet (0) has not reached any end.
    if (duration > 0 && duration >= current && duration <= current + 1.5) {
        // Example with duration 200: current 199 passes (199 ≤ 200 ≤ 200.5), so the timer stops. A
        // pause at 150 fails the test and keeps its position.
        playTimerInvalidate();
        showButtonImage(kPlayImageKey);
        // At the end the stream is rewound and counts as paused, so the next tap plays it again
        // from the start instead of pausing a stream that has stopped.
        m_player->setCurrentPlaybackTime(0);
        m_status = 1;
    }
    platform::Log::line(QStringLiteral(" . . . PAUSED (or just started)"));
}

void PLAudioPlayer::playTimerRestart()
{
    // With no engine or no known duration, the slider maximum keeps its previous value.
    const double duration = m_player ? m_player->duration() : 0;
    if (duration > 0) {
        m_timeSlider->setMaximumValue(duration);
        m_totalTime = int(duration);
    } else {
        m_totalTime = 0;
    }
    // A timer left valid by pause is resumed instead of replaced, so only one timer ticks.
    if (m_timer && m_timer->isValid()) {
        m_timer->resume();
        return;
    }
    // The timer holds the player weakly. Once the player is gone, the next tick invalidates the
    // timer.
    QPointer<PLAudioPlayer> self(this);
    m_timer = platform::Timer::scheduled(kProgressInterval, true, [self](platform::Timer &timer) {
        if (!self) {
            timer.invalidate();
            return;
        }
        self->playTimerRepeat();
    });
}

void PLAudioPlayer::playTimerPause()
{
    if (m_timer)
        m_timer->pause();
}

void PLAudioPlayer::playTimerInvalidate()
{
    if (m_timer && m_timer->isValid())
        m_timer->invalidate();
    // The reference is dropped after invalidating, so the next playTimerRestart schedules a new
    // timer.
    m_timer.reset();
}

void PLAudioPlayer::playTimerRepeat()
{
    if (!m_connectInterface || !m_player)
        return;
    const double current = m_player->currentPlaybackTime();
    // m_currentTime keeps whole seconds, truncated. The slider gets the exact time.
    m_currentTime = int(current);
    m_timeSlider->setValue(current);
}

void PLAudioPlayer::setMediaTitle(const QString &title)
{
    // A non-empty title updates the stored titles, the now-playing info and the prefixed label,
    // and shows the title view. An empty title clears all of these and hides the view.
    if (!title.isEmpty()) {
        m_mediaTitle = title;
        m_playStatusString = title;
        setBackgroundPlayTitle(title);
        if (m_lblTitle)
            m_lblTitle->setText(QStringLiteral("正在播放：") + title);
        if (m_viewTitle)
            m_viewTitle->setAlpha(1);
        return;
    }
    m_mediaTitle.clear();
    m_playStatusString.clear();
    m_backgroundPlayTitle.clear();
    platform::NowPlayingInfo::shared().clear();
    if (m_lblTitle)
        m_lblTitle->setText(QString());
    if (m_viewTitle)
        m_viewTitle->setAlpha(0);
}

void PLAudioPlayer::setBackgroundPlayTitle(const QString &title)
{
    m_backgroundPlayTitle = title;
    // Clearing first leaves the title as the only now-playing entry.
    platform::NowPlayingInfo::shared().clear();
    platform::NowPlayingInfo::shared().setTitle(title);
}

void PLAudioPlayer::setImagesDic(const QVariantMap &images)
{
    // The button resets to the new map's play image. Slider keys missing from the map clear that
    // track or thumb image.
    m_imagesDic = images;
    showButtonImage(kPlayImageKey);
    m_timeSlider->setMinimumTrackImage(packagedImage(images.value(QStringLiteral("sliderminimage")).toString()));
    m_timeSlider->setMaximumTrackImage(packagedImage(images.value(QStringLiteral("slidermaximage")).toString()));
    m_timeSlider->setThumbImage(packagedImage(images.value(QStringLiteral("sliderthumbimage")).toString()));
}

void PLAudioPlayer::setLblTitle(ui::Label *label)
{
    m_lblTitle = label;
}

void PLAudioPlayer::setPlayerMajorBackgroundColor(const QVariant &color)
{
    // A value that is not a color is ignored and the current color stays. The other color setters
    // and the font setter follow the same rule.
    if (color.typeId() != QMetaType::QColor)
        return;
    m_playerMajorBackgroundColor = color.value<QColor>();
    m_playerView->setBackgroundColor(m_playerMajorBackgroundColor);
}

void PLAudioPlayer::setPlayerPlayBackgroundColor(const QVariant &color)
{
    if (color.typeId() != QMetaType::QColor)
        return;
    m_playerPlayBackgroundColor = color.value<QColor>();
    m_playAndPauseButton->setBackgroundColor(m_playerPlayBackgroundColor);
}

void PLAudioPlayer::setPlayerTitleBackgroundColor(const QVariant &color)
{
    if (color.typeId() != QMetaType::QColor)
        return;
    m_playerTitleBackgroundColor = color.value<QColor>();
    if (m_viewTitle)
        m_viewTitle->setBackgroundColor(m_playerTitleBackgroundColor);
}

void PLAudioPlayer::setPlayerTitleTextColor(const QVariant &color)
{
    if (color.typeId() != QMetaType::QColor)
        return;
    m_playerTitleTextColor = color.value<QColor>();
    if (m_lblTitle)
        m_lblTitle->setTextColor(m_playerTitleTextColor);
}

void PLAudioPlayer::setPlayerTitleFont(const QVariant &font)
{
    if (font.typeId() != QMetaType::QFont)
        return;
    m_playerTitleFont = font.value<QFont>();
    if (m_lblTitle)
        m_lblTitle->setFont(m_playerTitleFont);
}

void PLAudioPlayer::receiveBackgroundControlWithEvent(const platform::RemoteControlEvent &event)
{
    using Subtype = platform::RemoteControlEvent::Subtype;
    // Only remote-control events act; all other events are dropped.
    if (event.type != platform::RemoteControlEvent::Type::RemoteControl)
        return;
    switch (event.subtype) {
    // Play, Pause and Toggle all go through pauseOrPlay, which flips by m_status. A Play command
    // on a playing stream therefore pauses it.
    case Subtype::Play:
        platform::Log::line(QStringLiteral("UIEventSubtypeRemoteControlPlay..."));
        pauseOrPlay();
        break;
    case Subtype::Pause:
        platform::Log::line(QStringLiteral("UIEventSubtypeRemoteControlPause..."));
        pauseOrPlay();
        break;
    case Subtype::TogglePlayPause:
        platform::Log::line(QStringLiteral("UIEventSubtypeRemoteControlTogglePlayPause..."));
        pauseOrPlay();
        break;
    // Stop, NextTrack and PreviousTrack are only logged.
    case Subtype::Stop:
        platform::Log::line(QStringLiteral("UIEventSubtypeRemoteControlStop..."));
        break;
    case Subtype::NextTrack:
        platform::Log::line(QStringLiteral("UIEventSubtypeRemoteControlNextTrack..."));
        break;
    case Subtype::PreviousTrack:
        platform::Log::line(QStringLiteral("UIEventSubtypeRemoteControlPreviousTrack..."));
        break;
    case Subtype::None:
        break;
    }
}
