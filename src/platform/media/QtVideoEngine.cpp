#include "platform/media/QtVideoEngine.h"

#include "platform/media/OutputVolume.h"

#include <QtMultimedia/QAudioOutput>
#include <QtMultimedia/QMediaPlayer>
#include <QtMultimedia/QVideoSink>
#include <QtMultimediaWidgets/QGraphicsVideoItem>

namespace platform {

namespace {

// Qt 6.4's FFmpeg backend crashed here with a sound output and no sound device; GStreamer
// plays. Chosen once, before the first player, unless the environment already chose.
void chooseBackend()
{
    static const bool s_chosen = [] {
        if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "gstreamer");
        return true;
    }();
    Q_UNUSED(s_chosen);
}

} // namespace

VideoPictureView::VideoPictureView()
{
    setBackgroundColor(Qt::black);
    setClipsToBounds(true);
    m_item = new QGraphicsVideoItem(this);
    m_item->setAspectRatioMode(Qt::KeepAspectRatio);
    // Below every subview (their z values count up from 0).
    m_item->setZValue(-1);
}

void VideoPictureView::boundsSizeChanged(const QSizeF &oldSize)
{
    Q_UNUSED(oldSize);
    m_item->setPos(bounds().topLeft());
    m_item->setSize(size());
}

QtVideoEngine::QtVideoEngine(Output output)
{
    chooseBackend();
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_audio->setVolume(float(OutputVolume::shared().volume()));
    m_player->setAudioOutput(m_audio);
    if (output == Output::PictureAndSound) {
        m_view = new VideoPictureView;
        m_player->setVideoOutput(m_view->videoItem());
        connect(m_view->videoItem()->videoSink(), &QVideoSink::videoFrameChanged, this, [this] {
            ++m_framesShown;
            emit frameShown();
        });
    }
    m_volumeObserver = NotificationCenter::defaultCenter().addObserver(
        OutputVolume::DidChangeNotification,
        [this](const Notification &notification) {
            m_audio->setVolume(notification.userInfo.value(OutputVolume::VolumeKey).toFloat());
        });

    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        onMediaStatus(int(status));
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this,
            [this] { postLater(PlaybackStateDidChangeNotification); });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        if (ms > 0)
            postLater(DurationAvailableNotification);
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &text) { reportError(text); });
}

QtVideoEngine::~QtVideoEngine()
{
    m_player->setVideoOutput(nullptr);
    if (m_view && !m_view->superview())
        delete m_view.data();
}

void QtVideoEngine::setContentURL(const QUrl &url)
{
    m_url = url;
    m_errorReported = false;
    m_prepared = false;
    m_ended = false;
    setLoadState(0);
    m_player->setSource(isPlayableScheme(url) ? url : QUrl());
}

void QtVideoEngine::play()
{
    if (!m_url.isEmpty() && !isPlayableScheme(m_url)) {
        reportError(QString());
        return;
    }
    m_ended = false;
    m_player->play();
}

void QtVideoEngine::pause()
{
    m_player->pause();
}

void QtVideoEngine::stop()
{
    m_ended = false;
    m_player->stop();
    postFinish(FinishReasonUserExited);
}

double QtVideoEngine::currentPlaybackTime() const
{
    return double(m_player->position()) / 1000.0;
}

void QtVideoEngine::setCurrentPlaybackTime(double seconds)
{
    m_player->setPosition(qint64(std::max(0.0, seconds) * 1000.0));
}

double QtVideoEngine::duration() const
{
    return double(m_player->duration()) / 1000.0;
}

VideoEngine::PlaybackState QtVideoEngine::playbackState() const
{
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState:
        return PlaybackStatePlaying;
    case QMediaPlayer::PausedState:
        return PlaybackStatePaused;
    case QMediaPlayer::StoppedState:
        break;
    }
    // The phone's player stays paused at the end of a stream; Qt's stops.
    return m_ended ? PlaybackStatePaused : PlaybackStateStopped;
}

void QtVideoEngine::onMediaStatus(int status)
{
    switch (QMediaPlayer::MediaStatus(status)) {
    case QMediaPlayer::LoadedMedia:
        if (!m_prepared) {
            m_prepared = true;
            postLater(PreparedToPlayDidChangeNotification);
        }
        setLoadState(LoadStatePlayable | (m_loadState & LoadStatePlaythroughOK));
        break;
    case QMediaPlayer::BufferingMedia:
        setLoadState(LoadStatePlayable | (m_loadState & LoadStatePlaythroughOK));
        break;
    case QMediaPlayer::BufferedMedia:
        setLoadState(LoadStatePlayable | LoadStatePlaythroughOK);
        break;
    case QMediaPlayer::StalledMedia:
        setLoadState(LoadStateStalled);
        break;
    case QMediaPlayer::EndOfMedia:
        m_ended = true;
        postFinish(FinishReasonPlaybackEnded);
        break;
    case QMediaPlayer::InvalidMedia:
        reportError(m_player->errorString());
        break;
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia:
        break;
    }
}

void QtVideoEngine::setLoadState(int state)
{
    if (state == m_loadState)
        return;
    m_loadState = state;
    postLater(LoadStateDidChangeNotification);
}

void QtVideoEngine::reportError(const QString &text)
{
    if (m_errorReported)
        return;
    m_errorReported = true;
    postFinish(FinishReasonPlaybackError, text);
}

} // namespace platform
