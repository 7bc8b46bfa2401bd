#pragma once

#include <QtCore/QString>
#include <QtSql/QSqlDatabase>

#include <memory>

class BVDatabaseQueue;

// Serial database queues for the database files in Documents, one per file for the life of the
// process.
class BVSqliteHelper {
public:
    // The queue of Documents/<fileName>; the same queue for the same file afterwards.
    static std::shared_ptr<BVDatabaseQueue> getDatabaseQueue(const QString &fileName);
    static std::shared_ptr<BVDatabaseQueue> getDatabaseQueue();
    static bool isTableOK(const QString &tableName, QSqlDatabase &db);
};
