/*
 * Test video engine. Its state changes are posted as notifications through the base class's
 * postLater and postFinish, and stream behaviour comes from the simulate methods. install
 * registers a factory that records every engine it makes in the static created() list, which
 * last() reads.
 */
#include "platform/media/FakeVideoEngine.h"

#include "platform/views/View.h"

namespace platform {

FakeVideoEngine::FakeVideoEngine(Output output)
{
    // Only picture-and-sound engines get a view; a sound-only engine's view() returns null.
    if (output == Output::PictureAndSound) {
        m_view = new ui::View;
        m_view->setBackgroundColor(Qt::black);
    }
}

FakeVideoEngine::~FakeVideoEngine()
{
    // A view that was added to a superview is left to its parent; only a detached view is deleted
    // here.
    if (m_view && !m_view->superview())
        delete m_view.data();
}

void FakeVideoEngine::install()
{
    // Cleared first, so each test starts with an empty list.
    created().clear();
    setFactory([](Output output) {
        auto engine = std::make_unique<FakeVideoEngine>(output);
        // Recorded before ownership passes to the caller; the QPointer becomes null once the
        // caller destroys the engine.
        created().append(engine.get());
        return engine;
    });
}

void FakeVideoEngine::uninstall()
{
    setFactory({});
    created().clear();
}

QList<QPointer<FakeVideoEngine>> &FakeVideoEngine::created()
{
    static QList<QPointer<FakeVideoEngine>> s_created;
    return s_created;
}

FakeVideoEngine *FakeVideoEngine::last()
{
    return created().isEmpty() ? nullptr : created().last().data();
}

void FakeVideoEngine::setContentURL(const QUrl &url)
{
    m_url = url;
    m_time = 0;
    m_duration = 0;
    // Posts a notification only when the load state actually changes from nonzero to 0.
    if (m_loadState != 0) {
        m_loadState = 0;
        postLater(LoadStateDidChangeNotification);
    }
}

void FakeVideoEngine::play()
{
    ++m_playCount;
    // A URL with a non-playable scheme finishes with a playback error and leaves the state
    // unchanged; an empty URL only counts the call.
    if (!m_url.isEmpty() && !isPlayableScheme(m_url)) {
        postFinish(FinishReasonPlaybackError);
        return;
    }
    if (!m_url.isEmpty())
        changeState(PlaybackStatePlaying);
}

void FakeVideoEngine::pause()
{
    ++m_pauseCount;
    if (m_state == PlaybackStatePlaying)
        changeState(PlaybackStatePaused);
}

void FakeVideoEngine::stop()
{
    m_time = 0;
    changeState(PlaybackStateStopped);
    // The finish is posted even when the engine was already stopped, whereas the state
    // notification is posted only on a change.
    postFinish(FinishReasonUserExited);
}

void FakeVideoEngine::setCurrentPlaybackTime(double seconds)
{
    m_time = seconds;
    m_seeks.append(seconds);
}

void FakeVideoEngine::simulateLoadState(int state)
{
    m_loadState = state;
    postLater(LoadStateDidChangeNotification);
}

void FakeVideoEngine::simulatePlaybackState(PlaybackState state)
{
    changeState(state);
}

void FakeVideoEngine::simulateEnd()
{
    // Playing to the end leaves the position at the duration.
    m_time = m_duration;
    changeState(PlaybackStatePaused);
    postFinish(FinishReasonPlaybackEnded);
}

void FakeVideoEngine::simulateError(const QString &text)
{
    changeState(PlaybackStateStopped);
    postFinish(FinishReasonPlaybackError, text);
}

void FakeVideoEngine::changeState(PlaybackState state)
{
    // Setting the same state again posts no notification.
    if (state == m_state)
        return;
    m_state = state;
    postLater(PlaybackStateDidChangeNotification);
}

} // namespace platform
