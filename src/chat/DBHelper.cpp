/*
 * Turns the messaging client's current user into a per-user SQLite file name and opens that file's
 * queue through BVSqliteHelper. Ids outside a strict pattern are refused and get no file.
 */
#include "chat/DBHelper.h"

#include "core/store/BVSqliteHelper.h"
#include "platform/im/RCIMClient.h"
#include "platform/runtime/Log.h"

#include <QtCore/QRegularExpression>

QString DBHelper::databaseFileName(const QString &userId)
{
    // The anchored pattern is compiled once; "u_42" gives "RCDBu_42.db", while "../x" and "" are
    // refused.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    if (!safe.match(userId).hasMatch()) {
        platform::Log::line(QStringLiteral("chat cache refused for user id \"%1\"").arg(userId));
        return QString();
    }
    return QStringLiteral("RCDB%1.db").arg(userId);
}

std::shared_ptr<BVDatabaseQueue> DBHelper::getDatabaseQueue()
{
    const std::optional<platform::im::RCUserInfo> user = platform::im::RCIMClient::sharedRCIMClient().currentUserInfo();
    if (!user)
        return nullptr;
    const QString fileName = databaseFileName(user->userId);
    if (fileName.isEmpty())
        return nullptr;
    // The queue is only looked up once a user exists and the name has passed the check.
    return BVSqliteHelper::getDatabaseQueue(fileName);
}

bool DBHelper::isTableOK(const QString &tableName, QSqlDatabase &db)
{
    return BVSqliteHelper::isTableOK(tableName, db);
}
