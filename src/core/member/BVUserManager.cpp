/*
 * Keeps other members' names and avatars in a SQLite table, in a file per signed-in member whose
 * id is read from user defaults on every call. getDB() picks the file and creates the table the
 * first time the process uses it. Look-ups run synchronously on that file's queue. A miss fetches
 * the member from the server, queues a write of the reply into the table and then completes. The
 * process keeps one manager, made on first use.
 */
#include "core/member/BVUserManager.h"

#include "core/net/BVHttp.h"
#include "core/net/BVHttpTool.h"
#include "core/net/UrlCoding.h"
#include "core/store/BVDatabaseQueue.h"
#include "core/store/BVSqliteHelper.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QSet>
#include <QtSql/QSqlQuery>

#include <algorithm>
#include <mutex>

const QString BVUserManager::kTableName = QStringLiteral("TB_USER_CACHE");

namespace {

void createTable(QSqlDatabase &db)
{
    // Makes table creation repeatable: an existing table is left as it is.
    if (BVSqliteHelper::isTableOK(BVUserManager::kTableName, db))
        return;
    QSqlQuery query(db);
    query.exec(QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY autoincrement, memberId "
                              "text,memberName text, nickName text, avatar text, remarkName text)")
                   .arg(BVUserManager::kTableName));
    // The unique index on memberId keeps one row per member, which the replace in updateUserCache
    // depends on.
    query.exec(QStringLiteral("CREATE unique INDEX idx_userid ON %1(memberId);")
                   .arg(BVUserManager::kTableName));
}

} // namespace

BVUserManager &BVUserManager::shareInstance()
{
    // Created once and never deleted, so references to it stay valid to the program's end.
    static BVUserManager *s_shared = new BVUserManager();
    return *s_shared;
}

BVUserManager::BVUserManager()
{
    // Logs the home folder and prepares the table of whoever is signed in at that moment.
    platform::Log::line(platform::Paths::home());
    initUserCacheTable();
}

QString BVUserManager::cacheFileName(const QString &memberId)
{
    // Only 1 to 20 ASCII digits pass: "1024" gives "dbCache1024.db", while "12a", "" or a 21-digit
    // id give an empty name.
    const bool plainInteger = !memberId.isEmpty() && memberId.size() <= 20
        && std::all_of(memberId.begin(), memberId.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!plainInteger) {
        platform::Log::line(QStringLiteral("member cache refused for member id \"%1\"").arg(memberId));
        return QString();
    }
    return QStringLiteral("dbCache%1.db").arg(memberId);
}

std::shared_ptr<BVDatabaseQueue> BVUserManager::getDB()
{
    // Read on each call, so a change of signed-in member switches the file without a restart.
    const QString memberId =
        platform::UserDefaults::standard().stringForKey(QStringLiteral("memberId"));
    if (memberId.isEmpty())
        return nullptr;
    const QString fileName = cacheFileName(memberId);
    if (fileName.isEmpty())
        return nullptr;
    auto queue = BVSqliteHelper::getDatabaseQueue(fileName);
    // A member who signs in later gets the table as soon as the file is first used.
    static std::mutex s_mutex;
    // Paths already prepared in this process; the set is shared by every caller and guarded by the
    // mutex, while the table itself is created outside the lock, on the queue.
    static QSet<QString> s_prepared;
    bool first = false;
    {
        std::lock_guard lock(s_mutex);
        first = !s_prepared.contains(queue->path());
        s_prepared.insert(queue->path());
    }
    // createTable runs once per file per process; later calls return the queue directly.
    if (first)
        queue->inDatabase(createTable);
    return queue;
}

void BVUserManager::initUserCacheTable()
{
    if (auto queue = getDB())
        queue->inDatabase(createTable);
}

std::optional<BVUserCacheModel> BVUserManager::getUserById(const QString &memberId)
{
    auto queue = getDB();
    if (!queue)
        return std::nullopt;
    std::optional<BVUserCacheModel> member;
    queue->inDatabase([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        // The id is bound as a parameter rather than written into the statement; the unique index
        // leaves at most one row, and only the first is read.
        query.prepare(QStringLiteral("select * from %1 where memberId=?").arg(kTableName));
        query.bindValue(0, memberId);
        if (query.exec() && query.next()) {
            BVUserCacheModel model;
            model.setMemberId(query.value(QStringLiteral("memberId")).toString());
            model.setMemberName(query.value(QStringLiteral("memberName")).toString());
            model.setNickName(query.value(QStringLiteral("nickName")).toString());
            model.setAvatar(query.value(QStringLiteral("avatar")).toString());
            model.setRemarkName(query.value(QStringLiteral("remarkName")).toString());
            member = model;
        }
        query.finish();
    });
    return member;
}

void BVUserManager::getUserById(const QString &memberId, Completion complete)
{
    // Goes through the shared manager; a hit completes synchronously with the cached member, and a
    // null callback is allowed.
    if (auto member = shareInstance().getUserById(memberId)) {
        if (complete)
            complete(member);
        return;
    }
    loadUserInfo(memberId, std::move(complete));
}

void BVUserManager::loadUserInfo(const QString &memberId)
{
    loadUserInfo(memberId, Completion());
}

void BVUserManager::loadUserInfo(const QString &memberId, Completion complete)
{
    // The id is percent-encoded into the path, and the access token from user defaults is sent as
    // accessToken in the request object.
    const QString url = BVHttp::clientApiBase() + QStringLiteral("/member/getmemberinfo/")
        + QString::fromLatin1(UrlCoding::encodeComponent(memberId));
    const QString token = platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
    m_loads.add(BVHttpTool::request(
        QStringLiteral("GET"), url, QJsonObject { { QStringLiteral("accessToken"), token } }, ReplyRule::RequestTool,
        [complete](const ReplyEnvelope &reply, const HttpError &error) {
            // A transport error, a reply not marked a success, or data that is not an object all
            // complete with no member and cache nothing.
            if (error.isError() || !reply.isSuccess() || !reply.data.isObject()) {
                if (complete)
                    complete(std::nullopt);
                return;
            }
            const BVUserCacheModel member = BVUserCacheModel::initWithData(reply.data.toObject());
            // The cache write is only queued; the member is handed to the caller without waiting
            // for it.
            shareInstance().updateUserCache(member);
            if (complete)
                complete(member);
        }));
}

void BVUserManager::updateUserCache(const BVUserCacheModel &member)
{
    auto queue = getDB();
    if (!queue)
        return;
    // The member is copied into the task, so the caller's object need not outlive the write;
    // nothing reports the write's result.
    queue->async([member](QSqlDatabase &db) {
        QSqlQuery query(db);
        // On a duplicate memberId, SQLite's REPLACE deletes the old row and inserts a new one,
        // which gets a new id.
        query.prepare(QStringLiteral("replace into %1 (memberId,memberName,nickName,avatar,remarkName) "
                                     "values (?,?,?,?,?)").arg(kTableName));
        query.bindValue(0, member.memberId());
        query.bindValue(1, member.memberName());
        query.bindValue(2, member.nickName());
        query.bindValue(3, member.avatar());
        query.bindValue(4, member.remarkName());
        query.exec();
    });
}
