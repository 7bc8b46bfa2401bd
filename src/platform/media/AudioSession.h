#pragma once

#include <QtCore/QString>

#include <functional>

namespace platform {

// The phone's audio session as the audio player sets it up: active or not, and a category
// ("AVAudioSessionCategoryPlayback"). Here it only records what was asked; Qt plays either way.
class AudioSession {
public:
    static const QString CategoryPlayback;

    static AudioSession &shared();

    bool isActive() const { return m_active; }
    bool setActive(bool active);
    QString category() const { return m_category; }
    bool setCategory(const QString &category);

    void resetForTesting() { *this = AudioSession(); }

private:
    AudioSession() = default;
    bool m_active { false };
    QString m_category;
};

// The lock screen's now-playing information: the title of what plays, or none.
class NowPlayingInfo {
public:
    static NowPlayingInfo &shared();

    bool hasEntry() const { return m_hasEntry; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    void clear();

private:
    NowPlayingInfo() = default;
    bool m_hasEntry { false };
    QString m_title;
};

// Remote-control events (headset buttons, the lock screen's controls). Their source here is a
// test or the developer key of the program; the application forwards them to the receiver
// the owner of the playing component installed.
struct RemoteControlEvent {
    enum class Type { Touches, Motion, RemoteControl };
    enum class Subtype { None, Play, Pause, Stop, TogglePlayPause, NextTrack, PreviousTrack };
    Type type { Type::RemoteControl };
    Subtype subtype { Subtype::None };
};

class RemoteControlCenter {
public:
    using Receiver = std::function<void(const RemoteControlEvent &)>;

    static RemoteControlCenter &shared();

    // The application starts (or stops) receiving remote-control events.
    void beginReceivingEvents() { m_receiving = true; }
    void endReceivingEvents() { m_receiving = false; }
    bool isReceivingEvents() const { return m_receiving; }
    void setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }
    // Delivered only while receiving and when a receiver is installed; false otherwise.
    bool dispatch(const RemoteControlEvent &event);

    void resetForTesting() { m_receiving = false; m_receiver = {}; }

private:
    RemoteControlCenter() = default;
    bool m_receiving { false };
    Receiver m_receiver;
};

} // namespace platform
