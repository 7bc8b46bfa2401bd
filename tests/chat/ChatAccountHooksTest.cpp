#include "ChatTest.h"

#include "account/AccountChatHooks.h"
#include "account/BVMyFriendsViewController.h"
#include "chat/BVChatHelper.h"
#include "chat/BVConversionViewController.h"
#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"

#include "platform/Scheduler.h"
#include "platform/im/RCIMClient.h"

namespace chattest {
namespace {

class ChatAccountHooksTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
        launchApp();
        advance(3);
    }

    BVConversionViewController *shownConversation() const
    {
        return qobject_cast<BVConversionViewController *>(topScreen());
    }
};

TEST_F(ChatAccountHooksTest, TheAddressBookCreatesAGroupAndOpensItsConversation)
{
    auto *book = new BVMyFriendsViewController;
    navigation()->pushViewController(book, false);
    advance(1);
    book->onSelectedFriends(QJsonArray { QJsonObject { { "memberId", "1002" }, { "nickName", QStringLiteral("周禾") } },
                                         QJsonObject { { "memberId", 1003 }, { "nickName", QStringLiteral("苏婉") } } });
    ASSERT_TRUE(waitFor([&] {
        advance(0.5);
        return shownConversation() != nullptr;
    }));
    BVConversionViewController *conversation = shownConversation();
    EXPECT_EQ(conversation->conversationType(), 3);
    EXPECT_EQ(conversation->targetId(), "9201");
    const server::ServerRequest create = m_server->requests(QStringLiteral("/group/create")).first();
    EXPECT_EQ(create.param("userId"), "1001,1002,1003");
    EXPECT_EQ(create.param("groupName"), QStringLiteral("林乔,周禾,苏婉,"));
    EXPECT_EQ(create.param("createUid"), "1001");
    // The group is a room of the chat server with its three members subscribed.
    const auto subscribers = chatService().call(QStringLiteral("get_subscribers"),
                                                QJsonObject { { "name", "g9201" }, { "service", "muc.chat.brimvale.test" } });
    ASSERT_TRUE(subscribers);
    EXPECT_EQ(subscribers->toArray().size(), 3);
}

TEST_F(ChatAccountHooksTest, AProfileOpensThePrivateConversationAndTheUserCentreSignsOut)
{
    ASSERT_EQ(signInToChat().code, 0);
    AccountChatHooks::shared().toConversationPrivate(QStringLiteral("1002"));
    advance(1);
    ASSERT_TRUE(shownConversation());
    EXPECT_EQ(shownConversation()->conversationType(), 1);
    EXPECT_EQ(shownConversation()->targetId(), "1002");

    AccountChatHooks::shared().logoffRCIM();
    EXPECT_FALSE(BVChatHelper::isConnected());
    EXPECT_FALSE(BVChatHelper::isInitialised());
    EXPECT_FALSE(platform::im::RCIMClient::sharedRCIMClient().currentUserInfo());
}

} // namespace
} // namespace chattest
