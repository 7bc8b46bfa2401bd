#pragma once

#include "platform/media/VideoEngine.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

namespace platform {

// A video engine for tests: play, pause and stop change the state as a real engine would (and
// post the same notifications on the scheduler's next turn); everything the stream would do by
// itself (load states, duration, position, end, errors) is driven by the test.
class FakeVideoEngine : public VideoEngine {
    Q_OBJECT
public:
    explicit FakeVideoEngine(Output output = Output::PictureAndSound);
    ~FakeVideoEngine() override;

    // Installs a factory that makes fakes; each made one is appended to created() (the list
    // holds guarded pointers: an engine the player dropped reads as nullptr).
    static void install();
    static void uninstall();
    static QList<QPointer<FakeVideoEngine>> &created();
    static FakeVideoEngine *last();

    QUrl contentURL() const override { return m_url; }
    void setContentURL(const QUrl &url) override;
    void play() override;
    void pause() override;
    void stop() override;
    double currentPlaybackTime() const override { return m_time; }
    void setCurrentPlaybackTime(double seconds) override;
    double duration() const override { return m_duration; }
    PlaybackState playbackState() const override { return m_state; }
    int loadState() const override { return m_loadState; }
    ui::View *view() override { return m_view.data(); }

    // Driven by tests.
    void setDuration(double seconds) { m_duration = seconds; }
    // Moves the position as playing would (not a seek).
    void setPosition(double seconds) { m_time = seconds; }
    void simulateLoadState(int state);
    void simulatePlaybackState(PlaybackState state);
    // The stream played to its end: stopped at the end, finish with FinishReasonPlaybackEnded.
    void simulateEnd();
    void simulateError(const QString &text = {});

    int playCount() const { return m_playCount; }
    int pauseCount() const { return m_pauseCount; }
    // Every position set through setCurrentPlaybackTime, in order.
    const QList<double> &seeks() const { return m_seeks; }

private:
    void changeState(PlaybackState state);

    QUrl m_url;
    PlaybackState m_state { PlaybackStateStopped };
    int m_loadState { 0 };
    double m_time { 0 };
    double m_duration { 0 };
    int m_playCount { 0 };
    int m_pauseCount { 0 };
    QList<double> m_seeks;
    QPointer<ui::View> m_view;
};

} // namespace platform
