#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

// The device fields of member requests: "identifier" (the app id of the configuration),
// "deviceToken" (the per-install identifier) and "pushToken" (the stored push device token, else
// the MD5 of the per-install identifier followed by the bundle identifier).
class MemberDeviceFields {
public:
    enum class PushToken {
        StoredOrDerived, // the stored token, else the derived one
        StoredOnly,      // the stored token, else no "pushToken" at all
    };

    static QJsonValue identifier();
    static QString deviceToken();
    // "deviceTokenKey" of the user defaults; "" when missing.
    static QString storedPushToken();
    static QString derivedPushToken();
    static QString pushToken();

    // Adds "identifier".
    static void addIdentifier(QJsonObject &form);
    // Adds "identifier", "deviceToken" and "pushToken".
    static void addDevice(QJsonObject &form, PushToken kind = PushToken::StoredOrDerived);
};
