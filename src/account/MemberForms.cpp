/*
 * Builds the JSON bodies of the member requests: sign-in, social sign-in, SMS and mail sending,
 * registration, password reset and binding. Each one starts from a literal object with its own
 * fields and then adds device fields through MemberDeviceFields. Forms that sign in, register or
 * bind get the full device set; the SMS, mail and phone-reset forms get only the identifier.
 */
#include "account/MemberForms.h"

#include "account/LoginModel.h"
#include "account/MemberDeviceFields.h"
#include "core/net/BVHttp.h"
#include "core/config/Json_Decoder.h"

namespace {

// This is the configured app name, which only sendSms and sendMail send as "appName".
QJsonValue appName()
{
    return Json_Decoder::get_systemAppName();
}

} // namespace

QJsonObject MemberForms::login(const QString &userName, const QString &password)
{
    QJsonObject form { { QStringLiteral("userName"), userName }, { QStringLiteral("password"), password } };
    MemberDeviceFields::addDevice(form);
    return form;
}

QString MemberForms::sinaAvatar180(const QString &url)
{
    QStringList pieces = url.split(QLatin1Char('/'));
    if (pieces.size() < 5)
        return url;
    pieces[4] = QStringLiteral("180");
    return pieces.join(QLatin1Char('/'));
}

QJsonObject MemberForms::socialLogin(const LoginModel &model)
{
    // appid and appkey come from BVHttp's content credentials, not from the model.
    QJsonObject form { { QStringLiteral("appid"), BVHttp::contentAppId() },
                       { QStringLiteral("appkey"), BVHttp::contentAppKey() },
                       { QStringLiteral("platformType"), model.mdlType },
                       { QStringLiteral("userName"), model.mdlMemberName } };
    // Only "z3q" sends a password; every other platform type sends its return id and avatar URL
    // instead.
    if (model.mdlType == QLatin1String("z3q")) {
        form.insert(QStringLiteral("password"), model.mdlPassword);
    } else {
        QString avatar = model.mdlAvatar_url;
        // "sina" avatars get their size piece replaced, "txweibo" ones get "/180" appended, and
        // any other type is sent as given.
        if (model.mdlType == QLatin1String("sina"))
            avatar = sinaAvatar180(avatar);
        else if (model.mdlType == QLatin1String("txweibo"))
            avatar += QStringLiteral("/180");
        form.insert(QStringLiteral("platformReturnId"), model.mdlPlatForm_id);
        form.insert(QStringLiteral("avatarUrl"), avatar);
    }
    MemberDeviceFields::addDevice(form);
    return form;
}

QJsonObject MemberForms::sendSms(const QString &type, const QString &mobile)
{
    QJsonObject form { { QStringLiteral("type"), type }, { QStringLiteral("mobile"), mobile },
                       { QStringLiteral("appName"), appName() } };
    MemberDeviceFields::addIdentifier(form);
    return form;
}

QJsonObject MemberForms::resendSms(const QString &type, const QString &mobile)
{
    // Unlike sendSms, the number goes in "platformId" with platformType "mobile", and the form has
    // no appName.
    QJsonObject form { { QStringLiteral("platformId"), mobile }, { QStringLiteral("platformType"), QStringLiteral("mobile") },
                       { QStringLiteral("type"), type } };
    MemberDeviceFields::addIdentifier(form);
    return form;
}

QJsonObject MemberForms::sendMail(const QString &email)
{
    // The mail type is always "resetpassword", whatever the caller wants.
    QJsonObject form { { QStringLiteral("type"), QStringLiteral("resetpassword") }, { QStringLiteral("appName"), appName() },
                       { QStringLiteral("email"), email } };
    MemberDeviceFields::addIdentifier(form);
    return form;
}

QJsonObject MemberForms::registerByPhone(const QString &mobile, const QString &password, const QString &verifyCode)
{
    QJsonObject form { { QStringLiteral("platformType"), QStringLiteral("mobile") }, { QStringLiteral("userName"), mobile },
                       { QStringLiteral("password"), password }, { QStringLiteral("verifyCode"), verifyCode } };
    MemberDeviceFields::addDevice(form);
    return form;
}

QJsonObject MemberForms::registerByEmail(const QString &email, const QString &password)
{
    QJsonObject form { { QStringLiteral("platformType"), QStringLiteral("email") }, { QStringLiteral("userName"), email },
                       { QStringLiteral("password"), password } };
    // With no stored push token, this body has no pushToken key, unlike registerByPhone.
    MemberDeviceFields::addDevice(form, MemberDeviceFields::PushToken::StoredOnly);
    return form;
}

QJsonObject MemberForms::resetPasswordByPhone(const QString &mobile, const QString &password, const QString &verifyCode)
{
    // The number goes in "platformId" here, whereas registerByPhone sends it as "userName".
    QJsonObject form { { QStringLiteral("platformType"), QStringLiteral("mobile") }, { QStringLiteral("platformId"), mobile },
                       { QStringLiteral("password"), password }, { QStringLiteral("verifyCode"), verifyCode } };
    MemberDeviceFields::addIdentifier(form);
    return form;
}

QJsonObject MemberForms::bindPhone(const QString &accessToken, const QString &mobile, const QString &verifyCode)
{
    // The binding forms pair the accessToken with the new phone number or e-mail address as
    // platformId, and add the full device set.
    QJsonObject form { { QStringLiteral("platformType"), QStringLiteral("mobile") }, { QStringLiteral("accessToken"), accessToken },
                       { QStringLiteral("platformId"), mobile }, { QStringLiteral("verifyCode"), verifyCode } };
    MemberDeviceFields::addDevice(form);
    return form;
}

QJsonObject MemberForms::bindEmail(const QString &accessToken, const QString &email)
{
    QJsonObject form { { QStringLiteral("platformType"), QStringLiteral("email") }, { QStringLiteral("accessToken"), accessToken },
                       { QStringLiteral("platformId"), email } };
    MemberDeviceFields::addDevice(form);
    return form;
}
