#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace platform::vendor {

// The push service (a hosted installation store): started with the application id and client
// key, it keeps this device's installation (badge, device token, channels). The local
// implementation keeps the installation in memory and counts what a save would send; it never
// reaches a network.
class PushService {
public:
    static PushService &shared();

    // Starts the service; the client key is a secret and never appears in the console.
    void setApplicationId(const QString &applicationId, const QString &clientKey);
    bool isStarted() const { return !m_applicationId.isEmpty() && !m_clientKey.isEmpty(); }
    QString applicationId() const { return m_applicationId; }

    // The current installation.
    int badge() const { return m_badge; }
    void setBadge(int badge) { m_badge = badge; }
    QByteArray deviceToken() const { return m_deviceToken; }
    void setDeviceTokenFromData(const QByteArray &token) { m_deviceToken = token; }
    QStringList channels() const { return m_channels; }
    // Adds the value to the named array field unless it is there already ("channels" only).
    void addUniqueObject(const QString &value, const QString &field);
    // Saves when the service is started; false otherwise.
    bool saveInBackground();
    // As saveInBackground(), retried later by the service when it cannot save now.
    void saveEventually();

    // What the service holds after the last save (empty before any).
    QJsonObject savedInstallation() const { return m_saved; }
    int saveCount() const { return m_saveCount; }

    void resetForTesting();

private:
    PushService() = default;

    QString m_applicationId;
    QString m_clientKey;
    int m_badge { 0 };
    QByteArray m_deviceToken;
    QStringList m_channels;
    QJsonObject m_saved;
    int m_saveCount { 0 };
    bool m_saveOutstanding { false };
};

} // namespace platform::vendor
