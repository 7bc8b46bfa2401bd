// platform::MediaPlayerBackend over Qt Multimedia (GStreamer on Debian): a QMediaPlayer, a
// QAudioOutput, and a QGraphicsVideoItem for the picture.
#include "platform/media/MediaPlayerBackend.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtMultimedia/QAudioOutput>
#include <QtMultimedia/QMediaPlayer>
#include <QtMultimedia/QVideoSink>
#include <QtMultimediaWidgets/QGraphicsVideoItem>

namespace player {
namespace {

using platform::MediaPlayerBackend;
using platform::MediaPlayerClient;

// Qt 6.4's FFmpeg backend crashed here with a sound output and no sound device; GStreamer
// plays. Chosen once, before the first player, unless the environment already chose.
void chooseBackend()
{
    // The static's initialization runs the lambda once per process, and a value the environment
    // already set is left alone.
    static const bool s_chosen = [] {
        if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "gstreamer");
        return true;
    }();
    Q_UNUSED(s_chosen);
}

MediaPlayerClient::Status statusOf(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::NoMedia:
        return MediaPlayerClient::Status::NoMedia;
    case QMediaPlayer::LoadingMedia:
        return MediaPlayerClient::Status::Loading;
    case QMediaPlayer::LoadedMedia:
        return MediaPlayerClient::Status::Loaded;
    case QMediaPlayer::StalledMedia:
        return MediaPlayerClient::Status::Stalled;
    case QMediaPlayer::BufferingMedia:
        return MediaPlayerClient::Status::Buffering;
    case QMediaPlayer::BufferedMedia:
        return MediaPlayerClient::Status::Buffered;
    case QMediaPlayer::EndOfMedia:
        return MediaPlayerClient::Status::EndOfMedia;
    case QMediaPlayer::InvalidMedia:
        break;
    }
    // InvalidMedia, and any status not listed above, maps to Invalid, which the engine treats as
    // an error.
    return MediaPlayerClient::Status::Invalid;
}

// Owns its QMediaPlayer and QAudioOutput as Qt children and forwards each Qt signal to the client
// as a plain call. Every lambda captures the client pointer, so the client must outlive these
// connections, which the destructor cuts.
class MultimediaPlayer : public QObject, public MediaPlayerBackend {
public:
    MultimediaPlayer(MediaPlayerClient *client, QGraphicsItem *pictureParent)
    {
        // This runs before the QMediaPlayer is made, so the backend choice is already in the
        // environment when Qt needs it.
        chooseBackend();
        m_player = new QMediaPlayer(this);
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
        // No picture parent means a sound-only player, with no video item and no frame callbacks.
        if (pictureParent) {
            auto *item = new QGraphicsVideoItem(pictureParent);
            item->setAspectRatioMode(Qt::KeepAspectRatio);
            m_item = item;
            m_player->setVideoOutput(item);
            // Each new frame on the item's sink is reported to the client as playerFrameShown.
            connect(item->videoSink(), &QVideoSink::videoFrameChanged, this, [client] { client->playerFrameShown(); });
        }
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
                [client](QMediaPlayer::MediaStatus status) { client->playerStatusChanged(statusOf(status)); });
        connect(m_player, &QMediaPlayer::playbackStateChanged, this, [client] { client->playerStateChanged(); });
        connect(m_player, &QMediaPlayer::durationChanged, this,
                [client](qint64 ms) { client->playerDurationChanged(ms); });
        connect(m_player, &QMediaPlayer::errorOccurred, this,
                [client](QMediaPlayer::Error, const QString &text) { client->playerError(text); });
    }

    // The engine deletes its player while it goes itself: nothing reaches it from here on.
    ~MultimediaPlayer() override
    {
        // Disconnects before the children are destroyed, so status or state signals raised during
        // teardown no longer reach the client.
        QObject::disconnect(m_player, nullptr, this, nullptr);
        // The item may already have been deleted with its parent; the QPointer makes this check
        // valid.
        if (m_item)
            QObject::disconnect(m_item->videoSink(), nullptr, this, nullptr);
        // Unhooks the item from the player; the item itself stays with its graphics parent.
        m_player->setVideoOutput(nullptr);
    }

    // Null for a sound-only player, or once the parent item has deleted the video item.
    QGraphicsObject *videoItem() const override { return m_item.data(); }
    void setSource(const QUrl &url) override { m_player->setSource(url); }
    QUrl source() const override { return m_player->source(); }
    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    void stop() override { m_player->stop(); }
    qint64 position() const override { return m_player->position(); }
    void setPosition(qint64 milliseconds) override { m_player->setPosition(milliseconds); }
    qint64 duration() const override { return m_player->duration(); }
    QString errorString() const override { return m_player->errorString(); }
    // The value passes straight to QAudioOutput, whose volume runs from 0 to 1.
    void setVolume(float volume) override { m_audio->setVolume(volume); }
    float volume() const override { return m_audio->volume(); }

    State state() const override
    {
        // Qt's three playback states map one to one; StoppedState falls through to the return
        // below.
        switch (m_player->playbackState()) {
        case QMediaPlayer::PlayingState:
            return State::Playing;
        case QMediaPlayer::PausedState:
            return State::Paused;
        case QMediaPlayer::StoppedState:
            break;
        }
        return State::Stopped;
    }

private:
    QMediaPlayer *m_player { nullptr };
    QAudioOutput *m_audio { nullptr };
    // Owned by its parent item, which may delete it first.
    QPointer<QGraphicsVideoItem> m_item;
};

} // namespace
} // namespace player

// A C-linkage factory found by name; the caller takes ownership of the returned player.
extern "C" Q_DECL_EXPORT platform::MediaPlayerBackend *bvPlayerCreate(platform::MediaPlayerClient *client,
                                                                      QGraphicsItem *pictureParent)
{
    return new player::MultimediaPlayer(client, pictureParent);
}
