/*
 * Keeps one in-memory device installation and records a snapshot of it on each save. A save needs
 * both an application id and a client key; saveEventually() marks a save that could not happen
 * then, and setApplicationId() carries it out once both are set.
 */
#include "platform/vendor/PushService.h"

#include "platform/runtime/Log.h"

#include <QtCore/QJsonArray>

namespace platform::vendor {

PushService &PushService::shared()
{
    static PushService s_shared;
    return s_shared;
}

void PushService::setApplicationId(const QString &applicationId, const QString &clientKey)
{
    // The key is registered with the log before it is stored.
    Log::addSecretValue(clientKey);
    m_applicationId = applicationId;
    m_clientKey = clientKey;
    if (m_saveOutstanding && isStarted())
        saveInBackground();
}

void PushService::addUniqueObject(const QString &value, const QString &field)
{
    // Only "channels" is handled; other fields and repeated values are ignored.
    if (field == QLatin1String("channels") && !m_channels.contains(value))
        m_channels.append(value);
}

bool PushService::saveInBackground()
{
    if (!isStarted())
        return false;
    // The device token is stored as hex text.
    m_saved = QJsonObject { { QStringLiteral("badge"), m_badge },
                            { QStringLiteral("deviceToken"), QString::fromLatin1(m_deviceToken.toHex()) },
                            { QStringLiteral("channels"), QJsonArray::fromStringList(m_channels) } };
    ++m_saveCount;
    m_saveOutstanding = false;
    return true;
}

void PushService::saveEventually()
{
    if (!saveInBackground())
        m_saveOutstanding = true;
}

void PushService::resetForTesting()
{
    *this = PushService();
}

} // namespace platform::vendor
