#pragma once

#include "platform/media/MediaPlayerBackend.h"
#include "platform/media/VideoEngine.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

#include <memory>

namespace platform {

// The picture of a video engine: the frames aspect-fit over the whole bounds, on black.
class VideoPictureView : public ui::View {
    Q_OBJECT
public:
    VideoPictureView();
    QString className() const override { return QStringLiteral("VideoPictureView"); }
    // The player's picture item, made as a child of this view.
    void setVideoItem(QGraphicsObject *item);

protected:
    void boundsSizeChanged(const QSizeF &oldSize) override;

private:
    void placeVideoItem();

    QPointer<QGraphicsObject> m_item;
};

// The engine over Qt Multimedia (GStreamer on Debian), which the bv_player module brings in when
// the first engine is made: a QMediaPlayer, a QAudioOutput that follows OutputVolume, and a
// QGraphicsVideoItem inside a VideoPictureView. Without the module every play() finishes with
// FinishReasonPlaybackError and the text of playerMissingText().
//
// Qt's media states map to the load-state bits as the players expect them: loaded and
// buffering are playable, buffered is play-through OK and stays so until the stream stalls or
// the source changes; the end of the media finishes with FinishReasonPlaybackEnded; the first
// error of a source finishes with FinishReasonPlaybackError (the backend may report several).
class QtVideoEngine : public VideoEngine, private MediaPlayerClient {
    Q_OBJECT
public:
    explicit QtVideoEngine(Output output = Output::PictureAndSound);
    ~QtVideoEngine() override;

    QUrl contentURL() const override { return m_url; }
    void setContentURL(const QUrl &url) override;
    void play() override;
    void pause() override;
    void stop() override;
    double currentPlaybackTime() const override;
    void setCurrentPlaybackTime(double seconds) override;
    double duration() const override;
    PlaybackState playbackState() const override;
    int loadState() const override { return m_loadState; }
    ui::View *view() override { return m_view.data(); }

    // The module's player; nullptr when the module is missing.
    MediaPlayerBackend *player() const { return m_player.get(); }
    // Why there is no player (empty when there is one).
    static QString playerMissingText();
    // Frames handed to the picture so far (on the main thread).
    int framesShown() const { return m_framesShown; }

signals:
    void frameShown();

private:
    void playerStatusChanged(Status status) override;
    void playerStateChanged() override;
    void playerDurationChanged(qint64 milliseconds) override;
    void playerError(const QString &text) override;
    void playerFrameShown() override;
    void setLoadState(int state);
    void reportError(const QString &text);

    QUrl m_url;
    std::unique_ptr<MediaPlayerBackend> m_player;
    QPointer<VideoPictureView> m_view;
    int m_loadState { 0 };
    bool m_errorReported { false };
    bool m_prepared { false };
    bool m_ended { false };
    int m_framesShown { 0 };
    ObserverToken m_volumeObserver;
};

} // namespace platform
