#include "platform/im/xmpp/StropheSession.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>

#include <cstring>

namespace platform::im {
namespace {

constexpr const char *kPayloadNs = "urn:x-brimvale:im:1";
constexpr const char *kPayloadName = "content";
constexpr const char *kBlockingNs = "urn:xmpp:blocking";
constexpr const char *kPubsubEventNs = "http://jabber.org/protocol/pubsub#event";
constexpr const char *kGroupMessagesNode = "urn:xmpp:mucsub:nodes:messages";
constexpr const char *kDelayNs = "urn:xmpp:delay";
constexpr const char *kOfflineNs = "http://jabber.org/protocol/offline";

// A libstrophe-allocated string, freed with its context.
class OwnedText {
public:
    OwnedText(xmpp_ctx_t *ctx, char *value) : m_ctx(ctx), m_value(value) {}
    ~OwnedText()
    {
        if (m_value)
            xmpp_free(m_ctx, m_value);
    }
    OwnedText(const OwnedText &) = delete;
    OwnedText &operator=(const OwnedText &) = delete;
    QString toString() const { return utf8Text(m_value); }
    QByteArray bytes() const { return QByteArray(m_value); }
    bool isNull() const { return !m_value; }

private:
    xmpp_ctx_t *m_ctx;
    char *m_value;
};

xmpp_stanza_t *childByNameAndNs(xmpp_stanza_t *parent, const char *name, const char *ns)
{
    for (xmpp_stanza_t *child = xmpp_stanza_get_children(parent); child; child = xmpp_stanza_get_next(child)) {
        const char *childName = xmpp_stanza_get_name(child);
        const char *childNs = xmpp_stanza_get_ns(child);
        if (childName && std::strcmp(childName, name) == 0 && (!ns || (childNs && std::strcmp(childNs, ns) == 0)))
            return child;
    }
    return nullptr;
}

// The parts of a JID ("node@domain/resource"), as libstrophe's xmpp_jid_* give them, without a
// copy of the address per part.
struct JidParts {
    QString node;
    QString domain;
    QString resource;
};

JidParts splitJid(const QString &jid)
{
    JidParts parts;
    const qsizetype slash = jid.indexOf(u'/');
    const QStringView bare = slash < 0 ? QStringView(jid) : QStringView(jid).left(slash);
    const qsizetype at = bare.indexOf(u'@');
    if (at >= 0)
        parts.node = bare.left(at).toString();
    parts.domain = bare.mid(at + 1).toString();
    if (slash >= 0)
        parts.resource = jid.mid(slash + 1);
    return parts;
}

// Whether a text payload says no more than its body: such a message travels as the body alone.
bool isPlainText(const XmppMessage &message)
{
    if (message.objectName != QLatin1String("text"))
        return false;
    return message.payload.isEmpty()
        || (message.payload.size() == 1 && message.payload.value(QLatin1String("content")).toString() == message.body);
}

qint64 parseSentTime(const QString &value)
{
    bool ok = false;
    const qint64 time = value.toLongLong(&ok);
    return ok && time > 0 ? time : 0;
}

} // namespace

void StropheSession::onMessage(xmpp_stanza_t *stanza)
{
    const char *type = xmpp_stanza_get_type(stanza);
    if (type && std::strcmp(type, "error") == 0) {
        if (const char *id = xmpp_stanza_get_id(stanza))
            refused << utf8Text(id);
        return;
    }
    // A message read from the offline store names its entry there; it is removed once delivered
    // (also when it cannot be read, so that it does not come back at every reading).
    if (xmpp_stanza_t *offline = childByNameAndNs(stanza, "offline", kOfflineNs)) {
        if (xmpp_stanza_t *item = childByNameAndNs(offline, "item", nullptr)) {
            const QString node = utf8Text(xmpp_stanza_get_attribute(item, "node"));
            if (!node.isEmpty() && node.size() <= 64)
                spoolRead << node;
        }
    } else if (!childByNameAndNs(stanza, "delay", kDelayNs)) {
        // The server handles one sender's messages in order, and it may store one for this user
        // as absent just after it handed its offline store over at sign-in (it decided "absent"
        // before the sign-in and stored after). A later message of the same sender that comes
        // live shows that anything it sent before is delivered or stored by now: the store is
        // read again on the first live message of each sender.
        const QString from = utf8Text(xmpp_stanza_get_from(stanza));
        const QString sender = from.section(u'/', 0, 0);
        if (!sender.isEmpty() && !liveSenders.contains(sender)) {
            liveSenders.insert(sender);
            checkSpool();
        }
    }
    // A group message comes as an event of the group's messages node; it may have waited
    // offline, which the outer message's delay tells.
    if (xmpp_stanza_t *event = childByNameAndNs(stanza, "event", kPubsubEventNs)) {
        xmpp_stanza_t *items = childByNameAndNs(event, "items", nullptr);
        const char *node = items ? xmpp_stanza_get_attribute(items, "node") : nullptr;
        if (!node || std::strcmp(node, kGroupMessagesNode) != 0)
            return;
        for (xmpp_stanza_t *item = xmpp_stanza_get_children(items); item; item = xmpp_stanza_get_next(item)) {
            if (xmpp_stanza_t *inner = childByNameAndNs(item, "message", nullptr))
                readMessage(inner, true, childByNameAndNs(stanza, "delay", kDelayNs));
        }
        return;
    }
    readMessage(stanza, false, nullptr);
}

void StropheSession::readMessage(xmpp_stanza_t *message, bool fromGroupEvent, xmpp_stanza_t *outerDelay)
{
    const JidParts from = splitJid(utf8Text(xmpp_stanza_get_from(message)));
    xmpp_stanza_t *payload = childByNameAndNs(message, kPayloadName, kPayloadNs);
    const OwnedText body(ctx, xmpp_message_get_body(message));
    if (!payload && body.isNull())
        return;

    XmppMessage arrival;
    const QString &localPart = from.node;
    if (from.domain == account.domain && localPart.startsWith(u'u') && !fromGroupEvent) {
        arrival.conversationType = ConversationType::Private;
        arrival.targetId = localPart.mid(1);
        arrival.senderUserId = arrival.targetId;
    } else if (from.domain == account.groupService && localPart.startsWith(u'g')) {
        arrival.conversationType = ConversationType::Group;
        arrival.targetId = localPart.mid(1);
        const QString sender = payload ? utf8Text(xmpp_stanza_get_attribute(payload, "sender")) : QString();
        const QString &nick = from.resource;
        arrival.senderUserId = !sender.isEmpty() ? sender : (nick.startsWith(u'u') ? nick.mid(1) : QString());
    } else {
        return;
    }
    if (!XmppSession::isValidId(arrival.targetId) || !XmppSession::isValidId(arrival.senderUserId))
        return;
    arrival.body = body.toString();
    if (payload) {
        arrival.messageUId = utf8Text(xmpp_stanza_get_attribute(payload, "uid"));
        arrival.objectName = utf8Text(xmpp_stanza_get_attribute(payload, "kind"));
        arrival.sentTime = parseSentTime(utf8Text(xmpp_stanza_get_attribute(payload, "sent")));
        // A plain text travels without JSON: its body is its content.
        const OwnedText json(ctx, xmpp_stanza_get_text(payload));
        if (!json.isNull())
            arrival.payload = QJsonDocument::fromJson(json.bytes()).object();
    }
    // A message of a plain client is a text: its body, without a payload object (as a plain
    // text of ours travels).
    if (arrival.objectName.isEmpty())
        arrival.objectName = QStringLiteral("text");
    if (arrival.messageUId.isEmpty() || arrival.messageUId.size() > 128)
        arrival.messageUId = utf8Text(xmpp_stanza_get_id(message));
    if (arrival.messageUId.isEmpty() || arrival.messageUId.size() > 128)
        arrival.messageUId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (arrival.sentTime == 0) {
        xmpp_stanza_t *delay = childByNameAndNs(message, "delay", kDelayNs);
        if (!delay)
            delay = outerDelay;
        const QString stamp = delay ? utf8Text(xmpp_stanza_get_attribute(delay, "stamp")) : QString();
        const QDateTime time = QDateTime::fromString(stamp, Qt::ISODateWithMs);
        arrival.sentTime = time.isValid() ? time.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
    }
    arrived.append(arrival);
}

void StropheSession::onIq(xmpp_stanza_t *stanza)
{
    const char *type = xmpp_stanza_get_type(stanza);
    const QString id = utf8Text(xmpp_stanza_get_id(stanza));
    if (type && (std::strcmp(type, "result") == 0 || std::strcmp(type, "error") == 0)) {
        if (auto answer = pendingIq.take(id))
            answer(type, stanza);
        return;
    }
    // The server tells every connection of a change of the blocklist: acknowledged, and the
    // whole list read again.
    if (type && std::strcmp(type, "set") == 0
        && (childByNameAndNs(stanza, "block", kBlockingNs) || childByNameAndNs(stanza, "unblock", kBlockingNs))) {
        xmpp_stanza_t *result = xmpp_iq_new(ctx, "result", id.toUtf8().constData());
        xmpp_send(conn, result);
        xmpp_stanza_release(result);
        requestBlocklist();
    }
}

void StropheSession::onAckRequest(xmpp_stanza_t *)
{
    answerQueued = true;
}

void StropheSession::onPresence(xmpp_stanza_t *stanza)
{
    if (!awaitingPresence)
        return;
    if (xmpp_stanza_get_type(stanza))
        return;
    const QString from = utf8Text(xmpp_stanza_get_from(stanza));
    const QString own = XmppSession::userJid(account.userId, account.domain);
    if (from != own && !from.startsWith(own + u'/'))
        return;
    awaitingPresence = false;
    connectedPending = true;
}

QString StropheSession::nextIqId(const char *prefix)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(++iqNumber);
}

void StropheSession::sendIq(const char *type, xmpp_stanza_t *child,
                               std::function<void(const char *, xmpp_stanza_t *)> answer)
{
    const QString id = nextIqId(type);
    xmpp_stanza_t *iq = xmpp_iq_new(ctx, type, id.toUtf8().constData());
    xmpp_stanza_add_child(iq, child);
    xmpp_stanza_release(child);
    pendingIq.insert(id, std::move(answer));
    xmpp_send(conn, iq);
    xmpp_stanza_release(iq);
}

void StropheSession::requestBlocklist()
{
    xmpp_stanza_t *query = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(query, "blocklist");
    xmpp_stanza_set_ns(query, kBlockingNs);
    sendIq("get", query, [this](const char *type, xmpp_stanza_t *answer) {
        if (!type || std::strcmp(type, "result") != 0)
            return;
        QStringList users;
        if (xmpp_stanza_t *list = childByNameAndNs(answer, "blocklist", kBlockingNs)) {
            for (xmpp_stanza_t *item = xmpp_stanza_get_children(list); item; item = xmpp_stanza_get_next(item)) {
                const QString jid = utf8Text(xmpp_stanza_get_attribute(item, "jid"));
                const QString suffix = u'@' + account.domain;
                if (jid.startsWith(u'u') && jid.endsWith(suffix)) {
                    const QString user = jid.mid(1, jid.size() - 1 - suffix.size());
                    if (XmppSession::isValidId(user))
                        users << user;
                }
            }
        }
        listener.sessionBlocklist(users);
    });
}

// Reads what the server's offline store still holds for the user (the flexible offline
// messages protocol): the server sends each message tagged with its entry, then answers.
void StropheSession::checkSpool()
{
    if (!conn || !connected)
        return;
    if (spoolReading) {
        spoolAgain = true;
        return;
    }
    spoolReading = true;
    xmpp_stanza_t *offline = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(offline, "offline");
    xmpp_stanza_set_ns(offline, kOfflineNs);
    xmpp_stanza_t *fetch = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(fetch, "fetch");
    xmpp_stanza_add_child(offline, fetch);
    xmpp_stanza_release(fetch);
    sendIq("get", offline, [this](const char *type, xmpp_stanza_t *) {
        spoolReading = false;
        // The messages came before the answer; without an answer (the connection went) they
        // stay in the store for the next sign-in.
        if (type && std::strcmp(type, "result") == 0)
            spoolDelivered << std::exchange(spoolRead, {});
        else
            spoolRead.clear();
        if (std::exchange(spoolAgain, false))
            checkSpool();
    });
}

void StropheSession::removeFromSpool()
{
    if (!conn || !connected) {
        spoolDelivered.clear();
        return;
    }
    xmpp_stanza_t *offline = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(offline, "offline");
    xmpp_stanza_set_ns(offline, kOfflineNs);
    for (const QString &node : std::exchange(spoolDelivered, {})) {
        xmpp_stanza_t *item = xmpp_stanza_new(ctx);
        xmpp_stanza_set_name(item, "item");
        xmpp_stanza_set_attribute(item, "action", "remove");
        xmpp_stanza_set_attribute(item, "node", node.toUtf8().constData());
        xmpp_stanza_add_child(offline, item);
        xmpp_stanza_release(item);
    }
    sendIq("set", offline, [](const char *, xmpp_stanza_t *) {});
}

bool StropheSession::writeMessage(const XmppMessage &message)
{
    if (!conn || !connected)
        return false;
    const bool group = message.conversationType == ConversationType::Group;
    const QByteArray to = (group ? XmppSession::groupJid(message.targetId, account.groupService)
                                 : XmppSession::userJid(message.targetId, account.domain)).toUtf8();
    const QByteArray id = message.messageUId.toUtf8();
    xmpp_stanza_t *stanza = xmpp_message_new(ctx, group ? "groupchat" : "chat", to.constData(), id.constData());
    xmpp_message_set_body(stanza, message.body.toUtf8().constData());
    xmpp_stanza_t *payload = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(payload, kPayloadName);
    xmpp_stanza_set_ns(payload, kPayloadNs);
    xmpp_stanza_set_attribute(payload, "kind", message.objectName.toUtf8().constData());
    // A private message is the sender's own stanza, which names both; a group's reaches the
    // members as the room's.
    if (group) {
        xmpp_stanza_set_attribute(payload, "uid", id.constData());
        xmpp_stanza_set_attribute(payload, "sender", account.userId.toUtf8().constData());
    }
    xmpp_stanza_set_attribute(payload, "sent", QByteArray::number(message.sentTime).constData());
    if (!isPlainText(message)) {
        xmpp_stanza_t *json = xmpp_stanza_new(ctx);
        xmpp_stanza_set_text(json, QJsonDocument(message.payload).toJson(QJsonDocument::Compact).constData());
        xmpp_stanza_add_child(payload, json);
        xmpp_stanza_release(json);
    }
    xmpp_stanza_add_child(stanza, payload);
    xmpp_stanza_release(payload);
    xmpp_send(conn, stanza);
    xmpp_stanza_release(stanza);
    // Out on the socket before anyone hears it was written.
    xmpp_run_once(ctx, 0);
    return true;
}

void StropheSession::block(const QString &userId, bool blocked, const std::function<void(bool)> &done)
{
    if (!conn || !connected || !XmppSession::isValidId(userId)) {
        if (done)
            done(false);
        return;
    }
    xmpp_stanza_t *change = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(change, blocked ? "block" : "unblock");
    xmpp_stanza_set_ns(change, kBlockingNs);
    xmpp_stanza_t *item = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(item, "item");
    xmpp_stanza_set_attribute(item, "jid", XmppSession::userJid(userId, account.domain).toUtf8().constData());
    xmpp_stanza_add_child(change, item);
    xmpp_stanza_release(item);
    sendIq("set", change, [done](const char *type, xmpp_stanza_t *) {
        if (done)
            done(type && std::strcmp(type, "result") == 0);
    });
}

} // namespace platform::im
