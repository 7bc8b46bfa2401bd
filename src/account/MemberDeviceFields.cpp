/*
 * Supplies the device fields that member request forms carry and inserts them into a QJsonObject
 * form. addDevice builds on addIdentifier, adding deviceToken and, depending on the kind,
 * pushToken.
 */
#include "account/MemberDeviceFields.h"

#include "core/StringAdditions.h"
#include "core/config/Json_Decoder.h"
#include "platform/device/AppInfo.h"
#include "platform/storage/UserDefaults.h"
#include "shell/DeviceRegistration.h"

QJsonValue MemberDeviceFields::identifier()
{
    return Json_Decoder::get_systemAppId();
}

QString MemberDeviceFields::deviceToken()
{
    return DeviceRegistration::perInstallIdentifier();
}

QString MemberDeviceFields::storedPushToken()
{
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("deviceTokenKey"));
}

QString MemberDeviceFields::derivedPushToken()
{
    // The two strings are joined with no separator before hashing, so a change in either one
    // changes the token.
    return StringAdditions::md5Hash(deviceToken() + platform::AppInfo::current().bundleIdentifier());
}

QString MemberDeviceFields::pushToken()
{
    const QString stored = storedPushToken();
    // An empty stored value, which is also the result for a missing key, falls back to the derived
    // token.
    return stored.isEmpty() ? derivedPushToken() : stored;
}

void MemberDeviceFields::addIdentifier(QJsonObject &form)
{
    form.insert(QStringLiteral("identifier"), identifier());
}

void MemberDeviceFields::addDevice(QJsonObject &form, PushToken kind)
{
    addIdentifier(form);
    form.insert(QStringLiteral("deviceToken"), deviceToken());
    // StoredOrDerived always writes pushToken; StoredOnly writes it only when a token is stored,
    // so the key can be absent.
    if (kind == PushToken::StoredOrDerived)
        form.insert(QStringLiteral("pushToken"), pushToken());
    else if (const QString stored = storedPushToken(); !stored.isEmpty())
        form.insert(QStringLiteral("pushToken"), stored);
}
