/*
 * Turns the chat server's package setting into validated ImServerSettings. fromPackage reads the
 * "imServer" object of platform_hosts.json and passes it to fromObject. fromObject fills the
 * fields, derives the group service and keeps the CA path inside the package folder. It returns
 * nothing unless host, port, domain and group service pass lexical checks. requiresTls then
 * decides from the host whether plain traffic is allowed.
 */
#include "platform/im/ImServerSettings.h"

#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/Paths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace platform::im {
namespace {

bool isDomain(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)*$"));
    return text.size() <= 253 && pattern.match(text).hasMatch();
}

bool isIpv6Literal(const QString &text, in6_addr *address = nullptr)
{
    in6_addr parsed {};
    // 45 characters is the longest IPv6 text (one with an embedded IPv4 tail), and a bracketed
    // form such as "[::1]" fails.
    const bool ok = text.size() <= 45 && inet_pton(AF_INET6, text.toLatin1().constData(), &parsed) == 1;
    if (ok && address)
        *address = parsed;
    return ok;
}

// A CA file named by the package stays inside it.
std::optional<QString> packagePath(const QString &relative, const QString &packageDir)
{
    const QString clean = QDir::cleanPath(relative);
    // cleanPath folds "a/../../b" into "../b", so the prefix test also catches an escape hidden in
    // the middle of the path.
    if (relative.isEmpty() || QDir::isAbsolutePath(clean) || clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")))
        return std::nullopt;
    return QDir(packageDir.isEmpty() ? Paths::packageDir() : packageDir).filePath(clean);
}

} // namespace

bool ImServerSettings::isLoopbackHost(const QString &host)
{
    if (host == QLatin1String("localhost"))
        return true;
    // Only the four-part dotted form: inet_pton takes no shortened or octal forms.
    in_addr v4 {};
    if (host.size() <= 15 && inet_pton(AF_INET, host.toLatin1().constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6 {};
    return isIpv6Literal(host, &v6) && std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
}

bool ImServerSettings::requiresTls() const
{
    return tlsRequiredOnLoopback || !isLoopbackHost(host);
}

std::optional<ImServerSettings> ImServerSettings::fromObject(const QJsonObject &object, const QString &packageDir)
{
    ImServerSettings settings;
    settings.host = json::textOrEmpty(object.value(QStringLiteral("host")));
    const double port = object.value(QStringLiteral("port")).toDouble();
    settings.port = port >= 1 && port <= 65535 && port == int(port) ? int(port) : 0;
    settings.domain = json::textOrEmpty(object.value(QStringLiteral("domain")));
    settings.groupService = json::textOrEmpty(object.value(QStringLiteral("groupService")));
    // An empty domain yields "muc.", which fails isDomain, so no setting comes back in that case.
    if (settings.groupService.isEmpty())
        settings.groupService = QStringLiteral("muc.") + settings.domain;
    settings.tlsRequiredOnLoopback = object.value(QStringLiteral("tls")).toString() == QLatin1String("required");
    if (object.contains(QStringLiteral("caFile"))) {
        const std::optional<QString> path = packagePath(json::stringOnly(object.value(QStringLiteral("caFile"))), packageDir);
        // A caFile that is named but unusable rejects the whole setting instead of dropping only
        // the file.
        if (!path)
            return std::nullopt;
        settings.caFile = *path;
    }
    const bool usableHost = isDomain(settings.host) || isIpv6Literal(settings.host);
    if (!usableHost || settings.port == 0 || !isDomain(settings.domain) || !isDomain(settings.groupService))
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
    else if (!settings->caFile.isEmpty() && !QFile::exists(settings->caFile))
        Log::line(QStringLiteral("im: the chat server's CA file %1 is not in the package").arg(settings->caFile));
    return settings;
}

} // namespace platform::im
