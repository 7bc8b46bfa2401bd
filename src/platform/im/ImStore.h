#pragma once

#include "platform/im/RCMessage.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace platform::im {

// One user's conversations, messages, unread counts, drafts, notification settings and
// blacklist, in one SQLite file. Usable from any thread: each thread gets its own connection
// to the file and one lock keeps the statements apart (the service's thread stores what
// arrives while the screens read on the main thread). A thread other than the main one calls
// releaseThreadConnection() before it ends.
class ImStore {
public:
    explicit ImStore(QString path);
    ~ImStore();
    ImStore(const ImStore &) = delete;
    ImStore &operator=(const ImStore &) = delete;

    QString path() const { return m_path; }

    // A new message id, for a message stored later (ids are never used twice).
    qint64 reserveMessageId();
    // Stores a message this user sends (under its reserved id, else a new one) and makes its
    // conversation the latest.
    RCMessage insertOutgoing(RCMessage message);
    // Stores arriving messages in one transaction and returns those that were new (ids set);
    // a message whose id is known already (sent again by the server) is skipped. Received
    // messages count as unread unless they are status lines. `beforeCommit` hears the new ones
    // while the transaction is still open: the calling thread reads them already, every other
    // thread waits for the commit, which follows at once.
    QList<RCMessage> insertArrived(const QList<RCMessage> &messages,
                                   const std::function<void(const QList<RCMessage> &)> &beforeCommit = {});
    void setSentStatus(qint64 messageId, SentStatus status);
    // A failed message of this user's set Sending again, in one step: the message, or nothing
    // when it is not there, not sent by this user or not Failed.
    std::optional<RCMessage> takeForResend(qint64 messageId);
    // Replaces a stored message's content (an upload's address arrived).
    void setContent(qint64 messageId, const RCMessageContent &content);
    std::optional<RCMessage> message(qint64 messageId);
    std::optional<RCMessage> messageByUId(const QString &messageUId);
    // The newest `count` messages of a conversation before `beforeMessageId` (0: the newest of
    // all), oldest first.
    QList<RCMessage> messages(ConversationType type, const QString &targetId, qint64 beforeMessageId, int count);
    void clearMessages(ConversationType type, const QString &targetId);

    // The listed conversations of those types, the latest activity first.
    QList<RCConversation> conversations(const QList<ConversationType> &types);
    std::optional<RCConversation> conversation(ConversationType type, const QString &targetId);
    // Takes a conversation off the list; its messages, draft and notification setting stay, and
    // a new message lists it again.
    bool removeConversation(ConversationType type, const QString &targetId);
    bool clearUnread(ConversationType type, const QString &targetId);
    int unreadCount(ConversationType type, const QString &targetId);
    int totalUnreadCount();
    QString draft(ConversationType type, const QString &targetId);
    bool setDraft(ConversationType type, const QString &targetId, const QString &draft);
    // 1: notify, 0: do not disturb (the default is 1).
    int notificationStatus(ConversationType type, const QString &targetId);
    bool setNotificationStatus(ConversationType type, const QString &targetId, int status);

    QStringList blacklist();
    bool isBlacklisted(const QString &userId);
    void setBlacklisted(const QString &userId, bool blacklisted);
    void replaceBlacklist(const QStringList &userIds);

    // Closes the calling thread's connection (a worker thread that is about to end).
    void releaseThreadConnection();

private:
    QSqlDatabase database();
    // The statement prepared once per connection (the paths every message takes); `sql` is a
    // text that lives as long as the program (a literal).
    QSqlQuery &statement(QSqlDatabase &db, const char *sql);
    qint64 nextId(QSqlDatabase &db);
    bool ensureConversation(QSqlDatabase &db, ConversationType type, const QString &targetId);
    void closeConnection(Qt::HANDLE thread);

    // One thread's connection to the file and its prepared statements.
    struct Connection {
        QSqlDatabase db;
        std::unordered_map<const char *, QSqlQuery> statements;
    };

    QString m_path;
    QString m_prefix;
    std::recursive_mutex m_mutex;
    std::map<Qt::HANDLE, Connection> m_connections;
    qint64 m_nextId { 0 };
};

} // namespace platform::im
