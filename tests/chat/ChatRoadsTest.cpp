#include "ChatTest.h"

#include "account/BVUserInfoViewController.h"
#include "chat/BVChatHelper.h"
#include "chat/BVConversionViewController.h"
#include "chat/BVMyGroupViewController.h"
#include "core/session/MemberSession.h"
#include "shell/AppDelegate.h"
#include "shell/Navigator.h"

#include "chatui/RCChatInputBar.h"
#include "chatui/RCMessageCell.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/device/AppInfo.h"
#include "platform/im/RCIMClient.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableView.h"
#include "platform/text/TextField.h"
namespace chattest {
namespace {

using platform::im::ConversationType;
using platform::im::RCIMClient;
using platform::im::RCMessage;
using platform::im::RCTextMessage;
using platform::im::RCTextMessageCell;
using platform::im::SentStatus;

// The roads a person takes into a conversation other than the conversation list, in the
// launched app, signed in as 林乔 (1001). The user centre signs out of the chat each time it
// shows; a conversation opened after it signs in again. 周禾 (1002) is on a phone of their own.
class ChatRoadsTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        if (HasFatalFailure())
            return;
        signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
        platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"), platform::AppInfo::current().buildVersion());
        launchApp();
        advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 1);
        m_partner = makePartner();
        m_partner->setReceiveMessageDelegate(&m_heard);
        ASSERT_TRUE(connectClient(*m_partner, issueToken(QStringLiteral("1002"), kToken1002)));
    }

    void TearDown() override
    {
        if (m_partner)
            m_partner->setReceiveMessageDelegate(nullptr);
        m_partner.reset();
        ChatTest::TearDown();
    }

    BVConversionViewController *shownConversation() const { return qobject_cast<BVConversionViewController *>(topScreen()); }

    // The user centre shows (it signs out of the chat), as the top bar's member button opens it.
    void showUserCentre()
    {
        ASSERT_TRUE(open(ScreenRoute(QStringLiteral("BVUserCenterViewController"))));
        advance(1);
        ASSERT_FALSE(BVChatHelper::isConnected());
        ASSERT_FALSE(RCIMClient::sharedRCIMClient().currentUserInfo()) << "the chat's store closed with the sign-out";
    }

    // Moves the clock on a little, but only while no reply is on its way: on a busy machine a
    // clock run ahead of a slow reply would time its request out.
    static void advanceWhileNoReplyIsOnItsWay()
    {
        if (!replyOnItsWay())
            advance(0.1);
    }

    // Taps the row showing `text` once it shows.
    bool tapRowWhenShown(const QString &text)
    {
        return waitFor([&] {
            advanceWhileNoReplyIsOnItsWay();
            return tapRow(text);
        }, 30000);
    }

    // A profile's "发消息", as a person reaches it from the member's page.
    BVConversionViewController *sendMessageFromProfile(const QString &memberId)
    {
        if (!Navigator::show(BVUserInfoViewController::initWithDefault(QJsonObject { { "memberId", memberId } }), topScreen()))
            return nullptr;
        advance(1);
        const bool tapped = waitFor([&] {
            advanceWhileNoReplyIsOnItsWay();
            auto *footer = findView<BVUserInfoFooterView>();
            return footer && tap(footer->btnSendMsg());
        }, 30000);
        if (!tapped)
            return nullptr;
        advance(1);
        return shownConversation();
    }

    // Types the text into the input bar and sends it with the return key.
    void type(BVConversionViewController *screen, const QString &text)
    {
        ui::TextField *field = screen->chatSessionInputBarControl()->inputTextField();
        ASSERT_TRUE(tap(field));
        ASSERT_TRUE(field->insertText(text));
        field->pressReturn();
        advance(0.2);
    }

    RCTextMessageCell *cellShowing(const QString &text) const
    {
        return findView<RCTextMessageCell>([&](RCTextMessageCell *cell) { return cell->messageLabel()->text() == text; });
    }

    QList<RCMessage> stored(ConversationType type, const QString &target) const
    {
        return RCIMClient::sharedRCIMClient().getLatestMessages(type, target, 50);
    }

    Listener m_heard;
    std::unique_ptr<RCIMClient> m_partner;
};

TEST_F(ChatRoadsTest, AfterTheUserCentreAGroupFromMyGroupsShowsItsMessagesSendsAndReceives)
{
    // What 周禾 said in the group while 林乔 was signed in is in 林乔's store.
    ASSERT_EQ(signInToChat().code, 0);
    m_partner->sendMessage(ConversationType::Group, QStringLiteral("9101"), std::make_shared<RCTextMessage>(QStringLiteral("周六八点集合")),
                           QString(), {}, {});
    ASSERT_TRUE(waitFor([&] { return stored(ConversationType::Group, QStringLiteral("9101")).size() == 1; }, 30000));

    showUserCentre();
    ASSERT_TRUE(tapRowWhenShown(QStringLiteral("我的通讯录")));
    ASSERT_TRUE(tapRowWhenShown(QStringLiteral("我的群组")));
    ASSERT_TRUE(qobject_cast<BVMyGroupViewController *>(topScreen()));
    ASSERT_TRUE(tapRowWhenShown(QStringLiteral("周末徒步群")));
    BVConversionViewController *screen = shownConversation();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->targetId(), QStringLiteral("9101"));
    // The stored message shows as soon as the screen does, the connection still on its way.
    EXPECT_TRUE(cellShowing(QStringLiteral("周六八点集合")));
    ASSERT_TRUE(waitFor([] { return BVChatHelper::isConnected(); }, 30000));
    drain();

    type(screen, QStringLiteral("收到，准时到"));
    ASSERT_TRUE(waitFor([&] { return m_heard.texts().contains(QStringLiteral("收到，准时到")); }, 30000));
    EXPECT_EQ(m_heard.messages().last().message.targetId, QStringLiteral("9101"));
    EXPECT_TRUE(screen->chatSessionInputBarControl()->inputTextField()->text().isEmpty());

    // And what 周禾 says from now on arrives on the open screen.
    m_partner->sendMessage(ConversationType::Group, QStringLiteral("9101"), std::make_shared<RCTextMessage>(QStringLiteral("记得带水")),
                           QString(), {}, {});
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().runPending();
        return cellShowing(QStringLiteral("记得带水")) != nullptr;
    }, 30000));
}

// After a launch the chat token is gone (the app clears it when it ends), so the sign-in asks the
// server for one. A text sent while that reply is held is kept with its mark, goes out once when
// the connection comes, and is there when the conversation is opened again.
TEST_F(ChatRoadsTest, AProfilesSendMessageAfterTheUserCentreSendsWhatWasTypedBeforeTheConnection)
{
    showUserCentre();
    holdReplies(QStringLiteral("/group/getToken"), 3);
    BVConversionViewController *screen = sendMessageFromProfile(QStringLiteral("1002"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return heldReplies() == 1; }));
    ASSERT_TRUE(screen->isSigningIn());

    type(screen, QStringLiteral("在吗？"));
    EXPECT_TRUE(screen->chatSessionInputBarControl()->inputTextField()->text().isEmpty());
    RCTextMessageCell *cell = cellShowing(QStringLiteral("在吗？"));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->statusLabel()->isHidden()) << "kept as failed while there is no connection";
    const QList<RCMessage> kept = stored(ConversationType::Private, QStringLiteral("1002"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().sentStatus, SentStatus::Failed);

    advance(3);
    ASSERT_TRUE(waitFor([&] { return m_heard.texts().contains(QStringLiteral("在吗？")); }, 30000));
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().runPending();
        const QList<RCMessage> now = stored(ConversationType::Private, QStringLiteral("1002"));
        return now.size() == 1 && now.first().sentStatus == SentStatus::Sent;
    }, 30000));
    drain();
    advance(1);
    cell = cellShowing(QStringLiteral("在吗？"));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->statusLabel()->isHidden());
    EXPECT_EQ(stored(ConversationType::Private, QStringLiteral("1002")).first().messageId, kept.first().messageId);

    // Closed and opened again: the text is there, sent once.
    ASSERT_TRUE(tap(screen->backButton()));
    advance(1);
    screen = sendMessageFromProfile(QStringLiteral("1002"));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(cellShowing(QStringLiteral("在吗？")));
    drain();
    EXPECT_EQ(m_heard.texts().count(QStringLiteral("在吗？")), 1);
}

// Where the chat cannot be reached, the sign-in says so, and a text is kept with its mark and is
// there on the next visit; where no member is signed in, a text stays in the input and the notice
// says why. Neither is lost.
TEST_F(ChatRoadsTest, NothingTypedIsLostWithoutAConnectionOrAMember)
{
    platform::UserDefaults::standard().setString(QStringLiteral("im_token"), issueToken(QStringLiteral("1001"), kToken1001));
    pointChatAtClosedPort();
    const auto openConversation = [&] {
        auto *screen = qobject_cast<BVConversionViewController *>(
            open(ScreenRoute(QStringLiteral("BVConversionViewController")).withParameters(ConversationScreen { "1002", 1 })));
        advance(1);
        return screen;
    };
    const auto noticeShows = [&](const QString &text) {
        const bool shown = waitFor([&] {
            platform::Scheduler::instance().runPending();
            return hudText() == text;
        }, 30000);
        advance(3);
        return shown;
    };

    BVConversionViewController *screen = openConversation();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(noticeShows(QStringLiteral("|fail")));
    type(screen, QStringLiteral("服务器连不上"));
    EXPECT_TRUE(screen->chatSessionInputBarControl()->inputTextField()->text().isEmpty());
    ASSERT_TRUE(cellShowing(QStringLiteral("服务器连不上")));
    EXPECT_FALSE(cellShowing(QStringLiteral("服务器连不上"))->statusLabel()->isHidden());
    ASSERT_TRUE(tap(screen->backButton()));
    advance(1);
    screen = openConversation();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(cellShowing(QStringLiteral("服务器连不上"))) << "kept in the member's store";
    EXPECT_FALSE(cellShowing(QStringLiteral("服务器连不上"))->statusLabel()->isHidden());
    ASSERT_TRUE(noticeShows(QStringLiteral("|fail")));
    ASSERT_TRUE(tap(screen->backButton()));
    advance(1);

    MemberSession::shared().setHasLogined(false);
    screen = openConversation();
    ASSERT_TRUE(screen);
    type(screen, QStringLiteral("没登录"));
    EXPECT_TRUE(noticeShows(QStringLiteral("|登录后才能使用")));
    EXPECT_EQ(screen->chatSessionInputBarControl()->inputTextField()->text(), QStringLiteral("没登录"));
    EXPECT_FALSE(cellShowing(QStringLiteral("没登录")));

    const QList<RCMessage> kept = stored(ConversationType::Private, QStringLiteral("1002"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().sentStatus, SentStatus::Failed);
    EXPECT_TRUE(m_heard.messages().isEmpty());
}

} // namespace
} // namespace chattest
