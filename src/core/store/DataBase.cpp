#include "core/store/DataBase.h"

#include "core/store/DataManage.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtSql/QSqlError>

namespace {

QMutex s_seedLock;
QString s_openPath;
int s_generation = 0;

} // namespace

QString DataBase::setUpDB()
{
    QMutexLocker lock(&s_seedLock);
    const QString path = platform::Paths::caches() + QStringLiteral("/BVApp.db");
    if (!QFile::exists(path)) {
        QDir().mkpath(platform::Paths::caches());
        QFile seed(platform::Paths::packageFile(QStringLiteral("BVApp.db")));
        if (seed.copy(path)) {
            // The package is read-only; the copy must be writable.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            platform::Log::line(seed.errorString());
            platform::Log::line(QStringLiteral("复制失败。。。"));
        }
    }
    return path;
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
    db.setDatabaseName(path);
    if (!db.open())
        platform::Log::line(db.lastError().text());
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
