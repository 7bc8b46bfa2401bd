/*
 * Process-wide singletons for the audio session, now-playing information and remote-control
 * events. The first two only store what they are given; RemoteControlCenter forwards events to its
 * single receiver.
 */
#include "platform/media/AudioSession.h"

namespace platform {

const QString AudioSession::CategoryPlayback = QStringLiteral("AVAudioSessionCategoryPlayback");

AudioSession &AudioSession::shared()
{
    static AudioSession s_session;
    return s_session;
}

bool AudioSession::setActive(bool active)
{
    // Nothing can fail here, so it always returns true.
    m_active = active;
    return true;
}

bool AudioSession::setCategory(const QString &category)
{
    m_category = category;
    return true;
}

NowPlayingInfo &NowPlayingInfo::shared()
{
    static NowPlayingInfo s_info;
    return s_info;
}

void NowPlayingInfo::setTitle(const QString &title)
{
    m_hasEntry = true;
    m_title = title;
}

void NowPlayingInfo::clear()
{
    m_hasEntry = false;
    m_title.clear();
}

RemoteControlCenter &RemoteControlCenter::shared()
{
    static RemoteControlCenter s_center;
    return s_center;
}

bool RemoteControlCenter::dispatch(const RemoteControlEvent &event)
{
    // Both conditions are needed: receiving must be turned on and a receiver must be installed.
    if (!m_receiving || !m_receiver)
        return false;
    m_receiver(event);
    return true;
}

} // namespace platform
