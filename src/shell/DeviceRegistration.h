#pragma once

#include "core/net/RequestHandle.h"
#include "core/net/RequestSet.h"

#include "platform/overlays/AlertView.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

// Tells the content server about the device and the launch, keeps the app switches and asks
// for a newer version. Every exchange is asynchronous; failures only reach the console. The app
// switches and the version check are held one per purpose (a newer one supersedes the older);
// registrations and launch statistics each run to their end.
struct ReplyEnvelope;

class DeviceRegistration {
public:
    static DeviceRegistration &shared();

    // The phone-registration switch: "1" until the server says otherwise.
    void initAppParams();
    // Registration, then launch statistics (sent one after the other, not waiting).
    void sendDeviceInfoToServer();
    void sendDeviceTokenToServer();
    void sendStartApplicationToServer();
    // Not in store builds.
    void checkVersion();

    // A random UUID kept in the keychain under the bundle identifier; made when missing.
    static QString perInstallIdentifier();
    // The form fields of each exchange, as sent now.
    static QJsonObject registrationParameters();
    static QJsonObject statisticsParameters();
    static QString versionCheckAddress();

    // The version alert while it is up.
    ui::AlertView *versionAlert() const { return m_versionAlert.data(); }
    // The version alert's buttons: 1 opens the stored download address, 0 only dismisses.
    void versionAlertClickedButtonAtIndex(int index);

    void resetForTesting();

private:
    DeviceRegistration() = default;
    void handleVersionReply(const ReplyEnvelope &reply);

    QPointer<ui::AlertView> m_versionAlert;
    RequestHandle m_appInfoRequest;
    RequestHandle m_versionRequest;
    // Every registration and every launch must reach the server: a later one never stands for
    // an earlier one.
    RequestSet m_reports;
};
