#include "ChatService.h"
#include "MemberStore.h"
#include "RouteRegistry.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>

#include <algorithm>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <functional>
#include <optional>
#include <utility>

namespace server {
namespace {

MemberStore &store(const ServerRequest &request, ServerState &state)
{
    MemberStore &members = state.members();
    members.seedIfNeeded(request);
    return members;
}

QJsonObject memberByToken(const ServerRequest &request, ServerState &state)
{
    return store(request, state).memberByToken(request.param(QStringLiteral("accessToken"))).value_or(QJsonObject());
}

QJsonObject memberById(const ServerRequest &request, ServerState &state, const QString &memberId)
{
    bool isNumber = false;
    const qint64 id = memberId.toLongLong(&isNumber);
    if (!isNumber)
        return {};
    return store(request, state).memberById(id).value_or(QJsonObject());
}

// A member made by a registration (or a first social sign-in) has a chat account at once.
MemberStore::Outcome withChatAccount(ServerState &state, MemberStore::Outcome outcome)
{
    if (outcome.code == 0)
        makeChatAccount(state, QString::number(outcome.data.toObject().value(QStringLiteral("memberId")).toInteger()));
    return outcome;
}

ServerReply reply(const MemberStore::Outcome &outcome)
{
    if (outcome.code != 0)
        return error(outcome.code, outcome.msg);
    return ServerReply::envelope(0, outcome.msg, outcome.data);
}

// Every member request names the app it comes from.
bool fromAnApp(const ServerRequest &request)
{
    return !request.param(QStringLiteral("identifier")).isEmpty();
}

// The content API's app as the member service knows it (data/member/content_api.json, the
// counterpart of the package's own file): its "appid" and "appkey" must both match. A missing or
// unreadable file admits no app.
bool fromTheContentApp(const ServerRequest &request)
{
    const QJsonObject app = request.fixture(QStringLiteral("member/content_api.json")).toObject();
    const QString id = app.value(QStringLiteral("appid")).toString();
    const QString key = app.value(QStringLiteral("appkey")).toString();
    return !id.isEmpty() && !key.isEmpty() && request.param(QStringLiteral("appid")) == id
        && request.param(QStringLiteral("appkey")) == key;
}

ServerReply badParameters()
{
    return error(MemberStore::BadParameters, QStringLiteral("参数错误"));
}

// The phone or the mailbox receives the code; only the outbox holds it.
void deliver(ServerState &state, MemberStore::Channel channel, const QString &to, const QString &purpose,
             const QString &appName, const QString &code)
{
    const bool sms = channel == MemberStore::Channel::Sms;
    const QString app = appName.isEmpty() ? QStringLiteral("会员中心") : appName;
    const QString text = sms ? QStringLiteral("【%1】验证码%2,10分钟内有效,请勿告诉他人。").arg(app, code)
                             : QStringLiteral("您正在找回%1的密码,验证码%2,10分钟内有效。").arg(app, code);
    state.addToOutbox(QJsonObject {
        { QStringLiteral("channel"), sms ? QStringLiteral("sms") : QStringLiteral("mail") },
        { QStringLiteral("to"), to },
        { QStringLiteral("purpose"), purpose },
        { QStringLiteral("code"), code },
        { QStringLiteral("text"), text },
        { QStringLiteral("sentAt"), state.now() },
    });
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

// The caller's relation to another member, kept in the state area "friendships": caller id ->
// friend id -> {"isFollowed", "isBlack", "remark"}.
static QJsonObject friendship(ServerState &state, const QString &caller, const QString &friendId)
{
    const QJsonObject stored = state.area(QStringLiteral("friendships")).value(caller).toObject().value(friendId).toObject();
    return QJsonObject {
        { QStringLiteral("isFollowed"), stored.value(QStringLiteral("isFollowed")).toInt(0) },
        { QStringLiteral("isBlack"), stored.value(QStringLiteral("isBlack")).toBool(false) },
        { QStringLiteral("remark"), stored.value(QStringLiteral("remark")).toString() },
    };
}

// Session re-validation without "memberId" (or with the caller's own): the full member record
// of the token, token included. With another member's "memberId": that member's public record
// (never its token, phone or e-mail) with the caller's friendship; a caller without a valid
// token sees no relation.
BV_ROUTE("POST", "/member/detail")(ServerRequest &request, ServerState &state)
{
    const QJsonObject caller = memberByToken(request, state);
    const QString memberId = request.param(QStringLiteral("memberId"));
    if (memberId.isEmpty() || (!caller.isEmpty() && memberId == memberKey(caller))) {
        if (caller.isEmpty())
            return error(1, QStringLiteral("登录已失效,请重新登录"));
        return ok(caller);
    }
    const QJsonObject member = memberById(request, state, memberId);
    if (member.isEmpty())
        return error(2, QStringLiteral("用户不存在"));
    QJsonObject info;
    for (const char *key : { "memberId", "memberName", "nickName", "avatar", "remarkName", "signature", "extension" })
        info.insert(QLatin1String(key), member.value(QLatin1String(key)));
    info.insert(QStringLiteral("memberId"), memberKey(member));
    info.insert(QStringLiteral("friendship"), caller.isEmpty() ? friendship(state, QString(), QString())
                                                               : friendship(state, memberKey(caller), memberKey(member)));
    return ok(info);
}

// Another member's public information, for the member cache.
BV_ROUTE("GET", "/member/getmemberinfo/([^/]+)")(ServerRequest &request, ServerState &state)
{
    if (memberByToken(request, state).isEmpty())
        return error(1, QStringLiteral("请先登录"));
    const QJsonObject member = memberById(request, state, request.pathParam(1));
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
    const QJsonObject member = memberByToken(request, state);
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
    const QJsonObject member = memberByToken(request, state);
    if (member.isEmpty())
        return error(1, QStringLiteral("请先登录"));
    // One id, or several joined by ",".
    const QStringList ids = request.param(QStringLiteral("id")).split(u',', Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return error(2, QStringLiteral("参数错误"));
    const QString key = memberKey(member);
    const bool removed = state.update(QStringLiteral("favourites"), [&](QJsonObject &area) {
        QJsonArray list = area.value(key).toArray();
        bool any = false;
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            if (ids.contains(list.at(i).toObject().value(QStringLiteral("id")).toString())) {
                list.removeAt(i);
                any = true;
            }
        }
        area.insert(key, list);
        return any;
    });
    if (!removed)
        return error(3, QStringLiteral("收藏不存在"));
    return ok();
}

// The member's favourites, newest first: "start" items skipped, then at most "count" (10 when
// absent). The token is the path's second segment.
BV_ROUTE("GET", "/member/collect/getcollectlist/([^/]+)/all")(ServerRequest &request, ServerState &state)
{
    const QJsonObject member = store(request, state).memberByToken(request.pathParam(1)).value_or(QJsonObject());
    if (member.isEmpty())
        return error(1, QStringLiteral("请先登录"));
    bool startOk = false;
    bool countOk = false;
    const int start = request.param(QStringLiteral("start")).toInt(&startOk);
    int count = request.param(QStringLiteral("count")).toInt(&countOk);
    if (!countOk || count <= 0)
        count = 10;
    const QJsonArray list = state.area(QStringLiteral("favourites")).value(memberKey(member)).toArray();
    QJsonArray page;
    for (qsizetype i = startOk ? std::max(0, start) : 0; i < list.size() && page.size() < count; ++i)
        page.append(list.at(i));
    return ok(page);
}

// Password sign-in by member name, phone number or e-mail address: the member record with its
// token, which stays the same from one sign-in to the next. Five wrong passwords lock the account
// for ten minutes.
BV_ROUTE("POST", "/member/login")(ServerRequest &request, ServerState &state)
{
    if (!fromAnApp(request))
        return badParameters();
    const QString platformType = request.param(QStringLiteral("platformType"));
    if (request.hasParam(QStringLiteral("platformReturnId")) && platformType != QLatin1String("z3q")) {
        // The social form: only the content API's own app may sign members in this way.
        if (!fromTheContentApp(request) || request.hasParam(QStringLiteral("password")))
            return badParameters();
        return reply(withChatAccount(state, store(request, state).socialSignIn(
                                                platformType, request.param(QStringLiteral("platformReturnId")),
                                                request.param(QStringLiteral("userName")),
                                                request.param(QStringLiteral("avatarUrl")))));
    }
    return reply(store(request, state).signIn(request.param(QStringLiteral("userName")),
                                              request.param(QStringLiteral("password")), state.now()));
}

// An SMS code: the first send carries "mobile" and "appName", a resend "platformId" with
// platformType "mobile". One SMS per number per minute.
BV_ROUTE("POST", "/member/sendsms")(ServerRequest &request, ServerState &state)
{
    if (!fromAnApp(request))
        return badParameters();
    QString mobile = request.param(QStringLiteral("mobile"));
    if (!request.hasParam(QStringLiteral("mobile"))) {
        if (request.param(QStringLiteral("platformType")) != QLatin1String("mobile"))
            return badParameters();
        mobile = request.param(QStringLiteral("platformId"));
    }
    const QString purpose = request.param(QStringLiteral("type"));
    const MemberStore::Outcome outcome =
        store(request, state).sendCode(MemberStore::Channel::Sms, mobile, purpose, state.now());
    if (outcome.code == 0)
        deliver(state, MemberStore::Channel::Sms, mobile, purpose, request.param(QStringLiteral("appName")), outcome.sentCode);
    return reply(outcome);
}

// A password-reset mail carrying a code for "/member/resetpassword" with platformType "email".
BV_ROUTE("POST", "/member/sendmail")(ServerRequest &request, ServerState &state)
{
    if (!fromAnApp(request))
        return badParameters();
    const QString email = request.param(QStringLiteral("email"));
    const QString purpose = request.param(QStringLiteral("type"));
    const MemberStore::Outcome outcome =
        store(request, state).sendCode(MemberStore::Channel::Mail, email, purpose, state.now());
    if (outcome.code == 0)
        deliver(state, MemberStore::Channel::Mail, email, purpose, request.param(QStringLiteral("appName")), outcome.sentCode);
    return reply(outcome);
}

// A new member ("mobile" with its SMS code, "email", or "z3q" by member name), signed in at once.
BV_ROUTE("POST", "/member/register")(ServerRequest &request, ServerState &state)
{
    if (!fromAnApp(request))
        return badParameters();
    return reply(withChatAccount(state, store(request, state).registerMember(
        request.param(QStringLiteral("platformType")), request.param(QStringLiteral("userName")),
        request.param(QStringLiteral("password")), request.param(QStringLiteral("verifyCode")), request.baseUrl,
        state.now())));
}

// A new password with the code sent to the member's phone or mailbox; the old token stops working.
BV_ROUTE("POST", "/member/resetpassword")(ServerRequest &request, ServerState &state)
{
    if (!fromAnApp(request))
        return badParameters();
    return reply(store(request, state).resetPassword(
        request.param(QStringLiteral("platformType")), request.param(QStringLiteral("platformId")),
        request.param(QStringLiteral("password")), request.param(QStringLiteral("verifyCode")), state.now()));
}

// A phone number (with its code) or an e-mail address for the signed-in member.
BV_ROUTE("POST", "/member/bind")(ServerRequest &request, ServerState &state)
{
    if (!fromAnApp(request))
        return badParameters();
    return reply(store(request, state).bind(
        request.param(QStringLiteral("accessToken")), request.param(QStringLiteral("platformType")),
        request.param(QStringLiteral("platformId")), request.param(QStringLiteral("verifyCode")), state.now()));
}

// The count of new related messages: the member's own with "accessToken" (state area "cards",
// field "relateme"; 2 when unset), 2 for a caller without one.
BV_ROUTE("POST", "/member/getmessage")(ServerRequest &request, ServerState &state)
{
    const QJsonObject member = memberByToken(request, state);
    if (member.isEmpty())
        return ok(QJsonObject { { QStringLiteral("relatemeNum"), 2 } });
    const QJsonObject cards = state.area(QStringLiteral("cards")).value(memberKey(member)).toObject();
    return ok(QJsonObject { { QStringLiteral("relatemeNum"), cards.value(QStringLiteral("relateme")).toInt(2) } });
}

// The user centre's counters of the member of "accessToken": "message", "posts", "comment" and
// "praise" from the state area "cards" (member id -> counts, 0 when unset), "favorite" the number
// of the member's favourites.
BV_ROUTE("GET", "/member/usercenter")(ServerRequest &request, ServerState &state)
{
    const QJsonObject member = memberByToken(request, state);
    if (member.isEmpty())
        return error(1, QStringLiteral("请先登录"));
    const QString key = memberKey(member);
    const QJsonObject cards = state.area(QStringLiteral("cards")).value(key).toObject();
    QJsonObject counts;
    for (const char *field : { "message", "posts", "comment", "praise" })
        counts.insert(QLatin1String(field), cards.value(QLatin1String(field)).toInt(0));
    counts.insert(QStringLiteral("favorite"), int(state.area(QStringLiteral("favourites")).value(key).toArray().size()));
    return ok(QJsonObject { { QStringLiteral("cards_count"), counts } });
}

// The signed-in member's own edit (multipart): profile fields, a password change checked against
// the old password, and the "avatar" picture.
BV_ROUTE("POST", "/member/edit")(ServerRequest &request, ServerState &state)
{
    QHash<QString, QString> fields;
    for (const QString &field : MemberStore::editableFields()) {
        if (request.hasParam(field))
            fields.insert(field, request.param(field));
    }
    std::optional<QString> oldPassword;
    std::optional<QString> password;
    if (request.hasParam(QStringLiteral("oldPassword")))
        oldPassword = request.param(QStringLiteral("oldPassword"));
    if (request.hasParam(QStringLiteral("password")))
        password = request.param(QStringLiteral("password"));
    const UploadedFile *avatar = request.file(QStringLiteral("avatar"));
    return reply(store(request, state).edit(request.param(QStringLiteral("accessToken")), fields, oldPassword, password,
                                            avatar ? avatar->content : QByteArray(), request.baseUrl));
}

// The pictures members sent with their edits; a size segment before the member's folder (the
// image address rule's "180x180/") changes nothing.
BV_ROUTE("GET", "/member/picture/(?:[0-9]+x[0-9]+/)?(.+)")(ServerRequest &request, ServerState &state)
{
    if (const std::optional<QByteArray> picture = store(request, state).picture(request.pathParam(1)))
        return ServerReply::raw(*picture, QStringLiteral("image/png"));
    return ServerReply::httpError(404, QStringLiteral("no picture"));
}

// One relation change of the signed-in caller towards "friendId": `change` edits the stored
// friendship and answers a refusal (code, msg) or nothing.
using RelationChange = std::function<std::optional<std::pair<int, QString>>(QJsonObject &relation)>;

static ServerReply changeRelation(ServerRequest &request, ServerState &state, const RelationChange &change)
{
    const QJsonObject caller = memberByToken(request, state);
    if (caller.isEmpty())
        return error(1, QStringLiteral("请先登录"));
    const QJsonObject other = memberById(request, state, request.param(QStringLiteral("friendId")));
    if (other.isEmpty())
        return error(2, QStringLiteral("用户不存在"));
    if (memberKey(other) == memberKey(caller))
        return error(3, QStringLiteral("不能对自己操作"));
    const QString callerKey = memberKey(caller);
    const QString otherKey = memberKey(other);
    std::optional<std::pair<int, QString>> refused;
    state.update(QStringLiteral("friendships"), [&](QJsonObject &area) {
        QJsonObject relations = area.value(callerKey).toObject();
        QJsonObject relation = relations.value(otherKey).toObject();
        refused = change(relation);
        if (refused)
            return;
        relations.insert(otherKey, relation);
        area.insert(callerKey, relations);
    });
    if (refused)
        return error(refused->first, refused->second);
    return ok(friendship(state, callerKey, otherKey));
}

BV_ROUTE("POST", "/member/addattention")(ServerRequest &request, ServerState &state)
{
    return changeRelation(request, state, [](QJsonObject &relation) -> std::optional<std::pair<int, QString>> {
        if (relation.value(QStringLiteral("isFollowed")).toInt() == 1)
            return std::make_pair(-1, QStringLiteral("已经关注过了"));
        relation.insert(QStringLiteral("isFollowed"), 1);
        return std::nullopt;
    });
}

BV_ROUTE("POST", "/member/cancelattention")(ServerRequest &request, ServerState &state)
{
    return changeRelation(request, state, [](QJsonObject &relation) -> std::optional<std::pair<int, QString>> {
        relation.insert(QStringLiteral("isFollowed"), 0);
        return std::nullopt;
    });
}

BV_ROUTE("POST", "/member/blacklist/create")(ServerRequest &request, ServerState &state)
{
    return changeRelation(request, state, [](QJsonObject &relation) -> std::optional<std::pair<int, QString>> {
        if (relation.value(QStringLiteral("isBlack")).toBool())
            return std::make_pair(-1, QStringLiteral("已在黑名单中"));
        relation.insert(QStringLiteral("isBlack"), true);
        return std::nullopt;
    });
}

BV_ROUTE("POST", "/member/blacklist/delete")(ServerRequest &request, ServerState &state)
{
    return changeRelation(request, state, [](QJsonObject &relation) -> std::optional<std::pair<int, QString>> {
        relation.insert(QStringLiteral("isBlack"), false);
        return std::nullopt;
    });
}

// The members the caller has blacklisted ("isBlack" in the caller's friendships), in member-id
// order: "start" skipped, then at most "count" (20 when absent). A member the store does not
// know shows as {memberId, nickName (the relation's "nickName"), avatar null}.
BV_ROUTE("GET", "/member/blacklist/getlist")(ServerRequest &request, ServerState &state)
{
    const QJsonObject caller = memberByToken(request, state);
    if (caller.isEmpty())
        return error(1, QStringLiteral("请先登录"));
    const QJsonObject relations = state.area(QStringLiteral("friendships")).value(memberKey(caller)).toObject();
    QList<qint64> ids;
    for (auto it = relations.begin(); it != relations.end(); ++it) {
        bool isNumber = false;
        const qint64 id = it.key().toLongLong(&isNumber);
        if (isNumber && it.value().toObject().value(QStringLiteral("isBlack")).toBool())
            ids << id;
    }
    std::sort(ids.begin(), ids.end());
    bool countOk = false;
    int count = request.param(QStringLiteral("count")).toInt(&countOk);
    if (!countOk || count <= 0)
        count = 20;
    const int start = std::max(0, request.param(QStringLiteral("start")).toInt());
    QJsonArray page;
    for (qsizetype i = start; i < ids.size() && page.size() < count; ++i) {
        const QString key = QString::number(ids.at(i));
        const QJsonObject member = memberById(request, state, key);
        QJsonObject info { { QStringLiteral("memberId"), key } };
        if (member.isEmpty()) {
            info.insert(QStringLiteral("nickName"), relations.value(key).toObject().value(QStringLiteral("nickName")).toString());
            info.insert(QStringLiteral("avatar"), QJsonValue::Null);
        } else {
            for (const char *field : { "memberName", "nickName", "avatar", "signature" })
                info.insert(QLatin1String(field), member.value(QLatin1String(field)));
        }
        page.append(info);
    }
    return ok(page);
}

// The sample fans of member 1001: 65 members 3001 and up with Chinese names, polyphonic surnames
// (曾, 单, 解, 仇, 区, 朴, 查, 乐) among them.
static QJsonArray sampleFans()
{
    static const char *const surnames[] = { "曾", "单", "解", "仇", "区", "朴", "查", "乐", "长孙", "王", "李", "张", "刘",
                                            "陈", "杨", "赵", "黄", "周", "吴" };
    static const char *const given[] = { "子涵", "欣怡", "浩然", "雨桐", "一鸣" };
    QJsonArray fans;
    int n = 0;
    for (const char *surname : surnames) {
        for (const char *name : given) {
            if (n == 65)
                return fans;
            fans.append(QJsonObject { { QStringLiteral("memberId"), QString::number(3001 + n) },
                                      { QStringLiteral("nickName"), QString::fromUtf8(surname) + QString::fromUtf8(name) } });
            ++n;
        }
    }
    return fans;
}

// The caller's fans ("type" "my_fans"; the token is the path's last segment): the members whose
// friendship with the caller says "isFollowed", in member-id order, then for member 1001 the
// sample fans; "start" skipped, then at most "count" (20 when absent). Each fan carries the
// caller's "friendship" with it ("isFans" 1; "isFollowed" when the caller follows back).
BV_ROUTE("GET", "/member/getfriendlist/([^/]+)")(ServerRequest &request, ServerState &state)
{
    const QJsonObject caller = store(request, state).memberByToken(request.pathParam(1)).value_or(QJsonObject());
    if (caller.isEmpty())
        return error(1, QStringLiteral("请先登录"));
    if (request.param(QStringLiteral("type")) != QLatin1String("my_fans"))
        return error(2, QStringLiteral("参数错误"));
    const QString callerKey = memberKey(caller);
    const QJsonObject all = state.area(QStringLiteral("friendships"));
    QJsonArray fans;
    QStringList keys = all.keys();
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    for (const QString &key : keys) {
        if (key == callerKey || all.value(key).toObject().value(callerKey).toObject().value(QStringLiteral("isFollowed")).toInt() != 1)
            continue;
        const QJsonObject member = memberById(request, state, key);
        QJsonObject fan { { QStringLiteral("memberId"), key } };
        for (const char *field : { "memberName", "nickName", "avatar" })
            fan.insert(QLatin1String(field), member.value(QLatin1String(field)));
        fans.append(fan);
    }
    if (callerKey == QLatin1String("1001")) {
        for (const QJsonValue &fan : sampleFans())
            fans.append(fan);
    }
    bool countOk = false;
    int count = request.param(QStringLiteral("count")).toInt(&countOk);
    if (!countOk || count <= 0)
        count = 20;
    const int start = std::max(0, request.param(QStringLiteral("start")).toInt());
    QJsonArray page;
    for (qsizetype i = start; i < fans.size() && page.size() < count; ++i) {
        QJsonObject fan = fans.at(i).toObject();
        QJsonObject relation = friendship(state, callerKey, fan.value(QStringLiteral("memberId")).toString());
        relation.insert(QStringLiteral("isFans"), 1);
        fan.insert(QStringLiteral("friendship"), relation);
        if (!fan.contains(QStringLiteral("avatar")))
            fan.insert(QStringLiteral("avatar"), QJsonValue::Null);
        page.append(fan);
    }
    return ok(QJsonObject { { QStringLiteral("friendList"), page } });
}

// The app's system chat groups; "isJoin" 1 for the groups the caller has joined (state area
// "groupMembers": group id -> {member id: true}, kept by the group routes, GroupRoutes.cpp).
static QJsonArray systemGroups(ServerState &state, const QString &callerKey)
{
    const QJsonObject joined = state.area(QStringLiteral("groupMembers"));
    QJsonArray groups;
    const struct {
        const char *id;
        const char *name;
    } list[] = { { "9001", "本地生活交流群" }, { "9002", "新闻爆料群" } };
    for (const auto &g : list) {
        const bool in = joined.value(QLatin1String(g.id)).toObject().value(callerKey).toBool();
        groups.append(QJsonObject { { QStringLiteral("id"), QLatin1String(g.id) },
                                    { QStringLiteral("groupName"), QString::fromUtf8(g.name) },
                                    { QStringLiteral("indexpic"), QJsonValue::Null },
                                    { QStringLiteral("isJoin"), in ? QJsonValue(1) : QJsonValue(QJsonValue::Null) } });
    }
    return groups;
}

// The members the caller follows ("followed", null when none) with the caller's friendship to
// each, and with "needChatGroup" "1" the system groups ("sysChattingGroup").
BV_ROUTE("POST", "/member/getAddressBook")(ServerRequest &request, ServerState &state)
{
    const QJsonObject caller = memberByToken(request, state);
    if (caller.isEmpty())
        return error(1, QStringLiteral("请先登录"));
    const QString callerKey = memberKey(caller);
    const QJsonObject relations = state.area(QStringLiteral("friendships")).value(callerKey).toObject();
    QJsonArray followed;
    for (auto it = relations.begin(); it != relations.end(); ++it) {
        if (it.value().toObject().value(QStringLiteral("isFollowed")).toInt() != 1)
            continue;
        const QJsonObject member = memberById(request, state, it.key());
        QJsonObject entry { { QStringLiteral("memberId"), it.key() } };
        if (member.isEmpty()) {
            entry.insert(QStringLiteral("nickName"), it.value().toObject().value(QStringLiteral("nickName")).toString());
            entry.insert(QStringLiteral("avatar"), QJsonValue::Null);
        } else {
            for (const char *field : { "memberName", "nickName", "avatar" })
                entry.insert(QLatin1String(field), member.value(QLatin1String(field)));
        }
        QJsonObject relation = friendship(state, callerKey, it.key());
        const bool fan = state.area(QStringLiteral("friendships")).value(it.key()).toObject().value(callerKey).toObject()
                             .value(QStringLiteral("isFollowed")).toInt() == 1;
        relation.insert(QStringLiteral("isFans"), fan ? 1 : 0);
        entry.insert(QStringLiteral("friendship"), relation);
        followed.append(entry);
    }
    QJsonObject data { { QStringLiteral("followed"), followed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(followed) } };
    if (request.param(QStringLiteral("needChatGroup")) == QLatin1String("1"))
        data.insert(QStringLiteral("sysChattingGroup"), systemGroups(state, callerKey));
    return ok(data);
}

// An empty "friendRemark" clears the remark.
BV_ROUTE("POST", "/member/setfriendRemark")(ServerRequest &request, ServerState &state)
{
    const QString remark = request.param(QStringLiteral("friendRemark"));
    return changeRelation(request, state, [remark](QJsonObject &relation) -> std::optional<std::pair<int, QString>> {
        if (remark.size() > 20)
            return std::make_pair(4, QStringLiteral("备注长度请小于20个字符"));
        relation.insert(QStringLiteral("remark"), remark);
        return std::nullopt;
    });
}

// The app switches read at every launch.
BV_ROUTE_FIXTURE("GET", "/app/getappinfo", "app_getappinfo.json")

} // namespace server
