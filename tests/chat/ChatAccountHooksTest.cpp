/*
 * Tests the chat features reached from account and shell screens in a launched app. It covers the
 * address book creating a group and opening its conversation, the AccountChatHooks calls that open
 * a private conversation and sign out of chat, and the More tab and a profile's send-message
 * button opening their chat screens. SetUp signs member 1001 in, stores the build version under
 * APP_VERSION, launches the app and advances the virtual clock past the splash. The tests then
 * drive the real screens by taps. They check the results on m_server's recorded requests, on the
 * chat service and on the navigation stack.
 */
#include "ChatTest.h"

#include "account/AccountChatHooks.h"
#include "account/BVMyFriendsViewController.h"
#include "core/net/HttpTransfer.h"
#include "chat/BVChatHelper.h"
#include "chat/BVConversionViewController.h"
#include "chat/BVMessageListViewController.h"
#include "account/BVUserInfoViewController.h"
#include "shell/CMTabBarController.h"
#include "shell/MoreMenuViewController.h"
#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"

#include "platform/device/AppInfo.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/im/RCIMClient.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <algorithm>

namespace chattest {
namespace {

class ChatAccountHooksTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
        // Past the splash, with the guide pages seen.
        platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"), platform::AppInfo::current().buildVersion());
        launchApp();
        // One second beyond the splash and its finish time, so both timers have fired before any
        // test starts.
        advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 1);
    }

    // The top screen as a conversation, or null when the top screen is anything else.
    BVConversionViewController *shownConversation() const
    {
        return qobject_cast<BVConversionViewController *>(topScreen());
    }
};

TEST_F(ChatAccountHooksTest, TheAddressBookCreatesAGroupAndOpensItsConversation)
{
    // Member 1001's friendships list 1002 and 1003, both followed, so the address book has people
    // to pick.
    m_server->state().setValue("friendships", "1001",
                               QJsonObject { { "1002", QJsonObject { { "isFollowed", 1 } } },
                                             { "1003", QJsonObject { { "isFollowed", 1 } } } });
    // Polls while moving the clock 0.1 seconds a time until the book lists more than one section.
    const auto listed = [&](BVMyFriendsViewController *screen) {
        return waitFor([&] {
            advance(0.1);
            return screen->friendsItems().size() > 1;
        });
    };
    auto *book = qobject_cast<BVMyFriendsViewController *>(open(ScreenRoute(QStringLiteral("BVMyFriendsViewController"))));
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(listed(book));
    advance(1);
    // The top bar's right button shows the menu whose "创建群组" entry opens a second
    // BVMyFriendsViewController as a picker.
    ASSERT_TRUE(tap(book->topBar().rightButton()));
    advance(1);
    ASSERT_TRUE(tapText(QStringLiteral("创建群组")));
    advance(1);
    auto *picker = qobject_cast<BVMyFriendsViewController *>(topScreen());
    ASSERT_TRUE(picker && picker != book);
    ASSERT_TRUE(listed(picker));
    advance(1);
    // Picks the members' rows as a finger would.
    const auto pick = [&](const QString &memberId) {
        for (int section = 0; section < picker->friendsItems().size(); ++section) {
            const QJsonArray rows = picker->friendsItems().at(section);
            for (int row = 0; row < rows.size(); ++row) {
                // memberId may be a JSON number or string; going through QVariant matches either
                // form.
                if (rows.at(row).toObject().value("memberId").toVariant().toString() == memberId)
                    return tap(picker->settingTable()->cellForRowAtIndexPath(ui::IndexPath(section, row)));
            }
        }
        return false;
    };
    ASSERT_TRUE(pick(QStringLiteral("1002")));
    ASSERT_TRUE(pick(QStringLiteral("1003")));
    // The picker's right button confirms the picked members and starts the group creation.
    ASSERT_TRUE(tap(picker->topBar().rightButton()));
    // The group is made on the chat server, which on a busy machine takes a while. The clock
    // moves on only while no reply is on its way, a few seconds in all, so that the waiting
    // never runs a request into its own time limit.
    double advanced = 0;
    ASSERT_TRUE(waitFor([&] {
        if (!replyOnItsWay() && advanced < 10) {
            advance(0.25);
            advanced += 0.25;
        }
        return shownConversation() != nullptr;
    }, 60000));
    BVConversionViewController *conversation = shownConversation();
    EXPECT_EQ(conversation->conversationType(), platform::im::ConversationType::Group);
    EXPECT_EQ(conversation->targetId(), "9201");
    // The picker was taken off the stack, so the conversation sits straight above the address
    // book.
    EXPECT_EQ(Navigator::screenBelow(conversation), book) << "the picker is gone";
    const server::ServerRequest create = m_server->requests(QStringLiteral("/group/create")).first();
    // The creator comes first, then the picked members in the order they were tapped.
    EXPECT_EQ(create.param("userId"), "1001,1002,1003");
    EXPECT_EQ(create.param("groupName"), QStringLiteral("林乔,周禾,,")) << "su_wan has no nickname";
    EXPECT_EQ(create.param("createUid"), "1001");
    // The group is a room of the chat server with its three members subscribed.
    const auto subscribers = chatService().call(QStringLiteral("get_subscribers"),
                                                QJsonObject { { "name", "g9201" }, { "service", "muc.chat.brimvale.test" } });
    ASSERT_TRUE(subscribers);
    // The room has exactly three subscribers: the creator and both picked members.
    EXPECT_EQ(subscribers->toArray().size(), 3);
}

TEST_F(ChatAccountHooksTest, AProfileOpensThePrivateConversationAndTheUserCentreSignsOut)
{
    ASSERT_EQ(signInToChat().code, 0);
    // The hook opens a private conversation with member 1002 without any screen in between.
    AccountChatHooks::shared().toConversationPrivate(QStringLiteral("1002"));
    advance(1);
    ASSERT_TRUE(shownConversation());
    EXPECT_EQ(shownConversation()->conversationType(), platform::im::ConversationType::Private);
    EXPECT_EQ(shownConversation()->targetId(), "1002");

    // The logoff hook disconnects the chat client, resets the helper and clears the client's
    // current user.
    AccountChatHooks::shared().logoffRCIM();
    EXPECT_FALSE(BVChatHelper::isConnected());
    EXPECT_FALSE(BVChatHelper::isInitialised());
    EXPECT_FALSE(platform::im::RCIMClient::sharedRCIMClient().currentUserInfo());
}

TEST_F(ChatAccountHooksTest, MoresChatAndAProfilesSendMessageOpenTheirScreens)
{
    ASSERT_EQ(signInToChat().code, 0);
    // More's "聊天" row: the conversation list, signed in.
    auto *tabs = qobject_cast<CMTabBarController *>(navigation()->viewControllers().first());
    ASSERT_TRUE(tabs);
    // More is the last tab button.
    ASSERT_TRUE(tap(tabs->tabBar()->buttons().last()));
    advance(0.5);
    auto *more = qobject_cast<MoreMenuViewController *>(tabs->selectedViewController());
    ASSERT_TRUE(more);
    bool tapped = false;
    // The row is found by the label "聊天" inside its cell, since no other way to identify it is
    // used here. The loop stops after the first tap succeeds.
    for (int row = 0; row < more->moreTableView()->numberOfRows(0) && !tapped; ++row) {
        ui::TableViewCell *cell = more->moreTableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        if (cell && findViews([&](ui::View *view) {
                        auto *label = qobject_cast<ui::Label *>(view);
                        return label && label->text() == QStringLiteral("聊天") && label->isDescendantOfView(cell);
                    }).size() > 0)
            tapped = tap(cell);
    }
    ASSERT_TRUE(tapped);
    advance(1);
    auto *list = qobject_cast<BVMessageListViewController *>(topScreen());
    ASSERT_TRUE(list);
    // A positive reloadCount means the list has loaded; signed in, its table is shown.
    ASSERT_TRUE(waitFor([&] { return list->reloadCount() > 0; }, 30000));
    EXPECT_FALSE(list->dataTable()->isHidden());
    navigation()->popToRootViewController(false);
    advance(1);

    // A member's profile: "发消息" opens the private conversation with them.
    ASSERT_TRUE(Navigator::show(BVUserInfoViewController::initWithDefault(QJsonObject { { "memberId", "1002" } }), topScreen()));
    advance(1);
    BVUserInfoFooterView *footer = nullptr;
    // The profile loads over the network, so finding the footer and tapping its send button are
    // retried together until the tap succeeds.
    ASSERT_TRUE(waitFor([&] {
        footer = findView<BVUserInfoFooterView>();
        return footer && tap(footer->btnSendMsg());
    }, 30000));
    advance(1);
    ASSERT_TRUE(shownConversation());
    EXPECT_EQ(shownConversation()->conversationType(), platform::im::ConversationType::Private);
    EXPECT_EQ(shownConversation()->targetId(), "1002");
}

} // namespace
} // namespace chattest
