/*
 * Stores chat messages, conversations, drafts, notification flags and a blacklist in one SQLite
 * file used from several threads. Each public method takes m_mutex, and database() then gives the
 * calling thread its own Qt connection, opened on first use with the write-ahead log and the
 * schema. statement() keeps that thread's prepared statements. Message ids come from nextId(),
 * which is seeded once from the file and then counted in memory. Triggers keep each conversation's
 * latest message, unread count and listing, and the highest removed id, in step with inserts and
 * deletes.
 */
#include "platform/im/ImStore.h"

#include "platform/runtime/Log.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <algorithm>
#include <atomic>

namespace platform::im {
namespace {

// These run on every new connection. Each statement is IF NOT EXISTS, so a second connection or a
// reopened file changes nothing, and the tables come before the index and trigger statements that
// name them.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS conversation (type INTEGER NOT NULL, target TEXT NOT NULL, "
    "listed INTEGER NOT NULL DEFAULT 0, unread INTEGER NOT NULL DEFAULT 0, draft TEXT NOT NULL DEFAULT '', "
    "notify INTEGER NOT NULL DEFAULT 1, last_message INTEGER NOT NULL DEFAULT 0, "
    "last_time INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (type, target))",
    // Ids are given by the store (nextId()), never twice: from the highest one stored or removed.
    // A store made with AUTOINCREMENT keeps it (its counter is read as well); without it an
    // insert writes no counter.
    "CREATE TABLE IF NOT EXISTS message (id INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE, "
    "type INTEGER NOT NULL, target TEXT NOT NULL, direction INTEGER NOT NULL, sender TEXT NOT NULL, "
    "kind TEXT NOT NULL, content TEXT NOT NULL, sent_status INTEGER NOT NULL, read INTEGER NOT NULL, "
    "sent_time INTEGER NOT NULL, received_time INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS message_by_conversation ON message (type, target, id)",
    // Only the messages not read yet: marking a conversation read finds them without reading
    // the whole conversation.
    "CREATE INDEX IF NOT EXISTS message_unread ON message (type, target) WHERE read = 0",
    "CREATE TABLE IF NOT EXISTS blacklist (user TEXT PRIMARY KEY)",
    // The highest id of a removed message (one row), kept as messages are removed.
    "CREATE TABLE IF NOT EXISTS removed_message (key INTEGER PRIMARY KEY CHECK (key = 0), highest_id INTEGER NOT NULL)",
    "CREATE TRIGGER IF NOT EXISTS message_removed AFTER DELETE ON message BEGIN "
    "INSERT INTO removed_message (key, highest_id) VALUES (0, OLD.id) "
    "ON CONFLICT (key) DO UPDATE SET highest_id = MAX(highest_id, excluded.highest_id); END",
    // A stored message becomes its conversation's latest and lists it again; one that is not
    // read yet counts as unread. One statement per message keeps the arrival path short.
    "CREATE TRIGGER IF NOT EXISTS message_stored AFTER INSERT ON message BEGIN "
    "INSERT OR IGNORE INTO conversation (type, target) VALUES (NEW.type, NEW.target); "
    "UPDATE conversation SET listed = 1, unread = unread + (CASE WHEN NEW.read = 0 THEN 1 ELSE 0 END), "
    "last_message = NEW.id, last_time = NEW.received_time WHERE type = NEW.type AND target = NEW.target; END",
};

// Logs the driver's error and returns false. Most callers go on regardless, so a failed statement
// shows only in the log.
bool run(QSqlQuery &query)
{
    if (query.exec())
        return true;
    Log::line(QStringLiteral("im store: %1").arg(query.lastError().text()));
    return false;
}

bool run(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    Log::line(QStringLiteral("im store: %1").arg(query.lastError().text()));
    return false;
}

// A missing content is stored as the empty object "{}", which keeps the NOT NULL column filled.
QString contentText(const RCMessageContent *content)
{
    return content ? QString::fromUtf8(QJsonDocument(content->encode(true)).toJson(QJsonDocument::Compact)) : QStringLiteral("{}");
}

std::shared_ptr<const RCMessageContent> readContent(const QString &kind, const QString &text)
{
    // Text that is not a JSON object gives an empty object, which decode receives together with
    // the stored kind.
    return RCMessageContent::decode(kind, QJsonDocument::fromJson(text.toUtf8()).object(), QString());
}

// The order here is the order in which readMessage reads by index, and every query using it needs
// the alias m.
const char *const kMessageColumns =
    "m.id, m.uid, m.type, m.target, m.direction, m.sender, m.kind, m.content, m.sent_status, m.read, m.sent_time, m.received_time";

// first shifts every index, so conversations() can read these twelve columns after its own five
// (first = 5).
RCMessage readMessage(const QSqlQuery &query, int first = 0)
{
    RCMessage message;
    message.messageId = query.value(first).toLongLong();
    message.messageUId = query.value(first + 1).toString();
    message.conversationType = ConversationType(query.value(first + 2).toInt());
    message.targetId = query.value(first + 3).toString();
    message.messageDirection = MessageDirection(query.value(first + 4).toInt());
    message.senderUserId = query.value(first + 5).toString();
    message.objectName = query.value(first + 6).toString();
    message.content = readContent(message.objectName, query.value(first + 7).toString());
    message.sentStatus = SentStatus(query.value(first + 8).toInt());
    message.read = query.value(first + 9).toInt() != 0;
    message.sentTime = query.value(first + 10).toLongLong();
    message.receivedTime = query.value(first + 11).toLongLong();
    return message;
}

// A stored message's values, bound by name: Qt finds a name in a table, where a position costs it
// a formatted text per value, on the path of every message.
void bindMessage(QSqlQuery &query, const RCMessage &message)
{
    query.bindValue(QStringLiteral(":id"), message.messageId);
    query.bindValue(QStringLiteral(":uid"), message.messageUId);
    query.bindValue(QStringLiteral(":type"), int(message.conversationType));
    query.bindValue(QStringLiteral(":target"), message.targetId);
    query.bindValue(QStringLiteral(":direction"), int(message.messageDirection));
    query.bindValue(QStringLiteral(":sender"), message.senderUserId);
    query.bindValue(QStringLiteral(":kind"), message.objectName);
    query.bindValue(QStringLiteral(":content"), contentText(message.content.get()));
    query.bindValue(QStringLiteral(":sent_status"), int(message.sentStatus));
    query.bindValue(QStringLiteral(":read"), message.read ? 1 : 0);
    query.bindValue(QStringLiteral(":sent_time"), message.sentTime);
    query.bindValue(QStringLiteral(":received_time"), message.receivedTime);
}

// Numbers each store's connection names, so two stores in one process, even on one path, never
// share a name in Qt's process-wide list.
std::atomic<int> s_storeNumber { 0 };

} // namespace

ImStore::ImStore(QString path)
    : m_path(std::move(path)), m_prefix(QStringLiteral("bv-im-%1-").arg(++s_storeNumber))
{
}

ImStore::~ImStore()
{
    // Closes every thread's connection from the destroying thread, under the lock so no method
    // runs meanwhile.
    std::lock_guard lock(m_mutex);
    while (!m_connections.empty())
        closeConnection(m_connections.begin()->first);
}

void ImStore::closeConnection(Qt::HANDLE thread)
{
    auto it = m_connections.find(thread);
    if (it == m_connections.end())
        return;
    const QString name = it->second.db.connectionName();
    // The cached queries and the stored handle are gone before removeDatabase, so none of them
    // still refers to the connection when it is removed.
    it->second.statements.clear();
    it->second.db.close();
    m_connections.erase(it);
    QSqlDatabase::removeDatabase(name);
}

QSqlQuery &ImStore::statement(QSqlDatabase &db, const char *sql)
{
    // Keyed by the text's address: every caller passes a literal (or a text built once).
    std::unordered_map<const char *, QSqlQuery> &cache = m_connections[QThread::currentThreadId()].statements;
    // Callers hold m_mutex and have called database() first, so this thread's entry already
    // exists, and each text is prepared once per thread.
    auto it = cache.find(sql);
    if (it == cache.end()) {
        QSqlQuery query(db);
        // A statement that fails to prepare is cached all the same, and each later run fails and
        // logs through run().
        if (!query.prepare(QLatin1String(sql)))
            Log::line(QStringLiteral("im store: %1").arg(query.lastError().text()));
        it = cache.emplace(sql, query).first;
    }
    return it->second;
}

qint64 ImStore::nextId(QSqlDatabase &db)
{
    // Zero means the counter is not yet seeded: the file is read once per store, under the
    // caller's lock, and later ids come from memory. For example, a highest stored id of 40, a
    // highest removed id of 57 and an AUTOINCREMENT counter of 50 give 58.
    if (m_nextId == 0) {
        QSqlQuery query(db);
        qint64 highest = 0;
        if (query.exec(QStringLiteral("SELECT MAX(COALESCE((SELECT MAX(id) FROM message), 0), "
                                      "COALESCE((SELECT highest_id FROM removed_message), 0))"))
            && query.next())
            highest = query.value(0).toLongLong();
        // A store made with AUTOINCREMENT: its counter (there is no such table in a newer store).
        if (query.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'message'")) && query.next())
            highest = std::max(highest, query.value(0).toLongLong());
        // In a store that has no sqlite_sequence table, that read fails without a log line and
        // leaves the earlier maximum.
        m_nextId = highest + 1;
    }
    return m_nextId++;
}

// Hands out an id before the message is stored; insertOutgoing later keeps it, because it assigns
// ids only when the given one is not positive.
qint64 ImStore::reserveMessageId()
{
    std::lock_guard lock(m_mutex);
    // Only the first id is read from the file; the sender's thread opens no connection for it.
    if (m_nextId > 0)
        return m_nextId++;
    QSqlDatabase db = database();
    return nextId(db);
}

QSqlDatabase ImStore::database()
{
    // The calling thread's connection, found by the thread's handle: no name is built or looked
    // up in Qt's list of connections (a lock of its own) on the way of each message.
    const Qt::HANDLE thread = QThread::currentThreadId();
    if (auto it = m_connections.find(thread); it != m_connections.end())
        return it->second.db;
    // For example, the prefix "bv-im-1-" followed by the thread handle in hex.
    const QString name = m_prefix + QString::number(quintptr(thread), 16);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // The connection is recorded before it is opened, so closeConnection can remove it even when
    // the open fails.
    m_connections[thread].db = db;
    db.setDatabaseName(m_path);
    // A write held by another thread's connection is waited for up to 5000 ms before the statement
    // fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        Log::line(QStringLiteral("im store: cannot open %1: %2").arg(m_path, db.lastError().text()));
        return db;
    }
    // Each arrival is its own transaction. The write-ahead log with synchronous=NORMAL writes a
    // commit without a sync: a crash of the app keeps every commit (the system has the
    // writes); only a power loss may take the last ones back, never leaving a damaged file.
    run(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    run(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
    for (const char *statement : kSchema)
        run(db, QLatin1String(statement));
    return db;
}

// After this, the thread's next store call opens a fresh connection, and the connections of other
// threads are untouched.
void ImStore::releaseThreadConnection()
{
    std::lock_guard lock(m_mutex);
    closeConnection(QThread::currentThreadId());
}

// Adds the conversation with its defaults (not listed, nothing unread, notify 1) when it is
// missing, so a draft or notification setting alone never lists it.
bool ImStore::ensureConversation(QSqlDatabase &db, ConversationType type, const QString &targetId)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO conversation (type, target) VALUES (?, ?)"));
    query.addBindValue(int(type));
    query.addBindValue(targetId);
    return run(query);
}

RCMessage ImStore::insertOutgoing(RCMessage message)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    // A reserved id from reserveMessageId is kept; otherwise a new id is taken.
    if (message.messageId <= 0)
        message.messageId = nextId(db);
    message.messageDirection = MessageDirection::Send;
    // Sent messages are stored as read, so the message_stored trigger lists the conversation and
    // makes this message its latest without raising the unread count.
    message.read = true;
    QSqlQuery &query = statement(db, "INSERT INTO message (id, uid, type, target, direction, sender, kind, content, "
                                     "sent_status, read, sent_time, received_time) "
                                     "VALUES (:id, :uid, :type, :target, :direction, :sender, :kind, :content, :sent_status, :read, "
                                     ":sent_time, :received_time)");
    bindMessage(query, message);
    if (!run(query))
        message.messageId = 0;
    return message;
}

QList<RCMessage> ImStore::insertArrived(const QList<RCMessage> &messages,
                                       const std::function<void(const QList<RCMessage> &)> &beforeCommit)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    QList<RCMessage> stored;
    // A batch is one transaction; a single message its own statement, unless someone is told
    // before it is committed.
    const bool transaction = messages.size() > 1 || beforeCommit;
    // Prepared once, like the insert (QSqlDatabase::transaction() prepares its statement anew
    // each time).
    if (transaction)
        run(statement(db, "BEGIN"));
    for (RCMessage message : messages) {
        QSqlQuery &query = statement(db, "INSERT OR IGNORE INTO message (id, uid, type, target, direction, sender, kind, "
                                         "content, sent_status, read, sent_time, received_time) "
                                         "VALUES (:id, :uid, :type, :target, :direction, :sender, :kind, :content, :sent_status, :read, "
                                         ":sent_time, :received_time)");
        const bool received = message.messageDirection == MessageDirection::Receive;
        // Only received messages other than status messages count as unread, and the trigger adds
        // 1 to the conversation's unread count for each of them.
        const bool counts = received && message.objectName != QLatin1String(RCStatusMessage::kObjectName);
        message.read = !counts;
        // An id is taken even for a message that the insert then ignores, so ids can skip. For
        // example, three messages whose second uid is already stored take ids 101 to 103 and
        // return the messages with 101 and 103.
        message.messageId = nextId(db);
        bindMessage(query, message);
        // A duplicate uid makes INSERT OR IGNORE affect no row, and that message is left out of
        // the result.
        if (!run(query) || query.numRowsAffected() != 1)
            continue;
        stored.append(message);
    }
    if (beforeCommit && !stored.isEmpty())
        beforeCommit(stored);
    if (transaction && !run(statement(db, "COMMIT")))
        run(statement(db, "ROLLBACK"));
    return stored;
}

void ImStore::setSentStatus(qint64 messageId, SentStatus status)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE message SET sent_status = ? WHERE id = ?"));
    query.addBindValue(int(status));
    query.addBindValue(messageId);
    run(query);
}

std::optional<RCMessage> ImStore::takeForResend(qint64 messageId)
{
    // One lock keeps the statements of every thread apart: nobody else takes it meanwhile.
    std::lock_guard lock(m_mutex);
    // message() and setSentStatus take m_mutex again on this same thread, so this relies on the
    // mutex allowing that. Holding it across both calls makes the check and the update one step.
    std::optional<RCMessage> found = message(messageId);
    // Only an outgoing message whose send failed is handed back. A second caller then sees Sending
    // and gets nothing, so each failure is resent once.
    if (!found || found->messageDirection != MessageDirection::Send || found->sentStatus != SentStatus::Failed)
        return std::nullopt;
    setSentStatus(messageId, SentStatus::Sending);
    found->sentStatus = SentStatus::Sending;
    return found;
}

void ImStore::setContent(qint64 messageId, const RCMessageContent &content)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE message SET content = ? WHERE id = ?"));
    query.addBindValue(contentText(&content));
    query.addBindValue(messageId);
    run(query);
}

std::optional<RCMessage> ImStore::message(qint64 messageId)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT %1 FROM message m WHERE m.id = ?").arg(QLatin1String(kMessageColumns)));
    query.addBindValue(messageId);
    if (run(query) && query.next())
        return readMessage(query);
    return std::nullopt;
}

std::optional<RCMessage> ImStore::messageByUId(const QString &messageUId)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT %1 FROM message m WHERE m.uid = ?").arg(QLatin1String(kMessageColumns)));
    query.addBindValue(messageUId);
    if (run(query) && query.next())
        return readMessage(query);
    return std::nullopt;
}

QList<RCMessage> ImStore::messages(ConversationType type, const QString &targetId, qint64 beforeMessageId, int count)
{
    std::lock_guard lock(m_mutex);
    QList<RCMessage> list;
    // A count of 0 or less returns an empty page without touching the file.
    if (count <= 0)
        return list;
    QSqlDatabase db = database();
    // Every conversation screen reads its pages through this statement, prepared once.
    static const QByteArray sql = QByteArrayLiteral("SELECT ") + kMessageColumns
        + " FROM message m WHERE m.type = ? AND m.target = ? AND m.id < ? ORDER BY m.id DESC LIMIT ?";
    // The static text keeps one address for the life of the process, and that address is the cache
    // key statement() needs.
    QSqlQuery &query = statement(db, sql.constData());
    query.bindValue(0, int(type));
    query.bindValue(1, targetId);
    // A beforeMessageId of 0 or less means no upper bound, which gives the newest page. For
    // example, with ids 1 to 10, before 8 and count 3, the query reads 7, 6, 5, which are reversed
    // to 5, 6, 7 (oldest first).
    query.bindValue(2, beforeMessageId > 0 ? beforeMessageId : std::numeric_limits<qint64>::max());
    query.bindValue(3, count);
    if (run(query)) {
        list.reserve(count);
        while (query.next())
            list.append(readMessage(query));
        std::reverse(list.begin(), list.end());
    }
    // The statement lets go of its read, so the next one sees what other threads stored since.
    query.finish();
    return list;
}

void ImStore::clearMessages(ConversationType type, const QString &targetId)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    // Deleting the messages fires message_removed for each one, keeping their highest id so that
    // nextId never hands it out again, even after a restart.
    db.transaction();
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("DELETE FROM message WHERE type = ? AND target = ?"));
    remove.addBindValue(int(type));
    remove.addBindValue(targetId);
    run(remove);
    QSqlQuery update(db);
    // The conversation stays listed and keeps its last_time. With last_message 0, the join in
    // conversations() finds no message, so it shows without a latest message.
    update.prepare(QStringLiteral("UPDATE conversation SET last_message = 0, unread = 0 WHERE type = ? AND target = ?"));
    update.addBindValue(int(type));
    update.addBindValue(targetId);
    run(update);
    db.commit();
}

QList<RCConversation> ImStore::conversations(const QList<ConversationType> &types)
{
    std::lock_guard lock(m_mutex);
    QList<RCConversation> list;
    if (types.isEmpty())
        return list;
    // One placeholder per type: for example, three types give IN (?,?,?), bound in the same order
    // below.
    QStringList marks;
    for (qsizetype i = 0; i < types.size(); ++i)
        marks << QStringLiteral("?");
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT c.type, c.target, c.unread, c.draft, c.last_time, %1 FROM conversation c "
                                 "LEFT JOIN message m ON m.id = c.last_message WHERE c.listed = 1 AND c.type IN (%2) "
                                 "ORDER BY c.last_time DESC, c.last_message DESC")
                      .arg(QLatin1String(kMessageColumns), marks.join(u',')));
    for (ConversationType type : types)
        query.addBindValue(int(type));
    if (!run(query))
        return list;
    while (query.next()) {
        RCConversation conversation;
        conversation.conversationType = ConversationType(query.value(0).toInt());
        conversation.targetId = query.value(1).toString();
        conversation.unreadMessageCount = query.value(2).toInt();
        conversation.draft = query.value(3).toString();
        conversation.receivedTime = query.value(4).toLongLong();
        // The LEFT JOIN gives NULL message columns when last_message matches no row (0 after
        // clearMessages), and receivedTime then stays the conversation's last_time.
        if (!query.value(5).isNull()) {
            const RCMessage latest = readMessage(query, 5);
            conversation.lastestMessageId = latest.messageId;
            conversation.lastestMessage = latest.content;
            conversation.lastestMessageDirection = latest.messageDirection;
            conversation.objectName = latest.objectName;
            conversation.senderUserId = latest.senderUserId;
            conversation.sentTime = latest.sentTime;
            // When there is a latest message, its received time replaces last_time.
            conversation.receivedTime = latest.receivedTime;
        }
        list.append(conversation);
    }
    return list;
}

// Scans the listed conversations of that type, so a removed (unlisted) conversation is not found.
std::optional<RCConversation> ImStore::conversation(ConversationType type, const QString &targetId)
{
    for (const RCConversation &conversation : conversations({ type })) {
        if (conversation.targetId == targetId)
            return conversation;
    }
    return std::nullopt;
}

// Hides the conversation rather than deleting it: its messages, draft and unread count stay, and
// the next stored message lists it again through the trigger. Returns false when no such row
// exists.
bool ImStore::removeConversation(ConversationType type, const QString &targetId)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE conversation SET listed = 0 WHERE type = ? AND target = ?"));
    query.addBindValue(int(type));
    query.addBindValue(targetId);
    return run(query) && query.numRowsAffected() > 0;
}

bool ImStore::clearUnread(ConversationType type, const QString &targetId)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    // A conversation is marked read each time it shows and as messages arrive: when nothing of
    // it is unread, no write is made.
    QSqlQuery &check = statement(db, "SELECT COALESCE((SELECT unread FROM conversation WHERE type = ? AND target = ?), 0), "
                                     "EXISTS (SELECT 1 FROM message WHERE type = ? AND target = ? AND read = 0)");
    check.bindValue(0, int(type));
    check.bindValue(1, targetId);
    check.bindValue(2, int(type));
    check.bindValue(3, targetId);
    // Unread also counts as true when the check fails, so a failed read leads to the write rather
    // than skipping it.
    const bool unread = !run(check) || !check.next() || check.value(0).toInt() != 0 || check.value(1).toInt() != 0;
    // Releases the check's read before the write transaction begins on this connection.
    check.finish();
    if (!unread)
        return true;
    db.transaction();
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE conversation SET unread = 0 WHERE type = ? AND target = ?"));
    update.addBindValue(int(type));
    update.addBindValue(targetId);
    const bool ok = run(update);
    QSqlQuery read(db);
    read.prepare(QStringLiteral("UPDATE message SET read = 1 WHERE type = ? AND target = ? AND read = 0"));
    read.addBindValue(int(type));
    read.addBindValue(targetId);
    run(read);
    db.commit();
    // The result reflects the conversation update only; a failed message update is logged but not
    // reported.
    return ok;
}

int ImStore::unreadCount(ConversationType type, const QString &targetId)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT unread FROM conversation WHERE type = ? AND target = ?"));
    query.addBindValue(int(type));
    query.addBindValue(targetId);
    // A conversation that was never stored, or a failed query, counts as 0 unread.
    return run(query) && query.next() ? query.value(0).toInt() : 0;
}

int ImStore::totalUnreadCount()
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    QSqlQuery query(db);
    // Hidden conversations keep their count but are left out of the total.
    query.prepare(QStringLiteral("SELECT COALESCE(SUM(unread), 0) FROM conversation WHERE listed = 1"));
    return run(query) && query.next() ? query.value(0).toInt() : 0;
}

QString ImStore::draft(ConversationType type, const QString &targetId)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT draft FROM conversation WHERE type = ? AND target = ?"));
    query.addBindValue(int(type));
    query.addBindValue(targetId);
    return run(query) && query.next() ? query.value(0).toString() : QString();
}

bool ImStore::setDraft(ConversationType type, const QString &targetId, const QString &draft)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    ensureConversation(db, type, targetId);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE conversation SET draft = ? WHERE type = ? AND target = ?"));
    // The column holds no NULL: a cleared draft (a null text) is stored as the empty one.
    query.addBindValue(draft.isNull() ? QStringLiteral("") : draft);
    query.addBindValue(int(type));
    query.addBindValue(targetId);
    return run(query);
}

int ImStore::notificationStatus(ConversationType type, const QString &targetId)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT notify FROM conversation WHERE type = ? AND target = ?"));
    query.addBindValue(int(type));
    query.addBindValue(targetId);
    // No row means notifications are on (1), which matches the column's default.
    return run(query) && query.next() ? query.value(0).toInt() : 1;
}

bool ImStore::setNotificationStatus(ConversationType type, const QString &targetId, int status)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    ensureConversation(db, type, targetId);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE conversation SET notify = ? WHERE type = ? AND target = ?"));
    // Any non-zero status is stored as 1; for example, 5 becomes 1.
    query.addBindValue(status == 0 ? 0 : 1);
    query.addBindValue(int(type));
    query.addBindValue(targetId);
    return run(query);
}

QStringList ImStore::blacklist()
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT user FROM blacklist ORDER BY user"));
    QStringList users;
    if (run(query)) {
        while (query.next())
            users << query.value(0).toString();
    }
    return users;
}

bool ImStore::isBlacklisted(const QString &userId)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM blacklist WHERE user = ?"));
    query.addBindValue(userId);
    return run(query) && query.next();
}

void ImStore::setBlacklisted(const QString &userId, bool blacklisted)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    QSqlQuery query(db);
    // Adding a user who is already listed, or removing one who is not, changes nothing.
    query.prepare(blacklisted ? QStringLiteral("INSERT OR IGNORE INTO blacklist (user) VALUES (?)")
                              : QStringLiteral("DELETE FROM blacklist WHERE user = ?"));
    query.addBindValue(userId);
    run(query);
}

void ImStore::replaceBlacklist(const QStringList &userIds)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = database();
    // The old list is cleared and the new one written in one transaction, and an id repeated in
    // userIds is stored once.
    db.transaction();
    run(db, QStringLiteral("DELETE FROM blacklist"));
    for (const QString &user : userIds) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("INSERT OR IGNORE INTO blacklist (user) VALUES (?)"));
        query.addBindValue(user);
        run(query);
    }
    db.commit();
}

} // namespace platform::im
