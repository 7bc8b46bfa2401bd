#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

class QGraphicsItem;
class QGraphicsObject;

// The seam between platform::QtVideoEngine and Qt Multimedia, which lives in the bv_player
// module (src/platform/media/player), loaded when the first engine is made so that start-up
// never loads Qt Multimedia. Header only: the module implements it without linking the platform
// library.
namespace platform {

// What the player tells its engine, always on the main thread.
class MediaPlayerClient {
public:
    // Qt's media status, one for one.
    enum class Status { NoMedia, Loading, Loaded, Stalled, Buffering, Buffered, EndOfMedia, Invalid };

    virtual ~MediaPlayerClient() = default;
    virtual void playerStatusChanged(Status status) = 0;
    virtual void playerStateChanged() = 0;
    virtual void playerDurationChanged(qint64 milliseconds) = 0;
    // The backend's text (may be empty).
    virtual void playerError(const QString &text) = 0;
    // A new frame reached the picture.
    virtual void playerFrameShown() = 0;
};

class MediaPlayerBackend {
public:
    enum class State { Stopped, Playing, Paused };

    virtual ~MediaPlayerBackend() = default;

    // The picture item made for the player, a child of the item given at creation; null for a
    // sound-only player. It belongs to its parent and outlives the player (with the last frame).
    // Its properties "size" (QSizeF) and pos set its geometry.
    virtual QGraphicsObject *videoItem() const = 0;

    virtual void setSource(const QUrl &url) = 0;
    virtual QUrl source() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual qint64 position() const = 0;
    virtual void setPosition(qint64 milliseconds) = 0;
    virtual qint64 duration() const = 0;
    virtual State state() const = 0;
    virtual QString errorString() const = 0;
    // 0 ... 1.
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;
};

} // namespace platform

// The module's one entry: a player reporting to `client`; with a `pictureParent` it also makes
// the picture item as that item's child.
using BvPlayerCreate = platform::MediaPlayerBackend *(*)(platform::MediaPlayerClient *client,
                                                         QGraphicsItem *pictureParent);
