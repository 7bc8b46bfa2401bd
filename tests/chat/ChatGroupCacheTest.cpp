/*
 * Checks the per-user group cache kept in SQLite: which file a chat user gets, what its first
 * opening creates, and how group rows are written and changed. Each test first makes a chat user
 * current with useChatUser. It then works through the cache singleton and BVChatHelper, and reads
 * the open database back through the queue DBHelper hands out, using names and groupColumns. The
 * schema version is one key in user defaults with no user in its name. Each user's rows sit in a
 * file in the documents folder named after the user id.
 */
#include "ChatTest.h"

#include "chat/BVChatHelper.h"
#include "chat/DBHelper.h"
#include "chat/RCDataBaseManager.h"
#include "core/store/BVDatabaseQueue.h"

#include "platform/im/RCIMClient.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QDir>
#include <QtSql/QSqlQuery>

namespace chattest {
namespace {

using platform::im::RCIMClient;

// The chat cache follows the chat service's current user: a connection attempt makes one (it
// need not succeed).
class ChatGroupCacheTest : public ChatTest {
protected:
    // Makes userId the chat service's current user without a live server. The service points at a
    // closed port, so the connection cannot succeed, yet the assertion shows the attempt has
    // already set the current user to the part of the token before the colon.
    void useChatUser(const QString &userId)
    {
        pointChatAtClosedPort();
        RCIMClient &client = RCIMClient::sharedRCIMClient();
        client.setServerSettings(platform::im::ImServerSettings::fromPackage());
        client.connectWithToken(userId + QStringLiteral(":secret"), {}, {}, {});
        ASSERT_EQ(client.currentUserInfo()->userId, userId);
    }

    // Runs sql inside the database queue and collects the first column of every row as text, in
    // the order the query returns them.
    static QStringList names(const QString &sql)
    {
        QStringList list;
        DBHelper::getDatabaseQueue()->inDatabase([&](QSqlDatabase &db) {
            QSqlQuery query(db);
            query.exec(sql);
            while (query.next())
                list << query.value(0).toString();
        });
        return list;
    }

    static QStringList groupColumns()
    {
        QStringList list;
        DBHelper::getDatabaseQueue()->inDatabase([&](QSqlDatabase &db) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("PRAGMA table_info(GROUPTABLE)"));
            while (query.next())
                list << query.value(QStringLiteral("name")).toString();
        });
        return list;
    }
};

TEST_F(ChatGroupCacheTest, TheFirstOpeningMakesTheTablesIndexesAndVersion)
{
    useChatUser(QStringLiteral("1001"));
    RCDataBaseManager &cache = RCDataBaseManager::shareInstance();
    // On a new file the lookup finds nothing; the checks after it show what the opening has made
    // by then.
    EXPECT_FALSE(cache.getGroupByGroupId(QStringLiteral("9101")));
    EXPECT_TRUE(QFile::exists(platform::Paths::documents() + QStringLiteral("/RCDB1001.db")));
    // Only names ending in TABLE, and below only those starting idx_, are kept, so SQLite's own
    // entries do not enter the lists.
    EXPECT_EQ(names(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '%TABLE' ORDER BY name")),
              QStringList({ "FRIENDTABLE", "GROUPTABLE", "USERTABLE" }));
    EXPECT_EQ(names(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%' ORDER BY name")),
              QStringList({ "idx_friendid", "idx_groupid", "idx_userid" }));
    EXPECT_TRUE(groupColumns().contains(QStringLiteral("showNickname")));
    // The schema version is a plain integer in user defaults; the opening leaves it at 2.
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("bv_chat_database_version")), 2);
}

TEST_F(ChatGroupCacheTest, ASecondWriteKeepsTheShowNicknameSetting)
{
    useChatUser(QStringLiteral("1001"));
    RCDataBaseManager &cache = RCDataBaseManager::shareInstance();
    // The first write has an empty show-nickname value; enableNickName then turns the setting off,
    // which later reads back as "0".
    cache.insertGroupToDB(RCDGroupInfo("9101", QStringLiteral("周末徒步群"), "http://a/1.png", "0", QString()));
    BVChatHelper::enableNickName(QStringLiteral("9101"), false);
    // This second write of the same id brings "1" for show-nickname. The row afterwards has the
    // new name, portrait and system flag, but show-nickname is still "0", and the count of 1 shows
    // the row was replaced, not added.
    cache.insertGroupToDB(RCDGroupInfo("9101", QStringLiteral("周末登山群"), "http://a/2.png", "1", "1"));
    const std::optional<RCDGroupInfo> group = cache.getGroupByGroupId(QStringLiteral("9101"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->groupName(), QStringLiteral("周末登山群"));
    EXPECT_EQ(group->portraitUri(), "http://a/2.png");
    EXPECT_EQ(group->systemGroup(), "1");
    EXPECT_EQ(group->showNickname(), "0");
    EXPECT_EQ(cache.getAllGroup().size(), 1);

    // Only the show-nicknames setting may be set by name; a group without a row gets none.
    cache.updateGroupInfo(QStringLiteral("9101"), QStringLiteral("name"), QStringLiteral("x"));
    // The refused call leaves the name as the second write set it and logs exactly one line.
    EXPECT_EQ(cache.getGroupByGroupId(QStringLiteral("9101"))->groupName(), QStringLiteral("周末登山群"));
    EXPECT_EQ(linesContaining(QStringLiteral("the column name cannot be set")), 1);
    // Turning nicknames on for a group with no row creates none: the lookup stays empty and the
    // count stays 1.
    BVChatHelper::enableNickName(QStringLiteral("9999"), true);
    EXPECT_FALSE(cache.getGroupByGroupId(QStringLiteral("9999")));
    EXPECT_EQ(cache.getAllGroup().size(), 1);
}

TEST_F(ChatGroupCacheTest, ASecondMembersFileGetsTheColumnToo)
{
    useChatUser(QStringLiteral("1001"));
    RCDataBaseManager::shareInstance().insertGroupToDB(RCDGroupInfo("9101", "a", "", "0", ""));
    // The version is already 2 before user 1002's file exists.
    ASSERT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("bv_chat_database_version")), 2);
    useChatUser(QStringLiteral("1002"));
    // Each user has their own file, so 1001's group is not seen by 1002.
    EXPECT_FALSE(RCDataBaseManager::shareInstance().getGroupByGroupId(QStringLiteral("9101")));
    EXPECT_TRUE(QFile::exists(platform::Paths::documents() + QStringLiteral("/RCDB1002.db")));
    // The column is still added to the new file although the stored version reads 2, so that value
    // alone does not skip a file's setup.
    EXPECT_TRUE(groupColumns().contains(QStringLiteral("showNickname")));
    RCDataBaseManager::shareInstance().insertGroupToDB(RCDGroupInfo("9101", "b", "", "0", ""));
    BVChatHelper::enableNickName(QStringLiteral("9101"), true);
    EXPECT_EQ(RCDataBaseManager::shareInstance().getGroupByGroupId(QStringLiteral("9101"))->showNickname(), "1");
}

TEST_F(ChatGroupCacheTest, AnUnsafeUserIdIsRefused)
{
    // Each of these ids gives an empty file name: a parent-directory step, a path separator, an
    // empty id and a semicolon. The id is printed on failure to tell the cases apart.
    for (const QString &id : { QStringLiteral("../x"), QStringLiteral("a/b"), QString(), QStringLiteral("1001;drop") }) {
        EXPECT_EQ(DBHelper::databaseFileName(id), QString()) << id.toStdString();
    }
    EXPECT_EQ(linesContaining(QStringLiteral("chat cache refused for user id \"../x\"")), 1);
    // Letters of both cases, digits, underscore and hyphen pass, and the name is RCDB, the id,
    // then .db.
    EXPECT_EQ(DBHelper::databaseFileName(QStringLiteral("u_1-A")), "RCDBu_1-A.db");
    // The service does not take such a user either, so no file is ever named by it.
    bool refused = false;
    // Here the service is the test chat server, not a closed port, so the service's own refusal is
    // checked; the callback that sets refused is the one it calls.
    RCIMClient::sharedRCIMClient().setServerSettings(
        platform::im::ImServerSettings::fromObject(testsupport::ChatServer::shared().imServerSetting()));
    RCIMClient::sharedRCIMClient().connectWithToken(QStringLiteral("../x:secret"), {}, {}, [&] { refused = true; });
    EXPECT_TRUE(refused);
    // No queue opens for the refused user, and the documents folder holds no RCDB file at all.
    EXPECT_FALSE(DBHelper::getDatabaseQueue());
    EXPECT_TRUE(QDir(platform::Paths::documents()).entryList({ QStringLiteral("RCDB*") }).isEmpty());
}

} // namespace
} // namespace chattest
