#include "core/store/BVSqliteHelper.h"

#include "core/store/BVDatabaseQueue.h"
#include "platform/Paths.h"
#include "platform/Scheduler.h"

#include <QtCore/QHash>
#include <QtSql/QSqlQuery>

#include <mutex>

std::shared_ptr<BVDatabaseQueue> BVSqliteHelper::getDatabaseQueue(const QString &fileName)
{
    // Keyed by the full path, so a different home (tests) gets its own queue.
    static std::mutex s_mutex;
    static auto *s_queues = new QHash<QString, std::shared_ptr<BVDatabaseQueue>>();
    const QString path = platform::Paths::documents() + u'/' + fileName;
    std::lock_guard lock(s_mutex);
    auto it = s_queues->find(path);
    if (it == s_queues->end())
        it = s_queues->insert(path, std::make_shared<BVDatabaseQueue>(path));
    return it.value();
}

std::shared_ptr<BVDatabaseQueue> BVSqliteHelper::getDatabaseQueue()
{
    return getDatabaseQueue(QStringLiteral("brimvale"));
}

bool BVSqliteHelper::isTableOK(const QString &tableName, QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "select count(*) as 'count' from sqlite_master where type ='table' and name = ?"));
    query.bindValue(0, tableName);
    qint64 count = 0;
    if (query.exec()) {
        while (query.next())
            count = query.value(QStringLiteral("count")).toLongLong();
    }
    query.finish();
    return count != 0;
}
