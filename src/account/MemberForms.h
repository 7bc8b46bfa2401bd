#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// The form fields of each member request, as the account screens send them. Texts go as typed:
// nothing is trimmed.
class MemberForms {
public:
    // "userName", "password", "identifier", "deviceToken", "pushToken".
    static QJsonObject login(const QString &userName, const QString &password);
    // The first SMS of a road: "type", "mobile", "identifier", "appName".
    static QJsonObject sendSms(const QString &type, const QString &mobile);
    // Again from the code screen: "platformId", "platformType" "mobile", "identifier", "type".
    static QJsonObject resendSms(const QString &type, const QString &mobile);
    // The reset mail: "type" "resetpassword", "identifier", "appName", "email".
    static QJsonObject sendMail(const QString &email);
    static QJsonObject registerByPhone(const QString &mobile, const QString &password, const QString &verifyCode);
    // "pushToken" only when one is stored.
    static QJsonObject registerByEmail(const QString &email, const QString &password);
    static QJsonObject resetPasswordByPhone(const QString &mobile, const QString &password, const QString &verifyCode);
    static QJsonObject bindPhone(const QString &accessToken, const QString &mobile, const QString &verifyCode);
    static QJsonObject bindEmail(const QString &accessToken, const QString &email);
};
