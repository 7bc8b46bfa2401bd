/*
 * Answers device facts for the screens. Each getter returns the value a test set, or else asks the
 * host: the uname machine name, "Linux", and the OS product version or the kernel version. The
 * vendor identifier is created once and kept in the standard user defaults. Orientation changes
 * are moved to the main thread before they are stored and announced.
 */
#include "platform/device/Device.h"

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QSysInfo>
#include <QtCore/QUuid>

#include <sys/utsname.h>

namespace platform {
namespace {

const QString kVendorIdentifierKey = QStringLiteral("DeviceIdentifierForVendor");

} // namespace

Device &Device::current()
{
    static Device s_device;
    return s_device;
}

QString Device::modelIdentifier() const
{
    // A value set by a test wins. Otherwise the uname machine name is used, or Qt's CPU
    // architecture when uname fails.
    if (m_modelIdentifier)
        return *m_modelIdentifier;
    struct utsname name {};
    if (::uname(&name) == 0)
        return QString::fromUtf8(name.machine);
    return QSysInfo::currentCpuArchitecture();
}

QString Device::systemName() const
{
    if (m_systemName)
        return *m_systemName;
    return QStringLiteral("Linux");
}

QString Device::systemVersion() const
{
    if (m_systemVersion)
        return *m_systemVersion;
    const QString product = QSysInfo::productVersion();
    // When Qt gives an empty or "unknown" product version, the kernel version is used instead.
    if (!product.isEmpty() && product != QLatin1String("unknown"))
        return product;
    return QSysInfo::kernelVersion();
}

QString Device::identifierForVendor() const
{
    if (m_identifierForVendor)
        return *m_identifierForVendor;
    UserDefaults &defaults = UserDefaults::standard();
    QString id = defaults.stringForKey(kVendorIdentifierKey);
    // The first call stores a fresh upper-case UUID, and later calls, in this run or later ones,
    // read the same text back. Nothing is cached in a member, so each call reads the defaults.
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        defaults.setValue(kVendorIdentifierKey, id);
    }
    return id;
}

Device::Orientation Device::turned(Orientation from, Turn turn)
{
    // Turning left goes portrait, landscape left, upside down, landscape right.
    static constexpr Orientation ring[] = { Orientation::Portrait, Orientation::LandscapeLeft,
                                            Orientation::PortraitUpsideDown, Orientation::LandscapeRight };
    // Orientations not on the ring (unknown, face up, face down) keep index 0, so they turn as
    // portrait.
    int at = 0;
    for (int i = 0; i < 4; ++i) {
        if (ring[i] == from)
            at = i;
    }
    // Left steps +1 and right steps +3, which is one step back. From Portrait, right gives
    // ring[3], LandscapeRight; from LandscapeRight, left gives ring[0], Portrait.
    return ring[(at + (turn == Turn::Left ? 1 : 3)) % 4];
}

void Device::setOrientation(Orientation value)
{
    if (!Scheduler::isMainThread()) {
        // The call is re-posted to the main thread and repeats there, where the same-value check
        // then applies.
        Scheduler::instance().postFromAnyThread([this, value] { setOrientation(value); });
        return;
    }
    if (value == m_orientation)
        return;
    m_orientation = value;
    NotificationCenter::defaultCenter().post(OrientationDidChangeNotification, this);
}

// Assigns a fresh default Device, which drops every override, including a set vendor identifier;
// the text kept in user defaults is not touched.
void Device::resetForTesting()
{
    *this = Device();
}

} // namespace platform
