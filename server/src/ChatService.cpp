/*
 * Drives the chat server through its HTTP administration API. Each operation is one or a few POSTs
 * made through call, which sends the arguments as a compact JSON object to "<apiBase
 * path>/<command>" and returns the answer as a JSON value, or nothing on any refusal. Operations
 * that may meet existing state, such as registering an account or creating a room, try to create
 * first and, when refused, ask whether the thing exists, so they can be repeated. A member maps to
 * user "u<memberId>" on the domain and a group to room "g<groupId>" on the group service. No state
 * is kept beyond the settings, and each call opens its own client.
 */
#include "ChatService.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

#include <httplib.h>

namespace server {
namespace {

// addMember subscribes members to this node, and it treats a list answer from subscribe_room as
// success.
const QString kGroupMessagesNode = QStringLiteral("urn:xmpp:mucsub:nodes:messages");

} // namespace

ChatService::ChatService(Settings settings) : m_settings(std::move(settings))
{
    // The service is filled once here, so every method below uses groupService without checking
    // it; for example, domain "d" gives "muc.d".
    if (m_settings.groupService.isEmpty())
        m_settings.groupService = QStringLiteral("muc.") + m_settings.domain;
}

std::optional<QJsonValue> ChatService::call(const QString &command, const QJsonObject &arguments)
{
    // An apiBase that is not a URL with a host makes every command return nothing, isReachable
    // included.
    const QUrl base(m_settings.apiBase);
    if (!base.isValid() || base.host().isEmpty())
        return std::nullopt;
    // The port is 80 when the URL names none. A new client per call means no connection is reused
    // between commands.
    httplib::Client client(base.host().toStdString(), base.port(80));
    // The client allows 5 s to connect and 20 s to read; isReachable inherits these limits, so
    // each try against a silent server can be slow.
    client.set_connection_timeout(5);
    client.set_read_timeout(20);
    // For example, base path "/api" and command "status" give "/api/status".
    const std::string path = (base.path() + u'/' + command).toStdString();
    const QByteArray body = QJsonDocument(arguments).toJson(QJsonDocument::Compact);
    const httplib::Result result = client.Post(path, body.constData(), size_t(body.size()), "application/json");
    // A transport failure and any status other than 200 both come back as nothing, so callers
    // cannot tell a refusal from a server that did not answer.
    if (!result || result->status != 200)
        return std::nullopt;
    // The API answers bare JSON values (0, a text, a list); QJsonDocument reads only objects and
    // arrays, so the value is read inside one.
    const QByteArray wrapped = "[" + QByteArray::fromStdString(result->body) + "]";
    // For example, body "0" becomes "[0]", whose one element is the integer 0. An empty or
    // unparseable body gives an empty array, which the next check turns into nothing.
    const QJsonArray values = QJsonDocument::fromJson(wrapped).array();
    if (values.isEmpty())
        return std::nullopt;
    const QJsonValue value = values.first();
    // An object answer whose status is "error" counts as a refusal even when the HTTP status was
    // 200.
    if (value.isObject() && value.toObject().value(QStringLiteral("status")).toString() == QLatin1String("error"))
        return std::nullopt;
    return value;
}

bool ChatService::setPassword(const QString &memberId, const QString &password)
{
    const QString user = QStringLiteral("u") + memberId;
    // A register that is answered counts as success, whatever value it returns.
    if (call(QStringLiteral("register"), QJsonObject { { QStringLiteral("user"), user },
                                                     { QStringLiteral("host"), m_settings.domain },
                                                     { QStringLiteral("password"), password } }))
        return true;
    // When register is refused, usually because the account exists, the password is changed
    // instead. Only an integer 0 answer counts, and toInt(-1) makes any other answer fail.
    const std::optional<QJsonValue> changed = call(QStringLiteral("change_password"),
                                                   QJsonObject { { QStringLiteral("user"), user },
                                                                 { QStringLiteral("host"), m_settings.domain },
                                                                 { QStringLiteral("newpass"), password } });
    return changed && changed->toInt(-1) == 0;
}

// Unlike setPassword, this never changes the password of an account that already exists.
bool ChatService::ensureAccount(const QString &memberId, const QString &password)
{
    const QString user = QStringLiteral("u") + memberId;
    const QJsonObject account { { QStringLiteral("user"), user }, { QStringLiteral("host"), m_settings.domain } };
    QJsonObject registration = account;
    registration.insert(QStringLiteral("password"), password);
    if (call(QStringLiteral("register"), registration))
        return true;
    // Refused: the account is there already, or the server did not answer.
    const std::optional<QJsonValue> known = call(QStringLiteral("check_account"), account);
    // Only an integer 0 answer from check_account counts as the account being there; no answer
    // counts as absent.
    return known && known->toInt(-1) == 0;
}

bool ChatService::ensureRoom(const QString &groupId)
{
    const QJsonArray options {
        QJsonObject { { QStringLiteral("name"), QStringLiteral("members_only") }, { QStringLiteral("value"), QStringLiteral("true") } },
        QJsonObject { { QStringLiteral("name"), QStringLiteral("persistent") }, { QStringLiteral("value"), QStringLiteral("true") } },
        QJsonObject { { QStringLiteral("name"), QStringLiteral("allow_subscription") }, { QStringLiteral("value"), QStringLiteral("true") } },
    };
    const std::optional<QJsonValue> created = call(QStringLiteral("create_room_with_opts"),
                                                   QJsonObject { { QStringLiteral("name"), QStringLiteral("g") + groupId },
                                                                 { QStringLiteral("service"), m_settings.groupService },
                                                                 { QStringLiteral("host"), m_settings.domain },
                                                                 { QStringLiteral("options"), options } });
    // When the create command is answered, only the integer 0 counts as success.
    if (created)
        return created->toInt(-1) == 0;
    // A room that is there already is refused (HTTP 400, "Room already exists"): it is
    // checked for.
    const std::optional<QJsonValue> rooms = call(QStringLiteral("muc_online_rooms"),
                                                 QJsonObject { { QStringLiteral("service"), m_settings.groupService } });
    // The room is looked for in the form "g<groupId>@<groupService>" that this class builds; if
    // the create was refused for another reason and the room is absent, the result is false.
    return rooms && rooms->toArray().contains(QJsonValue(QStringLiteral("g%1@%2").arg(groupId, m_settings.groupService)));
}

bool ChatService::addMember(const QString &groupId, const QString &memberId)
{
    const QString room = QStringLiteral("g%1@%2").arg(groupId, m_settings.groupService);
    const QString jid = QStringLiteral("u%1@%2").arg(memberId, m_settings.domain);
    // Affiliation comes first; when it is refused, the member is not subscribed at all.
    const std::optional<QJsonValue> affiliated = call(QStringLiteral("set_room_affiliation"),
                                                      QJsonObject { { QStringLiteral("name"), QStringLiteral("g") + groupId },
                                                                    { QStringLiteral("service"), m_settings.groupService },
                                                                    { QStringLiteral("jid"), jid },
                                                                    { QStringLiteral("affiliation"), QStringLiteral("member") } });
    if (!affiliated)
        return false;
    // The nickname is the bare "u<memberId>"; the subscription counts only when the answer is a
    // list.
    const std::optional<QJsonValue> subscribed = call(QStringLiteral("subscribe_room"),
                                                      QJsonObject { { QStringLiteral("user"), jid },
                                                                    { QStringLiteral("nick"), QStringLiteral("u") + memberId },
                                                                    { QStringLiteral("room"), room },
                                                                    { QStringLiteral("nodes"), kGroupMessagesNode } });
    return subscribed.has_value() && subscribed->isArray();
}

bool ChatService::removeMember(const QString &groupId, const QString &memberId)
{
    const QString room = QStringLiteral("g%1@%2").arg(groupId, m_settings.groupService);
    const QString jid = QStringLiteral("u%1@%2").arg(memberId, m_settings.domain);
    // Both steps run even when the first fails, so the affiliation is still cleared; the result is
    // true only when both commands were answered.
    const bool unsubscribed = call(QStringLiteral("unsubscribe_room"),
                                   QJsonObject { { QStringLiteral("user"), jid }, { QStringLiteral("room"), room } })
                                  .has_value();
    const bool unaffiliated = call(QStringLiteral("set_room_affiliation"),
                                   QJsonObject { { QStringLiteral("name"), QStringLiteral("g") + groupId },
                                                 { QStringLiteral("service"), m_settings.groupService },
                                                 { QStringLiteral("jid"), jid },
                                                 { QStringLiteral("affiliation"), QStringLiteral("none") } })
                                  .has_value();
    return unsubscribed && unaffiliated;
}

bool ChatService::destroyRoom(const QString &groupId)
{
    // Any answer from the server counts as success.
    return call(QStringLiteral("destroy_room"), QJsonObject { { QStringLiteral("name"), QStringLiteral("g") + groupId },
                                                              { QStringLiteral("service"), m_settings.groupService } })
        .has_value();
}

bool ChatService::isReachable()
{
    // The empty object is sent as "{}"; any answer, whatever its value, counts as reachable.
    return call(QStringLiteral("status"), QJsonObject {}).has_value();
}

bool ChatService::clearAll()
{
    // Both lists are fetched before anything is removed, so a failure to list leaves the chat
    // server untouched.
    const std::optional<QJsonValue> rooms = call(QStringLiteral("muc_online_rooms"),
                                                 QJsonObject { { QStringLiteral("service"), m_settings.groupService } });
    const std::optional<QJsonValue> users = call(QStringLiteral("registered_users"),
                                                 QJsonObject { { QStringLiteral("host"), m_settings.domain } });
    if (!rooms || !users)
        return false;
    bool ok = true;
    const QString suffix = u'@' + m_settings.groupService;
    for (const QJsonValue &room : rooms->toArray()) {
        const QString jid = room.toString();
        // The call comes before "&& ok", so it still runs after an earlier failure; one refused
        // room does not stop the rest.
        if (jid.endsWith(suffix))
            ok = call(QStringLiteral("destroy_room"), QJsonObject { { QStringLiteral("name"), jid.chopped(suffix.size()) },
                                                                    { QStringLiteral("service"), m_settings.groupService } })
                     .has_value()
                && ok;
    }
    // Every user that registered_users lists for the domain is unregistered, not only the "u"
    // accounts this class makes.
    for (const QJsonValue &user : users->toArray())
        ok = call(QStringLiteral("unregister"), QJsonObject { { QStringLiteral("user"), user.toString() },
                                                              { QStringLiteral("host"), m_settings.domain } })
                 .has_value()
            && ok;
    return ok;
}

} // namespace server
