/*
 * Opens and parses the package file platform_hosts.json again on every call and returns the text
 * under the asked key; each named accessor is one fixed key.
 */
#include "share/PlatformHosts.h"

#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/Paths.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>

QString PlatformHosts::address(const QString &name)
{
    QFile file(platform::Paths::packageFile(QStringLiteral("platform_hosts.json")));
    QString value;
    if (file.open(QIODevice::ReadOnly))
        value = platform::json::textOrEmpty(platform::json::parseObject(file.readAll()).value(name));
    const QString scheme = QUrl(value).scheme();
    if (value.isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        platform::Log::line(QStringLiteral("%1 地址未配置").arg(name));
        return QString();
    }
    return value;
}

QString PlatformHosts::sinaWeiboOpenApiBase() { return address(QStringLiteral("sinaWeiboOpenApiBase")); }
QString PlatformHosts::sinaWeiboApiBase() { return address(QStringLiteral("sinaWeiboApiBase")); }
QString PlatformHosts::weChatApiBase() { return address(QStringLiteral("weChatApiBase")); }
QString PlatformHosts::qzoneBase() { return address(QStringLiteral("qzoneBase")); }
QString PlatformHosts::qzoneRedirect() { return address(QStringLiteral("qzoneRedirect")); }
QString PlatformHosts::qqPortal() { return address(QStringLiteral("qqPortal")); }
QString PlatformHosts::appStore() { return address(QStringLiteral("appStore")); }
