#include "account/MemberForms.h"

#include "account/MemberDeviceFields.h"
#include "core/config/Json_Decoder.h"

namespace {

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

QJsonObject MemberForms::sendSms(const QString &type, const QString &mobile)
{
    QJsonObject form { { QStringLiteral("type"), type }, { QStringLiteral("mobile"), mobile },
                       { QStringLiteral("appName"), appName() } };
    MemberDeviceFields::addIdentifier(form);
    return form;
}

QJsonObject MemberForms::resendSms(const QString &type, const QString &mobile)
{
    QJsonObject form { { QStringLiteral("platformId"), mobile }, { QStringLiteral("platformType"), QStringLiteral("mobile") },
                       { QStringLiteral("type"), type } };
    MemberDeviceFields::addIdentifier(form);
    return form;
}

QJsonObject MemberForms::sendMail(const QString &email)
{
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
    MemberDeviceFields::addDevice(form, MemberDeviceFields::PushToken::StoredOnly);
    return form;
}

QJsonObject MemberForms::resetPasswordByPhone(const QString &mobile, const QString &password, const QString &verifyCode)
{
    QJsonObject form { { QStringLiteral("platformType"), QStringLiteral("mobile") }, { QStringLiteral("platformId"), mobile },
                       { QStringLiteral("password"), password }, { QStringLiteral("verifyCode"), verifyCode } };
    MemberDeviceFields::addIdentifier(form);
    return form;
}

QJsonObject MemberForms::bindPhone(const QString &accessToken, const QString &mobile, const QString &verifyCode)
{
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
