/*
 * Builds the list screen's request addresses from the system configuration and a module id, then
 * percent-escapes them. Each builder checks the values it needs in a fixed order. For the first
 * one that is absent or empty, it returns that value's name instead of a URL. Only when every
 * check passes is the address assembled and escaped.
 */
#include "lists/ListUI1Address.h"

#include "core/config/Json_Decoder.h"
#include "core/net/BVHttp.h"
#include "core/net/UrlCoding.h"
#include "platform/storage/Json.h"

namespace {

// The text of a configuration value, or nothing when it is absent, null or empty.
std::optional<QString> configured(const QString &keyPath)
{
    // A value that is absent, null or empty text all count as missing, so callers only test for
    // nullopt.
    const QJsonValue value = platform::json::valueForKeyPath(Json_Decoder::get_systemConfigure(), keyPath);
    if (!platform::json::hasValue(value))
        return std::nullopt;
    const QString text = platform::json::textOrEmpty(value);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The url stays null, so the Result's isValid() is false and the caller gets only the name of what
// is missing.
ListUI1Address::Result missing(const QString &what)
{
    return { QString(), what };
}

} // namespace

QString ListUI1Address::escaped(const QString &text)
{
    return UrlCoding::urlFromText(text).toString(QUrl::FullyEncoded);
}

ListUI1Address::Result ListUI1Address::columns(const QString &moduleId)
{
    // The client api value is only checked here; the columns address itself comes from
    // BVHttp::getHttpListColumnUrl().
    if (!configured(QStringLiteral("api.clientApi")))
        return missing(QStringLiteral("api.clientApi"));
    if (moduleId.isEmpty())
        return missing(QStringLiteral("module id"));
    return { escaped(QStringLiteral("%1?module_id=%2").arg(BVHttp::getHttpListColumnUrl(), moduleId)), QString() };
}

ListUI1Address::Result ListUI1Address::page(const QString &moduleId, const std::optional<QString> &columnId,
                                            std::optional<int> from)
{
    const std::optional<QString> api = configured(QStringLiteral("api.clientApi"));
    if (!api)
        return missing(QStringLiteral("api.clientApi"));
    const std::optional<QString> guid = configured(QStringLiteral("appInfo.guid"));
    if (!guid)
        return missing(QStringLiteral("appInfo.guid"));
    if (moduleId.isEmpty())
        return missing(QStringLiteral("module id"));
    // A column id given as empty text is refused rather than taken as the single list, which is
    // nullopt.
    if (columnId && columnId->isEmpty())
        return missing(QStringLiteral("column id"));

    QString text = QStringLiteral("%1/%2/%3/listcontents").arg(*api, *guid, moduleId);
    // The first query parameter gets '?' and a later one '&'. Example: column "7" with from 20
    // gives .../listcontents?column_id=7&from=20, while no column with from 20 gives
    // .../listcontents?from=20.
    if (columnId) {
        text += QStringLiteral("?column_id=") + *columnId;
        if (from)
            text += QStringLiteral("&from=%1").arg(qint32(*from));
    } else if (from) {
        text += QStringLiteral("?from=%1").arg(qint32(*from));
    }
    return { escaped(text), QString() };
}
