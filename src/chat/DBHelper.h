#pragma once

#include <QtCore/QString>

#include <memory>

class BVDatabaseQueue;
class QSqlDatabase;

// The chat group cache's database: Documents/RCDB<userId>.db of the chat service's current user,
// through that file's serial database queue (BVSqliteHelper), so a second member signed in to
// chat in the same process gets a file of their own.
class DBHelper {
public:
    // The current chat user's queue; null when no user is connected or the user id is not safe
    // as part of a file name.
    static std::shared_ptr<BVDatabaseQueue> getDatabaseQueue();
    static bool isTableOK(const QString &tableName, QSqlDatabase &db);
    // "RCDB<userId>.db", or "" with a console line when the id has characters other than
    // [A-Za-z0-9_-] (or is empty or over 64 long).
    static QString databaseFileName(const QString &userId);
};
