#pragma once

#include "platform/media/VideoEngine.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"

#include "support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QList>

namespace mediatest {

// Whether the build made the sample media (ffmpeg at build time).
inline bool sampleMediaExists()
{
    return QFile::exists(QStringLiteral(BV_SAMPLE_MEDIA_DIR "/sample-4s.mp4"))
        && QFile::exists(QStringLiteral(BV_SAMPLE_MEDIA_DIR "/sample-10s.m4a"));
}

// Spins the real loop for a real engine and runs what it posted on the scheduler (the virtual
// clock does not move).
inline bool spinUntil(const std::function<bool()> &predicate, int limitMs = 15000)
{
    return testsupport::waitFor(predicate, limitMs);
}

// Records the finishes an engine posts.
class FinishRecorder {
public:
    explicit FinishRecorder(const platform::VideoEngine *engine)
    {
        m_token = platform::NotificationCenter::defaultCenter().addObserver(
            platform::VideoEngine::PlaybackDidFinishNotification,
            [this](const platform::Notification &n) {
                m_reasons.append(n.userInfo.value(platform::VideoEngine::FinishReasonKey).toInt());
                m_texts.append(n.userInfo.value(platform::VideoEngine::ErrorTextKey).toString());
            },
            engine);
    }
    const QList<int> &reasons() const { return m_reasons; }
    const QStringList &texts() const { return m_texts; }

private:
    platform::ObserverToken m_token;
    QList<int> m_reasons;
    QStringList m_texts;
};

} // namespace mediatest
