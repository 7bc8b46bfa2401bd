#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

struct LoginModel;

// The form fields of each member request, as the account screens send them. Texts go as typed:
// nothing is trimmed.
class MemberForms {
public:
    // "userName", "password", "identifier", "deviceToken", "pushToken".
    static QJsonObject login(const QString &userName, const QString &password);
    // The social sign-in: the content API's "appid" and "appkey", "platformReturnId", "avatarUrl"
    // (a Sina avatar at size 180), "platformType", "userName" and the device fields; "password"
    // only for "z3q", which sends neither platform id nor avatar.
    static QJsonObject socialLogin(const LoginModel &model);
    // A Sina avatar address with its fifth "/" piece (the size) made "180"; shorter ones as given.
    static QString sinaAvatar180(const QString &url);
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
