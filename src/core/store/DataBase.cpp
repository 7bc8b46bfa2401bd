#include "core/store/DataBase.h"

#include "core/store/DataBaseRecovery.h"
#include "core/store/DataManage.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

namespace {

QMutex s_seedLock;
QString s_openPath;
int s_generation = 0;

} // namespace

QString DataBase::setUpDB()
{
    QMutexLocker lock(&s_seedLock);
    const QString path = platform::Paths::caches() + QStringLiteral("/BVApp.db");
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        copySeed(path);
    return path;
}

void DataBase::copySeed(const QString &path)
{
    QFile seed(platform::Paths::packageFile(QStringLiteral("BVApp.db")));
    std::optional<platform::AtomicFile::Error> error;
    if (!seed.open(QIODevice::ReadOnly)) {
        platform::Log::line(seed.errorString());
    } else if ((error = platform::AtomicFile::write(path, seed.readAll()))) {
        platform::Log::line(error->description());
    } else {
        return;
    }
    platform::Log::line(QStringLiteral("复制失败。。。"));
}

// A file that fails its check is moved aside, the seed copied again and the member's own rows
// that can still be read carried over; the reply cache starts empty.
void DataBase::repairIfDamaged(const QString &path)
{
    const std::optional<QString> problem = DataBaseRecovery::problem(path);
    if (!problem)
        return;
    const std::optional<QString> aside =
        DataBaseRecovery::moveAside(path, platform::Scheduler::instance().currentDateTime());
    if (!aside) {
        platform::Log::line(QStringLiteral("The local store %1 cannot be used (%2) and could not be moved aside")
                                .arg(path, *problem));
        return;
    }
    QMutexLocker lock(&s_seedLock);
    copySeed(path);
    QStringList kept;
    for (const auto &[table, count] : DataBaseRecovery::carryOver(*aside, path))
        kept << QStringLiteral("%1 %2").arg(count).arg(table);
    platform::Log::line(QStringLiteral("The local store %1 could not be used (%2): moved to %3, a new one made from "
                                       "the seed, rows kept: %4; the reply cache starts empty")
                            .arg(path, *problem, *aside, kept.join(QStringLiteral(", "))));
}

// A kill before a transaction's journal header reached the disk leaves a journal that is not hot:
// SQLite ignores it (nothing to roll back) and only the next write transaction replaces it. That
// write is made at once (the store's user version, written back unchanged), so that no journal
// outlives the start that found it. A hot journal is rolled back by the first read, before.
static void clearStaleJournal(QSqlDatabase &db, const QString &path)
{
    if (!QFileInfo::exists(path + QStringLiteral("-journal")))
        return;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return;
    const qint64 version = query.value(0).toLongLong();
    query.finish();
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

QSqlDatabase DataBase::openDB()
{
    const QString path = setUpDB();
    QSqlDatabase db = QSqlDatabase::contains(connectionName())
        ? QSqlDatabase::database(connectionName(), false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
    if (db.isOpen()) {
        DataManage::shareDataManage().dropStatements();
        db.close();
    }
    repairIfDamaged(path);
    db.setDatabaseName(path);
    if (!db.open())
        platform::Log::line(db.lastError().text());
    else
        clearStaleJournal(db, path);
    s_openPath = path;
    ++s_generation;
    return db;
}

QSqlDatabase DataBase::shareDataBase()
{
    if (QSqlDatabase::contains(connectionName())) {
        QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
        if (db.isOpen() && s_openPath == platform::Paths::caches() + QStringLiteral("/BVApp.db"))
            return db;
    }
    return openDB();
}

void DataBase::closeDefalt()
{
    if (!QSqlDatabase::contains(connectionName()))
        return;
    // Prepared statements must go before the connection they belong to.
    DataManage::shareDataManage().dropStatements();
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName());
    s_openPath.clear();
    ++s_generation;
}

int DataBase::generation()
{
    return s_generation;
}
