#pragma once

#include "platform/im/ImTypes.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <functional>
#include <memory>

namespace platform::im {

// One user's account on the chat server. A user is "u<userId>@<domain>", a group the room
// "g<groupId>@<groupService>"; every connection takes the same resource, so a second connection
// of the user ends the first one's stream with a conflict.
struct XmppAccount {
    QString host;
    int port { 0 };
    QString domain;
    QString groupService;
    QString userId;
    QString password;
    // TLS with a verified certificate before anything of the account is sent (see
    // ImServerSettings); the CA file trusted beside the system's store (empty: none).
    bool requireTls { false };
    QString caFile;
};

// A message in the shape both ends of the service exchange: the kind, the payload object and a
// body text for plain clients, in a payload element of our own beside the body. A plain text
// (kind "text" whose content is the body) may leave the payload empty: it travels as its body.
struct XmppMessage {
    ConversationType conversationType { ConversationType::Private };
    QString targetId;
    QString senderUserId;
    QString messageUId;
    QString objectName;
    QJsonObject payload;
    QString body;
    qint64 sentTime { 0 };
};

// How a connection ended.
enum class SessionEnd {
    Refused,     // the server refused the password (the token)
    Conflict,    // another connection of the same user took over
    Unreachable, // no connection was made
    TimedOut,    // abandonConnecting() while it was still being made
    Dropped,     // lost after it was made
    // TLS was required and the server offered none, or its certificate did not verify: the
    // connection ended before anything of the account was sent
    Insecure,
};

// The XMPP connection of one user on a thread of its own, the only thread that uses libstrophe:
// it sleeps in poll() on the connection's socket and a wake-up descriptor, and every call from
// another thread is a command it is woken for. A command is taken only while the thread runs and
// has not been told to stop (checked and queued in one step), so each one is carried out or
// answered at once; a call made on the session thread itself (from a callback) is queued for its
// next turn. The listener and every callback are called on the session thread.
//
// libstrophe, and the SSL libraries it links, are in the bv_xmpp module (xmpp/, behind
// XmppEngine.h), loaded by the program's first connect() so that start-up never loads them.
// Without the module every connect ends as Unreachable (the log says which file was looked for
// where).
class XmppSession {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void sessionConnected() = 0;
        // `reason` says why for the log (Insecure only; it never holds the password).
        virtual void sessionEnded(SessionEnd end, const QString &reason) = 0;
        // What arrived together, in order (the messages waiting offline arrive as one batch).
        virtual void sessionArrived(const QList<XmppMessage> &batch) = 0;
        // The server answered a sent message with an error.
        virtual void sessionSendFailed(const QString &messageUId) = 0;
        virtual void sessionBlocklist(const QStringList &userIds) = 0;
        // The thread is about to end (after close()).
        virtual void sessionThreadEnding() = 0;
    };

    explicit XmppSession(Listener &listener);
    // Closes and waits for the thread.
    ~XmppSession();
    XmppSession(const XmppSession &) = delete;
    XmppSession &operator=(const XmppSession &) = delete;

    // Connects (starting the thread when needed); a connection that is up or being made is
    // ended first, without a sessionEnded().
    void connect(const XmppAccount &account);
    // Ends the connection without a sessionEnded() and ends the thread; waits for it unless
    // called on it.
    void close();
    // Ends a connection that is still being made, as TimedOut.
    void abandonConnecting();
    bool isOnSessionThread() const;

    // Sends the message; `written` hears on the session thread whether it left (false: no
    // connection; at once, on the calling thread, when the session is closed or closing).
    void send(const XmppMessage &message, std::function<void(bool written)> written);
    // Reads again what the server's offline store holds for the user and delivers it (a message
    // the server stored as the user signed in; also done at sign-in and on the first live
    // message of each sender).
    void checkOfflineStore();
    // Blocks or unblocks a user on the server; `done` hears the server's answer (false: refused
    // or no connection; at once, on the calling thread, when the session is closed or closing).
    void setBlocked(const QString &userId, bool blocked, std::function<void(bool ok)> done);

    // The JID texts of the mapping, for tests and tools.
    static QString userJid(const QString &userId, const QString &domain);
    static QString groupJid(const QString &groupId, const QString &groupService);
    // Whether a user or group id can be part of an address ([A-Za-z0-9_-], 1 to 64).
    static bool isValidId(const QString &id);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Inline: the bv_xmpp module maps addresses with them too.
inline QString XmppSession::userJid(const QString &userId, const QString &domain)
{
    return QStringLiteral("u%1@%2").arg(userId, domain);
}

inline QString XmppSession::groupJid(const QString &groupId, const QString &groupService)
{
    return QStringLiteral("g%1@%2").arg(groupId, groupService);
}

inline bool XmppSession::isValidId(const QString &id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
    });
}

} // namespace platform::im
