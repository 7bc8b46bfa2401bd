#pragma once

#include <QtCore/QString>
#include <QtSql/QSqlDatabase>

// The main local database file, Caches/BVApp.db, created from the package's seed database on
// first run (copied atomically) and opened once on the main thread. It follows Paths::home(): a
// new home opens the file there. On every open the file is checked (DataBaseRecovery): a damaged
// file, or anything else in its place, is moved aside and replaced by the seed with the member's
// readable rows carried over, and a console line says so.
class DataBase {
public:
    static QSqlDatabase shareDataBase();
    static QSqlDatabase openDB();
    // Makes sure the file exists (copying the seed when it does not) and returns its path.
    static QString setUpDB();
    static void closeDefalt();

    // Changes whenever the connection is opened again or closed (prepared statements expire).
    static int generation();

    static QString connectionName() { return QStringLiteral("bv_main_store"); }

private:
    static void copySeed(const QString &path);
    static void repairIfDamaged(const QString &path);
};
