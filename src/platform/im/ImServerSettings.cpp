#include "platform/im/ImServerSettings.h"

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

namespace platform::im {
namespace {

bool isDomain(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)*$"));
    return text.size() <= 253 && pattern.match(text).hasMatch();
}

} // namespace

std::optional<ImServerSettings> ImServerSettings::fromObject(const QJsonObject &object)
{
    ImServerSettings settings;
    settings.host = json::textOrEmpty(object.value(QStringLiteral("host")));
    const double port = object.value(QStringLiteral("port")).toDouble();
    settings.port = port >= 1 && port <= 65535 && port == int(port) ? int(port) : 0;
    settings.domain = json::textOrEmpty(object.value(QStringLiteral("domain")));
    settings.groupService = json::textOrEmpty(object.value(QStringLiteral("groupService")));
    if (settings.groupService.isEmpty())
        settings.groupService = QStringLiteral("muc.") + settings.domain;
    if (!isDomain(settings.host) || settings.port == 0 || !isDomain(settings.domain) || !isDomain(settings.groupService))
        return std::nullopt;
    return settings;
}

std::optional<ImServerSettings> ImServerSettings::fromPackage()
{
    QFile file(Paths::packageFile(QStringLiteral("platform_hosts.json")));
    QJsonObject object;
    if (file.open(QIODevice::ReadOnly))
        object = json::parseObject(file.readAll()).value(QStringLiteral("imServer")).toObject();
    std::optional<ImServerSettings> settings = fromObject(object);
    if (!settings)
        Log::line(QStringLiteral("imServer 地址未配置"));
    return settings;
}

} // namespace platform::im
