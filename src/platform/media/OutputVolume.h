#pragma once

#include <QtCore/QString>

namespace platform {

// The app's output volume, 0 to 1: every engine's sound follows it. It stands for the phone's
// system volume, which this program never touches (nor the desktop's mixer). A change posts
// DidChangeNotification with the new value under VolumeKey (a double).
class OutputVolume {
public:
    static const QString DidChangeNotification;
    static const QString VolumeKey;

    static OutputVolume &shared();

    double volume() const { return m_volume; }
    // Clamped to 0...1; the same value again posts nothing.
    void setVolume(double volume);

    void resetForTesting() { m_volume = 1.0; }

private:
    OutputVolume() = default;
    double m_volume { 1.0 };
};

} // namespace platform
