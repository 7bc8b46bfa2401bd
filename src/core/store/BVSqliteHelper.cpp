#include "core/store/BVSqliteHelper.h"

#include "core/store/BVDatabaseQueue.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtSql/QSqlQuery>

#include <mutex>

namespace {

// The open queues, keyed by the full path, so a different home (tests) gets its own queue.
std::mutex s_queuesMutex;
QHash<QString, std::shared_ptr<BVDatabaseQueue>> *s_queues = nullptr;

// The program is ending: each queue runs what it holds and closes its connection while the
// application object and Qt's database drivers are still there (a worker still in a query
// during the exit crashed now and then).
void closeQueuesBeforeQuit()
{
    QHash<QString, std::shared_ptr<BVDatabaseQueue>> queues;
    {
        std::lock_guard lock(s_queuesMutex);
        if (s_queues)
            queues.swap(*s_queues);
    }
    queues.clear();
}

} // namespace

std::shared_ptr<BVDatabaseQueue> BVSqliteHelper::getDatabaseQueue(const QString &fileName)
{
    const QString path = platform::Paths::documents() + u'/' + fileName;
    std::lock_guard lock(s_queuesMutex);
    if (!s_queues) {
        s_queues = new QHash<QString, std::shared_ptr<BVDatabaseQueue>>();
        qAddPostRoutine(closeQueuesBeforeQuit);
    }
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
