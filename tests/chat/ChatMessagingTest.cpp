/*
 * Runs the app's chat messaging end to end against a live chat server and a local HTTP server,
 * with the app's shared client signed in as member 1001 and partner clients created per test
 * through makePartner. Sending and delivery run on each connection's own thread, so every test
 * polls with waitFor until a Listener, the server's offline-store count or a client's local store
 * reaches the expected state. Administration calls through chatService build server states that a
 * client cannot reach by itself. drain and the scheduler's advance confirm that nothing further
 * happens afterwards. SetUp must finish signing in and issuing the partner token before any test
 * body runs.
 */
#include "ChatTest.h"

#include "chat/BVChatHelper.h"

#include "platform/im/RCIM.h"
#include "platform/im/RCIMClient.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>

#include <httplib.h>

namespace chattest {
namespace {

using platform::im::ConnectionStatus;
using platform::im::ConversationType;
using platform::im::MessageDirection;
using platform::im::RCConversation;
using platform::im::RCIMClient;
using platform::im::RCImageMessage;
using platform::im::RCMessage;
using platform::im::RCStatusMessage;
using platform::im::RCTextMessage;
using platform::im::SentStatus;

// Returns the body of a text message, or an empty QString for any other content type or a null
// pointer. The dynamic_cast yields null in both of those cases, so a status or image message
// compares as empty instead of failing.
QString textOf(const std::shared_ptr<const platform::im::RCMessageContent> &content)
{
    const auto *text = dynamic_cast<const RCTextMessage *>(content.get());
    return text ? text->content() : QString();
}

// The app signed in to chat as 林乔 (1001); 周禾 (1002) is a partner with a client and store of
// their own.
class ChatMessagingTest : public ChatTest {
protected:
    // A failed ASSERT here stops SetUp, and gtest then skips the test body, so no test runs
    // without a connected 1001 and a partner token.
    void SetUp() override
    {
        ChatTest::SetUp();
        signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
        ASSERT_EQ(signInToChat().code, 0);
        // The token is issued once here so that any test can connect a 1002 client. An empty
        // result means issuing failed.
        m_partnerToken = issueToken(QStringLiteral("1002"), kToken1002);
        ASSERT_FALSE(m_partnerToken.isEmpty());
    }

    // The shared client that signIn and signInToChat connected, used as the sending side in most
    // tests.
    RCIMClient &app() { return RCIMClient::sharedRCIMClient(); }

    // Sends through the shared client and blocks until one of the two callbacks fires. It then
    // checks that the send succeeded and that the callback ran off the main thread. It returns the
    // message exactly as sendMessage handed it back, before any answer, which is why a caller
    // still sees SentStatus::Sending on it.
    RCMessage sendText(ConversationType type, const QString &target, const QString &text)
    {
        // The connection's thread writes the message and answers.
        struct Outcome {
            std::thread::id thread;
            // 0 means pending, 1 means the success callback ran, and 2 means the error callback
            // ran. It is atomic because the connection thread writes it while waitFor reads it on
            // the main thread.
            std::atomic<int> state { 0 };
        };
        // Held through a shared_ptr so that a callback firing after this method has returned, for
        // example after a timed-out wait, writes into live memory rather than a dead stack frame.
        auto sent = std::make_shared<Outcome>();
        const RCMessage message = app().sendMessage(
            type, target, std::make_shared<RCTextMessage>(text), QString(),
            [sent](qint64) {
                sent->thread = std::this_thread::get_id();
                sent->state = 1;
            },
            [sent](platform::im::SendError, qint64) {
                sent->thread = std::this_thread::get_id();
                sent->state = 2;
            });
        // The wait's result is not asserted; a timeout leaves state at 0, so the EXPECT on the
        // next line reports it.
        waitFor([&] { return sent->state != 0; });
        EXPECT_EQ(sent->state, 1) << text.toStdString();
        EXPECT_NE(sent->thread, m_mainThread) << text.toStdString();
        return message;
    }

    // Issued in SetUp for member 1002; tests pass it to connectClient for their partner client.
    QString m_partnerToken;
};

TEST_F(ChatMessagingTest, ATextReachesThePartnerAsAnUnreadConversation)
{
    std::unique_ptr<RCIMClient> partner = makePartner();
    // The listener is attached before the partner connects, so the first arrival cannot be missed.
    Listener heard;
    partner->setReceiveMessageDelegate(&heard);
    // What the screens listen to comes on the main thread.
    QList<qint64> changed;
    std::thread::id changedOn;
    const platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserver(
        RCIMClient::kMessagesChangedNotification,
        [&](const platform::Notification &note) {
            for (const QVariant &id : note.userInfo.value(QStringLiteral("messageIds")).toList())
                changed << id.toLongLong();
            changedOn = std::this_thread::get_id();
        },
        partner.get());
    ASSERT_TRUE(connectClient(*partner, m_partnerToken));

    const RCMessage sent = sendText(ConversationType::Private, QStringLiteral("1002"), QStringLiteral("周末一起去爬山吗？"));
    EXPECT_GT(sent.messageId, 0);
    EXPECT_EQ(sent.sentStatus, SentStatus::Sending);
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() == 1; }));
    const Listener::Heard message = heard.messages().first();
    // A left of 0 means no further message is pending in this delivery.
    EXPECT_EQ(message.left, 0);
    EXPECT_NE(message.thread, m_mainThread);
    EXPECT_EQ(message.message.conversationType, ConversationType::Private);
    // On the receiving side a private conversation is keyed by the other party, so the target is
    // the sender's id.
    EXPECT_EQ(message.message.targetId, "1001");
    EXPECT_EQ(message.message.senderUserId, "1001");
    EXPECT_EQ(message.message.messageDirection, MessageDirection::Receive);
    // The same messageUId on both sides ties the received row to the sender's stored one.
    EXPECT_EQ(message.message.messageUId, sent.messageUId);
    EXPECT_EQ(textOf(message.message.content), QStringLiteral("周末一起去爬山吗？"));
    // The messages-changed notification can come after the delegate call, so the test waits for it
    // instead of checking at once.
    ASSERT_TRUE(waitFor([&] { return changed.contains(message.message.messageId); }));
    EXPECT_EQ(changedOn, m_mainThread);

    // Exactly one conversation across both the private and group types: the arrival created only
    // the one with 1001.
    const QList<RCConversation> list = partner->getConversationList({ ConversationType::Private, ConversationType::Group });
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().targetId, "1001");
    EXPECT_EQ(list.first().unreadMessageCount, 1);
    EXPECT_EQ(textOf(list.first().lastestMessage), QStringLiteral("周末一起去爬山吗？"));
    EXPECT_EQ(list.first().senderUserId, "1001");
    EXPECT_GT(list.first().receivedTime, 0);

    // The sender's own list has it, sent and read.
    const QList<RCConversation> own = BVChatHelper::getConversionList();
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own.first().targetId, "1002");
    EXPECT_EQ(own.first().unreadMessageCount, 0);
    // By now the copy reads Sent, because sendText waited for the success callback.
    EXPECT_EQ(app().getMessage(sent.messageId)->sentStatus, SentStatus::Sent);

    // Read marks: the partner clears the unread state.
    EXPECT_TRUE(partner->clearMessagesUnreadStatus(ConversationType::Private, QStringLiteral("1001")));
    EXPECT_EQ(partner->getUnreadCount(ConversationType::Private, QStringLiteral("1001")), 0);
    EXPECT_TRUE(partner->getLatestMessages(ConversationType::Private, QStringLiteral("1001"), 10).first().read);
}

// A plain text travels as its body alone; anything more (an extra, another kind) with its JSON.
// Each arrives as it was sent, under the sender's id and sending time.
TEST_F(ChatMessagingTest, APrivateMessageArrivesAsItWasSent)
{
    std::unique_ptr<RCIMClient> partner = makePartner();
    Listener heard;
    partner->setReceiveMessageDelegate(&heard);
    ASSERT_TRUE(connectClient(*partner, m_partnerToken));
    auto line = std::make_shared<RCStatusMessage>();
    line->setRawJSONData(QByteArrayLiteral("{\"message\":\"周禾已加入\"}"));
    const QList<std::shared_ptr<const platform::im::RCMessageContent>> contents {
        std::make_shared<RCTextMessage>(QStringLiteral("山顶见")),
        std::make_shared<RCTextMessage>(QStringLiteral("带上水"), QStringLiteral("{\"mood\":1}")),
        std::make_shared<RCTextMessage>(QString()),
        line,
    };
    QList<RCMessage> sent;
    for (const auto &content : contents)
        sent << app().sendMessage(ConversationType::Private, QStringLiteral("1002"), content, QString(), {}, {});
    // Waits for all four to arrive. The loop below pairs the arrivals with the sends by index, so
    // it relies on arrival order matching send order.
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() == contents.size(); }));
    for (qsizetype i = 0; i < contents.size(); ++i) {
        const RCMessage arrived = heard.messages().at(i).message;
        EXPECT_EQ(arrived.messageUId, sent.at(i).messageUId) << i;
        // An equal sentTime shows the receiver keeps the sender's sending time rather than
        // stamping its own arrival time.
        EXPECT_EQ(arrived.sentTime, sent.at(i).sentTime) << i;
        EXPECT_EQ(arrived.senderUserId, "1001") << i;
        EXPECT_EQ(arrived.objectName, contents.at(i)->objectName()) << i;
        // Comparing the encoded forms covers the extra, the empty body and the status JSON in a
        // single check.
        EXPECT_EQ(arrived.content->encode(false), contents.at(i)->encode(false)) << i;
    }
}

TEST_F(ChatMessagingTest, MessagesSentWhileThePartnerIsAwayArriveWhenTheyConnect)
{
    // The partner is not connected yet, so all three texts must be stored on the server.
    for (const QString &text : { QStringLiteral("第一条"), QStringLiteral("第二条"), QStringLiteral("第三条") })
        sendText(ConversationType::Private, QStringLiteral("1002"), text);
    // All three wait in the server before the partner signs in (one the server was still storing
    // as they signed in comes later and alone: the next test).
    ASSERT_TRUE(waitFor([&] { return offlineCount(QStringLiteral("1002")) == 3; }));
    std::unique_ptr<RCIMClient> partner = makePartner();
    Listener heard;
    partner->setReceiveMessageDelegate(&heard);
    ASSERT_TRUE(connectClient(*partner, m_partnerToken));
    // An explicit longer timeout is passed here. On failure the message lists whatever texts did
    // arrive.
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() == 3; }, 30000)) << heard.texts().join(u',').toStdString();
    EXPECT_EQ(heard.texts(), QStringList({ QStringLiteral("第一条"), QStringLiteral("第二条"), QStringLiteral("第三条") }));
    EXPECT_EQ(heard.messages().last().left, 0);
    // Within a batch, left counts down to zero. With three messages it reads 2, then 1, then 0.
    for (qsizetype i = 1; i < heard.messages().size(); ++i)
        EXPECT_EQ(heard.messages().at(i - 1).left, heard.messages().at(i).left + 1) << "one batch counts down";
    // All three stay unread until the partner clears them.
    EXPECT_EQ(partner->getUnreadCount(ConversationType::Private, QStringLiteral("1001")), 3);
}

// The server decides that a member is absent and stores the message for them in two steps; a
// member signing in between takes their offline store before the message is in it, and it stays
// there while they are online. That state is made here through the server's administration
// commands: the partner's session stops taking the store at a change of presence (what a client
// that reads the store itself asks for), goes below priority 0 so that a message is stored for it,
// and comes back. The next message of the same sender arrives live, and the one left behind with
// it.
TEST_F(ChatMessagingTest, AMessageLeftInTheServersOfflineStoreAsThePartnerSignedInArrivesWithTheNextOne)
{
    std::unique_ptr<RCIMClient> partner = makePartner();
    Listener heard;
    partner->setReceiveMessageDelegate(&heard);
    ASSERT_TRUE(connectClient(*partner, m_partnerToken));
    // The account's bare address is the server's user name u1002, then the domain, with no
    // resource.
    const QString domain = testsupport::ChatServer::shared().domain();
    const QString user = QStringLiteral("u1002");
    const QString bare = user + u'@' + domain;
    // Sends the partner's own session, as if from its brimvale resource, a service-discovery query
    // on the offline node. This is the request that, as the comment above says, makes the session
    // stop taking the store at a change of presence.
    ASSERT_TRUE(chatService()
                    .call(QStringLiteral("send_stanza"),
                          QJsonObject { { QStringLiteral("from"), bare + QStringLiteral("/brimvale") },
                                        { QStringLiteral("to"), bare },
                                        { QStringLiteral("stanza"),
                                          QStringLiteral("<iq type='get' id='store-count'><query "
                                                         "xmlns='http://jabber.org/protocol/disco#info' "
                                                         "node='http://jabber.org/protocol/offline'/></iq>") } })
                    .has_value());
    // Sets the partner session's presence with the given priority. It then polls until the server
    // reports exactly one session carrying that priority.
    auto setPriority = [&](int priority) {
        const bool sent = chatService()
                              .call(QStringLiteral("set_presence"),
                                    QJsonObject { { QStringLiteral("user"), user },
                                                  { QStringLiteral("host"), domain },
                                                  { QStringLiteral("resource"), QStringLiteral("brimvale") },
                                                  { QStringLiteral("type"), QStringLiteral("available") },
                                                  { QStringLiteral("show"), QStringLiteral("chat") },
                                                  { QStringLiteral("status"), QString() },
                                                  { QStringLiteral("priority"), QString::number(priority) } })
                              .has_value();
        // The session takes the presence in its own time.
        return sent && waitFor([&] {
                   // Each poll makes a fresh administration call, so it reflects the server's
                   // current session state.
                   const std::optional<QJsonValue> sessions = chatService().call(
                       QStringLiteral("user_sessions_info"),
                       QJsonObject { { QStringLiteral("user"), user }, { QStringLiteral("host"), domain } });
                   // toInt(99) makes a missing or non-numeric priority read as 99, which never
                   // equals -1 or 0, so the poll keeps waiting rather than passing early.
                   return sessions && sessions->toArray().size() == 1
                       && sessions->toArray().first().toObject().value(QStringLiteral("priority")).toInt(99) == priority;
               });
    };
    // With a priority below 0, the server stores the next message offline instead of delivering it
    // to the session.
    ASSERT_TRUE(setPriority(-1));
    sendText(ConversationType::Private, QStringLiteral("1002"), QStringLiteral("第一条"));
    // The first text is now in the offline store while the partner is still online.
    ASSERT_TRUE(waitFor([&] { return offlineCount(QStringLiteral("1002")) == 1; }));
    ASSERT_TRUE(setPriority(0));
    EXPECT_TRUE(heard.messages().isEmpty());

    // The second text is delivered live and brings the stored one with it.
    sendText(ConversationType::Private, QStringLiteral("1002"), QStringLiteral("第二条"));
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() == 2; })) << heard.texts().join(u',').toStdString();
    // The live message arrives first and the one left behind comes after it.
    EXPECT_EQ(heard.texts(), QStringList({ QStringLiteral("第二条"), QStringLiteral("第一条") }));
    EXPECT_EQ(partner->getUnreadCount(ConversationType::Private, QStringLiteral("1001")), 2);
    // The server empties the offline store once its message has been delivered.
    EXPECT_TRUE(waitFor([&] { return offlineCount(QStringLiteral("1002")) == 0; })) << "what was delivered leaves the server's store";
}

TEST_F(ChatMessagingTest, ThePartnersStoreKeepsTheConversationAcrossARestart)
{
    {
        std::unique_ptr<RCIMClient> partner = makePartner();
        Listener heard;
        partner->setReceiveMessageDelegate(&heard);
        ASSERT_TRUE(connectClient(*partner, m_partnerToken));
        sendText(ConversationType::Private, QStringLiteral("1002"), QStringLiteral("还在吗"));
        ASSERT_TRUE(waitFor([&] { return heard.messages().size() == 1; }));
        partner->saveTextMessageDraft(ConversationType::Private, QStringLiteral("1001"), QStringLiteral("在的，稍"));
    }
    // makePartner with no folder argument reopens the same store here. The newcomer tests pass
    // makeTempDir to start empty instead.
    std::unique_ptr<RCIMClient> again = makePartner();
    ASSERT_TRUE(connectClient(*again, m_partnerToken));
    const QList<RCConversation> list = again->getConversationList({ ConversationType::Private });
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(textOf(list.first().lastestMessage), QStringLiteral("还在吗"));
    EXPECT_EQ(list.first().unreadMessageCount, 1);
    EXPECT_EQ(list.first().draft, QStringLiteral("在的，稍"));
    // A later message comes after anything delivered again would have.
    sendText(ConversationType::Private, QStringLiteral("1002"), QStringLiteral("稍后"));
    // Waiting for at least two messages, then checking for exactly two, catches a redelivered
    // first message. Such a message would arrive ahead of the new one and push the count to three.
    ASSERT_TRUE(waitFor([&] { return again->getLatestMessages(ConversationType::Private, QStringLiteral("1001"), 10).size() >= 2; }));
    EXPECT_EQ(again->getLatestMessages(ConversationType::Private, QStringLiteral("1001"), 10).size(), 2)
        << "nothing is delivered twice";
}

TEST_F(ChatMessagingTest, ASecondConnectionOfTheMemberSignsTheFirstOutWithStatus6)
{
    // Connection-status changes of the shared client are recorded through this listener.
    Listener status;
    platform::im::RCIM::sharedRCIM().setConnectionStatusDelegate(&status);
    // Connecting a second client with the shared client's stored im_token is what signs the first
    // one out.
    const QString token = platform::UserDefaults::standard().stringForKey(QStringLiteral("im_token"));
    std::unique_ptr<RCIMClient> elsewhere = makePartner();
    ASSERT_TRUE(connectClient(*elsewhere, token));
    ASSERT_TRUE(waitFor([&] { return status.statuses().contains(ConnectionStatus::SignedInElsewhere); }));
    EXPECT_EQ(status.statuses().last(), ConnectionStatus::SignedInElsewhere);
    // The status change is reported on the connection's thread, not the main thread.
    EXPECT_NE(status.statusThread(), m_mainThread);
    EXPECT_EQ(app().connectionStatus(), ConnectionStatus::SignedInElsewhere);
    EXPECT_FALSE(BVChatHelper::isConnected());
    // The service does not come back by itself: no attempt is due, however long it waits.
    drain();
    platform::Scheduler::instance().advance(60);
    EXPECT_EQ(app().connectionStatus(), ConnectionStatus::SignedInElsewhere);
    EXPECT_EQ(elsewhere->connectionStatus(), ConnectionStatus::Connected);
    // The next sign-in connects again, and the other connection goes.
    EXPECT_EQ(signInToChat().code, 0);
    EXPECT_TRUE(waitFor([&] { return elsewhere->connectionStatus() == ConnectionStatus::SignedInElsewhere; }));
}

TEST_F(ChatMessagingTest, AGroupMessageReachesTheGroupsMembersOnce)
{
    std::unique_ptr<RCIMClient> partner = makePartner();
    Listener heard;
    partner->setReceiveMessageDelegate(&heard);
    ASSERT_TRUE(connectClient(*partner, m_partnerToken));
    Listener own;
    // The app's own receive delegate is recorded, to show that the room's copy of its own group
    // message is not surfaced as a new arrival.
    platform::im::RCIM::sharedRCIM().setReceiveMessageDelegate(&own);

    sendText(ConversationType::Group, QStringLiteral("9101"), QStringLiteral("周六早上八点集合"));
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() == 1; }));
    const RCMessage message = heard.messages().first().message;
    EXPECT_EQ(message.conversationType, ConversationType::Group);
    EXPECT_EQ(message.targetId, "9101");
    EXPECT_EQ(message.senderUserId, "1001");
    EXPECT_EQ(textOf(message.content), QStringLiteral("周六早上八点集合"));
    // The arrival makes the group conversation unread once for the partner.
    EXPECT_EQ(partner->getConversationList({ ConversationType::Group }).first().unreadMessageCount, 1);
    // The sender's copy comes back from the room; it is the one already stored. The partner's
    // answer, sent after the room's copies went out, comes after it.
    partner->sendMessage(ConversationType::Private, QStringLiteral("1001"), std::make_shared<RCTextMessage>(QStringLiteral("收到")),
                         QString(), {}, {});
    // Once the app hears anything, that first arrival must be the partner's private reply, which
    // was sent after the room's copies went out. The group history still holds just the one stored
    // copy.
    ASSERT_TRUE(waitFor([&] { return !own.messages().isEmpty(); }));
    EXPECT_EQ(own.texts(), QStringList({ QStringLiteral("收到") }));
    EXPECT_EQ(app().getLatestMessages(ConversationType::Group, QStringLiteral("9101"), 10).size(), 1);

    // An announcement is kept with the conversation but is never unread.
    auto status = std::make_shared<RCStatusMessage>();
    status->setRawJSONData(QByteArrayLiteral("{\"message\":\"林乔邀请苏婉,加入群聊\"}"));
    app().sendMessage(ConversationType::Group, QStringLiteral("9101"), status, QString(), {}, {});
    // The status message also reaches the partner, with its raw JSON unchanged.
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() == 2; }));
    const auto *line = dynamic_cast<const RCStatusMessage *>(heard.messages().last().message.content.get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->rawJSONData(), QByteArrayLiteral("{\"message\":\"林乔邀请苏婉,加入群聊\"}"));
    // The announcement leaves the unread count at 1, the count set by the earlier text.
    EXPECT_EQ(partner->getUnreadCount(ConversationType::Group, QStringLiteral("9101")), 1);
}

TEST_F(ChatMessagingTest, APictureIsUploadedAndItsAddressSent)
{
    std::unique_ptr<RCIMClient> partner = makePartner();
    Listener heard;
    partner->setReceiveMessageDelegate(&heard);
    ASSERT_TRUE(connectClient(*partner, m_partnerToken));

    // A solid 64x48 picture is encoded to PNG in memory, and those bytes are compared with what
    // the server later serves.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    auto image = std::make_shared<RCImageMessage>();
    image->setOriginalImageData(png);
    image->setSize(64, 48);
    // The callbacks capture this by reference: 1 means success and 2 means error. It is atomic
    // because they run on the connection's thread.
    std::atomic<int> sent { 0 };
    const RCMessage message = app().sendMediaMessage(
        ConversationType::Private, QStringLiteral("1002"), image, QString(), {}, [&](qint64) { sent = 1; },
        [&](platform::im::SendError, qint64) { sent = 2; });
    // The returned message already carries a local copy of the picture on disk, written before the
    // upload.
    const auto *kept = dynamic_cast<const RCImageMessage *>(message.content.get());
    ASSERT_TRUE(kept);
    EXPECT_TRUE(QFile::exists(kept->localPath()));
    ASSERT_TRUE(waitFor([&] { return sent != 0; }));
    EXPECT_EQ(sent, 1);
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() == 1; }));
    const auto *arrived = dynamic_cast<const RCImageMessage *>(heard.messages().first().message.content.get());
    ASSERT_TRUE(arrived);
    // The receiver gets an address under the local server's /chat/files/ and no local path.
    EXPECT_TRUE(arrived->imageUri().startsWith(url(QStringLiteral("/chat/files/"))));
    EXPECT_TRUE(arrived->localPath().isEmpty());
    EXPECT_EQ(arrived->width(), 64);
    httplib::Client client("127.0.0.1", m_server->port());
    // Removing the base address, url(QString()), leaves the request path to fetch from the same
    // server.
    const httplib::Result file = client.Get(arrived->imageUri().mid(url(QString()).size()).toStdString());
    ASSERT_TRUE(file);
    EXPECT_EQ(QByteArray::fromStdString(file->body), png);
    // The upload request carried the sender's access token.
    EXPECT_EQ(m_server->requests(QStringLiteral("/chat/upload")).first().param("accessToken"), kToken1001);

    // A failed upload leaves the message failed and sends nothing.
    m_server->setFailureStatus(QStringLiteral("/chat/upload"), 500);
    // Reset so that the wait below sees only the callbacks of this second send.
    sent = 0;
    const RCMessage failed = app().sendMediaMessage(ConversationType::Private, QStringLiteral("1002"), image, QString(), {},
                                                    [&](qint64) { sent = 1; }, [&](platform::im::SendError, qint64) { sent = 2; });
    ASSERT_TRUE(waitFor([&] { return sent != 0; }));
    EXPECT_EQ(sent, 2);
    // A failed upload marks the stored copy Failed, and nothing goes to the chat server.
    EXPECT_EQ(app().getMessage(failed.messageId)->sentStatus, SentStatus::Failed);
    // The next text is the next thing the partner hears.
    sendText(ConversationType::Private, QStringLiteral("1002"), QStringLiteral("图片没发出去"));
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() >= 2; }));
    // Skips the first arrival, the picture. The next arrival must be the text, which shows the
    // failed picture was never sent.
    EXPECT_EQ(heard.texts().mid(1), QStringList({ QStringLiteral("图片没发出去") }));
}

// A picture or recording from another client that names a file of the receiving device as its
// own copy: the path is not taken (the message would show that file).
TEST_F(ChatMessagingTest, AnArrivingMediaMessageNamingAFileOfThisDeviceKeepsNoLocalPath)
{
    std::unique_ptr<RCIMClient> partner = makePartner();
    Listener heard;
    partner->setReceiveMessageDelegate(&heard);
    ASSERT_TRUE(connectClient(*partner, m_partnerToken));
    const QString domain = testsupport::ChatServer::shared().domain();
    // A path inside the partner's own folder, which the planted messages name as their local copy.
    const QString planted = m_partnerFolder + QStringLiteral("/IMStore1002.db");
    const struct {
        const char *kind;
        QString json;
    } cases[] = {
        { "image", QStringLiteral(R"({"imageUri":"http://127.0.0.1:1/p.png","localPath":"%1"})").arg(planted) },
        { "voice", QStringLiteral(R"({"uri":"http://127.0.0.1:1/v.wav","duration":3,"localPath":"%1"})").arg(planted) },
    };
    for (const auto &planting : cases) {
        // The content JSON is HTML-escaped because it is embedded in XML. The kind fills both the
        // content's kind attribute and the ids.
        const QString stanza = QStringLiteral("<message type='chat' id='m-%1'><body>[media]</body><content "
                                              "xmlns='urn:x-brimvale:im:1' kind='%1' uid='planted-%1' sender='1001' "
                                              "sent='1765000000000'>%2</content></message>")
                                   .arg(QLatin1String(planting.kind), planting.json.toHtmlEscaped());
        // The stanza is sent through the server's administration command from 1001's resource, so
        // the content can name any path without going through the app client.
        ASSERT_TRUE(chatService()
                        .call(QStringLiteral("send_stanza"),
                              QJsonObject { { QStringLiteral("from"), QStringLiteral("u1001@%1/brimvale").arg(domain) },
                                            { QStringLiteral("to"), QStringLiteral("u1002@%1").arg(domain) },
                                            { QStringLiteral("stanza"), stanza } })
                        .has_value());
    }
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() == 2; }));
    // Both the stored rows and the delegate arrivals are checked, so neither path keeps the
    // planted localPath.
    const QList<RCMessage> stored = partner->getLatestMessages(ConversationType::Private, QStringLiteral("1001"), 10);
    ASSERT_EQ(stored.size(), 2);
    for (const RCMessage &message : stored) {
        // Labels any failure in this iteration with the message's objectName.
        SCOPED_TRACE(message.objectName.toStdString());
        if (const auto *image = dynamic_cast<const platform::im::RCImageMessage *>(message.content.get())) {
            EXPECT_EQ(image->imageUri(), "http://127.0.0.1:1/p.png");
            EXPECT_TRUE(image->localPath().isEmpty());
        } else if (const auto *voice = dynamic_cast<const platform::im::RCVoiceMessage *>(message.content.get())) {
            EXPECT_EQ(voice->uri(), "http://127.0.0.1:1/v.wav");
            EXPECT_TRUE(voice->localPath().isEmpty());
        } else {
            // Anything other than an image or a voice message fails the test.
            ADD_FAILURE() << "not a media message";
        }
    }
    for (const Listener::Heard &arrival : heard.messages()) {
        if (const auto *image = dynamic_cast<const platform::im::RCImageMessage *>(arrival.message.content.get()))
            EXPECT_TRUE(image->localPath().isEmpty());
        if (const auto *voice = dynamic_cast<const platform::im::RCVoiceMessage *>(arrival.message.content.get()))
            EXPECT_TRUE(voice->localPath().isEmpty());
    }
}

// 苏婉 (1003) has never opened the chat: their account is there from the server's start, so what
// is sent to them waits on the chat server for their first sign-in.
TEST_F(ChatMessagingTest, MessagesToAMemberWhoNeverSignedInArriveAtTheirFirstSignIn)
{
    // Member 1003 has no client, so both messages must wait on the server.
    const RCMessage direct = sendText(ConversationType::Private, QStringLiteral("1003"), QStringLiteral("你好，苏婉"));
    const RCMessage group = sendText(ConversationType::Group, QStringLiteral("9101"), QStringLiteral("周六见"));
    // The count of 2 includes the group message, so the test relies on 1003 being a member of
    // group 9101.
    ASSERT_TRUE(waitFor([&] { return offlineCount(QStringLiteral("1003")) == 2; }));
    drain();
    // Storage on the server for an absent member still counts as Sent for the sender.
    EXPECT_EQ(app().getMessage(direct.messageId)->sentStatus, SentStatus::Sent);
    EXPECT_EQ(app().getMessage(group.messageId)->sentStatus, SentStatus::Sent);

    // A fresh temporary folder gives the newcomer an empty local store.
    std::unique_ptr<RCIMClient> newcomer = makePartner(testsupport::makeTempDir());
    Listener heard;
    newcomer->setReceiveMessageDelegate(&heard);
    ASSERT_TRUE(connectClient(*newcomer, issueToken(QStringLiteral("1003"), kToken1003)));
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() == 2; }));
    QStringList texts = heard.texts();
    // Sorted because the order in which the private and the group message arrive is not fixed.
    texts.sort();
    EXPECT_EQ(texts, QStringList({ QStringLiteral("你好，苏婉"), QStringLiteral("周六见") }));
    EXPECT_EQ(newcomer->getUnreadCount(ConversationType::Private, QStringLiteral("1001")), 1);
    EXPECT_EQ(newcomer->getUnreadCount(ConversationType::Group, QStringLiteral("9101")), 1);
    // After everything pending has run, there is still no second delivery of either message.
    drain();
    EXPECT_EQ(heard.messages().size(), 2);
}

// A member who has just registered has a chat account at once: a text sent to them before they
// ever open the chat waits on the chat server and arrives at their first sign-in.
TEST_F(ChatMessagingTest, AMemberJustRegisteredGetsWhatWasSentBeforeTheirFirstSignIn)
{
    httplib::Client http("127.0.0.1", m_server->port());
    // Registration goes through the local HTTP server. The memberId and accessToken are read from
    // the data object of its JSON answer.
    const httplib::Result registered = http.Post("/member/register", httplib::Params { { "platformType", "z3q" },
                                                                                     { "userName", "chat_newcomer" },
                                                                                     { "password", "newcomer-2026" },
                                                                                     { "identifier", "chat-test" } });
    ASSERT_TRUE(registered);
    const QJsonObject member = QJsonDocument::fromJson(QByteArray::fromStdString(registered->body)).object().value("data").toObject();
    // The numeric memberId is turned into the string id that chat calls take.
    const QString memberId = QString::number(member.value("memberId").toInteger());
    const QString accessToken = member.value("accessToken").toString();
    ASSERT_FALSE(accessToken.isEmpty()) << registered->body;
    // The fresh access token is registered as a secret with tokenAudit, alongside the tokens the
    // test already uses.
    tokenAudit().addSecret(accessToken);

    const RCMessage sent = sendText(ConversationType::Private, memberId, QStringLiteral("欢迎加入"));
    ASSERT_TRUE(waitFor([&] { return offlineCount(memberId) == 1; }));
    drain();
    EXPECT_EQ(app().getMessage(sent.messageId)->sentStatus, SentStatus::Sent);

    std::unique_ptr<RCIMClient> newcomer = makePartner(testsupport::makeTempDir());
    Listener heard;
    newcomer->setReceiveMessageDelegate(&heard);
    ASSERT_TRUE(connectClient(*newcomer, issueToken(memberId, accessToken)));
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() == 1; }));
    EXPECT_EQ(heard.texts(), QStringList({ QStringLiteral("欢迎加入") }));
    // The listener is destroyed before the newcomer client, so it is detached first to keep the
    // client from calling into it.
    newcomer->setReceiveMessageDelegate(nullptr);
}

// The service's callbacks run inside the connection's own handling (a blacklist answer inside the
// handler of the server's reply): a message sent from there goes out on the connection's next
// turn and is answered.
TEST_F(ChatMessagingTest, AMessageSentFromInsideAServiceCallbackGoesOut)
{
    std::unique_ptr<RCIMClient> partner = makePartner();
    ASSERT_TRUE(connectClient(*partner, m_partnerToken));
    Listener heard;
    app().setReceiveMessageDelegate(&heard);
    std::atomic<int> sent { 0 };
    std::atomic<bool> onServiceThread { false };
    // A raw pointer is captured because the callback needs the client, and partner outlives the
    // waits below.
    RCIMClient *raw = partner.get();
    partner->addToBlacklist(
        QStringLiteral("1003"),
        [&, raw] {
            onServiceThread = std::this_thread::get_id() != m_mainThread;
            raw->sendMessage(ConversationType::Private, QStringLiteral("1001"), std::make_shared<RCTextMessage>(QStringLiteral("拉黑了苏婉")),
                             QString(), [&](qint64) { sent = 1; }, [&](platform::im::SendError, qint64) { sent = 2; });
        },
        [&](platform::im::BlacklistError) { sent = 3; });
    ASSERT_TRUE(waitFor([&] { return sent != 0; }));
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(onServiceThread);
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() == 1; }));
    EXPECT_EQ(heard.texts(), QStringList({ QStringLiteral("拉黑了苏婉") }));
    // The shared client outlives this test, so the local listener is detached before it goes out
    // of scope.
    app().setReceiveMessageDelegate(nullptr);
}

TEST_F(ChatMessagingTest, ABlacklistedMemberReachesNobody)
{
    std::unique_ptr<RCIMClient> partner = makePartner();
    Listener heard;
    partner->setReceiveMessageDelegate(&heard);
    ASSERT_TRUE(connectClient(*partner, m_partnerToken));
    std::atomic<int> blocked { 0 };
    // The partner blocks 1001: 1 means success and 2 means error.
    partner->addToBlacklist(QStringLiteral("1001"), [&] { blocked = 1; }, [&](platform::im::BlacklistError) { blocked = 2; });
    ASSERT_TRUE(waitFor([&] { return blocked != 0; }));
    EXPECT_EQ(blocked, 1);
    EXPECT_TRUE(partner->isBlacklisted(QStringLiteral("1001")));
    EXPECT_EQ(partner->getBlacklist(), QStringList({ "1001" }));

    const RCMessage refused = sendText(ConversationType::Private, QStringLiteral("1002"), QStringLiteral("被拉黑了吗"));
    // The server answers the blocked message with an error: the sender's copy fails.
    EXPECT_TRUE(waitFor([&] { return app().getMessage(refused.messageId)->sentStatus == SentStatus::Failed; }));

    std::atomic<int> unblocked { 0 };
    // Once unblocking has answered, the next text must reach the partner.
    partner->removeFromBlacklist(QStringLiteral("1001"), [&] { unblocked = 1; }, [&](platform::im::BlacklistError) { unblocked = 2; });
    ASSERT_TRUE(waitFor([&] { return unblocked != 0; }));
    sendText(ConversationType::Private, QStringLiteral("1002"), QStringLiteral("现在呢"));
    // The refused message would have come first.
    ASSERT_TRUE(waitFor([&] { return !heard.messages().isEmpty(); }));
    // Only the new text arrives, which shows the refused message was never stored for later
    // delivery.
    EXPECT_EQ(heard.texts(), QStringList({ QStringLiteral("现在呢") }));
    EXPECT_FALSE(partner->isBlacklisted(QStringLiteral("1001")));
}

} // namespace
} // namespace chattest
