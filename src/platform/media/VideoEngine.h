#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>

namespace ui {
class View;
}

namespace platform {

// The phone's movie player as the players use it: one stream address, play, pause, stop, a
// position and a duration in seconds, a playback state, load-state bits, and a finish with its
// reason. Every change is posted on the NotificationCenter with the engine as the sender, on the
// scheduler's next turn (never from inside the call that caused it).
//
// The real engine plays through Qt Multimedia; FakeVideoEngine lets tests drive every event.
class VideoEngine : public QObject {
    Q_OBJECT
public:
    enum PlaybackState { PlaybackStateStopped = 0, PlaybackStatePlaying = 1, PlaybackStatePaused = 2 };
    enum LoadStateBit { LoadStatePlayable = 1, LoadStatePlaythroughOK = 2, LoadStateStalled = 4 };
    enum FinishReason { FinishReasonPlaybackEnded = 0, FinishReasonPlaybackError = 1, FinishReasonUserExited = 2 };
    enum class Output { PictureAndSound, SoundOnly };

    // Posted with the engine as sender.
    static const QString LoadStateDidChangeNotification;
    static const QString PlaybackStateDidChangeNotification;
    // User info: FinishReasonKey (int), and for an error ErrorTextKey (the engine's text, may be
    // empty).
    static const QString PlaybackDidFinishNotification;
    static const QString PreparedToPlayDidChangeNotification;
    static const QString DurationAvailableNotification;
    static const QString FinishReasonKey;
    static const QString ErrorTextKey;

    using Factory = std::function<std::unique_ptr<VideoEngine>(Output output)>;

    // A new engine from the installed factory (the Qt Multimedia engine unless a test installed
    // another).
    static std::unique_ptr<VideoEngine> create(Output output = Output::PictureAndSound);
    // Tests install the fake's factory; an empty factory goes back to the real engine.
    static void setFactory(Factory factory);

    ~VideoEngine() override;

    // Only http and https addresses play; any other scheme finishes with an error at play().
    virtual QUrl contentURL() const = 0;
    virtual void setContentURL(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops and rewinds; posts a finish with FinishReasonUserExited.
    virtual void stop() = 0;
    // Seconds.
    virtual double currentPlaybackTime() const = 0;
    virtual void setCurrentPlaybackTime(double seconds) = 0;
    // Seconds; 0 while unknown.
    virtual double duration() const = 0;
    virtual PlaybackState playbackState() const = 0;
    // LoadStateBit flags.
    virtual int loadState() const = 0;
    // The picture: a view that shows the frames aspect-fit on black over its whole bounds.
    // Nullptr for a sound-only engine. The engine makes it; whoever adds it to a superview
    // hands it to that superview, and it stays (with the last frame) when the engine goes.
    virtual ui::View *view() = 0;

    static bool isPlayableScheme(const QUrl &url);

protected:
    VideoEngine() = default;
    // Posts on the scheduler's next turn; nothing is posted once the engine is gone.
    void postLater(const QString &name, const QVariantMap &userInfo = {});
    void postFinish(FinishReason reason, const QString &errorText = {});
};

} // namespace platform
