/*
 * Keeps the chat group cache in a SQLite file per chat user. preparedQueue gets the current user's
 * queue from DBHelper. The first time each database path is used in the process, it creates any
 * missing tables with their unique indexes, adds the showNickname column and raises the stored
 * schema version. Group insert, lookup, nickname update and full listing each run one statement
 * inside queue->inDatabase. While no chat user is connected each of them does nothing or returns
 * an empty result.
 */
#include "chat/RCDataBaseManager.h"

#include "chat/DBHelper.h"
#include "core/store/BVDatabaseQueue.h"
#include "platform/runtime/Log.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QSet>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <mutex>

namespace {

// The version kept in UserDefaults is only ever raised to kVersion, never lowered.
const QString kVersionKey = QStringLiteral("bv_chat_database_version");
constexpr int kVersion = 2;

struct Table {
    const char *name;
    const char *create;
    const char *index;
};

// GROUPTABLE keeps the group id in the column userid. Its unique index is what the ON
// CONFLICT(userid) clause in insertGroupToDB depends on.
const Table kTables[] = {
    { "USERTABLE", "CREATE TABLE USERTABLE (id integer PRIMARY KEY autoincrement, userid text,name text, portraitUri text)",
      "CREATE unique INDEX idx_userid ON USERTABLE(userid);" },
    { "GROUPTABLE",
      "CREATE TABLE GROUPTABLE (id integer PRIMARY KEY autoincrement, userid text,name text, portraitUri text, systemGroup text)",
      "CREATE unique INDEX idx_groupid ON GROUPTABLE(userid);" },
    { "FRIENDTABLE", "CREATE TABLE FRIENDTABLE (id integer PRIMARY KEY autoincrement, userid text,name text, portraitUri text)",
      "CREATE unique INDEX idx_friendid ON FRIENDTABLE(userid);" },
};

// These are the database paths already prepared in this process, guarded by the mutex.
std::mutex s_preparedMutex;
QSet<QString> s_prepared;

// A failure logs the driver's error text and returns false; most callers ignore the result.
bool exec(QSqlQuery &query)
{
    if (query.exec())
        return true;
    platform::Log::line(QStringLiteral("chat cache: %1").arg(query.lastError().text()));
    return false;
}

bool exec(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    platform::Log::line(QStringLiteral("chat cache: %1").arg(query.lastError().text()));
    return false;
}

void createTables(QSqlDatabase &db)
{
    for (const Table &table : kTables) {
        // A table that already exists is skipped together with its index, so an index is only
        // created alongside a new table.
        if (DBHelper::isTableOK(QLatin1String(table.name), db))
            continue;
        exec(db, QLatin1String(table.create));
        exec(db, QLatin1String(table.index));
    }
}

bool hasShowNickname(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(GROUPTABLE)")))
        return false;
    while (query.next()) {
        if (query.value(QStringLiteral("name")).toString() == QLatin1String("showNickname"))
            return true;
    }
    return false;
}

void addShowNickname(QSqlDatabase &db)
{
    if (!hasShowNickname(db))
        exec(db, QStringLiteral("ALTER TABLE GROUPTABLE ADD COLUMN 'showNickname' text"));
}

RCDGroupInfo readGroup(const QSqlQuery &query)
{
    // Columns are read by name; a showNickname that was never set reads as an empty string.
    return RCDGroupInfo(query.value(QStringLiteral("userid")).toString(), query.value(QStringLiteral("name")).toString(),
                        query.value(QStringLiteral("portraitUri")).toString(),
                        query.value(QStringLiteral("systemGroup")).toString(),
                        query.value(QStringLiteral("showNickname")).toString());
}

} // namespace

RCDataBaseManager &RCDataBaseManager::shareInstance()
{
    static RCDataBaseManager *s_shared = new RCDataBaseManager();
    return *s_shared;
}

RCDataBaseManager::RCDataBaseManager()
{
    // This prepares the database of whichever chat user is current; with no user yet, a later call
    // does the preparing.
    CreateUserTable();
    updateDBTables();
}

void RCDataBaseManager::resetForTesting()
{
    // With the paths forgotten, the next preparedQueue runs the schema steps again.
    std::lock_guard lock(s_preparedMutex);
    s_prepared.clear();
}

std::shared_ptr<BVDatabaseQueue> RCDataBaseManager::preparedQueue()
{
    std::shared_ptr<BVDatabaseQueue> queue = DBHelper::getDatabaseQueue();
    if (!queue)
        return nullptr;
    bool first = false;
    {
        std::lock_guard lock(s_preparedMutex);
        // The check and the insert happen under one lock, so only one caller per path takes the
        // first-time branch.
        first = !s_prepared.contains(queue->path());
        s_prepared.insert(queue->path());
    }
    if (first) {
        // Tables and the column are created inside the queue's serial database access.
        queue->inDatabase([](QSqlDatabase &db) {
            createTables(db);
            addShowNickname(db);
        });
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        if (defaults.integerForKey(kVersionKey) < kVersion)
            defaults.setInteger(kVersionKey, kVersion);
    }
    return queue;
}

void RCDataBaseManager::CreateUserTable()
{
    // The queue that comes back is dropped; the call is made only for its first-time schema work.
    preparedQueue();
}

void RCDataBaseManager::updateDBTables()
{
    if (std::shared_ptr<BVDatabaseQueue> queue = preparedQueue())
        queue->inDatabase(addShowNickname);
}

void RCDataBaseManager::insertGroupToDB(const RCDGroupInfo &group)
{
    std::shared_ptr<BVDatabaseQueue> queue = preparedQueue();
    // A group without an id is not stored.
    if (!queue || group.groupId().isEmpty())
        return;
    queue->inDatabase([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        // showNickname is not in the upsert, so a new row leaves it null and an existing row keeps
        // its setting; a group stored with "1" still reads "1" after a refresh from the server.
        query.prepare(QStringLiteral("INSERT INTO GROUPTABLE (userid, name, portraitUri, systemGroup) VALUES (?, ?, ?, ?) "
                                     "ON CONFLICT(userid) DO UPDATE SET name = excluded.name, "
                                     "portraitUri = excluded.portraitUri, systemGroup = excluded.systemGroup"));
        query.addBindValue(group.groupId());
        query.addBindValue(group.groupName());
        query.addBindValue(group.portraitUri());
        query.addBindValue(group.systemGroup());
        exec(query);
    });
}

std::optional<RCDGroupInfo> RCDataBaseManager::getGroupByGroupId(const QString &groupId)
{
    std::shared_ptr<BVDatabaseQueue> queue = preparedQueue();
    if (!queue)
        return std::nullopt;
    std::optional<RCDGroupInfo> found;
    queue->inDatabase([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT * FROM GROUPTABLE where userid = ?"));
        query.addBindValue(groupId);
        if (exec(query)) {
            // The unique index allows at most one row; if there were more, the last one read would
            // win.
            while (query.next())
                found = readGroup(query);
        }
    });
    return found;
}

void RCDataBaseManager::updateGroupInfo(const QString &groupId, const QString &column, const QString &value)
{
    // Any other column name is logged and ignored; the statement itself always names showNickname.
    if (column != QLatin1String("showNickname")) {
        platform::Log::line(QStringLiteral("chat cache: the column %1 cannot be set").arg(column));
        return;
    }
    std::shared_ptr<BVDatabaseQueue> queue = preparedQueue();
    if (!queue)
        return;
    queue->inDatabase([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        // The value is bound as given, for example "1" or "0", to the row whose userid is the
        // group id.
        query.prepare(QStringLiteral("UPDATE GROUPTABLE SET showNickname = ? WHERE userid = ?"));
        query.addBindValue(value);
        query.addBindValue(groupId);
        exec(query);
    });
}

QList<RCDGroupInfo> RCDataBaseManager::getAllGroup()
{
    QList<RCDGroupInfo> groups;
    std::shared_ptr<BVDatabaseQueue> queue = preparedQueue();
    if (!queue)
        return groups;
    queue->inDatabase([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        // There is no ORDER BY, so rows come back in whatever order SQLite returns them.
        query.prepare(QStringLiteral("SELECT * FROM GROUPTABLE"));
        if (exec(query)) {
            while (query.next())
                groups.append(readGroup(query));
        }
    });
    return groups;
}
