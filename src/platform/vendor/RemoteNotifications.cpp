/*
 * Holds the registration state and the app's two handlers, and plays the system's side by calling
 * those handlers. Registration must come first: until registerForRemoteNotifications() runs, both
 * deliveries return false.
 */
#include "platform/vendor/RemoteNotifications.h"

namespace platform::vendor {

const char *const RemoteNotifications::kLaunchOptionsRemoteNotificationKey = "remoteNotification";

RemoteNotifications &RemoteNotifications::shared()
{
    static RemoteNotifications s_shared;
    return s_shared;
}

void RemoteNotifications::registerForRemoteNotifications(int types)
{
    m_registered = true;
    // None falls back to the settings types: with Badge | Alert (5) set as settings, registering
    // with no argument records 5.
    m_registeredTypes = types == None ? m_settingsTypes : types;
}

bool RemoteNotifications::deliverDeviceToken(const QByteArray &token)
{
    // An empty token is refused too; a missing handler still counts as delivered.
    if (!m_registered || token.isEmpty())
        return false;
    if (m_tokenHandler)
        m_tokenHandler(token);
    return true;
}

bool RemoteNotifications::deliverNotification(const QJsonObject &payload, ApplicationState state)
{
    if (!m_registered)
        return false;
    if (m_notificationHandler)
        m_notificationHandler(payload, state);
    return true;
}

QVariantMap RemoteNotifications::launchOptionsWithNotification(const QJsonObject &payload)
{
    // The payload sits under the single key as a variant map.
    return { { QLatin1String(kLaunchOptionsRemoteNotificationKey), payload.toVariantMap() } };
}

void RemoteNotifications::resetForTesting()
{
    *this = RemoteNotifications();
}

} // namespace platform::vendor
