/*
 * Builds every community request address as a Result that holds either a full URL or the name of
 * the first value it lacks. Each public method picks one of three builders: the community base,
 * the configured client API base, or the community base with the encoded app id in front. Every
 * builder reads the system configuration again on each call, and a missing value is logged and
 * returned instead of an address. Ids, section ids and tokens pass through encoded() before they
 * join a path or a query, while parameter names and numbers are appended as they are.
 */
#include "community/common/CommunityAddress.h"

#include "core/config/Json_Decoder.h"
#include "core/net/BVHttp.h"
#include "core/net/UrlCoding.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"

#include <optional>

namespace {

using Result = CommunityAddress::Result;

// The text of a configuration value, or nothing when it is absent, null or empty.
std::optional<QString> configured(const QString &keyPath)
{
    // A key path that resolves to nothing, to null or to an empty text yields an empty text here,
    // so all three count as unset.
    const QJsonValue value = platform::json::valueForKeyPath(Json_Decoder::get_systemConfigure(), keyPath);
    const QString text = platform::json::textOrEmpty(value);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString encoded(const QString &component)
{
    return QString::fromLatin1(UrlCoding::encodeComponent(component));
}

Result missing(const QString &what)
{
    // The URL stays empty, so isValid() is false and the caller has the missing name to report.
    platform::Log::line(QStringLiteral("社区请求未发送：缺少 %1").arg(what));
    return { QString(), what };
}

// The address on the community base, or what is missing. The base is read from the
// configuration on every call.
Result onCommunityBase(const QString &path)
{
    // This only checks that the client API base is configured. The address itself comes from
    // BVHttp::getHttpNewSqUrl(), so an unset base is reported instead of yielding an address.
    if (!configured(QStringLiteral("api.clientApi")))
        return missing(QStringLiteral("api.clientApi"));
    return { BVHttp::getHttpNewSqUrl() + path, QString() };
}

Result onClientApiBase(const QString &path)
{
    const std::optional<QString> base = configured(QStringLiteral("api.clientApi"));
    if (!base)
        return missing(QStringLiteral("api.clientApi"));
    return { *base + path, QString() };
}

// "{sq}/{appId}" + path, for the feeds and the post detail.
Result onAppPath(const QString &path)
{
    if (!configured(QStringLiteral("api.clientApi")))
        return missing(QStringLiteral("api.clientApi"));
    // The app id is checked second, so when both values are unset the result names api.clientApi.
    const std::optional<QString> appId = configured(QStringLiteral("appInfo.id"));
    if (!appId)
        return missing(QStringLiteral("appInfo.id"));
    // The app id becomes the first path segment: "/x" with app id "42" gives "{sq}/42/x".
    return onCommunityBase(u'/' + encoded(*appId) + path);
}

QString startText(qsizetype start)
{
    // Negative starts are sent as 0: start −5 gives "0", and start 20 gives "20".
    return QString::number(qulonglong(start < 0 ? 0 : start));
}

// The feed path of an order without its query: "/{app}/latest_comment" is the last-reply order's
// first page only; its following pages go to "/{app}".
Result feedAddress(CommunityAddress::Order order, bool firstPage, const QString &query)
{
    // LastReply's later pages use an empty path, so the query lands right after the app id, as in
    // "{sq}/{app}?start=20". Newest uses "/seekhelp" on every page.
    QString path;
    if (order == CommunityAddress::Order::Newest)
        path += QStringLiteral("/seekhelp");
    else if (firstPage)
        path += QStringLiteral("/latest_comment");
    // An empty query adds no '?'.
    return onAppPath(query.isEmpty() ? path : path + u'?' + query);
}

void appendQuery(QString &query, const QString &name, const QString &value)
{
    // The value is joined as given, so callers encode it first; the first pair gets no leading
    // '&'.
    if (!query.isEmpty())
        query += u'&';
    query += name + u'=' + value;
}

} // namespace

Result CommunityAddress::feedFirstPage(Order order, const QString &sectionId, const QString &token)
{
    QString query;
    if (!sectionId.isEmpty())
        appendQuery(query, QStringLiteral("section_id"), encoded(sectionId));
    if (!token.isEmpty())
        appendQuery(query, QStringLiteral("accessToken"), encoded(token));
    // A section's first page of the last-reply order is asked on the plain community path.
    if (!sectionId.isEmpty() && order == Order::LastReply)
        return feedAddress(order, false, query);
    // Newest ignores firstPage, so it goes to "/seekhelp" with or without a section. LastReply
    // without a section goes to "/latest_comment".
    return feedAddress(order, true, query);
}

Result CommunityAddress::feedNextPage(Order order, const QString &sectionId, qsizetype start, const QString &token)
{
    QString query;
    if (!sectionId.isEmpty())
        appendQuery(query, QStringLiteral("section_id"), encoded(sectionId));
    // start is always sent, between the section id and the token: section "7", start 20 and no
    // token give "section_id=7&start=20".
    appendQuery(query, QStringLiteral("start"), startText(start));
    if (!token.isEmpty())
        appendQuery(query, QStringLiteral("accessToken"), encoded(token));
    return feedAddress(order, false, query);
}

Result CommunityAddress::sectionList()
{
    if (!configured(QStringLiteral("api.clientApi")))
        return missing(QStringLiteral("api.clientApi"));
    // The sort id is checked only after the base, and it ends the path percent-encoded.
    const std::optional<QString> sortId = configured(QStringLiteral("appInfo.sortId"));
    if (!sortId)
        return missing(QStringLiteral("appInfo.sortId"));
    return onCommunityBase(QStringLiteral("/section/list/") + encoded(*sortId));
}

Result CommunityAddress::jointCreate() { return onCommunityBase(QStringLiteral("/joint/create")); }
Result CommunityAddress::jointDelete() { return onCommunityBase(QStringLiteral("/joint/delete")); }

Result CommunityAddress::deletePost(const QString &postId, const QString &token)
{
    if (postId.isEmpty())
        return missing(QStringLiteral("post id"));
    if (token.isEmpty())
        return missing(QStringLiteral("accessToken"));
    const QString encodedToken = encoded(token);
    // Both the raw and the encoded token are registered, because this address carries the encoded
    // form and other log lines may carry the raw one.
    platform::Log::addSecretValue(token);
    platform::Log::addSecretValue(encodedToken);
    return onCommunityBase(QStringLiteral("/delete/%1/%2").arg(encoded(postId), encodedToken));
}

Result CommunityAddress::postDetail(const QString &postId, const QString &token)
{
    if (postId.isEmpty())
        return missing(QStringLiteral("post id"));
    // The query begins with '?' and is passed to onAppPath as the path, giving "{sq}/{app}?id=…"
    // with no further slash.
    QString query = QStringLiteral("?id=") + encoded(postId);
    if (!token.isEmpty())
        query += QStringLiteral("&accessToken=") + encoded(token);
    return onAppPath(query);
}

Result CommunityAddress::postComments(const QString &postId, qsizetype start, const QString &token)
{
    if (postId.isEmpty())
        return missing(QStringLiteral("post id"));
    // Ten comments per page; here the post id is a path segment, not a query value.
    QString path = QStringLiteral("/%1/comment?start=%2&count=10").arg(encoded(postId), startText(start));
    if (!token.isEmpty())
        path += QStringLiteral("&accessToken=") + encoded(token);
    return onCommunityBase(path);
}

Result CommunityAddress::commentCreate() { return onCommunityBase(QStringLiteral("/comment/create")); }
Result CommunityAddress::createPost() { return onCommunityBase(QStringLiteral("/create")); }
Result CommunityAddress::timeline() { return onCommunityBase(QStringLiteral("/timeline")); }

Result CommunityAddress::timelineNextPage(qsizetype start)
{
    // The timeline pages by 30, while relateme and timeline/more page by 10.
    return onCommunityBase(QStringLiteral("/timeline?start=%1&count=30").arg(startText(start)));
}

// Following and unfollowing go to the client API base itself, not to the community base.
Result CommunityAddress::addAttention() { return onClientApiBase(QStringLiteral("/member/addattention")); }
Result CommunityAddress::cancelAttention() { return onClientApiBase(QStringLiteral("/member/cancelattention")); }
Result CommunityAddress::headerBackground() { return onCommunityBase(QStringLiteral("/Homepage/background")); }
Result CommunityAddress::relateMe() { return onCommunityBase(QStringLiteral("/relateme")); }

Result CommunityAddress::relateMeNextPage(qsizetype start)
{
    return onCommunityBase(QStringLiteral("/relateme?start=%1&count=10").arg(startText(start)));
}

Result CommunityAddress::relateMeClear() { return onCommunityBase(QStringLiteral("/relateme/clear")); }
Result CommunityAddress::timelineMore() { return onCommunityBase(QStringLiteral("/timeline/more")); }

Result CommunityAddress::timelineMoreNextPage(qsizetype start)
{
    return onCommunityBase(QStringLiteral("/timeline/more?start=%1&count=10").arg(startText(start)));
}
