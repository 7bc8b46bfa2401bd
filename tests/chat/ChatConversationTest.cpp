#include "ChatTest.h"

#include "account/BVUserInfoViewController.h"
#include "chat/BVChatHelper.h"
#include "chat/BVConversionViewController.h"
#include "chat/RCDRCIMDataSource.h"
#include "chat/RCDataBaseManager.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"

#include "platform/AlertView.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/TableView.h"
#include "platform/TextField.h"
#include "platform/UserDefaults.h"
#include "platform/im/RCChatInputBar.h"
#include "platform/im/RCIMClient.h"
#include "platform/im/RCMessageCell.h"
#include "platform/im/RCPluginBoardView.h"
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
        show(new ui::ViewController);
        // As the app's root navigation has it: the screens' own top bars, no navigation bar.
        navigation()->setNavigationBarHidden(true);
    }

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
        return label && qobject_cast<ui::Button *>(label->superview()) && tap(label->superview());
    }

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
    BVChatHelper::enableNickName(QStringLiteral("9101"), false);
    ASSERT_TRUE(partnerSays(ConversationType::Group, QStringLiteral("9101"), QStringLiteral("明早七点出发")));
    BVConversionViewController *screen = openConversation(ConversationType::Group, QStringLiteral("9101"));
    ASSERT_TRUE(screen);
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
    ASSERT_TRUE(partnerSays(ConversationType::Private, QStringLiteral("1001"), QStringLiteral("在吗？")));
    advance(1);
    ASSERT_TRUE(waitFor([&] {
        RCMessageCell *cell = cellShowing(QStringLiteral("在吗？"));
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
    ASSERT_TRUE(field->insertText(QStringLiteral(" 在的 ")));
    field->pressReturn();
    advance(1);
    EXPECT_TRUE(field->text().isEmpty());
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
    ASSERT_TRUE(tap(screen->chatSessionInputBarControl()->additionalButton()));
    advance(1);
    ASSERT_TRUE(tapBoardItem(QStringLiteral("拍照")));
    advance(1);
    auto *picker = qobject_cast<ui::ImagePickerController *>(navigation()->presentedViewController());
    ASSERT_TRUE(picker);
    picker->pickCameraPicture();
    ASSERT_TRUE(waitFor([&] {
        return heard.messages().size() == 1;
    }, 30000));
    EXPECT_EQ(requestCount(QStringLiteral("/chat/upload")), 1);
    const auto *picture = dynamic_cast<const RCImageMessage *>(heard.messages().first().message.content.get());
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->imageUri().contains(QStringLiteral("/chat/files/")));
    EXPECT_EQ(std::max(picture->width(), picture->height()), BVConversionViewController::kImageMaxSide);
    EXPECT_TRUE(findView<platform::im::RCImageMessageCell>());
    m_partner->setReceiveMessageDelegate(nullptr);

    advance(1);
    if (screen->shownBoard() != BVConversionViewController::Board::Plugin)
        ASSERT_TRUE(tap(screen->chatSessionInputBarControl()->additionalButton()));
    advance(1);
    ASSERT_TRUE(tapBoardItem(QStringLiteral("语音通话")));
    advance(1);
    EXPECT_TRUE(findText(BVConversionViewController::kNoCallServiceText));
}

TEST_F(ChatConversationTest, AFailedUploadKeepsThePictureMarkedAsFailed)
{
    m_server->setFailureStatus(QStringLiteral("/chat/upload"), 500);
    BVConversionViewController *screen = openConversation(ConversationType::Private, QStringLiteral("1002"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(tap(screen->chatSessionInputBarControl()->additionalButton()));
    advance(1);
    ASSERT_TRUE(tapBoardItem(QStringLiteral("拍照")));
    advance(1);
    auto *picker = qobject_cast<ui::ImagePickerController *>(navigation()->presentedViewController());
    ASSERT_TRUE(picker);
    picker->pickCameraPicture();
    ASSERT_TRUE(waitFor([&] {
        auto *cell = findView<platform::im::RCImageMessageCell>();
        return cell && !cell->statusLabel()->isHidden();
    }, 30000));
    // The picture stays on this device and in the conversation.
    const QList<RCMessage> stored = RCIMClient::sharedRCIMClient().getLatestMessages(ConversationType::Private, QStringLiteral("1002"), 10);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().sentStatus, platform::im::SentStatus::Failed);
    EXPECT_TRUE(findView<platform::im::RCImageMessageCell>()->pictureView()->image().isNull() == false);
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

} // namespace
} // namespace chattest
