/*
 * Runs the chat message store on a fresh database file per test, plus message content decoding and
 * server settings parsing. The tests cover dropping repeated uids, unread counts, the arrival
 * callback that runs before the commit, hiding and clearing conversations, ids that never repeat
 * across reopening, and paging. Every message comes from arrived(), which builds a received
 * private message in which only uid, target, text and kind vary. Reopening a second store on the
 * same path checks what reached the file. The decoding and settings tables feed malformed JSON and
 * expect either a fallback text message or no settings at all.
 */
#include "platform/im/ImServerSettings.h"
#include "platform/im/ImStore.h"
#include "platform/im/RCMessageContent.h"

#include "support/TestSupport.h"

#include <QtCore/QJsonDocument>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <gtest/gtest.h>

namespace chattest {
namespace {

using namespace platform::im;

// The sender is the target and the times are fixed at 1000 and 2000, so two messages with the same
// uid are identical. For "status" the text is stored as the content's raw JSON data; every other
// kind gets a text content.
RCMessage arrived(const QString &uid, const QString &target, const QString &text, const QString &kind = QStringLiteral("text"))
{
    RCMessage message;
    message.conversationType = ConversationType::Private;
    message.targetId = target;
    message.messageUId = uid;
    message.messageDirection = MessageDirection::Receive;
    message.senderUserId = target;
    message.objectName = kind;
    message.sentTime = 1000;
    message.receivedTime = 2000;
    if (kind == QLatin1String("status")) {
        auto status = std::make_shared<RCStatusMessage>();
        status->setRawJSONData(text.toUtf8());
        message.content = status;
    } else {
        message.content = std::make_shared<RCTextMessage>(text);
    }
    return message;
}

// Gives an empty string for any content that is not a text message, including a null pointer
// because dynamic_cast of null yields null, so tests can compare strings without a type check.
QString textOf(const std::shared_ptr<const RCMessageContent> &content)
{
    const auto *text = dynamic_cast<const RCTextMessage *>(content.get());
    return text ? text->content() : QString();
}

TEST(ImStore, KeepsEachMessageOnceAndCountsOnlyWhatCanBeUnread)
{
    ImStore store(testsupport::makeTempDir() + QStringLiteral("/IMStore1001.db"));
    // Two copies of uid "a" and a status message "b" go in one batch and two rows come back, so
    // repeats are dropped within a batch as well as across batches.
    QList<RCMessage> stored = store.insertArrived({ arrived("a", "1002", QStringLiteral("一")), arrived("a", "1002", QStringLiteral("一")),
                                                    arrived("b", "1002", QStringLiteral("{\"message\":\"甲 发起了群聊\"}"), QStringLiteral("status")) });
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(store.insertArrived({ arrived("a", "1002", QStringLiteral("一")) }).size(), 0) << "sent again by the server";
    // Two messages are stored but only one is unread, so the status message is not counted, while
    // the conversation's latest message still points at it.
    EXPECT_EQ(store.unreadCount(ConversationType::Private, "1002"), 1);
    const RCConversation conversation = *store.conversation(ConversationType::Private, "1002");
    EXPECT_EQ(conversation.objectName, "status");
    EXPECT_EQ(conversation.lastestMessageId, stored.last().messageId);
}

// Who hears arrivals before the commit hears only the new ones, reads them on its own thread, and
// the store keeps them once the call is done (a store opened again on the file has them).
TEST(ImStore, ArrivalsToldBeforeTheCommitAreStoredAfterIt)
{
    const QString path = testsupport::makeTempDir() + QStringLiteral("/IMStore1001.db");
    ImStore store(path);
    store.insertArrived({ arrived("a", "1002", QStringLiteral("一")) });
    QList<RCMessage> told;
    int unreadWhileTold = -1;
    // "a" is already stored, so the callback gets only "b". The unread count read inside it is
    // already 2, so the fresh rows are visible to the store's own reads while the callback runs.
    const QList<RCMessage> stored = store.insertArrived(
        { arrived("a", "1002", QStringLiteral("一")), arrived("b", "1002", QStringLiteral("二")) },
        [&](const QList<RCMessage> &fresh) {
            told = fresh;
            unreadWhileTold = store.unreadCount(ConversationType::Private, "1002");
        });
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().messageUId, "b");
    EXPECT_EQ(stored.size(), 1);
    EXPECT_EQ(unreadWhileTold, 2);
    // A second store on the same file sees both unread messages and the text of "b", so the rows
    // outlived the insert call.
    ImStore reopened(path);
    EXPECT_EQ(reopened.unreadCount(ConversationType::Private, "1002"), 2);
    EXPECT_EQ(textOf(reopened.message(told.first().messageId)->content), QStringLiteral("二"));
    // Nothing new: nobody is told.
    bool toldAgain = false;
    store.insertArrived({ arrived("b", "1002", QStringLiteral("二")) }, [&](const QList<RCMessage> &) { toldAgain = true; });
    EXPECT_FALSE(toldAgain);
}

TEST(ImStore, RemovingHidesAConversationUntilItsNextMessage)
{
    ImStore store(testsupport::makeTempDir() + QStringLiteral("/IMStore1001.db"));
    store.insertArrived({ arrived("a", "1002", QStringLiteral("一")) });
    // The draft and notification status are set before removal. After "b" arrives the conversation
    // returns with both kept, while a conversation never configured (1003) reads status 1.
    store.setDraft(ConversationType::Private, "1002", QStringLiteral("草稿"));
    store.setNotificationStatus(ConversationType::Private, "1002", 0);
    // Removal hides only the conversation entry; its stored message is still returned by
    // messages().
    EXPECT_TRUE(store.removeConversation(ConversationType::Private, "1002"));
    EXPECT_TRUE(store.conversations({ ConversationType::Private }).isEmpty());
    EXPECT_EQ(store.messages(ConversationType::Private, "1002", 0, 10).size(), 1);
    store.insertArrived({ arrived("b", "1002", QStringLiteral("二")) });
    const QList<RCConversation> list = store.conversations({ ConversationType::Private, ConversationType::Group });
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().draft, QStringLiteral("草稿"));
    EXPECT_EQ(store.notificationStatus(ConversationType::Private, "1002"), 0);
    EXPECT_EQ(store.notificationStatus(ConversationType::Private, "1003"), 1);

    // Clearing keeps the conversation listed but leaves it with no latest message, a zero unread
    // count and no messages.
    store.clearMessages(ConversationType::Private, "1002");
    const RCConversation cleared = *store.conversation(ConversationType::Private, "1002");
    EXPECT_EQ(cleared.lastestMessage, nullptr);
    EXPECT_EQ(cleared.unreadMessageCount, 0);
    EXPECT_TRUE(store.messages(ConversationType::Private, "1002", 0, 10).isEmpty());
}

// Ids come from the highest one the store ever gave, also when the newest messages were removed
// and the store is opened again; a store made when the table counted its ids itself
// (AUTOINCREMENT, with ids removed before this version) goes on from its counter.
TEST(ImStore, AnIdIsNeverGivenTwice)
{
    struct Case {
        const char *name;
        bool earlierSchema;
    };
    // Runs once on a new file and once on a file whose table was built by hand with the earlier
    // AUTOINCREMENT schema.
    for (const Case &c : { Case { "a store made now", false }, Case { "a store made with AUTOINCREMENT", true } }) {
        SCOPED_TRACE(c.name);
        const QString path = testsupport::makeTempDir() + QStringLiteral("/IMStore1001.db");
        qint64 highest = 0;
        if (c.earlierSchema) {
            const QString name = QStringLiteral("earlier-schema");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(path);
                ASSERT_TRUE(db.open());
                QSqlQuery query(db);
                ASSERT_TRUE(query.exec(QStringLiteral(
                    "CREATE TABLE message (id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL UNIQUE, "
                    "type INTEGER NOT NULL, target TEXT NOT NULL, direction INTEGER NOT NULL, sender TEXT NOT NULL, "
                    "kind TEXT NOT NULL, content TEXT NOT NULL, sent_status INTEGER NOT NULL, read INTEGER NOT NULL, "
                    "sent_time INTEGER NOT NULL, received_time INTEGER NOT NULL)")));
                // Messages 1 to 7 were stored and the newest three removed before this version.
                for (int id = 1; id <= 7; ++id)
                    ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO message VALUES (%1, 'old%1', 1, '1002', 2, '1002', "
                                                          "'text', '{\"content\":\"x\"}', 30, 1, 1000, 2000)")
                                               .arg(id)));
                // Deleting ids 5 to 7 leaves the largest id at 4 while SQLite's AUTOINCREMENT
                // counter still holds 7. A store that took the largest id plus one would hand out
                // 5 again, so new ids must exceed 7.
                ASSERT_TRUE(query.exec(QStringLiteral("DELETE FROM message WHERE id > 4")));
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
            highest = 7;
        }
        {
            ImStore store(path);
            const QList<RCMessage> stored = store.insertArrived(
                { arrived("a", "1002", QStringLiteral("一")), arrived("b", "1002", QStringLiteral("二")),
                  arrived("c", "1003", QStringLiteral("三")) });
            ASSERT_EQ(stored.size(), 3);
            EXPECT_GT(stored.first().messageId, highest);
            highest = stored.last().messageId;
            // The newest message goes.
            store.clearMessages(ConversationType::Private, "1003");
        }
        // The store closes with its newest message "c" removed. Once reopened, both
        // reserveMessageId and a new arrival must still give ids above the id "c" had.
        ImStore reopened(path);
        EXPECT_GT(reopened.reserveMessageId(), highest);
        const QList<RCMessage> later = reopened.insertArrived({ arrived("d", "1003", QStringLiteral("四")) });
        ASSERT_EQ(later.size(), 1);
        EXPECT_GT(later.first().messageId, highest);
    }
}

// Twenty-five messages carry the texts "1" to "25". A start of 0 returns the newest ten, 16 to 25,
// oldest first. Passing a page's first id returns the ten before it, 6 to 15, and then only the
// remaining five. The same target under Group has no messages, so conversations are keyed by type
// and target together.
TEST(ImStore, PagesOfMessagesComeOldestFirst)
{
    ImStore store(testsupport::makeTempDir() + QStringLiteral("/IMStore1001.db"));
    QList<RCMessage> batch;
    for (int i = 1; i <= 25; ++i)
        batch << arrived(QString::number(i), "1002", QString::number(i));
    store.insertArrived(batch);
    const QList<RCMessage> latest = store.messages(ConversationType::Private, "1002", 0, 10);
    ASSERT_EQ(latest.size(), 10);
    EXPECT_EQ(textOf(latest.first().content), "16");
    EXPECT_EQ(textOf(latest.last().content), "25");
    const QList<RCMessage> older = store.messages(ConversationType::Private, "1002", latest.first().messageId, 10);
    EXPECT_EQ(textOf(older.first().content), "6");
    EXPECT_EQ(textOf(older.last().content), "15");
    EXPECT_EQ(store.messages(ConversationType::Private, "1002", older.first().messageId, 10).size(), 5);
    EXPECT_TRUE(store.messages(ConversationType::Group, "1002", 0, 10).isEmpty());
}

TEST(ImMessageContent, AContentOfAnUnknownOrBrokenShapeShowsItsBody)
{
    const struct {
        const char *kind;
        const char *payload;
        QString text; // the text content it becomes, or "" when it keeps its kind
    } cases[] = {
        { "text", R"({"content":"你好"})", QStringLiteral("你好") },
        { "text", R"({"content":12})", QStringLiteral("正文") },
        { "video", R"({"uri":"http://x/v.mp4"})", QStringLiteral("正文") },
        { "image", R"({"imageUri":["x"]})", QStringLiteral("正文") },
        { "image", R"({"imageUri":"http://x/a.png","width":"wide","height":-4})", QString() },
        { "voice", R"({"uri":"http://x/a.wav","duration":1e30})", QString() },
        { "status", R"({"rawJSONData":"{\"message\":\"甲 发起了群聊\"}"})", QString() },
        { "status", R"({})", QStringLiteral("正文") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.payload);
        // The third argument is the body used when a payload cannot be decoded. Rows with a
        // non-empty expected text must become text messages, either decoded or falling back to
        // that body. That happens for a non-string "content", an image uri given as an array, a
        // video kind, and a status without raw data. Rows with an empty expected text keep their
        // kind despite bad size or duration fields.
        const auto content = RCMessageContent::decode(QLatin1String(c.kind), QJsonDocument::fromJson(c.payload).object(), QStringLiteral("正文"));
        ASSERT_TRUE(content);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(content->objectName(), "text");
            EXPECT_EQ(textOf(content), c.text);
        } else {
            EXPECT_EQ(content->objectName(), QLatin1String(c.kind));
        }
    }
    // In content that keeps its kind, a width given as a string and a negative height both read as
    // 0, and a duration of 1e30 reads as 0.
    const auto image = RCMessageContent::decode("image", QJsonDocument::fromJson(R"({"imageUri":"u","width":"wide","height":-4})").object(), "");
    EXPECT_EQ(dynamic_cast<const RCImageMessage &>(*image).width(), 0);
    EXPECT_EQ(dynamic_cast<const RCImageMessage &>(*image).height(), 0);
    const auto voice = RCMessageContent::decode("voice", QJsonDocument::fromJson(R"({"uri":"u","duration":1e30})").object(), "");
    EXPECT_EQ(dynamic_cast<const RCVoiceMessage &>(*voice).duration(), 0);
    const auto status = RCMessageContent::decode("status", QJsonDocument::fromJson(R"({"rawJSONData":"{\"message\":\"甲\"}"})").object(), "");
    // A status message's body text is the "message" field of its nested raw JSON.
    EXPECT_EQ(status->bodyText(), QStringLiteral("甲"));
}

TEST(ImServerSetting, OnlyAUsableAddressIsTaken)
{
    const struct {
        const char *json;
        bool usable;
    } cases[] = {
        { R"({"host":"127.0.0.1","port":5322,"domain":"chat.brimvale.test"})", true },
        { R"({"host":"127.0.0.1","port":"5322","domain":"chat.brimvale.test"})", false },
        { R"({"host":"127.0.0.1","port":70000,"domain":"chat.brimvale.test"})", false },
        { R"({"host":"127.0.0.1","port":5322.5,"domain":"chat.brimvale.test"})", false },
        { R"({"host":"","port":5322,"domain":"chat.brimvale.test"})", false },
        { R"({"host":"127.0.0.1","port":5322,"domain":"chat brimvale"})", false },
        { R"({"host":"127.0.0.1","port":5322,"domain":"chat.brimvale.test","groupService":"../x"})", false },
        { R"({"port":5322})", false },
        { R"([])", false },
    };
    // Settings are refused for a port given as a string, as a fraction or above 65535, for an
    // empty or missing host, a domain with a space, or a groupService of "../x". A top-level array
    // reaches fromObject as an empty object, because QJsonDocument::object() returns one for
    // non-object documents.
    for (const auto &c : cases)
        EXPECT_EQ(ImServerSettings::fromObject(QJsonDocument::fromJson(c.json).object()).has_value(), c.usable) << c.json;
    // No groupService is given here, so it comes out as "muc." followed by the domain.
    const auto settings = ImServerSettings::fromObject(QJsonDocument::fromJson(cases[0].json).object());
    EXPECT_EQ(settings->groupService, "muc.chat.brimvale.test");
}

} // namespace
} // namespace chattest
