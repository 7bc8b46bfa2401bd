/*
 * Loads the app's identity from the package's Info.json into one shared AppInfo, lazily. Each
 * getter and setter calls ensureLoaded(), which reads Paths::packageDir() once unless load() has
 * already run. A failed load still counts as loaded, so the values stay empty rather than being
 * retried on every access. resetForTesting() clears the flag so the next access reads again.
 */
#include "platform/device/AppInfo.h"

#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/Paths.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace platform {

AppInfo &AppInfo::current()
{
    static AppInfo s_info;
    return s_info;
}

bool AppInfo::load(const QString &packageDir)
{
    // The object is marked loaded and cleared before the file is opened. A missing or malformed
    // file therefore leaves empty values, and ensureLoaded() will not try again.
    m_loaded = true;
    m_bundleIdentifier.clear();
    m_displayName.clear();
    m_shortVersion.clear();
    m_buildVersion.clear();
    m_urlTypes.clear();

    QFile file(packageDir + QStringLiteral("/Info.json"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const QJsonObject info = json::parseObject(file.readAll(), &ok);
    if (!ok) {
        // Only a parse failure is logged; a file that cannot be opened returns false quietly.
        Log::line(QStringLiteral("Info.json is not a JSON object: %1").arg(file.fileName()));
        return false;
    }
    m_bundleIdentifier = json::textOrEmpty(info.value(QLatin1String("bundleIdentifier")));
    m_displayName = json::textOrEmpty(info.value(QLatin1String("displayName")));
    m_shortVersion = json::textOrEmpty(info.value(QLatin1String("shortVersion")));
    m_buildVersion = json::textOrEmpty(info.value(QLatin1String("buildVersion")));
    // Entries that are not objects are skipped. A missing or non-array "urlTypes" gives an empty
    // list, because toArray() returns an empty array for such values.
    for (const QJsonValue &entry : info.value(QLatin1String("urlTypes")).toArray()) {
        if (!entry.isObject())
            continue;
        const QJsonObject object = entry.toObject();
        UrlType type;
        for (const QJsonValue &scheme : object.value(QLatin1String("schemes")).toArray()) {
            if (json::hasValue(scheme))
                type.schemes.append(json::text(scheme));
        }
        // A single "scheme" is appended after the "schemes" list. For example,
        // {"schemes":["a"],"scheme":"b"} gives ["a","b"], and scheme() returns "a".
        const QJsonValue single = object.value(QLatin1String("scheme"));
        if (json::hasValue(single))
            type.schemes.append(json::text(single));
        const QJsonValue role = object.value(QLatin1String("role"));
        // The role stays absent unless json::hasValue accepts the entry.
        if (json::hasValue(role))
            type.role = json::text(role);
        // An object with no usable schemes is still kept, and its scheme() is empty.
        m_urlTypes.append(type);
    }
    return true;
}

void AppInfo::ensureLoaded()
{
    if (!m_loaded)
        load(Paths::packageDir());
}

QString AppInfo::bundleIdentifier() { ensureLoaded(); return m_bundleIdentifier; }
QString AppInfo::displayName() { ensureLoaded(); return m_displayName; }
QString AppInfo::shortVersion() { ensureLoaded(); return m_shortVersion; }
QString AppInfo::buildVersion() { ensureLoaded(); return m_buildVersion; }
QList<UrlType> AppInfo::urlTypes() { ensureLoaded(); return m_urlTypes; }

void AppInfo::resetForTesting()
{
    m_loaded = false;
    m_bundleIdentifier.clear();
    m_displayName.clear();
    m_shortVersion.clear();
    m_buildVersion.clear();
    m_urlTypes.clear();
}

} // namespace platform
