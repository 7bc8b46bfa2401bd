/*
 * Tests the chat conversation screen, BVConversionViewController, against a live chat server. The
 * fixture signs 1001 in to chat and connects a second client, m_partner, as 1002. It also shows a
 * blank root screen, so conversations push above it and tests can pop back to it. The tests cover
 * several areas: the title and extension board by conversation type, and group nicknames. They
 * also cover live private messages, drafts and invitation status lines. For pictures, they test
 * uploads and upload failures, then resending failed messages once and replacing the conversation
 * when a group is made. The last test checks malformed incoming messages. The helpers open a
 * conversation, have the partner send text, take a photo from the board and find cells by their
 * text.
 */
#include "ChatTest.h"

#include "account/BVUserInfoViewController.h"
#include "chat/BVChatHelper.h"
#include "chat/BVConversionViewController.h"
#include "chat/RCDRCIMDataSource.h"
#include "chat/RCDataBaseManager.h"
#include "core/net/HttpTransfer.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"

#include "chatui/RCChatInputBar.h"
#include "chatui/RCMessageCell.h"
#include "chatui/RCPluginBoardView.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/im/RCIMClient.h"
#include "platform/overlays/AlertView.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableView.h"
#include "platform/text/TextField.h"
#include "platform/vendor/ImagePickerController.h"

namespace chattest {
namespace {

using platform::im::ConversationType;
using platform::im::RCIMClient;
using platform::im::RCImageMessage;
using platform::im::RCMessage;
using platform::im::RCMessageCell;
using platform::im::RCPluginBoardView;
using platform::im::RCStatusMessage;
using platform::im::RCTextMessage;
using platform::im::RCTextMessageCell;
using platform::im::RCTipMessageCell;

// Titles of every board item, in order, read from the board's model whether or not it is shown.
QStringList boardTitles(const BVConversionViewController *screen)
{
    QStringList titles;
    for (const RCPluginBoardView::Item &item : screen->pluginBoardView()->allItems())
        titles << item.title;
    return titles;
}

// The app signed in to chat as 林乔 (1001); 周禾 (1002, whom 林乔 keeps as "老周") is the partner
// on a phone of their own. Group 9101 (周末徒步群) has both, and 周禾 is "周老师" in it.
//
// Waits for the network never move the virtual clock: a clock run ahead while a reply is on its
// way would time the request out.
class ChatConversationTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
        ASSERT_EQ(signInToChat().code, 0);
        m_partner = makePartner();
        ASSERT_TRUE(connectClient(*m_partner, issueToken(QStringLiteral("1002"), kToken1002)));
        // A blank screen as root, so popToRootViewController returns here between cases.
        show(new ui::ViewController);
        // As the app's root navigation has it: the screens' own top bars, no navigation bar.
        navigation()->setNavigationBarHidden(true);
    }

    // Opens through the route with the target and the type as an int, then gives the screen a
    // second to load. The result is null if the route built another class.
    BVConversionViewController *openConversation(ConversationType type, const QString &target)
    {
        auto *screen = qobject_cast<BVConversionViewController *>(open(
            ScreenRoute(QStringLiteral("BVConversionViewController")).withParameters(ConversationScreen { target, int(type) })));
        advance(1);
        return screen;
    }

    // The partner says something; true once the app has stored it.
    bool partnerSays(ConversationType type, const QString &target, const QString &text)
    {
        // A private message is stored under the sender's id 1002, not under the id the partner
        // addresses, which is 1001. A group message is stored under the group id. The count before
        // sending lets the wait detect exactly one new arrival among the latest 100.
        const int before = RCIMClient::sharedRCIMClient().getLatestMessages(type, type == ConversationType::Private ? "1002" : target, 100).size();
        m_partner->sendMessage(type, target, std::make_shared<RCTextMessage>(text), QString(), {}, {});
        return waitFor([&] {
            return RCIMClient::sharedRCIMClient()
                       .getLatestMessages(type, type == ConversationType::Private ? "1002" : target, 100)
                       .size()
                > before;
        }, 30000);
    }

    // A tile of the extension board, tapped where its title shows (the title itself takes no
    // touches: the tile does).
    bool tapBoardItem(const QString &title)
    {
        ui::View *label = findText(title);
        // Only a label whose parent is a Button counts, so plain text elsewhere is not tapped by
        // mistake.
        return label && qobject_cast<ui::Button *>(label->superview()) && tap(label->superview());
    }

    // A photo taken through the extension board's "拍照" tile; true once the picker has given it.
    bool takePhoto(BVConversionViewController *screen)
    {
        // Each step returns false at once if it fails, so the caller's ASSERT names the whole
        // sequence.
        if (!tap(screen->chatSessionInputBarControl()->additionalButton()))
            return false;
        advance(1);
        if (!tapBoardItem(QStringLiteral("拍照")))
            return false;
        advance(1);
        auto *picker = qobject_cast<ui::ImagePickerController *>(navigation()->presentedViewController());
        if (!picker)
            return false;
        // The picker hands over its camera picture. This returns true without waiting for the
        // upload or the send.
        picker->pickCameraPicture();
        return true;
    }

    // The first text cell whose label equals the text exactly, returned through its base class;
    // null when none is shown.
    RCMessageCell *cellShowing(const QString &text) const
    {
        RCTextMessageCell *cell = findView<RCTextMessageCell>(
            [&](RCTextMessageCell *candidate) { return candidate->messageLabel()->text() == text; });
        return cell;
    }

    std::unique_ptr<RCIMClient> m_partner;
};

TEST_F(ChatConversationTest, TitleAndBoardFollowTheConversationKind)
{
    struct Case {
        ConversationType type;
        QString target;
        QString title;
        QStringList board;
    };
    // A private conversation shows the name the member keeps for the partner, and its board has a
    // voice call tile. A group shows the group's name, and its board has only album and camera.
    const QList<Case> cases {
        { ConversationType::Private, QStringLiteral("1002"), QStringLiteral("老周"),
          { QStringLiteral("相册"), QStringLiteral("拍照"), QStringLiteral("语音通话") } },
        { ConversationType::Group, QStringLiteral("9101"), QStringLiteral("周末徒步群"), { QStringLiteral("相册"), QStringLiteral("拍照") } },
    };
    for (const Case &c : cases) {
        BVConversionViewController *screen = qobject_cast<BVConversionViewController *>(open(
            ScreenRoute(QStringLiteral("BVConversionViewController")).withParameters(ConversationScreen { c.target, int(c.type) })));
        ASSERT_TRUE(screen);
        EXPECT_TRUE(waitFor([&] {
            return screen->laTitle()->text() == c.title;
        })) << c.title.toStdString();
        EXPECT_EQ(boardTitles(screen), c.board);
        // The board shows under the input bar once its key is tapped.
        ASSERT_TRUE(tap(screen->chatSessionInputBarControl()->additionalButton()));
        advance(1);
        for (const QString &title : c.board)
            EXPECT_TRUE(findText(title)) << title.toStdString();
        // Neither kind offers a location tile.
        EXPECT_FALSE(findText(QStringLiteral("位置")));
        // Settings open the details.
        const int before = linesContaining(QStringLiteral("home = "));
        ASSERT_TRUE(tap(screen->settingButton()));
        advance(1);
        EXPECT_EQ(linesContaining(QStringLiteral("home = ")), before + 1);
        EXPECT_TRUE(Navigator::isScreen(topScreen(), QStringLiteral("BVConversionDetailViewController")));
        navigation()->popToRootViewController(false);
        advance(1);
    }
    // A group nobody knows: the title stays "聊天", and the settings still open.
    BVConversionViewController *unknown = qobject_cast<BVConversionViewController *>(open(
        ScreenRoute(QStringLiteral("BVConversionViewController")).withParameters(ConversationScreen { "9999", int(ConversationType::Group) })));
    ASSERT_TRUE(unknown);
    drain();
    advance(1);
    EXPECT_EQ(unknown->laTitle()->text(), QStringLiteral("聊天"));
    ASSERT_TRUE(tap(unknown->settingButton()));
    advance(1);
    EXPECT_TRUE(Navigator::isScreen(topScreen(), QStringLiteral("BVConversionDetailViewController")));
}

TEST_F(ChatConversationTest, TheBoardIgnoresAnIndexPastItsEnd)
{
    // Two tiles; removing at indexes 2, 3, 99 and -1 changes nothing. Removing at 0 leaves the
    // camera tile alone.
    RCPluginBoardView board(QRectF(0, 0, 375, 110));
    board.insertItem("a", QStringLiteral("相册"), RCPluginBoardView::kAlbumTag);
    board.insertItem("b", QStringLiteral("拍照"), RCPluginBoardView::kCameraTag);
    for (int index : { 2, 3, 99, -1 })
        board.removeItemAtIndex(index);
    ASSERT_EQ(board.allItems().size(), 2);
    board.removeItemAtIndex(0);
    ASSERT_EQ(board.allItems().size(), 1);
    EXPECT_EQ(board.allItems().first().tag, RCPluginBoardView::kCameraTag);
}

TEST_F(ChatConversationTest, GroupNicknamesFollowTheSwitchAndStayInTheirGroup)
{
    // The member's cached record hides nicknames (the cache keeps the setting apart from the record).
    RCDataBaseManager::shareInstance().insertGroupToDB(RCDGroupInfo("9101", QStringLiteral("周末徒步群"), QString(), "0", QString()));
    // The switch is turned off before anything is shown, so the first layout hides nicknames.
    BVChatHelper::enableNickName(QStringLiteral("9101"), false);
    ASSERT_TRUE(partnerSays(ConversationType::Group, QStringLiteral("9101"), QStringLiteral("明早七点出发")));
    BVConversionViewController *screen = openConversation(ConversationType::Group, QStringLiteral("9101"));
    ASSERT_TRUE(screen);
    // The group member map loads asynchronously; rows are checked only once it exists.
    ASSERT_TRUE(waitFor([&] {
        return RCDRCIMDataSource::shareInstance().groupUsers().has_value();
    }));
    advance(1);
    RCMessageCell *cell = cellShowing(QStringLiteral("明早七点出发"));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->nicknameLabel()->isHidden());

    // The details screen turns the switch on; over the conversation, a profile shows members'
    // own names.
    BVChatHelper::enableNickName(QStringLiteral("9101"), true);
    ASSERT_TRUE(tap(cell->portraitButton()));
    advance(1);
    ASSERT_TRUE(qobject_cast<BVUserInfoViewController *>(topScreen()));
    EXPECT_FALSE(RCDRCIMDataSource::shareInstance().groupUsers().has_value());

    navigation()->popViewController(false);
    advance(1);
    // Back on the conversation, the map is rebuilt and the row now shows the partner's group
    // nickname.
    ASSERT_TRUE(waitFor([&] {
        RCMessageCell *shown = cellShowing(QStringLiteral("明早七点出发"));
        return shown && !shown->nicknameLabel()->isHidden() && shown->nicknameLabel()->text() == QStringLiteral("周老师");
    })) << "the group nickname shows again";
    ASSERT_TRUE(RCDRCIMDataSource::shareInstance().groupUsers().has_value());
    EXPECT_EQ(RCDRCIMDataSource::shareInstance().groupUsers()->value("1002"), QStringLiteral("周老师"));

    // Closing takes the map away.
    ASSERT_TRUE(tap(screen->backButton()));
    advance(1);
    EXPECT_FALSE(RCDRCIMDataSource::shareInstance().groupUsers().has_value());
}

TEST_F(ChatConversationTest, APrivateChatShowsNamesAndOpensProfilesAndPartnerTextArrivesLive)
{
    BVConversionViewController *screen = openConversation(ConversationType::Private, QStringLiteral("1002"));
    ASSERT_TRUE(screen);
    // The partner addresses the signed-in member, 1001.
    ASSERT_TRUE(partnerSays(ConversationType::Private, QStringLiteral("1001"), QStringLiteral("在吗？")));
    advance(1);
    ASSERT_TRUE(waitFor([&] {
        RCMessageCell *cell = cellShowing(QStringLiteral("在吗？"));
        // A private row shows the partner under the name the member keeps for them, with a time.
        return cell && cell->nicknameLabel()->text() == QStringLiteral("老周");
    }));
    RCMessageCell *cell = cellShowing(QStringLiteral("在吗？"));
    EXPECT_FALSE(cell->nicknameLabel()->isHidden());
    EXPECT_FALSE(cell->timeLabel()->text().isEmpty());
    // Read while it is open.
    EXPECT_EQ(RCIMClient::sharedRCIMClient().getUnreadCount(ConversationType::Private, QStringLiteral("1002")), 0);

    // The member answers through the input bar; the partner gets it.
    Listener heard;
    m_partner->setReceiveMessageDelegate(&heard);
    ui::TextField *field = screen->chatSessionInputBarControl()->inputTextField();
    ASSERT_TRUE(tap(field));
    // The typed text has spaces on both sides, and return sends it trimmed. The field then
    // empties.
    ASSERT_TRUE(field->insertText(QStringLiteral(" 在的 ")));
    field->pressReturn();
    advance(1);
    EXPECT_TRUE(field->text().isEmpty());
    // The partner hears exactly one message, the trimmed text.
    ASSERT_TRUE(waitFor([&] { return heard.texts() == QStringList { QStringLiteral("在的") }; }, 30000));
    EXPECT_TRUE(waitFor([&] {
        return cellShowing(QStringLiteral("在的")) != nullptr;
    }));
    m_partner->setReceiveMessageDelegate(nullptr);

    // The partner's portrait opens their profile.
    ASSERT_TRUE(tap(cellShowing(QStringLiteral("在吗？"))->portraitButton()));
    advance(1);
    auto *profile = qobject_cast<BVUserInfoViewController *>(topScreen());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->userId(), "1002");
}

TEST_F(ChatConversationTest, BackKeepsTheTrimmedDraft)
{
    BVConversionViewController *screen = openConversation(ConversationType::Private, QStringLiteral("1002"));
    ASSERT_TRUE(screen);
    ui::TextField *field = screen->chatSessionInputBarControl()->inputTextField();
    ASSERT_TRUE(tap(field));
    // Leaving with "  周六见  " saves the draft as "周六见", and reopening puts it back in the field. A
    // field of only spaces deletes the draft on leaving.
    ASSERT_TRUE(field->insertText(QStringLiteral("  周六见  ")));
    ASSERT_TRUE(tap(screen->backButton()));
    advance(1);
    EXPECT_FALSE(qobject_cast<BVConversionViewController *>(topScreen()));
    EXPECT_EQ(RCIMClient::sharedRCIMClient().getTextMessageDraft(ConversationType::Private, QStringLiteral("1002")),
              QStringLiteral("周六见"));

    screen = openConversation(ConversationType::Private, QStringLiteral("1002"));
    EXPECT_EQ(screen->chatSessionInputBarControl()->inputTextField()->text(), QStringLiteral("周六见"));
    // Emptied and left: the draft goes.
    screen->chatSessionInputBarControl()->inputTextField()->setText(QStringLiteral("   "));
    ASSERT_TRUE(tap(screen->backButton()));
    advance(1);
    EXPECT_TRUE(RCIMClient::sharedRCIMClient().getTextMessageDraft(ConversationType::Private, QStringLiteral("1002")).isEmpty());
}

TEST_F(ChatConversationTest, InvitingMembersPostsTheStatusLine)
{
    // The stored name becomes the inviter in the status line.
    platform::UserDefaults::standard().setString(QStringLiteral("name"), QStringLiteral("甲"));
    Listener heard;
    m_partner->setReceiveMessageDelegate(&heard);
    BVConversionViewController *screen = openConversation(ConversationType::Group, QStringLiteral("9101"));
    ASSERT_TRUE(screen);
    screen->conversationMemberAdd(QJsonArray { QJsonObject { { "nickName", QStringLiteral("乙") } },
                                               QJsonObject { { "nickName", QStringLiteral("丙") } } });
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() == 1; }, 30000));
    const auto *line = dynamic_cast<const RCStatusMessage *>(heard.messages().first().message.content.get());
    ASSERT_TRUE(line);
    // Every nickname is followed by a comma. With inviter 甲 and members 乙 and 丙 the line reads
    // 甲邀请乙,丙,加入群聊. With no members it reads 甲邀请加入群聊.
    EXPECT_EQ(QString::fromUtf8(line->rawJSONData()), QStringLiteral("{\"message\":\"甲邀请乙,丙,加入群聊\"}"));
    EXPECT_EQ(heard.messages().first().message.targetId, "9101");
    m_partner->setReceiveMessageDelegate(nullptr);
    // On the member's own screen it is a tip line without a name.
    EXPECT_TRUE(waitFor([&] {
        return findView<RCTipMessageCell>([](RCTipMessageCell *cell) {
                   return cell->tipMessageLabel()->text() == QStringLiteral("甲邀请乙,丙,加入群聊");
               }) != nullptr;
    }));
    EXPECT_EQ(BVConversionViewController::invitationText(QStringLiteral("甲"), QJsonArray { QJsonObject { { "nickName", "乙" } } }),
              QStringLiteral("甲邀请乙,加入群聊"));
    EXPECT_EQ(BVConversionViewController::invitationText(QStringLiteral("甲"), QJsonArray()), QStringLiteral("甲邀请加入群聊"));
}

TEST_F(ChatConversationTest, APhotoIsUploadedAndSentAndACallSaysThereIsNoService)
{
    Listener heard;
    m_partner->setReceiveMessageDelegate(&heard);
    BVConversionViewController *screen = openConversation(ConversationType::Private, QStringLiteral("1002"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(takePhoto(screen));
    ASSERT_TRUE(waitFor([&] {
        return heard.messages().size() == 1;
    }, 30000));
    // Exactly one upload, after which the partner gets an image message pointing to the server's
    // files. The image's longer side is scaled to kImageMaxSide.
    EXPECT_EQ(requestCount(QStringLiteral("/chat/upload")), 1);
    const auto *picture = dynamic_cast<const RCImageMessage *>(heard.messages().first().message.content.get());
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->imageUri().contains(QStringLiteral("/chat/files/")));
    EXPECT_EQ(std::max(picture->width(), picture->height()), BVConversionViewController::kImageMaxSide);
    EXPECT_TRUE(findView<platform::im::RCImageMessageCell>());
    m_partner->setReceiveMessageDelegate(nullptr);

    advance(1);
    // The extension key toggles the board, so it is tapped only when the board is not already
    // shown.
    if (screen->shownBoard() != BVConversionViewController::Board::Plugin)
        ASSERT_TRUE(tap(screen->chatSessionInputBarControl()->additionalButton()));
    advance(1);
    ASSERT_TRUE(tapBoardItem(QStringLiteral("语音通话")));
    advance(1);
    // The voice call tile shows the no-call-service text instead of placing a call.
    EXPECT_TRUE(findText(BVConversionViewController::kNoCallServiceText));
}

TEST_F(ChatConversationTest, AFailedUploadKeepsThePictureMarkedAsFailed)
{
    // Every upload answers with HTTP 500.
    m_server->setFailureStatus(QStringLiteral("/chat/upload"), 500);
    BVConversionViewController *screen = openConversation(ConversationType::Private, QStringLiteral("1002"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(takePhoto(screen));
    ASSERT_TRUE(waitFor([&] {
        auto *cell = findView<platform::im::RCImageMessageCell>();
        return cell && !cell->statusLabel()->isHidden();
    }, 30000));
    // The picture stays on this device and in the conversation.
    const QList<RCMessage> stored = RCIMClient::sharedRCIMClient().getLatestMessages(ConversationType::Private, QStringLiteral("1002"), 10);
    // Exactly one message is stored; it is marked Failed, and its cell still shows the local
    // picture.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().sentStatus, platform::im::SentStatus::Failed);
    EXPECT_TRUE(findView<platform::im::RCImageMessageCell>()->pictureView()->image().isNull() == false);
}

// A message that did not go out (a text while the connection was down, a picture whose upload
// failed) goes again from its mark as the same stored message, once however often the mark is
// tapped. 周禾 is away meanwhile, so the chat server keeps one copy of each message that reached
// it.
TEST_F(ChatConversationTest, AFailedMessageGoesAgainFromItsMarkOnce)
{
    // The partner goes offline, so the server keeps a copy of each message that reaches it, and
    // offlineCount counts them.
    m_partner->disconnect();
    ASSERT_TRUE(waitFor([&] { return !isOnline(QStringLiteral("1002")); }, 30000));
    BVConversionViewController *screen = openConversation(ConversationType::Private, QStringLiteral("1002"));
    ASSERT_TRUE(screen);
    RCIMClient &client = RCIMClient::sharedRCIMClient();
    const auto cellFor = [&](qint64 messageId) {
        return findView<RCMessageCell>([&](RCMessageCell *cell) { return cell->model().message.messageId == messageId; });
    };

    // With the member's own client down, the typed text fails to send. The client then reconnects
    // with its stored im_token before the photo is taken, while uploads answer 500.
    client.disconnect();
    screen->chatSessionInputBarControl()->inputTextField()->setText(QStringLiteral("刚才断网了"));
    screen->sendTypedText();
    advance(0.5);
    ASSERT_TRUE(connectClient(client, platform::UserDefaults::standard().stringForKey(QStringLiteral("im_token"))));
    m_server->setFailureStatus(QStringLiteral("/chat/upload"), 500);
    ASSERT_TRUE(takePhoto(screen));
    // The text and the photo are both stored at once. The wait then lets both reach the Failed
    // status.
    const QList<RCMessage> failed = client.getLatestMessages(ConversationType::Private, QStringLiteral("1002"), 10);
    ASSERT_EQ(failed.size(), 2);
    ASSERT_TRUE(waitFor([&] {
        const QList<RCMessage> now = client.getLatestMessages(ConversationType::Private, QStringLiteral("1002"), 10);
        return std::all_of(now.begin(), now.end(), [](const RCMessage &m) { return m.sentStatus == platform::im::SentStatus::Failed; });
    }, 30000));
    advance(0.5);
    // Uploads succeed again, so the resends can get through.
    m_server->clearSwitches(QStringLiteral("/chat/upload"));

    for (const RCMessage &message : failed) {
        SCOPED_TRACE(message.objectName.toStdString());
        RCMessageCell *cell = cellFor(message.messageId);
        ASSERT_TRUE(cell);
        ASSERT_FALSE(cell->statusLabel()->isHidden());
        // One tap hides the mark at once. A second tap finds no button to tap, and a direct
        // resendMessage call sends nothing more.
        EXPECT_TRUE(tap(cell->resendButton()));
        // On its way: the mark is gone at once, and neither another tap nor another call sends it.
        RCMessageCell *again = cellFor(message.messageId);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->statusLabel()->isHidden());
        EXPECT_FALSE(tap(again->resendButton()));
        screen->resendMessage(message.messageId);
    }
    ASSERT_TRUE(waitFor([&] {
        const QList<RCMessage> now = client.getLatestMessages(ConversationType::Private, QStringLiteral("1002"), 10);
        return std::all_of(now.begin(), now.end(), [](const RCMessage &m) { return m.sentStatus == platform::im::SentStatus::Sent; });
    }, 30000));
    // Resending a message already sent does nothing. Afterwards there are still two stored
    // messages, with their ids and uids unchanged.
    screen->resendMessage(failed.first().messageId);
    const QList<RCMessage> stored = client.getLatestMessages(ConversationType::Private, QStringLiteral("1002"), 10);
    ASSERT_EQ(stored.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(stored.at(i).messageId, failed.at(i).messageId);
        EXPECT_EQ(stored.at(i).messageUId, failed.at(i).messageUId);
    }
    // The server handles one connection's messages in order: once a text sent after them is
    // kept, everything before is, and nothing was kept twice.
    screen->chatSessionInputBarControl()->inputTextField()->setText(QStringLiteral("最后一条"));
    screen->sendTypedText();
    // Two resends plus the final text make three offline copies, and a fourth would mean something
    // was sent twice.
    ASSERT_TRUE(waitFor([&] { return offlineCount(QStringLiteral("1002")) >= 3; }, 30000));
    EXPECT_EQ(offlineCount(QStringLiteral("1002")), 3);

    Listener heard;
    m_partner->setReceiveMessageDelegate(&heard);
    ASSERT_TRUE(connectClient(*m_partner, issueToken(QStringLiteral("1002"), kToken1002)));
    ASSERT_TRUE(waitFor([&] { return heard.messages().size() == 3; }, 30000));
    QStringList uids;
    for (const Listener::Heard &arrival : heard.messages())
        uids << arrival.message.messageUId;
    // The partner hears the resent text and then the picture, under their first uids, and the
    // final text last.
    EXPECT_EQ(uids.mid(0, 2), QStringList({ failed.at(0).messageUId, failed.at(1).messageUId }));
    EXPECT_EQ(heard.texts().last(), QStringLiteral("最后一条"));
    EXPECT_TRUE(dynamic_cast<const RCImageMessage *>(heard.messages().at(1).message.content.get()));
    m_partner->setReceiveMessageDelegate(nullptr);
}

TEST_F(ChatConversationTest, ANewGroupReplacesThePrivateConversationByIdentity)
{
    BVConversionViewController *screen = openConversation(ConversationType::Private, QStringLiteral("1002"));
    ASSERT_TRUE(screen);
    ui::ViewController *root = navigation()->viewControllers().first();
    // Something above it goes too.
    screen->didTapCellPortrait(QStringLiteral("1001"));
    advance(1);
    ASSERT_TRUE(qobject_cast<BVUserInfoViewController *>(topScreen()));
    // A new group with type 1 replaces both the conversation and the profile above it. Only the
    // root and the group conversation remain.
    screen->conversationChanged(QStringLiteral("9101"), 1);
    advance(1);
    const QList<ui::ViewController *> stack = navigation()->viewControllers();
    ASSERT_EQ(stack.size(), 2);
    EXPECT_EQ(stack.first(), root);
    auto *group = qobject_cast<BVConversionViewController *>(stack.last());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->conversationType(), ConversationType::Group);
    EXPECT_EQ(group->targetId(), "9101");
}

// The upload route of a picture answering badly or not at all: the picture stays in the
// conversation on this device, marked as not sent, and nothing reaches the partner.
TEST_F(ChatConversationTest, APictureWhoseUploadFailsStaysMarkedAndNothingIsSent)
{
    const QString route = QStringLiteral("/chat/upload");
    // The upload route answers with whatever this shared body holds, which lets the last four
    // cases send raw JSON.
    auto body = std::make_shared<testsupport::SharedValue<QByteArray>>();
    answerPostWith(route, body);
    Listener heard;
    m_partner->setReceiveMessageDelegate(&heard);
    struct Case {
        const char *name;
        std::function<void()> arrange;
        bool stalls { false };
    };
    auto raw = [body](const char *json) { return [body, json] { body->set(QByteArray(json)); }; };
    const QList<Case> cases {
        { "dropped", [&] { m_server->setDropConnection(route); } },
        { "malformed", [&] { m_server->setMalformedBody(route); } },
        { "cut off", [&] { m_server->setCutBody(route, 20); } },
        { "HTTP 503", [&] { m_server->setFailureStatus(route, 503); } },
        { "stalled past the time-out", [&] { m_server->setDelay(route, 30); }, true },
        { "refused", [&] { m_server->setErrorReply(route, 9, QStringLiteral("文件不正确")); } },
        { "empty data", [&] { m_server->setEmptyData(route, server::EmptyData::EmptyObject); } },
        { "the JSON null", raw("null") },
        { "data a text", raw(R"({"code":0,"msg":"","data":"http://127.0.0.1:1/a.jpg"})") },
        { "the address a number", raw(R"({"code":0,"msg":"","data":{"url":404}})") },
        { "the address a list", raw(R"({"code":0,"msg":"","data":{"url":["http://127.0.0.1:1/a.jpg"]}})") },
    };
    BVConversionViewController *screen = openConversation(ConversationType::Private, QStringLiteral("1002"));
    ASSERT_TRUE(screen);
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every switch and the raw body are reset before each case, so only that case's condition
        // applies.
        m_server->resetSwitches();
        body->set({});
        c.arrange();
        const int before = requestCount(route);
        if (screen->shownBoard() != BVConversionViewController::Board::Plugin)
            ASSERT_TRUE(tap(screen->chatSessionInputBarControl()->additionalButton()));
        advance(1);
        ASSERT_TRUE(tapBoardItem(QStringLiteral("拍照")));
        advance(1);
        ASSERT_TRUE(pickPicture(QSize(64, 48), QColor(0x30, 0x80, 0x50)));
        // Failed pictures stay stored, so after n cases there are n stored messages and n rows.
        ++sent;
        ASSERT_TRUE(waitFor([&] { return requestCount(route) == before + 1; }));
        // A stalled reply is given virtual time past the transfer time-out, so the request ends as
        // a failure.
        if (c.stalls)
            advance(HttpTransfer::timeout() + 1);
        drain();
        const QList<RCMessage> stored =
            RCIMClient::sharedRCIMClient().getLatestMessages(ConversationType::Private, QStringLiteral("1002"), 100);
        ASSERT_EQ(stored.size(), sent);
        EXPECT_EQ(stored.last().sentStatus, platform::im::SentStatus::Failed);
        ASSERT_TRUE(waitFor([&] {
            return screen->conversationDataRepository().size() == sent
                && screen->conversationDataRepository().last().message.sentStatus == platform::im::SentStatus::Failed;
        }));
        // The row shows the picture from this device with the failure mark.
        auto *cell = qobject_cast<platform::im::RCImageMessageCell *>(
            screen->conversationMessageCollectionView()->cellForRowAtIndexPath(ui::IndexPath(0, sent - 1)));
        ASSERT_TRUE(cell);
        EXPECT_FALSE(cell->statusLabel()->isHidden());
        EXPECT_FALSE(cell->pictureView()->image().isNull());
    }
    m_server->resetSwitches();
    body->set({});
    // Nothing went to the partner: a text sent after them is the first thing they hear.
    screen->chatSessionInputBarControl()->inputTextField()->setText(QStringLiteral("收到了吗"));
    screen->sendTypedText();
    ASSERT_TRUE(waitFor([&] { return !heard.messages().isEmpty(); }, 30000));
    EXPECT_EQ(heard.texts(), QStringList({ QStringLiteral("收到了吗") }));
    m_partner->setReceiveMessageDelegate(nullptr);
}

// Messages from the chat server that are not what this app sends (a payload that is no JSON,
// of the wrong kind or types, huge, a picture or recording without an address) each show as a
// row of their own, and the conversation goes on.
TEST_F(ChatConversationTest, HostileIncomingMessagesEachShowAsARowAndTheConversationGoesOn)
{
    BVConversionViewController *screen = openConversation(ConversationType::Private, QStringLiteral("1002"));
    ASSERT_TRUE(screen);
    // Sixty thousand characters, to check that a very long text is still laid out.
    const QString huge(60000, QChar(u'长'));
    struct Case {
        const char *name;
        QString kind;    // the payload's kind; empty: no payload
        QString payload; // the payload's text
        QString body;
        platform::im::RCMessageCellLayout::Kind shownAs;
        QString text; // the row's text, where it shows one
    };
    using Kind = platform::im::RCMessageCellLayout::Kind;
    const QList<Case> cases {
        { "payload no JSON", "text", R"({"content":"半句)", QStringLiteral("正文一"), Kind::Text, QStringLiteral("正文一") },
        { "payload a list", "text", R"(["content","x"])", QStringLiteral("正文二"), Kind::Text, QStringLiteral("正文二") },
        { "content a number", "text", R"({"content":42})", QStringLiteral("正文三"), Kind::Text, QStringLiteral("正文三") },
        { "an unknown kind", "sticker", R"({"id":"smile"})", QStringLiteral("[表情]"), Kind::Text, QStringLiteral("[表情]") },
        { "a picture without an address", "image", R"({"imageUri":"","width":-5,"height":1e300})", QStringLiteral("[图片]"),
          Kind::Image, QString() },
        { "a picture at no web address", "image", R"({"imageUri":"file:///etc/passwd","width":"wide"})",
          QStringLiteral("[图片]"), Kind::Image, QString() },
        { "a picture whose address is a number", "image", R"({"imageUri":12})", QStringLiteral("[图片]"), Kind::Text,
          QStringLiteral("[图片]") },
        { "a recording without an address", "voice", R"({"uri":"","duration":1e12})", QStringLiteral("[语音]"), Kind::Voice,
          QStringLiteral("0''") },
        { "a recording whose address is a list", "voice", R"({"uri":[],"duration":3})", QStringLiteral("[语音]"), Kind::Text,
          QStringLiteral("[语音]") },
        { "a status line that is no JSON", "status", R"({"rawJSONData":"{\"message\":"})", QString(), Kind::Tip,
          QStringLiteral("{\"message\":") },
        { "a status line of the wrong type", "status", R"({"rawJSONData":{"message":"x"}})", QStringLiteral("状态"),
          Kind::Text, QStringLiteral("状态") },
        { "a huge text", "text", QStringLiteral(R"({"content":"%1"})").arg(huge), QStringLiteral("长"), Kind::Text, huge },
        { "no payload, a plain body", QString(), QString(), QStringLiteral("只有正文"), Kind::Text, QStringLiteral("只有正文") },
    };
    const QString domain = testsupport::ChatServer::shared().domain();
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        // Each case is a chat stanza with its own id and uid, so every one is a new message. The
        // body is added only when not null and the content only when a kind is given, both
        // HTML-escaped.
        QString stanza = QStringLiteral("<message type='chat' id='hostile-%1'>").arg(number);
        if (!c.body.isNull())
            stanza += QStringLiteral("<body>%1</body>").arg(c.body.toHtmlEscaped());
        if (!c.kind.isEmpty())
            stanza += QStringLiteral("<content xmlns='urn:x-brimvale:im:1' kind='%1' uid='hostile-%2' sender='1002' "
                                     "sent='1773151500000'>%3</content>")
                          .arg(c.kind)
                          .arg(number)
                          .arg(c.payload.toHtmlEscaped());
        stanza += QStringLiteral("</message>");
        // The chat service delivers the stanza as if from 1002's phone to 1001.
        ASSERT_TRUE(chatService()
                        .call(QStringLiteral("send_stanza"),
                              QJsonObject { { QStringLiteral("from"), QStringLiteral("u1002@%1/phone").arg(domain) },
                                            { QStringLiteral("to"), QStringLiteral("u1001@%1").arg(domain) },
                                            { QStringLiteral("stanza"), stanza } })
                        .has_value());
        ASSERT_TRUE(waitFor([&] {
            return screen->conversationDataRepository().size() == number;
        }, 30000));
        const platform::im::RCMessageModel &model = screen->conversationDataRepository().last();
        EXPECT_EQ(model.message.senderUserId, "1002");
        // The table's rule: a payload field of the wrong JSON type makes the row fall back to
        // plain text from the body. For example, imageUri 12 shows "[图片]" as text, while an empty
        // or non-web image address keeps the Image kind.
        EXPECT_EQ(platform::im::RCMessageCellLayout::kindOf(model.message), c.shownAs);
        // The row is laid out and drawn like any other.
        ui::TableView *table = screen->conversationMessageCollectionView();
        table->scrollToRow(ui::IndexPath(0, number - 1), ui::TableViewScrollPosition::Bottom, false);
        advance(0.5);
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, number - 1));
        ASSERT_TRUE(cell);
        // Every row gets a positive height, including the 60000-character one.
        EXPECT_GT(table->rectForRow(ui::IndexPath(0, number - 1)).height(), 0);
        QString shown;
        // The shown text is read from whichever cell type was built, for comparison with the
        // case's text.
        if (auto *text = qobject_cast<RCTextMessageCell *>(cell))
            shown = text->messageLabel()->text();
        else if (auto *voice = qobject_cast<platform::im::RCVoiceMessageCell *>(cell))
            shown = voice->durationLabel()->text();
        else if (auto *tip = qobject_cast<RCTipMessageCell *>(cell))
            shown = tip->tipMessageLabel()->text();
        else if (auto *picture = qobject_cast<platform::im::RCImageMessageCell *>(cell)) {
            drain();
            // No address this app fetches from: the bubble stays blank, no file of this device shows.
            EXPECT_TRUE(picture->pictureView()->image().isNull());
        }
        // Cases with no expected text, the pictures, skip the check. A recording whose duration is
        // 1e12 shows 0''.
        if (!c.text.isEmpty())
            EXPECT_TRUE(shown.contains(c.text)) << shown.left(80).toStdString();
    }
    // The conversation goes on: the partner's next text arrives and shows.
    ASSERT_TRUE(partnerSays(ConversationType::Private, QStringLiteral("1001"), QStringLiteral("刚才发错了")));
    ASSERT_TRUE(waitFor([&] {
        return screen->conversationDataRepository().size() == number + 1;
    }));
    advance(1);
    EXPECT_TRUE(cellShowing(QStringLiteral("刚才发错了")));
}

} // namespace
} // namespace chattest
