/*
 * Adapts a player loaded from a shared-library module to the VideoEngine interface. The module is
 * loaded on demand by makePlayer or playerMissingText. The engine hands itself to the player as
 * its client, so backend callbacks arrive in the player… methods. Those methods turn statuses into
 * load-state bits and into prepared, duration and finish notifications, each posted later through
 * VideoEngine. setContentURL resets the flags that limit a source to one error finish and one
 * prepared post. Without a player, queries give stopped or zero and play reports the module's
 * problem text.
 */
#include "platform/media/QtVideoEngine.h"

#include "platform/media/OutputVolume.h"
#include "platform/runtime/LoadableModule.h"

namespace platform {

namespace {

LoadableModule &playerModule()
{
    // There is one module object for the process, made on first use; makePlayer and
    // playerMissingText both go through it, so they see the same load outcome.
    static LoadableModule module(QStringLiteral("libbv_player.so"), QStringLiteral("BRIMVALE_PLAYER_MODULE"),
#ifdef BV_PLAYER_MODULE_PATH
                                 QStringLiteral(BV_PLAYER_MODULE_PATH),
#else
                                 QString(),
#endif
                                 QStringLiteral("media player"));
    return module;
}

// A player from the module, loaded on the first call; nullptr without the module.
std::unique_ptr<MediaPlayerBackend> makePlayer(MediaPlayerClient *client, QGraphicsItem *pictureParent)
{
    LoadableModule &module = playerModule();
    if (!module.load("bvPlayerCreate"))
        return nullptr;
    // The returned player is adopted by a unique_ptr, which the engine keeps for as long as it
    // lives.
    auto create = reinterpret_cast<BvPlayerCreate>(module.resolve("bvPlayerCreate"));
    return std::unique_ptr<MediaPlayerBackend>(create(client, pictureParent));
}

} // namespace

VideoPictureView::VideoPictureView()
{
    setBackgroundColor(Qt::black);
    setClipsToBounds(true);
}

void VideoPictureView::setVideoItem(QGraphicsObject *item)
{
    m_item = item;
    if (!m_item)
        return;
    // Below every subview (their z values count up from 0).
    m_item->setZValue(-1);
    placeVideoItem();
}

void VideoPictureView::boundsSizeChanged(const QSizeF &oldSize)
{
    Q_UNUSED(oldSize);
    placeVideoItem();
}

void VideoPictureView::placeVideoItem()
{
    if (!m_item)
        return;
    // The item is placed at the bounds' corner and given the view's size, and boundsSizeChanged
    // repeats this so the item follows every resize.
    m_item->setPos(bounds().topLeft());
    m_item->setProperty("size", size());
}

QtVideoEngine::QtVideoEngine(Output output)
{
    // A sound-only engine has no view, so m_view stays null and the player gets no picture parent.
    if (output == Output::PictureAndSound)
        m_view = new VideoPictureView;
    m_player = makePlayer(this, m_view.data());
    if (!m_player)
        return;
    // The player starts at the current shared volume, and the observer below keeps it in step.
    m_player->setVolume(float(OutputVolume::shared().volume()));
    if (m_view)
        m_view->setVideoItem(m_player->videoItem());
    // The observer is only added once a player exists, so m_player inside the lambda is never
    // null.
    m_volumeObserver = NotificationCenter::defaultCenter().addObserver(
        OutputVolume::DidChangeNotification, [this](const Notification &notification) {
            m_player->setVolume(notification.userInfo.value(OutputVolume::VolumeKey).toFloat());
        });
}

QtVideoEngine::~QtVideoEngine()
{
    // The player is reset before the view check. A view no superview has adopted is deleted here;
    // one added to a superview is left to that superview.
    m_player.reset();
    if (m_view && !m_view->superview())
        delete m_view.data();
}

QString QtVideoEngine::playerMissingText()
{
    LoadableModule &module = playerModule();
    // Loading is tried first so the problem text reflects this attempt; the boolean result is not
    // needed.
    module.load("bvPlayerCreate");
    return module.problem();
}

void QtVideoEngine::setContentURL(const QUrl &url)
{
    m_url = url;
    // A new source starts with fresh flags: its first error may finish again, and prepared and
    // ended start over.
    m_errorReported = false;
    m_prepared = false;
    m_ended = false;
    setLoadState(0);
    if (m_player)
        m_player->setSource(isPlayableScheme(url) ? url : QUrl());
}

void QtVideoEngine::play()
{
    if (!m_player) {
        reportError(playerMissingText());
        return;
    }
    // An empty URL goes on to the player; a non-http(s) one finishes with an error whose text is
    // empty.
    if (!m_url.isEmpty() && !isPlayableScheme(m_url)) {
        reportError(QString());
        return;
    }
    m_ended = false;
    m_player->play();
}

void QtVideoEngine::pause()
{
    if (m_player)
        m_player->pause();
}

void QtVideoEngine::stop()
{
    m_ended = false;
    if (m_player)
        m_player->stop();
    // stop posts a UserExited finish every time, even when there is no player.
    postFinish(FinishReasonUserExited);
}

double QtVideoEngine::currentPlaybackTime() const
{
    return m_player ? double(m_player->position()) / 1000.0 : 0;
}

void QtVideoEngine::setCurrentPlaybackTime(double seconds)
{
    if (m_player)
        m_player->setPosition(qint64(std::max(0.0, seconds) * 1000.0));
}

double QtVideoEngine::duration() const
{
    return m_player ? double(m_player->duration()) / 1000.0 : 0;
}

VideoEngine::PlaybackState QtVideoEngine::playbackState() const
{
    // With no player the state counts as Stopped, which falls through to the m_ended check below.
    switch (m_player ? m_player->state() : MediaPlayerBackend::State::Stopped) {
    case MediaPlayerBackend::State::Playing:
        return PlaybackStatePlaying;
    case MediaPlayerBackend::State::Paused:
        return PlaybackStatePaused;
    case MediaPlayerBackend::State::Stopped:
        break;
    }
    // The phone's player stays paused at the end of a stream; Qt's stops.
    return m_ended ? PlaybackStatePaused : PlaybackStateStopped;
}

void QtVideoEngine::playerStatusChanged(Status status)
{
    switch (status) {
    case Status::Loaded:
        if (!m_prepared) {
            m_prepared = true;
            postLater(PreparedToPlayDidChangeNotification);
        }
        // Loaded keeps PlaythroughOK if Buffered already set it: state 3 (Playable|PlaythroughOK)
        // stays 3, while 0 becomes 1.
        setLoadState(LoadStatePlayable | (m_loadState & LoadStatePlaythroughOK));
        break;
    case Status::Buffering:
        setLoadState(LoadStatePlayable | (m_loadState & LoadStatePlaythroughOK));
        break;
    case Status::Buffered:
        setLoadState(LoadStatePlayable | LoadStatePlaythroughOK);
        break;
    case Status::Stalled:
        // Stalled replaces every bit, so the next Buffering gives Playable alone.
        setLoadState(LoadStateStalled);
        break;
    case Status::EndOfMedia:
        // m_ended makes playbackState report paused until play, stop or a new source clears it.
        m_ended = true;
        postFinish(FinishReasonPlaybackEnded);
        break;
    case Status::Invalid:
        // The backend may also call playerError for the same failure; reportError lets only the
        // first one through.
        reportError(m_player->errorString());
        break;
    case Status::NoMedia:
    case Status::Loading:
        break;
    }
}

void QtVideoEngine::playerStateChanged()
{
    postLater(PlaybackStateDidChangeNotification);
}

void QtVideoEngine::playerDurationChanged(qint64 milliseconds)
{
    // A zero or negative duration, as for an unknown length, posts nothing.
    if (milliseconds > 0)
        postLater(DurationAvailableNotification);
}

void QtVideoEngine::playerError(const QString &text)
{
    reportError(text);
}

void QtVideoEngine::playerFrameShown()
{
    ++m_framesShown;
    emit frameShown();
}

void QtVideoEngine::setLoadState(int state)
{
    // Equal bit sets post nothing, so repeated Buffering statuses stay quiet.
    if (state == m_loadState)
        return;
    m_loadState = state;
    postLater(LoadStateDidChangeNotification);
}

void QtVideoEngine::reportError(const QString &text)
{
    // Only the first error after setContentURL finishes playback; later ones are dropped.
    if (m_errorReported)
        return;
    m_errorReported = true;
    postFinish(FinishReasonPlaybackError, text);
}

} // namespace platform
