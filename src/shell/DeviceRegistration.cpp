/*
 * Builds the form fields for device registration and launch statistics from the keychain
 * identifier, app info and stored defaults, and sends them through KWRequest. It also fetches the
 * phone-registration switch into defaults. Outside store builds, it checks for a newer version and
 * shows one alert offering the download address. Handles keep at most one app-info and one version
 * exchange held, while m_reports keeps every report. Reply callbacks write back to UserDefaults
 * and synchronize at once.
 */
#include "shell/DeviceRegistration.h"

#include "core/net/ReplyEnvelope.h"
#include "core/DeviceExtend.h"
#include "core/StringAdditions.h"
#include "core/config/Json_Decoder.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"

#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>

namespace {

// Defaults keys shared between requests and their replies; the first-install flag and the download
// address written by one call are read by a later one.
const QString kOpenMobileRegister = QStringLiteral("openMobileRegister");
const QString kDeviceTokenKey = QStringLiteral("deviceTokenKey");
const QString kLastLocateKey = QStringLiteral("lastLocateKey");
const QString kFirstInstallRegister = QStringLiteral("firstInstall_register");
const QString kUpdataUrl = QStringLiteral("updataUrl");

platform::UserDefaults &defaults()
{
    return platform::UserDefaults::standard();
}

// A reply that is present, not null, and carries code 0.
QString debugFlag()
{
    // "1" only when the configured system version type is exactly "debug"; any other value, empty
    // included, sends "0".
    return Json_Decoder::get_systemVersionType() == QLatin1String("debug") ? QStringLiteral("1") : QStringLiteral("0");
}

QString replyText(const QJsonValue &reply)
{
    // Objects are logged as compact JSON text; any other value goes through the json text helper.
    if (reply.isObject())
        return QString::fromUtf8(QJsonDocument(reply.toObject()).toJson(QJsonDocument::Compact));
    return platform::json::text(reply);
}

} // namespace

DeviceRegistration &DeviceRegistration::shared()
{
    // A function-local static: made on first call, initialised thread-safely under C++11, and kept
    // until program exit.
    static DeviceRegistration s_shared;
    return s_shared;
}

QString DeviceRegistration::perInstallIdentifier()
{
    const QString key = platform::AppInfo::current().bundleIdentifier();
    auto &keychain = platform::Keychain::shared();
    QString identifier = keychain.value(key).toString();
    // The identifier is created once and then reused, so every later registration and statistics
    // report carries the same deviceToken for as long as the keychain keeps it.
    if (identifier.isEmpty()) {
        // A generated identifier is 36 upper-case characters with hyphens and no braces.
        identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        keychain.setValue(key, identifier);
    }
    return identifier;
}

QJsonObject DeviceRegistration::registrationParameters()
{
    const QString identifier = perInstallIdentifier();
    auto &info = platform::AppInfo::current();
    auto &device = platform::Device::current();
    QJsonObject parameters {
        { QStringLiteral("appid"), BVHttp::contentAppId() },
        { QStringLiteral("appkey"), BVHttp::contentAppKey() },
        { QStringLiteral("system"), QStringLiteral("%1 %2").arg(device.systemName(), device.systemVersion()) },
        { QStringLiteral("types"), DeviceExtend::platform() },
        { QStringLiteral("debug"), debugFlag() },
        { QStringLiteral("deviceToken"), identifier },
        { QStringLiteral("program_name"), info.displayName() },
    };
    const QString version = info.shortVersion();
    if (!version.isEmpty())
        parameters.insert(QStringLiteral("program_version"), version);
    // With no stored push token the field is still filled, with an MD5 of the identifier joined to
    // the bundle identifier, so the server always receives a pushToken.
    const QString pushToken = defaults().stringForKey(kDeviceTokenKey);
    parameters.insert(QStringLiteral("pushToken"),
                      pushToken.isEmpty() ? StringAdditions::md5Hash(identifier + info.bundleIdentifier()) : pushToken);
    if (defaults().hasStoredValue(kLastLocateKey)) {
        const QPointF location = defaults().pointForKey(kLastLocateKey);
        // x is sent as the latitude and y as the longitude; going through float trims each to
        // single precision before it becomes a JSON double.
        parameters.insert(QStringLiteral("lati"), double(float(location.x())));
        parameters.insert(QStringLiteral("long"), double(float(location.y())));
    }
    return parameters;
}

QJsonObject DeviceRegistration::statisticsParameters()
{
    QJsonObject parameters {
        { QStringLiteral("app_id"), platform::json::text(Json_Decoder::get_systemAppId()) },
        { QStringLiteral("deviceToken"), perInstallIdentifier() },
        { QStringLiteral("debug"), debugFlag() },
        { QStringLiteral("source"), QStringLiteral("2") },
    };
    if (defaults().hasStoredValue(kLastLocateKey)) {
        const QPointF location = defaults().pointForKey(kLastLocateKey);
        parameters.insert(QStringLiteral("gpsLati"), double(float(location.x())));
        parameters.insert(QStringLiteral("gpsLong"), double(float(location.y())));
    }
    // "install" is sent until a successful statistics reply sets the first-install flag, so a
    // launch whose report fails still counts as an install on the next launch.
    if (!defaults().boolForKey(kFirstInstallRegister))
        parameters.insert(QStringLiteral("install"), QStringLiteral("1"));
    return parameters;
}

QString DeviceRegistration::versionCheckAddress()
{
    // The address is the app-key base, the app id and "/checkupdate", followed by a query with the
    // build version and the version type.
    const QString file = QStringLiteral("%1%2/checkupdate")
                             .arg(BVHttp::getHttpAppkUrl(), platform::json::text(Json_Decoder::get_systemAppId()));
    return QStringLiteral("%1?clientType=2&currentVersion=%2&versionType=%3")
        .arg(file, platform::AppInfo::current().buildVersion(), Json_Decoder::get_systemVersionType());
}

void DeviceRegistration::initAppParams()
{
    // Seeds the switch with "1" only when nothing is stored, so a value the server sent earlier
    // survives a relaunch until the new reply arrives.
    if (defaults().stringForKey(kOpenMobileRegister).isEmpty()) {
        defaults().setString(kOpenMobileRegister, QStringLiteral("1"));
        defaults().synchronize();
    }
    // Assigning replaces any earlier handle, so only the latest app-info request stays held.
    m_appInfoRequest = KWRequest::sharedRequestInstance().request(
        QStringLiteral("%1/app/getappinfo").arg(BVHttp::clientApiBase()), QStringLiteral("GET"), QJsonObject(),
        ReplyRule::CodeRequired, [](const ReplyEnvelope &reply, const HttpError &) {
            if (!reply.isSuccess())
                return;
            const QJsonValue value = platform::json::valueForKeyPath(reply.reply, QStringLiteral("data.openMobileRegister"));
            // A reply without the key, or with no value there, keeps the stored switch.
            if (!platform::json::hasValue(value))
                return;
            defaults().setString(kOpenMobileRegister, platform::json::text(value));
            defaults().synchronize();
        });
}

void DeviceRegistration::sendDeviceInfoToServer()
{
    // Statistics go out right after registration without waiting for its reply, so the two may
    // reach the server in either order.
    sendDeviceTokenToServer();
    sendStartApplicationToServer();
}

void DeviceRegistration::sendDeviceTokenToServer()
{
    // Added to the set rather than held singly, so a second call never displaces a report still in
    // flight.
    m_reports.add(KWRequest::sharedRequestInstance().request(
        BVHttp::getHttpRegisterDeviceInfoUrl(), QStringLiteral("POST"), registrationParameters(), ReplyRule::CodeRequired,
        [](const ReplyEnvelope &reply, const HttpError &error) {
            platform::Log::line(error.isError() ? QStringLiteral("upload failed") : replyText(reply.reply));
        }));
}

void DeviceRegistration::sendStartApplicationToServer()
{
    m_reports.add(KWRequest::sharedRequestInstance().request(
        BVHttp::getHttpStatisticsAppUrl(), QStringLiteral("POST"), statisticsParameters(), ReplyRule::CodeRequired,
        [](const ReplyEnvelope &reply, const HttpError &error) {
            if (error.isError()) {
                platform::Log::line(QStringLiteral("发送设备信息失败"));
                return;
            }
            // Only a reply that counts as success sets the flag; a delivered reply with a failing
            // code leaves it unset, and "install" goes out again next launch.
            if (reply.isSuccess() && !defaults().boolForKey(kFirstInstallRegister)) {
                defaults().setBool(kFirstInstallRegister, true);
                defaults().synchronize();
            }
        }));
}

void DeviceRegistration::checkVersion()
{
    // Store builds skip the check entirely, so no request is made and no alert can appear.
    if (Json_Decoder::applicationForAppStore())
        return;
    m_versionRequest = KWRequest::sharedRequestInstance().request(
        versionCheckAddress(), QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeRequired,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            if (error.isError())
                platform::Log::line(QStringLiteral("检查更新请求失败"));
            else
                handleVersionReply(reply);
        });
}

void DeviceRegistration::handleVersionReply(const ReplyEnvelope &envelope)
{
    if (!envelope.isSuccess())
        return;
    const QJsonValue data = envelope.data;
    // The key's presence alone says the installed version is current, whatever its value.
    if (data.isObject() && data.toObject().contains(QStringLiteral("isLastVersion"))) {
        platform::Log::line(QStringLiteral("最新版本"));
        return;
    }
    // While an alert is up, a second newer-version reply neither overwrites the stored address nor
    // stacks another alert.
    if (m_versionAlert)
        return;
    // Stored before the alert because the button handler reads the address back from defaults, not
    // from the reply; a missing downloadUrl stores empty text, which the handler ignores.
    defaults().setString(kUpdataUrl,
                         platform::json::textOrEmpty(platform::json::valueForKeyPath(data, QStringLiteral("downloadUrl"))));
    defaults().synchronize();
    // The button callback goes through shared() rather than capturing this, reaching the same
    // static instance.
    m_versionAlert = ui::AlertView::present(
        QStringLiteral("新版本更新提示"), QStringLiteral("有新版本更新,是否前往更新"), QStringLiteral("知道了"),
        { QStringLiteral("前往更新") }, [](int index) { DeviceRegistration::shared().versionAlertClickedButtonAtIndex(index); });
}

void DeviceRegistration::versionAlertClickedButtonAtIndex(int index)
{
    // Index 1 is the one extra button after the cancel title; 0 and any other index do nothing.
    if (index != 1)
        return;
    const QString address = defaults().stringForKey(kUpdataUrl);
    if (address.isEmpty())
        return;
    platform::Application::shared().openURL(QUrl(address));
}

void DeviceRegistration::resetForTesting()
{
    m_appInfoRequest.cancel();
    m_versionRequest.cancel();
    m_reports.cancelAll();
    // Deletes the alert if it is still up; when it has already gone the QPointer yields null and
    // the delete does nothing, and clear then drops the handle either way.
    delete m_versionAlert.data();
    m_versionAlert.clear();
}
