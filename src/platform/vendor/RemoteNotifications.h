#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QVariantMap>

#include <functional>

namespace platform::vendor {

// The application's state when a push arrives.
enum class ApplicationState { Active, Inactive, Background };

// The system's remote notifications: the app registers, the system hands back a device token
// later and delivers pushes while the app runs. The local implementation is the system's side
// too: deliverDeviceToken() and deliverNotification() play a token arriving and a push
// arriving. A push that starts the app from closed comes only in the launch options
// (launchOptionsWithNotification()).
class RemoteNotifications {
public:
    enum Type { None = 0, Badge = 1, Sound = 2, Alert = 4 };

    using TokenHandler = std::function<void(const QByteArray &token)>;
    using NotificationHandler = std::function<void(const QJsonObject &payload, ApplicationState state)>;

    static RemoteNotifications &shared();

    // The app's side.
    void registerUserNotificationSettings(int types) { m_settingsTypes = types; }
    // types None: the types of the user-notification settings.
    void registerForRemoteNotifications(int types = None);
    bool isRegistered() const { return m_registered; }
    int registeredTypes() const { return m_registeredTypes; }
    int userNotificationSettingsTypes() const { return m_settingsTypes; }
    void setDeviceTokenHandler(TokenHandler handler) { m_tokenHandler = std::move(handler); }
    void setNotificationHandler(NotificationHandler handler) { m_notificationHandler = std::move(handler); }

    // The system's side. Each answers false (and delivers nothing) before registration.
    bool deliverDeviceToken(const QByteArray &token);
    bool deliverNotification(const QJsonObject &payload, ApplicationState state);
    static QVariantMap launchOptionsWithNotification(const QJsonObject &payload);
    static const char *const kLaunchOptionsRemoteNotificationKey;

    void resetForTesting();

private:
    RemoteNotifications() = default;

    bool m_registered { false };
    int m_registeredTypes { None };
    int m_settingsTypes { None };
    TokenHandler m_tokenHandler;
    NotificationHandler m_notificationHandler;
};

} // namespace platform::vendor
