#include "RouteRegistry.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace server {
namespace {

// The fixture members (data/member/members.json), each carrying its token.
QJsonArray members(const ServerRequest &request)
{
    return request.fixture(QStringLiteral("member/members.json")).toArray();
}

QJsonObject memberByToken(const ServerRequest &request)
{
    const QString token = request.param(QStringLiteral("accessToken"));
    if (token.isEmpty())
        return {};
    for (const QJsonValue &member : members(request)) {
        if (member.toObject().value(QStringLiteral("accessToken")).toString() == token)
            return member.toObject();
    }
    return {};
}

QJsonObject memberById(const ServerRequest &request, const QString &memberId)
{
    for (const QJsonValue &member : members(request)) {
        if (QString::number(member.toObject().value(QStringLiteral("memberId")).toInteger()) == memberId)
            return member.toObject();
    }
    return {};
}

QString memberKey(const QJsonObject &member)
{
    return QString::number(member.value(QStringLiteral("memberId")).toInteger());
}

QString pictureUrl(const QJsonObject &picture)
{
    return picture.value(QStringLiteral("host")).toString() + picture.value(QStringLiteral("dir")).toString()
        + picture.value(QStringLiteral("filepath")).toString()
        + picture.value(QStringLiteral("filename")).toString();
}

} // namespace

// Session re-validation: the full member record of the token, token included.
BV_ROUTE("POST", "/member/detail")(ServerRequest &request, ServerState &)
{
    const QJsonObject member = memberByToken(request);
    if (member.isEmpty())
        return error(1, QStringLiteral("登录已失效,请重新登录"));
    return ok(member);
}

// Another member's public information, for the member cache.
BV_ROUTE("GET", "/member/getmemberinfo/([^/]+)")(ServerRequest &request, ServerState &)
{
    if (memberByToken(request).isEmpty())
        return error(1, QStringLiteral("请先登录"));
    const QJsonObject member = memberById(request, request.pathParam(1));
    if (member.isEmpty())
        return error(2, QStringLiteral("用户不存在"));
    QJsonObject info;
    for (const char *key : { "memberId", "memberName", "nickName", "avatar", "remarkName" })
        info.insert(QLatin1String(key), member.value(QLatin1String(key)));
    return ok(info);
}

// Favourites live in the state area "favourites": member id -> array of records, newest first.
BV_ROUTE("POST", "/member/collect/create")(ServerRequest &request, ServerState &state)
{
    const QJsonObject member = memberByToken(request);
    if (member.isEmpty())
        return error(1, QStringLiteral("请先登录"));
    const QString type = request.param(QStringLiteral("type"));
    const QString relationId = request.param(QStringLiteral("relationId"));
    if (type.isEmpty() || relationId.isEmpty())
        return error(2, QStringLiteral("参数错误"));
    const QString key = memberKey(member);
    QJsonObject existing;
    state.update(QStringLiteral("favourites"), [&](QJsonObject &area) {
        for (const QJsonValue &record : area.value(key).toArray()) {
            const QJsonObject object = record.toObject();
            if (object.value(QStringLiteral("type")).toString() == type
                && object.value(QStringLiteral("relationId")).toString() == relationId)
                existing = object;
        }
    });
    if (!existing.isEmpty())
        return error(5, QStringLiteral("已经收藏过了"), existing);

    const QJsonObject record {
        { QStringLiteral("id"), QString::number(state.nextId(QStringLiteral("favourite"), 101)) },
        { QStringLiteral("memberId"), key },
        { QStringLiteral("type"), type },
        { QStringLiteral("relationId"), relationId },
        { QStringLiteral("title"), request.param(QStringLiteral("title")) },
        { QStringLiteral("brief"), request.param(QStringLiteral("brief")) },
        { QStringLiteral("picture"), request.param(QStringLiteral("picture")) },
        { QStringLiteral("memberName"), member.value(QStringLiteral("memberName")) },
        { QStringLiteral("avatar"), pictureUrl(member.value(QStringLiteral("avatar")).toObject()) },
        { QStringLiteral("templateId"), request.param(QStringLiteral("templateId")) },
        { QStringLiteral("createTime"),
          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) },
    };
    state.update(QStringLiteral("favourites"), [&](QJsonObject &area) {
        QJsonArray list = area.value(key).toArray();
        list.prepend(record);
        area.insert(key, list);
    });
    return ok(record);
}

BV_ROUTE("POST", "/member/collect/delete")(ServerRequest &request, ServerState &state)
{
    const QJsonObject member = memberByToken(request);
    if (member.isEmpty())
        return error(1, QStringLiteral("请先登录"));
    const QString favouriteId = request.param(QStringLiteral("id"));
    if (favouriteId.isEmpty())
        return error(2, QStringLiteral("参数错误"));
    const QString key = memberKey(member);
    const bool removed = state.update(QStringLiteral("favourites"), [&](QJsonObject &area) {
        QJsonArray list = area.value(key).toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).toObject().value(QStringLiteral("id")).toString() == favouriteId) {
                list.removeAt(i);
                area.insert(key, list);
                return true;
            }
        }
        return false;
    });
    if (!removed)
        return error(3, QStringLiteral("收藏不存在"));
    return ok();
}

// Sent without parameters.
BV_ROUTE("POST", "/member/getmessage")(ServerRequest &, ServerState &)
{
    return ok(QJsonObject { { QStringLiteral("relatemeNum"), 2 } });
}

// The app switches read at every launch.
BV_ROUTE_FIXTURE("GET", "/app/getappinfo", "app_getappinfo.json")

} // namespace server
