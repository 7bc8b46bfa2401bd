/*
 * Keeps one process-wide output volume and posts each real change on the default notification
 * center.
 */
#include "platform/media/OutputVolume.h"

#include "platform/runtime/NotificationCenter.h"

#include <algorithm>

namespace platform {

const QString OutputVolume::DidChangeNotification = QStringLiteral("OutputVolumeDidChangeNotification");
const QString OutputVolume::VolumeKey = QStringLiteral("OutputVolumeKey");

OutputVolume &OutputVolume::shared()
{
    static OutputVolume s_volume;
    return s_volume;
}

void OutputVolume::setVolume(double volume)
{
    // Clamping comes first, so 1.7 after a stored 1.0 compares equal and posts nothing.
    const double clamped = std::clamp(volume, 0.0, 1.0);
    if (clamped == m_volume)
        return;
    m_volume = clamped;
    NotificationCenter::defaultCenter().post(DidChangeNotification, this, { { VolumeKey, clamped } });
}

} // namespace platform
