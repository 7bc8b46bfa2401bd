#pragma once

#include "chat/RCDGroupInfo.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

class BVDatabaseQueue;

// The chat group cache: what the chat screens know about groups without asking the server
// again (name, portrait, system group, the member's show-nicknames setting), in the current chat
// user's file (DBHelper). Each file is prepared on its first use: the tables USERTABLE,
// GROUPTABLE and FRIENDTABLE with their unique indexes on userid, and GROUPTABLE's column
// showNickname, added when the file lacks it (whatever "bv_chat_database_version" says: the
// version belongs to the device, a file to one user). Statements run synchronously on the
// file's database queue with bound values only. Main thread.
class RCDataBaseManager {
public:
    static RCDataBaseManager &shareInstance();

    // Prepares the current file (as every operation does first).
    void CreateUserTable();
    void updateDBTables();

    // Inserts the group or updates its name, portrait and system value, keeping showNickname.
    void insertGroupToDB(const RCDGroupInfo &group);
    std::optional<RCDGroupInfo> getGroupByGroupId(const QString &groupId);
    // Sets one column of a cached group; only "showNickname" may be set (another name is refused
    // with a console line), and a group without a row is not created.
    void updateGroupInfo(const QString &groupId, const QString &column, const QString &value);
    QList<RCDGroupInfo> getAllGroup();

    // Forgets which files were prepared.
    static void resetForTesting();

private:
    RCDataBaseManager();
    std::shared_ptr<BVDatabaseQueue> preparedQueue();
};
