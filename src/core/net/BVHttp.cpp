/*
 * Builds the request addresses of the content and member services from the system configuration.
 * Most of them are the client API base with a fixed path appended. getHttpUrlWithUrlType instead
 * reads a whole address from the configuration and appends the content service's app id and key,
 * read from content_api.json in the package.
 */
#include "core/net/BVHttp.h"

#include "core/config/Json_Decoder.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/Paths.h"

#include <QtCore/QFile>

namespace {

QJsonObject contentApiSetting()
{
    // The file is read anew on each call; when it is missing or unreadable, the result is an empty
    // object.
    QFile file(platform::Paths::packageFile(QStringLiteral("content_api.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return platform::json::parseObject(file.readAll());
}

QString withBase(const QString &format)
{
    // Fills %1 with the base: a base B and "%1/vote/" give "B/vote/".
    return format.arg(BVHttp::clientApiBase());
}

} // namespace

QString BVHttp::clientApiBase()
{
    // The address under api.clientApi in the system configuration.
    return platform::json::text(
        platform::json::valueForKeyPath(Json_Decoder::get_systemConfigure(), QStringLiteral("api.clientApi")));
}

QString BVHttp::contentAppId()
{
    return platform::json::textOrEmpty(contentApiSetting().value(QStringLiteral("appid")));
}

QString BVHttp::contentAppKey()
{
    const QString key = platform::json::textOrEmpty(contentApiSetting().value(QStringLiteral("appkey")));
    // Registered with the log as a secret value before it is returned.
    platform::Log::addSecretValue(key);
    return key;
}

QString BVHttp::getHttpUrlWithUrlType(const QString &urlType, const QString &urlSubType,
                                      const QString &)
{
    // Walks api, then urlType, then urlSubType; a missing level or an address that is not text
    // logs a line and gives an empty string.
    const QJsonValue api = Json_Decoder::get_systemConfigure().value(QStringLiteral("api"));
    const QJsonValue type = api.isObject() ? api.toObject().value(urlType) : QJsonValue();
    const QJsonValue address = type.isObject() ? type.toObject().value(urlSubType) : QJsonValue();
    if (!api.isObject() || !type.isObject() || !address.isString()) {
        platform::Log::line(QStringLiteral("从配置文件读取链接异常"));
        return QString();
    }
    // The parameters are joined with "&" onto the configured address as it stands.
    QString url = address.toString() + QStringLiteral("&appid=") + contentAppId()
        + QStringLiteral("&appkey=") + contentAppKey();
    // Only the seekHelp type also carries the app's sort id.
    if (urlType == QLatin1String("seekHelp"))
        url += QStringLiteral("&sort_id=") + Json_Decoder::get_systemAppSortId();
    return url;
}

QString BVHttp::getHttpNewSqUrl() { return withBase(QStringLiteral("%1/seekhelp")); }

QString BVHttp::getHttpListUrl()
{
    // Lists come in pages of 15 for the app's site.
    return QStringLiteral("%1/contents?size=15&site_id=%2")
        .arg(clientApiBase(), Json_Decoder::get_systemAppSiteId());
}

QString BVHttp::getHttpListColumnUrl() { return withBase(QStringLiteral("%1/columns")); }
// Detail and comment share one base path.
QString BVHttp::getHttpDetailUrl() { return withBase(QStringLiteral("%1/content/")); }
QString BVHttp::getHttpCommentUrl() { return withBase(QStringLiteral("%1/content/")); }
QString BVHttp::getHttpVoteUrl() { return withBase(QStringLiteral("%1/vote/")); }
QString BVHttp::getHttpAppkUrl() { return withBase(QStringLiteral("%1/app/")); }
QString BVHttp::getHttpVipUrl() { return withBase(QStringLiteral("%1/member/")); }

QString BVHttp::getMainUISliderUrl()
{
    return QStringLiteral("%1/site/%2/slides").arg(clientApiBase(), Json_Decoder::get_systemAppSiteId());
}

QString BVHttp::getHttpRegisterDeviceInfoUrl() { return withBase(QStringLiteral("%1/mobile/register")); }
QString BVHttp::getHttpStatisticsAppUrl() { return withBase(QStringLiteral("%1/brimvale/activate")); }
QString BVHttp::getHttpBgImageUrl() { return withBase(QStringLiteral("%1/homebgimages")); }
QString BVHttp::getHttpIMUrl() { return withBase(QStringLiteral("%1/group/getToken")); }
QString BVHttp::getHttpGroupList() { return withBase(QStringLiteral("%1/group/list")); }
QString BVHttp::getJoinGroupList() { return withBase(QStringLiteral("%1/group/join")); }
QString BVHttp::getHttpQuitGroup() { return withBase(QStringLiteral("%1/group/quit")); }
QString BVHttp::getHttpGroupDetail() { return withBase(QStringLiteral("%1/group/detail")); }
