/*
 * Serves the chat-group routes and the chat token: each handler resolves the caller from an access
 * token through the member store, loads the named group after seeding the fixture groups, checks
 * who may do what, then changes the state areas and mirrors membership onto the chat server when
 * one is configured. Group records and the groupMembers sets are written side by side by
 * storeGroup, join and leave, so the two stay in step. Reads of the group area are preceded by
 * seed so the fixtures are present. A chat server refusal becomes error 5, and group creation
 * rolls its record back when that happens. Uploaded group pictures and chat files are kept
 * base64-encoded in state and served back by their own GET routes.
 */
#include "ChatService.h"
#include "MemberStore.h"
#include "RouteRegistry.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtGui/QImage>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>

#include <optional>
#include <variant>

// The chat groups and the chat token. Groups live in the state area "groups" (group id ->
// {"id", "groupName", "avatar", "indexpic", "isSystem", "createUid", "members": [member ids in
// the order they joined; the first is the group's manager], "names": {member id: name in the
// group}, "saved": [members who saved it to their address book]}), seeded from
// data/groups/groups.json; "groupMembers" (group id -> {member id: true}) mirrors the membership
// for the address book's system groups. With a chat server (ServerState::chat()) every group is
// a room there and every membership a subscription to it; every member has a chat account from
// the start (or their registration), whose password is their chat token once "/group/getToken"
// has issued one.

namespace server {
namespace {

const QString kGroups = QStringLiteral("groups");
const QString kGroupMembers = QStringLiteral("groupMembers");
const QString kChatTokens = QStringLiteral("chatTokens");
const QString kGroupPictures = QStringLiteral("groupPictures");
const QString kChatFiles = QStringLiteral("chatFiles");
constexpr qint64 kFirstNewGroup = 9201;
// Counted in UTF-16 units by QString::size(), both as a cut in /group/create and as a limit in
// /group/edit.
constexpr int kMaxGroupName = 100;
constexpr int kMaxNickname = 15;
// 8 MiB, i.e. 8388608 bytes, for group pictures and chat files alike.
constexpr int kMaxUpload = 8 * 1024 * 1024;

QString memberKey(const QJsonObject &member)
{
    // A record without a memberId yields "0", since toInteger() gives 0 for a missing value.
    return QString::number(member.value(QStringLiteral("memberId")).toInteger());
}

MemberStore &members(const ServerRequest &request, ServerState &state)
{
    MemberStore &store = state.members();
    // Every lookup goes through seedIfNeeded first, so members are available even in a freshly
    // cleared state.
    store.seedIfNeeded(request);
    return store;
}

QJsonObject caller(const ServerRequest &request, ServerState &state, const QString &token)
{
    // An empty object stands for "not signed in"; every caller of this tests isEmpty() rather than
    // an optional.
    return members(request, state).memberByToken(token).value_or(QJsonObject());
}

QJsonObject caller(const ServerRequest &request, ServerState &state)
{
    return caller(request, state, request.param(QStringLiteral("accessToken")));
}

std::optional<QJsonObject> member(const ServerRequest &request, ServerState &state, const QString &memberId)
{
    // One to eighteen digits keeps toLongLong() in range: 999999999999999999 is below
    // 9223372036854775807. Blank or non-numeric ids, such as "" from a split of " , 3", are
    // refused here.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    if (!digits.match(memberId).hasMatch())
        return std::nullopt;
    return members(request, state).memberById(memberId.toLongLong());
}

// The fixture groups, once per state (again after a clear()).
void seed(const ServerRequest &request, ServerState &state)
{
    if (!state.area(kGroups).isEmpty())
        return;
    const QJsonArray fixture = request.fixture(QStringLiteral("groups/groups.json")).toArray();
    state.update(kGroups, [&](QJsonObject &area) {
        // Checked again inside the update so that when two requests both passed the test above,
        // only the first fills the area.
        if (!area.isEmpty())
            return;
        for (const QJsonValue &value : fixture) {
            const QJsonObject group = value.toObject();
            area.insert(QString::number(group.value(QStringLiteral("id")).toInteger()), group);
        }
    });
    // Not guarded by emptiness: it merges into existing sets, so running it a second time only
    // re-inserts the same ids.
    state.update(kGroupMembers, [&](QJsonObject &area) {
        for (const QJsonValue &value : fixture) {
            const QJsonObject group = value.toObject();
            QJsonObject set = area.value(QString::number(group.value(QStringLiteral("id")).toInteger())).toObject();
            for (const QJsonValue &id : group.value(QStringLiteral("members")).toArray())
                set.insert(id.toString(), true);
            area.insert(QString::number(group.value(QStringLiteral("id")).toInteger()), set);
        }
    });
}

std::optional<QJsonObject> group(const ServerRequest &request, ServerState &state, const QString &groupId)
{
    seed(request, state);
    const QJsonValue value = state.value(kGroups, groupId);
    // Unknown ids read back as undefined, which fails isObject() and becomes nullopt.
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

QStringList memberIds(const QJsonObject &group)
{
    QStringList ids;
    for (const QJsonValue &id : group.value(QStringLiteral("members")).toArray())
        ids << id.toString();
    return ids;
}

bool isSystem(const QJsonObject &group)
{
    return group.value(QStringLiteral("isSystem")).toInt() == 1;
}

QString managerOf(const QJsonObject &group)
{
    const QStringList ids = memberIds(group);
    // System groups have no manager. The empty string never equals a memberKey, which is always
    // digits, so manager-only routes refuse every caller on a system group.
    return isSystem(group) || ids.isEmpty() ? QString() : ids.first();
}

void storeGroup(ServerState &state, const QString &groupId, const QJsonObject &group)
{
    // The groupMembers set is rebuilt from the members list rather than patched, so ids no longer
    // listed drop out of it.
    state.setValue(kGroups, groupId, group);
    QJsonObject set;
    for (const QString &id : memberIds(group))
        set.insert(id, true);
    state.setValue(kGroupMembers, groupId, set);
}

// Adds members (in order, skipping those in already) under the lock; the ids that were added.
QStringList join(ServerState &state, const QString &groupId, const QStringList &ids)
{
    QStringList added;
    state.update(kGroups, [&](QJsonObject &area) {
        // Callers have already confirmed the group exists, so this reads a real record.
        QJsonObject group = area.value(groupId).toObject();
        QJsonArray list = group.value(QStringLiteral("members")).toArray();
        for (const QString &id : ids) {
            // Skips ids already in the group and repeats within ids. For example, members
            // ["1","2"] with ids ["2","3","3"] gives list ["1","2","3"] and added ["3"].
            if (!list.contains(QJsonValue(id)) && !added.contains(id)) {
                list.append(id);
                added << id;
            }
        }
        group.insert(QStringLiteral("members"), list);
        area.insert(groupId, group);
    });
    state.update(kGroupMembers, [&](QJsonObject &area) {
        QJsonObject set = area.value(groupId).toObject();
        for (const QString &id : added)
            set.insert(id, true);
        area.insert(groupId, set);
    });
    return added;
}

bool leave(ServerState &state, const QString &groupId, const QString &memberId)
{
    bool removed = false;
    state.update(kGroups, [&](QJsonObject &area) {
        QJsonObject group = area.value(groupId).toObject();
        QJsonArray list = group.value(QStringLiteral("members")).toArray();
        // Only the first matching entry is removed, and its result decides the return value.
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).toString() == memberId) {
                list.removeAt(i);
                removed = true;
                break;
            }
        }
        // Saved entries are walked backwards so removeAt does not shift entries not yet checked,
        // and every copy is dropped.
        QJsonArray saved = group.value(QStringLiteral("saved")).toArray();
        for (qsizetype i = saved.size() - 1; i >= 0; --i) {
            if (saved.at(i).toString() == memberId)
                saved.removeAt(i);
        }
        QJsonObject names = group.value(QStringLiteral("names")).toObject();
        names.remove(memberId);
        group.insert(QStringLiteral("members"), list);
        group.insert(QStringLiteral("saved"), saved);
        group.insert(QStringLiteral("names"), names);
        // The record is written back even when the id was not a member; the lists are then
        // unchanged.
        area.insert(groupId, group);
    });
    state.update(kGroupMembers, [&](QJsonObject &area) {
        QJsonObject set = area.value(groupId).toObject();
        set.remove(memberId);
        area.insert(groupId, set);
    });
    return removed;
}

// The chat server follows the membership; false when there is one and it did not.
bool mirrorJoin(ServerState &state, const QString &groupId, const QStringList &ids)
{
    const std::shared_ptr<ChatService> chat = state.chat();
    if (!chat)
        return true;
    // Evaluation stops at the first failure: after a refused ensureRoom or addMember, the
    // remaining ids are not sent.
    bool ok = chat->ensureRoom(groupId);
    for (const QString &id : ids)
        ok = ok && chat->addMember(groupId, id);
    return ok;
}

void mirrorLeave(ServerState &state, const QString &groupId, const QString &memberId)
{
    // The chat server's answer is not consulted; the local removal stands either way.
    if (const std::shared_ptr<ChatService> chat = state.chat())
        chat->removeMember(groupId, memberId);
}

QStringList splitIds(const QString &text)
{
    QStringList ids;
    // Empty pieces are skipped and duplicates kept once in first-seen order: "3, 4,,3" gives
    // ["3","4"].
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString id = part.trimmed();
        if (!ids.contains(id))
            ids << id;
    }
    return ids;
}

QString shownName(const QJsonObject &group, const QJsonObject &member)
{
    // Precedence is the member's name in this group, then their nickname, then memberName.
    const QString inGroup = group.value(QStringLiteral("names")).toObject().value(memberKey(member)).toString();
    if (!inGroup.isEmpty())
        return inGroup;
    const QString nick = member.value(QStringLiteral("nickName")).toString();
    return nick.isEmpty() ? member.value(QStringLiteral("memberName")).toString() : nick;
}

QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    // Fills whole 32-bit words, bytes / 4 of them; every call here passes a multiple of four. For
    // example, 16 bytes give 32 hex characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(data.data()), bytes / 4);
    return QString::fromLatin1(data.toHex());
}

ServerReply notSignedIn()
{
    return error(1, QStringLiteral("请先登录"));
}

ServerReply noGroup()
{
    return error(2, QStringLiteral("群组不存在"));
}

ServerReply chatDown()
{
    return error(5, QStringLiteral("聊天服务暂不可用"));
}

// A request on a group ("groupId") by a signed-in member.
struct GroupCall {
    // The caller's member record, empty when the token matched nobody.
    QJsonObject me;
    // Taken verbatim from the "groupId" parameter; it is the key in the groups area.
    QString groupId;
    // The stored group record as read when the call was built.
    QJsonObject found;
};

// The caller and the group the request names, or the refusal: first of a caller who is not
// signed in, then of a group that does not exist.
std::variant<GroupCall, ServerReply> groupCall(const ServerRequest &request, ServerState &state)
{
    // found is filled only after both checks pass.
    GroupCall call { caller(request, state), request.param(QStringLiteral("groupId")), {} };
    if (call.me.isEmpty())
        return notSignedIn();
    const std::optional<QJsonObject> found = group(request, state, call.groupId);
    if (!found)
        return noGroup();
    call.found = *found;
    return call;
}

} // namespace

bool revokeChatToken(ServerState &state, const QString &memberId)
{
    // Dropping the stored token makes the next /group/getToken issue a fresh one. The chat
    // password is replaced by a random secret so the old token stops working there.
    state.update(kChatTokens, [&](QJsonObject &area) { area.remove(memberId); });
    const std::shared_ptr<ChatService> chat = state.chat();
    // Unlike makeChatAccount, this reports false when there is no chat server at all.
    return chat && chat->setPassword(memberId, memberId + u':' + randomHex(16));
}

bool makeChatAccount(ServerState &state, const QString &memberId)
{
    const std::shared_ptr<ChatService> chat = state.chat();
    // The account gets a random password that nobody is told; the member learns a usable password
    // only through /group/getToken.
    return !chat || chat->ensureAccount(memberId, memberId + u':' + randomHex(16));
}

bool makeStoredChatAccounts(ServerState &state, const QString &dataDir)
{
    const auto read = [&](const QString &relative) {
        QFile file(QDir(dataDir).filePath(relative));
        // Reads the data directory directly rather than through request fixtures; a missing or
        // unreadable file counts as an empty list.
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
    };
    bool ok = true;
    for (const QJsonValue &member : read(QStringLiteral("member/members.json")))
        ok = makeChatAccount(state, memberKey(member.toObject())) && ok;
    for (const QJsonValue &value : read(QStringLiteral("groups/groups.json"))) {
        const QJsonObject group = value.toObject();
        const QStringList ids = memberIds(group);
        if (!ids.isEmpty())
            ok = mirrorJoin(state, QString::number(group.value(QStringLiteral("id")).toInteger()), ids) && ok;
    }
    return ok;
}

// The member's chat token ("<memberId>:<secret>"), the password of their chat account. The
// same token stays until it is revoked; each request sets it on the chat server again and
// subscribes the member to the rooms of their groups.
BV_ROUTE("POST", "/group/getToken")(ServerRequest &request, ServerState &state)
{
    const QJsonObject me = caller(request, state);
    if (me.isEmpty())
        return notSignedIn();
    const QString id = memberKey(me);
    // A caller may only fetch their own token.
    if (request.param(QStringLiteral("userId")) != id)
        return error(3, QStringLiteral("参数错误"));
    const std::shared_ptr<ChatService> chat = state.chat();
    if (!chat)
        return chatDown();
    QString token = state.value(kChatTokens, id).toString();
    // For example, member 1001 gets a token of the form "1001:" followed by 32 hex characters.
    if (token.isEmpty())
        token = id + u':' + randomHex(16);
    // The password is set on every request, and the token is stored only after the chat server
    // accepted it.
    if (!chat->setPassword(id, token))
        return chatDown();
    state.setValue(kChatTokens, id, token);
    seed(request, state);
    const QJsonObject groups = state.area(kGroups);
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        if (memberIds(it.value().toObject()).contains(id))
            mirrorJoin(state, it.key(), { id });
    }
    return ok(QJsonObject { { QStringLiteral("token"), token }, { QStringLiteral("userId"), id } });
}

// A group's members (with their names in the group) and its record, for any signed-in member.
BV_ROUTE("POST", "/group/detail")(ServerRequest &request, ServerState &state)
{
    const std::variant<GroupCall, ServerReply> call = groupCall(request, state);
    if (const ServerReply *refused = std::get_if<ServerReply>(&call))
        return *refused;
    const auto &[me, groupId, found] = std::get<GroupCall>(call);
    QJsonArray users;
    for (const QString &id : memberIds(found)) {
        const std::optional<QJsonObject> record = member(request, state, id);
        // Ids with no member record are left out of the list rather than failing the call.
        if (!record)
            continue;
        users.append(QJsonObject { { QStringLiteral("userId"), id },
                                   { QStringLiteral("userName"), shownName(found, *record) },
                                   { QStringLiteral("userAvatar"), record->value(QStringLiteral("avatar")) } });
    }
    // Membership is not required: any signed-in member may read a group, and isSave reflects that
    // caller only.
    const bool saved = found.value(QStringLiteral("saved")).toArray().contains(QJsonValue(memberKey(me)));
    QJsonObject info { { QStringLiteral("id"), found.value(QStringLiteral("id")) },
                       { QStringLiteral("groupName"), found.value(QStringLiteral("groupName")) },
                       { QStringLiteral("avatar"), found.value(QStringLiteral("avatar")) },
                       { QStringLiteral("indexpic"), found.value(QStringLiteral("indexpic")) },
                       { QStringLiteral("isSystem"), isSystem(found) ? 1 : 0 },
                       { QStringLiteral("isSave"), saved ? 1 : 0 },
                       { QStringLiteral("createUid"), found.value(QStringLiteral("createUid")) } };
    return ok(QJsonObject { { QStringLiteral("users"), users }, { QStringLiteral("group_info"), info } });
}

// A new group of the caller (first) and the listed members.
BV_ROUTE("POST", "/group/create")(ServerRequest &request, ServerState &state)
{
    const QJsonObject me = caller(request, state);
    if (me.isEmpty())
        return notSignedIn();
    const QString creator = memberKey(me);
    // createUid must be the caller, so nobody creates a group in another member's name.
    if (request.param(QStringLiteral("createUid")) != creator)
        return error(3, QStringLiteral("参数错误"));
    QStringList ids = splitIds(request.param(QStringLiteral("userId")));
    ids.removeAll(creator);
    // The creator is moved to the front so they become the manager. For example, creator 5 with
    // userId "7,5,8" gives ["5","7","8"].
    ids.prepend(creator);
    // Fewer than two means no member besides the creator was named.
    if (ids.size() < 2)
        return error(4, QStringLiteral("请选择群成员"));
    for (const QString &id : ids) {
        if (!member(request, state, id))
            return error(4, QStringLiteral("成员不存在"));
    }
    QString name = request.param(QStringLiteral("groupName")).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("群聊");
    // An overlong name is cut to 100 rather than refused, unlike in /group/edit.
    name = name.left(kMaxGroupName);
    // Seeding before storing matters: once the new group sits in an empty area, seed would see it
    // non-empty and never load the fixtures.
    seed(request, state);
    const qint64 id = state.nextId(QStringLiteral("group"), kFirstNewGroup);
    const QString groupId = QString::number(id);
    storeGroup(state, groupId, QJsonObject { { QStringLiteral("id"), id },
                                             { QStringLiteral("groupName"), name },
                                             { QStringLiteral("isSystem"), 0 },
                                             { QStringLiteral("createUid"), creator },
                                             { QStringLiteral("avatar"), QJsonValue::Null },
                                             { QStringLiteral("indexpic"), QJsonValue::Null },
                                             { QStringLiteral("members"), QJsonArray::fromStringList(ids) },
                                             { QStringLiteral("names"), QJsonObject() },
                                             { QStringLiteral("saved"), QJsonArray() } });
    // A chat refusal undoes the new group in both areas and destroys its room, so no group is left
    // without a room.
    if (!mirrorJoin(state, groupId, ids)) {
        state.update(kGroups, [&](QJsonObject &area) { area.remove(groupId); });
        state.update(kGroupMembers, [&](QJsonObject &area) { area.remove(groupId); });
        if (const std::shared_ptr<ChatService> chat = state.chat())
            chat->destroyRoom(groupId);
        return chatDown();
    }
    return ok(QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("groupName"), name } });
}

// Members added by a member of a group that is not a system group.
BV_ROUTE("POST", "/group/addgroupuser")(ServerRequest &request, ServerState &state)
{
    const std::variant<GroupCall, ServerReply> call = groupCall(request, state);
    if (const ServerReply *refused = std::get_if<ServerReply>(&call))
        return *refused;
    const auto &[me, groupId, found] = std::get<GroupCall>(call);
    if (isSystem(found))
        return error(6, QStringLiteral("系统群组不能添加成员"));
    // Only current members may add to a group.
    if (!memberIds(found).contains(memberKey(me)))
        return error(7, QStringLiteral("您不是该群成员"));
    const QStringList ids = splitIds(request.param(QStringLiteral("userId")));
    if (ids.isEmpty())
        return error(4, QStringLiteral("请选择群成员"));
    for (const QString &id : ids) {
        // All ids are validated before any is added, so a single unknown id adds nobody.
        if (!member(request, state, id))
            return error(4, QStringLiteral("成员不存在"));
    }
    const QStringList added = join(state, groupId, ids);
    // Only newly added ids are subscribed; ids already in the group are left alone.
    if (!mirrorJoin(state, groupId, added))
        return chatDown();
    return ok(QJsonObject { { QStringLiteral("groupId"), groupId }, { QStringLiteral("added"), QJsonArray::fromStringList(added) } });
}

// One member removed by the group's manager.
BV_ROUTE("POST", "/group/removegroupuser")(ServerRequest &request, ServerState &state)
{
    const std::variant<GroupCall, ServerReply> call = groupCall(request, state);
    if (const ServerReply *refused = std::get_if<ServerReply>(&call))
        return *refused;
    const auto &[me, groupId, found] = std::get<GroupCall>(call);
    if (managerOf(found) != memberKey(me))
        return error(8, QStringLiteral("只有群主可以移除成员"));
    const QString removed = request.param(QStringLiteral("userId"));
    // The manager cannot remove themselves here; leaving goes through /group/quit.
    if (removed == memberKey(me))
        return error(3, QStringLiteral("参数错误"));
    // leave reports false when the id was not in the group, which gives error 7.
    if (!leave(state, groupId, removed))
        return error(7, QStringLiteral("该成员不在群组中"));
    mirrorLeave(state, groupId, removed);
    return ok(QJsonObject { { QStringLiteral("groupId"), groupId } });
}

// The caller leaves; the next member in order manages the group.
BV_ROUTE("POST", "/group/quit")(ServerRequest &request, ServerState &state)
{
    const QJsonObject me = caller(request, state);
    if (me.isEmpty())
        return notSignedIn();
    if (request.param(QStringLiteral("userId")) != memberKey(me))
        return error(3, QStringLiteral("参数错误"));
    const QString groupId = request.param(QStringLiteral("groupId"));
    if (!group(request, state, groupId))
        return noGroup();
    // No separate manager hand-over is needed: managerOf reads the first remaining member, so the
    // next in join order takes over.
    if (!leave(state, groupId, memberKey(me)))
        return error(7, QStringLiteral("您不是该群成员"));
    mirrorLeave(state, groupId, memberKey(me));
    return ok(QJsonObject { { QStringLiteral("groupId"), groupId } });
}

// Saves ("func" "create") or removes ("delete") a group in the caller's address book.
BV_ROUTE("POST", "/group/savechattinggroup")(ServerRequest &request, ServerState &state)
{
    const std::variant<GroupCall, ServerReply> call = groupCall(request, state);
    if (const ServerReply *refused = std::get_if<ServerReply>(&call))
        return *refused;
    const auto &[me, groupId, found] = std::get<GroupCall>(call);
    const QString func = request.param(QStringLiteral("func"));
    const QString id = memberKey(me);
    // Saving requires membership, except for system groups, which any signed-in member may save.
    // Deleting needs neither.
    if (func == QLatin1String("create") && !memberIds(found).contains(id) && !isSystem(found))
        return error(7, QStringLiteral("您不是该群成员"));
    // Checked after membership, so a non-member sending "create" gets error 7 and any other
    // unknown func gets error 3.
    if (func != QLatin1String("create") && func != QLatin1String("delete"))
        return error(3, QStringLiteral("参数错误"));
    state.update(kGroups, [&](QJsonObject &area) {
        QJsonObject record = area.value(groupId).toObject();
        QJsonArray saved = record.value(QStringLiteral("saved")).toArray();
        // Removing every copy before the optional append leaves at most one entry per member,
        // placed last.
        for (qsizetype i = saved.size() - 1; i >= 0; --i) {
            if (saved.at(i).toString() == id)
                saved.removeAt(i);
        }
        if (func == QLatin1String("create"))
            saved.append(id);
        record.insert(QStringLiteral("saved"), saved);
        area.insert(groupId, record);
    });
    return ok(QJsonObject { { QStringLiteral("groupId"), groupId } });
}

// A group's name and pictures, for the chat's information source (no member needed).
BV_ROUTE("GET", "/group/getgroupinfo/([^/]+)")(ServerRequest &request, ServerState &state)
{
    const std::optional<QJsonObject> found = group(request, state, request.pathParam(1));
    if (!found)
        return noGroup();
    // The id is answered as a string of the numeric id, and no token is read.
    return ok(QJsonObject { { QStringLiteral("groupId"), QString::number(found->value(QStringLiteral("id")).toInteger()) },
                            { QStringLiteral("groupName"), found->value(QStringLiteral("groupName")) },
                            { QStringLiteral("avatar"), found->value(QStringLiteral("avatar")) },
                            { QStringLiteral("indexpic"), found->value(QStringLiteral("indexpic")) },
                            { QStringLiteral("isSystem"), isSystem(*found) ? 1 : 0 } });
}

// The manager renames the group ("groupName") or gives it a picture (the file part "avatar").
BV_ROUTE("POST", "/group/edit")(ServerRequest &request, ServerState &state)
{
    const std::variant<GroupCall, ServerReply> call = groupCall(request, state);
    if (const ServerReply *refused = std::get_if<ServerReply>(&call))
        return *refused;
    const auto &[me, groupId, found] = std::get<GroupCall>(call);
    if (managerOf(found) != memberKey(me))
        return error(8, QStringLiteral("只有群主可以修改群信息"));
    QJsonObject record = found;
    // The name changes only when the parameter is present. When it is present but blank after
    // trimming, or longer than 100, the request is refused.
    if (request.hasParam(QStringLiteral("groupName"))) {
        const QString name = request.param(QStringLiteral("groupName")).trimmed();
        if (name.isEmpty() || name.size() > kMaxGroupName)
            return error(9, QStringLiteral("群名称长度不正确"));
        record.insert(QStringLiteral("groupName"), name);
    }
    if (const UploadedFile *avatar = request.file(QStringLiteral("avatar"))) {
        // The picture must be within 8 MiB and decode with QImage, or nothing is stored.
        if (avatar->size() > kMaxUpload || QImage::fromData(avatar->content).isNull())
            return error(9, QStringLiteral("图片格式不正确"));
        // The name is g<groupId>-<8 hex>.png, for example "g9201-" followed by eight hex
        // characters. A new name on each upload keeps earlier addresses distinct.
        const QString file = QStringLiteral("g%1-%2.png").arg(groupId, randomHex(4));
        state.setValue(kGroupPictures, file, QString::fromLatin1(avatar->content.toBase64()));
        const QJsonObject picture { { QStringLiteral("host"), request.baseUrl + QStringLiteral("/group/picture/") },
                                    { QStringLiteral("dir"), QString() },
                                    { QStringLiteral("filepath"), QString() },
                                    { QStringLiteral("filename"), file } };
        // The same picture object becomes both avatar and indexpic, and its host points at the
        // /group/picture/ route below.
        record.insert(QStringLiteral("avatar"), picture);
        record.insert(QStringLiteral("indexpic"), picture);
    }
    // The record is written only once every check above has passed, so a refused picture leaves
    // the name unchanged too.
    state.setValue(kGroups, groupId, record);
    return ok(QJsonObject { { QStringLiteral("groupName"), record.value(QStringLiteral("groupName")) },
                            { QStringLiteral("avatar"), record.value(QStringLiteral("avatar")) } });
}

// The pictures that managers gave their groups; a size segment before the name changes nothing.
BV_ROUTE("GET", "/group/picture/(?:[0-9]+x[0-9]+/)?([A-Za-z0-9_.-]+)")(ServerRequest &request, ServerState &state)
{
    // An unknown name reads back as an empty string and gets a 404. The optional WxH segment is
    // matched but not captured, so any size returns the same bytes.
    const QString encoded = state.value(kGroupPictures, request.pathParam(1)).toString();
    if (encoded.isEmpty())
        return ServerReply::httpError(404, QStringLiteral("no picture"));
    // The reply is always labelled image/png, whatever format was uploaded.
    return ServerReply::raw(QByteArray::fromBase64(encoded.toLatin1()), QStringLiteral("image/png"));
}

// The caller's own name in a group.
BV_ROUTE("POST", "/group/groupuser/edit")(ServerRequest &request, ServerState &state)
{
    const std::variant<GroupCall, ServerReply> call = groupCall(request, state);
    if (const ServerReply *refused = std::get_if<ServerReply>(&call))
        return *refused;
    const auto &[me, groupId, found] = std::get<GroupCall>(call);
    const QString id = memberKey(me);
    // Only members may set a name in the group, and it is stored under their member id in "names".
    if (!memberIds(found).contains(id))
        return error(7, QStringLiteral("您不是该群成员"));
    const QString name = request.param(QStringLiteral("userName")).trimmed();
    // A name of 1 to 15 UTF-16 units after trimming is accepted.
    if (name.isEmpty() || name.size() > kMaxNickname)
        return error(9, QStringLiteral("群昵称长度不正确"));
    state.update(kGroups, [&](QJsonObject &area) {
        QJsonObject record = area.value(groupId).toObject();
        QJsonObject names = record.value(QStringLiteral("names")).toObject();
        names.insert(id, name);
        record.insert(QStringLiteral("names"), names);
        area.insert(groupId, record);
    });
    return ok(QJsonObject { { QStringLiteral("userName"), name } });
}

// The groups the member of the token (in the path) saved to their address book.
BV_ROUTE("GET", "/group/getdiscussgroup/([^/]+)")(ServerRequest &request, ServerState &state)
{
    // The token comes from the path rather than an accessToken parameter.
    const QJsonObject me = caller(request, state, request.pathParam(1));
    if (me.isEmpty())
        return notSignedIn();
    // Seeded here because this route reads the whole area directly instead of going through
    // group().
    seed(request, state);
    const QString id = memberKey(me);
    QJsonArray list;
    const QJsonObject groups = state.area(kGroups);
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        const QJsonObject record = it.value().toObject();
        if (!record.value(QStringLiteral("saved")).toArray().contains(QJsonValue(id)))
            continue;
        // The id is sent as a string, matching /group/getgroupinfo.
        list.append(QJsonObject { { QStringLiteral("id"), QString::number(record.value(QStringLiteral("id")).toInteger()) },
                                  { QStringLiteral("groupName"), record.value(QStringLiteral("groupName")) },
                                  { QStringLiteral("indexpic"), record.value(QStringLiteral("indexpic")) } });
    }
    return ok(list);
}

// Joins the caller ("accessToken", "userId" its member id) to a system group ("groupId").
BV_ROUTE("POST", "/group/join")(ServerRequest &request, ServerState &state)
{
    const QJsonObject me = caller(request, state);
    if (me.isEmpty())
        return notSignedIn();
    const QString groupId = request.param(QStringLiteral("groupId"));
    const std::optional<QJsonObject> found = group(request, state, groupId);
    // Non-system groups answer as if they did not exist, so only system groups can be joined here.
    if (!found || !isSystem(*found))
        return error(2, QStringLiteral("群组不存在"));
    if (request.param(QStringLiteral("userId")) != memberKey(me))
        return error(3, QStringLiteral("参数错误"));
    // The joined list is not checked: joining an existing member adds nothing, and the chat
    // subscription is still requested.
    join(state, groupId, { memberKey(me) });
    if (!mirrorJoin(state, groupId, { memberKey(me) }))
        return chatDown();
    return ok(QJsonObject { { QStringLiteral("groupId"), groupId } });
}

// A picture or recording of a chat message (the file part "file"); answers its address.
BV_ROUTE("POST", "/chat/upload")(ServerRequest &request, ServerState &state)
{
    if (caller(request, state).isEmpty())
        return notSignedIn();
    const UploadedFile *file = request.file(QStringLiteral("file"));
    // Empty files and files over 8 MiB are refused alike.
    if (!file || file->size() == 0 || file->size() > kMaxUpload)
        return error(9, QStringLiteral("文件不正确"));
    static const QRegularExpression extension(QStringLiteral("\\.(png|jpg|jpeg|gif|wav|amr)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = extension.match(file->filename);
    // Only the listed extensions survive, lowercased; anything else is stored as .bin. For
    // example, "Voice.AMR" gives 16 hex characters followed by ".amr".
    const QString name = randomHex(8) + (match.hasMatch() ? match.captured(0).toLower() : QStringLiteral(".bin"));
    // The client's declared content type is kept as given and served back by /chat/files.
    state.setValue(kChatFiles, name, QJsonObject { { QStringLiteral("type"), file->contentType },
                                                   { QStringLiteral("bytes"), QString::fromLatin1(file->content.toBase64()) } });
    return ok(QJsonObject { { QStringLiteral("url"), request.baseUrl + QStringLiteral("/chat/files/") + name } });
}

BV_ROUTE("GET", "/chat/files/([A-Za-z0-9_.-]+)")(ServerRequest &request, ServerState &state)
{
    // Names outside [A-Za-z0-9_.-] never reach this route, and an unknown name gives an empty
    // object and a 404.
    const QJsonObject file = state.value(kChatFiles, request.pathParam(1)).toObject();
    if (file.isEmpty())
        return ServerReply::httpError(404, QStringLiteral("no file"));
    const QString type = file.value(QStringLiteral("type")).toString();
    return ServerReply::raw(QByteArray::fromBase64(file.value(QStringLiteral("bytes")).toString().toLatin1()),
                            type.isEmpty() ? QStringLiteral("application/octet-stream") : type);
}

} // namespace server
