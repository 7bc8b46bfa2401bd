/*
 * Sends the crash record left by the previous run to a crash-log service as a URL-encoded form.
 * startReporting() turns catching on for the shared reporter, collects the app's name and guid as
 * extras, reads the service settings and calls registerReporter(). registerReporter() reads the
 * saved record, logs it, builds the body with formBody() and starts a held POST. It deletes the
 * record straight away. formBody() turns the Backtrace list into text with listDescription() and
 * the extras into JSON with extrasText(), then passes every value through asciiOnly() and
 * percent-encoding. saveCrash() adds the device model before the base class stores the record.
 */
#include "core/crash/CustomCrashReporter.h"

#include "core/config/BVConfig.h"
#include "core/config/Json_Decoder.h"
#include "core/net/HeldRequest.h"
#include "core/net/UrlCoding.h"
#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/Paths.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

namespace {

// The text a missing member is described with.
const QString kMissing = QStringLiteral("(null)");

// A key that is absent gives "(null)" rather than an empty text, so the service can tell a missing
// member from an empty one.
QString memberText(const QVariantMap &record, const QString &key)
{
    const QVariant value = record.value(key);
    return value.isValid() ? value.toString() : kMissing;
}

// What ASCII cannot represent becomes "?", as the service has always received it.
QString asciiOnly(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c.unicode() > 0x7f)
            c = u'?';
    }
    return out;
}

// Used both for the stored "Model" member and for the form's "device" field, so the two always
// carry the same identifier.
QString deviceModel()
{
    return platform::Device::current().modelIdentifier();
}

} // namespace

CrashLogSettings CrashLogSettings::fromConfiguration()
{
    const QJsonValue root = Json_Decoder::get_configureWithFileName(QStringLiteral("crashlog"));
    CrashLogSettings settings;
    settings.saveUrl = platform::json::textOrEmpty(platform::json::valueForKeyPath(root, QStringLiteral("crashLog.saveUrl")));
    settings.appId = platform::json::textOrEmpty(platform::json::valueForKeyPath(root, QStringLiteral("crashLog.appId")));
    settings.appKey = platform::json::textOrEmpty(platform::json::valueForKeyPath(root, QStringLiteral("crashLog.appKey")));
    return settings;
}

CKCrashReporter &CustomCrashReporter::sharedReporter()
{
    // The factory calls new directly because the constructor is protected, which std::make_unique
    // could not reach.
    return createShared([]() { return std::unique_ptr<CKCrashReporter>(new CustomCrashReporter()); });
}

QString CustomCrashReporter::crashPath() const
{
    // The path is the same on every run, which is how the next launch finds the record that a
    // crashing run left.
    return platform::Paths::tmp() + QStringLiteral("/TMPCrash.plist");
}

bool CustomCrashReporter::saveCrash(QVariantMap record)
{
    // The record is taken by value, so the caller's map is untouched; an existing "Model" member
    // is replaced.
    record.insert(QStringLiteral("Model"), deviceModel());
    return CKCrashReporter::saveCrash(record);
}

QString CustomCrashReporter::listDescription(const QVariantList &list)
{
    QStringList lines;
    for (const QVariant &item : list) {
        QString text = item.toString();
        text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        lines.append(QStringLiteral("    \"%1\"").arg(text));
    }
    if (lines.isEmpty())
        return QStringLiteral("(\n)");
    return QStringLiteral("(\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
}

QString CustomCrashReporter::extrasText(const QVariantMap &extras)
{
    QJsonObject object;
    for (auto it = extras.cbegin(); it != extras.cend(); ++it) {
        const QJsonValue value = QJsonValue::fromVariant(it.value());
        // A value JSON cannot hold converts to null without complaint: refuse it as the
        // serialiser of the platform did.
        if (value.isNull() && !it.value().isNull())
            return QStringLiteral("{}");
        object.insert(it.key(), value);
    }
    // Indented output ends with a newline, which trimmed() drops. An empty map gives "{}". Keys
    // come out in QJsonObject's sorted order, not in insertion order.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)).trimmed();
}

QByteArray CustomCrashReporter::formBody(const QVariantMap &record, const QString &appId, const QString &appKey,
                                         const QString &versionCode, const QString &versionName,
                                         const QVariantMap &extras)
{
    const platform::Device &device = platform::Device::current();
    const QVariant backtrace = record.value(QStringLiteral("Backtrace"));
    // With no Backtrace member the field is "(null)". A member that is not a list converts to an
    // empty list and gives "(\n)".
    const QString log = backtrace.isValid() ? listDescription(backtrace.toList()) : kMissing;
    const QSizeF screen = device.screenSize();
    const QList<QPair<const char *, QString>> fields {
        { "app_id", appId },
        { "app_key", appKey },
        { "client_type", QStringLiteral("iOS") },
        { "log_title", memberText(record, QStringLiteral("Reason")) },
        { "log", log },
        { "device", deviceModel() },
        { "system", QStringLiteral("iOS %1").arg(device.systemVersion().toDouble(), 0, 'f', 6) },
        { "bundle_id", platform::AppInfo::current().bundleIdentifier() },
        { "version_code", versionCode },
        { "version_name", versionName },
        // The trailing "1" has always been part of this value; the service keeps it as it is.
        { "screen", QStringLiteral("%1x%2").arg(screen.width(), 0, 'f', 6).arg(screen.height(), 0, 'f', 6) + u'1' },
        { "extras", extrasText(extras) },
    };
    QByteArray body;
    // Only the value is ASCII-filtered and percent-encoded. The names are fixed ASCII and are
    // appended as they are, with '&' before every field but the first.
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body.append('&');
        body.append(name).append('=').append(UrlCoding::encodeComponent(asciiOnly(value)));
    }
    return body;
}

bool CustomCrashReporter::registerReporter(const QString &serviceUrl, const QString &appId, const QString &appKey,
                                           const QString &versionCode, const QString &versionName,
                                           const QVariantMap &extras)
{
    platform::Log::line(QStringLiteral("CustomCrashReporter register"));
    // With no saved record nothing is logged as sent and nothing is deleted.
    if (!hasCrashAvailable())
        return false;
    // If a record is reported available but cannot be read, an empty map is used, so the form goes
    // out with "(null)" for the title and the log.
    const QVariantMap record = savedCrash().value_or(QVariantMap());
    platform::Log::line(QStringLiteral("log= %1")
                            .arg(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(record)).toJson(QJsonDocument::Indented))));

    HttpCall call;
    call.method = "POST";
    call.url = UrlCoding::urlFromText(serviceUrl);
    call.body = formBody(record, appId, appKey, versionCode, versionName, extras);
    call.contentType = "application/x-www-form-urlencoded";
    platform::Log::line(QStringLiteral("send to server"));
    // The crash-log service's reply is no content envelope: only its status is logged.
    m_reportRequest = startHeldTransfer(std::move(call), [](const HttpResponse &response, const HttpError &error) {
        if (error.isError())
            platform::Log::line(QStringLiteral("crash log not sent: %1").arg(error.description));
        else
            platform::Log::line(QStringLiteral("crash log sent: %1").arg(response.statusCode));
    });
    // Not waiting for the reply: a record the service does not get is not offered again.
    removeSavedCrash();
    return true;
}

void CustomCrashReporter::startReporting()
{
    // The cast can fail if the shared reporter was created as another class by an earlier call.
    // Catching stays on in that case, but nothing is sent.
    CKCrashReporter &reporter = sharedReporter();
    reporter.setCatchExceptions(true);
    auto *custom = dynamic_cast<CustomCrashReporter *>(&reporter);
    if (!custom)
        return;
    QVariantMap extras;
    // When there is no app config or app info, the extras stay empty and are sent as "{}".
    if (const std::shared_ptr<BVAppConfig> config = BVConfig::shareInstance().appConfig()) {
        if (const std::shared_ptr<BVAppInfo> info = config->appInfo()) {
            extras.insert(QStringLiteral("app_name"), info->name());
            extras.insert(QStringLiteral("app_id"), info->guid());
        }
    }
    const CrashLogSettings settings = CrashLogSettings::fromConfiguration();
    custom->registerReporter(settings.saveUrl, settings.appId, settings.appKey, QStringLiteral("1"),
                             QStringLiteral("1.0.0"), extras);
}
