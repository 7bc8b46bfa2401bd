/*
 * Reports the device's model, system name and version and a per-install identifier. Each comes
 * from a test override when one is set and otherwise from the host, and current() hands out the
 * one shared instance.
 */
#include "platform/Device.h"

#include "platform/UserDefaults.h"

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
    // QSysInfo gives "unknown" when it cannot tell the product version, so the kernel version is
    // used instead.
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
    // The identifier is made on the first request and stored, so later calls and later launches
    // with the same home return the same text.
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        defaults.setValue(kVendorIdentifierKey, id);
    }
    return id;
}

// Assigning a fresh Device clears every override and restores the default screen size, scale and
// orientation.
void Device::resetForTesting()
{
    *this = Device();
}

} // namespace platform
