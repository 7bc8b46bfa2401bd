#include "ChatTest.h"

#include "account/AccountRouteScreens.h"
#include "account/BVMyFriendsViewController.h"

#include "chat/BVChatHelper.h"
#include "chat/BVMessageListViewController.h"
#include "chat/RCDRCIMDataSource.h"
#include "chat/BVMyGroupViewController.h"
#include "core/session/MemberSession.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"
#include "shell/StandInScreen.h"
#include "widgets/BVTipView.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/im/RCIM.h"
#include "platform/im/RCIMClient.h"
#include "platform/im/RCMessageContent.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/NavigationController.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableView.h"

#include <thread>

#include <QtCore/QUrl>

#include <httplib.h>

namespace chattest {
namespace {

using platform::im::ConversationType;
using platform::im::RCConversation;
using platform::im::RCIMClient;
using platform::im::RCImageMessage;
using platform::im::RCTextMessage;
using platform::im::RCVoiceMessage;

class ChatListScreensTest : public ChatTest {
protected:
    // Adds the account screens, so the sign-in route the prompt opens has a screen to show.
    void registerScreens() override
    {
        ChatTest::registerScreens();
        registerAccountRouteScreens();
    }

    // The list on top of a root screen, as 聊天 under More pushes it.
    BVMessageListViewController *showList()
    {
        // The list sits second on the stack, so a forced sign-out can be seen as the stack
        // dropping back to one screen.
        show(new StandInScreen(QStringLiteral("root")));
        navigation()->setNavigationBarHidden(true);
        auto *list = new BVMessageListViewController;
        navigation()->pushViewController(list, false);
        // Half a second lets the push settle before the test reads the screen.
        advance(0.5);
        return list;
    }

    bool waitForReload(BVMessageListViewController *list, int count)
    {
        // Polls for up to 30 seconds until the list has reloaded at least count times. Each poll
        // runs pending scheduler work, so queued reloads can happen.
        return waitFor([&] {
            platform::Scheduler::instance().runPending();
            return list->reloadCount() >= count;
        }, 30000);
    }

    // The partner (1002), connected.
    std::unique_ptr<RCIMClient> connectedPartner()
    {
        // Issues a service token for 1002 and connects a separate client with it, so messages come
        // from a real second member.
        const QString token = issueToken(QStringLiteral("1002"), kToken1002);
        EXPECT_FALSE(token.isEmpty());
        std::unique_ptr<RCIMClient> partner = makePartner();
        EXPECT_TRUE(connectClient(*partner, token));
        return partner;
    }

    void partnerSends(RCIMClient &partner, ConversationType type, const QString &target,
                      std::shared_ptr<platform::im::RCMessageContent> content)
    {
        // The flag is shared by pointer because the callbacks may run on the service's thread,
        // even after this function returns. It reads 0 while waiting, 1 on success and 2 on
        // failure, and only 1 passes.
        auto sent = std::make_shared<std::atomic<int>>(0);
        partner.sendMessage(type, target, std::move(content), QString(), [sent](qint64) { *sent = 1; },
                            [sent](platform::im::SendError, qint64) { *sent = 2; });
        ASSERT_TRUE(waitFor([&] { return *sent != 0; }, 30000));
        ASSERT_EQ(*sent, 1);
    }

    BVMessageItemCell *rowCell(BVMessageListViewController *list, int row)
    {
        // The section 0 cell at row; null if that row has no cell or its cell is another type.
        return qobject_cast<BVMessageItemCell *>(list->dataTable()->cellForRowAtIndexPath(ui::IndexPath(0, row)));
    }

    // Row of the conversation with targetId among the list's items, found by a linear scan; -1 if
    // none.
    int rowOf(BVMessageListViewController *list, const QString &targetId)
    {
        for (int i = 0; i < list->messageItems().size(); ++i) {
            if (list->messageItems().at(i).targetId == targetId)
                return i;
        }
        return -1;
    }

    void longPressRow(BVMessageListViewController *list, int row)
    {
        ui::TableViewCell *cell = list->dataTable()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ASSERT_NE(cell, nullptr);
        // The press lands on the cell's centre in the table's coordinates and lasts 0.9 s, longer
        // than the 0.8 s the sheet needs.
        const QPointF centre = cell->convertPointTo(cell->bounds().center(), list->dataTable());
        ui::test::longPress(list->dataTable(), centre, 0.9);
        advance(0.5);
    }

    QStringList sheetButtons() const
    {
        QStringList titles;
        // Each visible sheet adds its title and then its buttons in order, so one sheet compares
        // as a single list.
        for (ui::ActionSheet *sheet : ui::ActionSheet::visibleSheets()) {
            titles << sheet->title();
            for (int i = 0; i < sheet->numberOfButtons(); ++i)
                titles << sheet->buttonTitleAtIndex(i);
        }
        return titles;
    }
};

TEST_F(ChatListScreensTest, SignedOutThePromptShowsThenTheListLoadsAfterSigningIn)
{
    // Signed out, the list shows the sign-in prompt instead of the table and never reloads.
    MemberSession::shared().setHasLogined(false);
    BVMessageListViewController *list = showList();
    ASSERT_NE(list->bvTipView(), nullptr);
    EXPECT_NE(findText(QStringLiteral("登录后才能使用")), nullptr);
    EXPECT_TRUE(list->dataTable()->isHidden());
    EXPECT_EQ(list->reloadCount(), 0);
    // "登录" opens the sign-in screen over the list.
    ASSERT_NE(list->bvTipView()->btnOperation(), nullptr);
    // The prompt's button pushes the sign-in screen over the list; the stack size is printed on
    // failure.
    ASSERT_TRUE(tap(list->bvTipView()->btnOperation()));
    advance(1);
    EXPECT_NE(topScreen(), list) << navigation()->viewControllers().size();
    // Signed in meanwhile; back on the list the prompt goes and the (empty) list loads.
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    // Returning to the list after signing in removes the prompt and loads the list. The list is
    // empty here, so the empty message shows along with the title.
    navigation()->popToViewController(list, false);
    advance(0.5);
    ASSERT_TRUE(waitForReload(list, 1));
    advance(0.5);
    EXPECT_EQ(list->bvTipView(), nullptr);
    EXPECT_EQ(findText(QStringLiteral("登录后才能使用")), nullptr);
    EXPECT_FALSE(list->dataTable()->isHidden());
    EXPECT_NE(findText(QStringLiteral("没有任何消息")), nullptr);
    EXPECT_NE(findText(QStringLiteral("消息列表")), nullptr);
}

TEST_F(ChatListScreensTest, RowsShowNamesPreviewsTimesAndMarks)
{
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    BVMessageListViewController *list = showList();
    ASSERT_TRUE(waitForReload(list, 1));
    std::unique_ptr<RCIMClient> partner = connectedPartner();

    // A private text to 1001, then a picture into group 9101, so the group's conversation is the
    // newer one.
    partnerSends(*partner, ConversationType::Private, QStringLiteral("1001"), std::make_shared<RCTextMessage>(QStringLiteral("在吗")));
    auto picture = std::make_shared<RCImageMessage>();
    picture->setImageUri(url(QStringLiteral("/images/generated/photo-200x200-12.jpg")));
    picture->setSize(200, 200);
    partnerSends(*partner, ConversationType::Group, QStringLiteral("9101"), picture);
    // Waits until both conversations are list items; the drains and the advance let the cells
    // finish their lookups.
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().runPending();
        return list->messageItems().size() == 2;
    }, 30000));
    drain();
    advance(0.5);
    drain();

    const int privateRow = rowOf(list, QStringLiteral("1002"));
    const int groupRow = rowOf(list, QStringLiteral("9101"));
    ASSERT_GE(privateRow, 0);
    ASSERT_GE(groupRow, 0);
    // The latest first.
    EXPECT_EQ(groupRow, 0);
    BVMessageItemCell *person = rowCell(list, privateRow);
    BVMessageItemCell *group = rowCell(list, groupRow);
    ASSERT_TRUE(person && group);
    // The group title comes from a separate lookup, so the test waits for it; group titles start
    // with 群:.
    ASSERT_TRUE(waitFor([&] {
        drain();
        return group->titleLabel()->text() == QStringLiteral("群:周末徒步群");
    }));
    EXPECT_EQ(person->titleLabel()->text(), QStringLiteral("老周"));
    EXPECT_EQ(person->subtitleLabel()->text(), QStringLiteral("在吗"));
    // A group preview names the sender before the content, and a picture reads [图片].
    EXPECT_EQ(group->subtitleLabel()->text(), QStringLiteral("老周:[图片]"));
    // The time label is parseTime of the item's received time.
    EXPECT_EQ(person->timeLabel()->text(), BVChatHelper::parseTime(list->messageItems().at(privateRow).receivedTime));
    EXPECT_FALSE(person->timeLabel()->text().isEmpty());
    EXPECT_FALSE(person->unreadDot()->isHidden());
    EXPECT_FALSE(group->unreadDot()->isHidden());
    EXPECT_TRUE(person->mutedMark()->isHidden());
    EXPECT_TRUE(group->mutedMark()->isHidden());

    // A muted group shows its mark; a voice message reads "[语音]".
    RCIMClient::sharedRCIMClient().setConversationNotificationStatus(ConversationType::Group, QStringLiteral("9101"), true, {}, {});
    auto voice = std::make_shared<RCVoiceMessage>();
    voice->setUri(url(QStringLiteral("/chat/files/none.amr")));
    // Counted before sending, so the wait is for a reload caused by this message.
    const int reloads = list->reloadCount();
    partnerSends(*partner, ConversationType::Private, QStringLiteral("1001"), voice);
    ASSERT_TRUE(waitForReload(list, reloads + 1));
    drain();
    advance(0.5);
    EXPECT_EQ(rowCell(list, rowOf(list, QStringLiteral("1002")))->subtitleLabel()->text(), QStringLiteral("[语音]"));
    EXPECT_FALSE(rowCell(list, rowOf(list, QStringLiteral("9101")))->mutedMark()->isHidden());
    EXPECT_TRUE(rowCell(list, rowOf(list, QStringLiteral("1002")))->mutedMark()->isHidden());

    // A tap opens the conversation.
    ASSERT_TRUE(tap(rowCell(list, rowOf(list, QStringLiteral("9101")))));
    advance(1);
    // A tap opens the conversation screen, checked by its route name.
    ASSERT_TRUE(Navigator::isScreen(topScreen(), QStringLiteral("BVConversionViewController")));
}

TEST_F(ChatListScreensTest, ALongPressOffersReadAndDeleteThenActsOnThatConversation)
{
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    BVMessageListViewController *list = showList();
    ASSERT_TRUE(waitForReload(list, 1));
    std::unique_ptr<RCIMClient> partner = connectedPartner();
    partnerSends(*partner, ConversationType::Private, QStringLiteral("1001"), std::make_shared<RCTextMessage>(QStringLiteral("一")));
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().runPending();
        return list->messageItems().size() == 1;
    }, 30000));
    advance(0.5);

    // Unread: the sheet offers marking it read.
    longPressRow(list, 0);
    // For an unread conversation the sheet holds its title, delete, mark-read and cancel, in that
    // order.
    EXPECT_EQ(sheetButtons(), QStringList({ QStringLiteral("操作"), QStringLiteral("删除会话"), QStringLiteral("消息设为已读"),
                                            QStringLiteral("取消") }));
    ASSERT_TRUE(ui::ActionSheet::tapButton(QStringLiteral("消息设为已读")));
    advance(1);
    // Marking read clears the client's unread count, the item's count and the row's dot.
    EXPECT_EQ(RCIMClient::sharedRCIMClient().getUnreadCount(ConversationType::Private, QStringLiteral("1002")), 0);
    EXPECT_EQ(list->messageItems().first().unreadMessageCount, 0);
    EXPECT_TRUE(rowCell(list, 0)->unreadDot()->isHidden());

    // Read: only delete and cancel; cancel changes nothing.
    longPressRow(list, 0);
    EXPECT_EQ(sheetButtons(), QStringList({ QStringLiteral("操作"), QStringLiteral("删除会话"), QStringLiteral("取消") }));
    ASSERT_TRUE(ui::ActionSheet::tapButton(QStringLiteral("取消")));
    advance(1);
    EXPECT_EQ(list->messageItems().size(), 1);

    // A press shorter than 0.8 s shows nothing.
    ui::TableViewCell *cell = list->dataTable()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    // A 0.5 s press is below the 0.8 s hold, so no sheet appears.
    ui::test::longPress(list->dataTable(), cell->convertPointTo(cell->bounds().center(), list->dataTable()), 0.5);
    advance(0.5);
    EXPECT_TRUE(ui::ActionSheet::visibleSheets().isEmpty());

    longPressRow(list, 0);
    // Deleting removes the item, the table row and the client's conversation itself.
    ASSERT_TRUE(ui::ActionSheet::tapButton(QStringLiteral("删除会话")));
    advance(1);
    EXPECT_TRUE(list->messageItems().isEmpty());
    EXPECT_EQ(list->dataTable()->numberOfRows(0), 0);
    EXPECT_FALSE(RCIMClient::sharedRCIMClient().getConversation(ConversationType::Private, QStringLiteral("1002")).has_value());
}

TEST_F(ChatListScreensTest, ABatchOfFiveMessagesReloadsTheListOnceFromTheServicesThread)
{
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    BVMessageListViewController *list = showList();
    ASSERT_TRUE(waitForReload(list, 1));
    const int before = list->reloadCount();
    // The service tells each message of a batch with how many are left, on its own thread.
    std::thread service([list] {
        // Five calls from a thread other than the scheduler's, counting how many are left down
        // from 4 to 0, as the service reports a batch.
        for (int left = 4; left >= 0; --left)
            list->onRCIMReceiveMessage(platform::im::RCMessage(), left);
    });
    // Joining first means all five calls are made before the scheduler's queue is drained.
    service.join();
    drain();
    advance(1);
    // Five messages give exactly one more reload.
    EXPECT_EQ(list->reloadCount(), before + 1);
}

TEST_F(ChatListScreensTest, SignedInElsewhereAlertsAndReturnsToTheRoot)
{
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    BVMessageListViewController *list = showList();
    ASSERT_TRUE(waitForReload(list, 1));
    // The root plus the list.
    ASSERT_EQ(navigation()->viewControllers().size(), 2u);
    // The member's own token used on another phone.
    const QString token = platform::UserDefaults::standard().stringForKey(QStringLiteral("im_token"));
    // The member's own stored chat token, used by a second client, signs this device out.
    std::unique_ptr<RCIMClient> elsewhere = makePartner();
    ASSERT_TRUE(connectClient(*elsewhere, token));
    // The forced sign-out pops back to the root and shows an alert with its title, message and
    // button.
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().runPending();
        return navigation()->viewControllers().size() == 1;
    }, 30000));
    advance(1);
    EXPECT_NE(findText(QStringLiteral("您的帐号在别的设备上登录，您被迫下线！")), nullptr);
    EXPECT_NE(findText(QStringLiteral("提示")), nullptr);
    EXPECT_NE(findText(QStringLiteral("知道了")), nullptr);
}

TEST_F(ChatListScreensTest, AReusedCellNeverShowsAnotherRowsTitle)
{
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    ASSERT_EQ(signInToChat().code, 0);
    // A bare cell outside any table, given conversations one after another, as a reused cell would
    // be.
    BVMessageItemCell cell;
    RCConversation known;
    known.targetId = QStringLiteral("1002");
    cell.setConversation(known);
    drain();
    EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("老周"));
    // A member nobody knows gets no answer: the title is not the row's before.
    RCConversation unknown;
    unknown.targetId = QStringLiteral("9999");
    cell.setConversation(unknown);
    drain();
    // The title is cleared, not left over from the previous conversation.
    EXPECT_EQ(cell.titleLabel()->text(), QString());
    // An answer for a group asked earlier does not land in a cell that shows another row now.
    RCConversation group;
    group.conversationType = ConversationType::Group;
    group.targetId = QStringLiteral("9101");
    // A group, then 1002 at once: the group's name, asked first, is not shown over 1002's title.
    cell.setConversation(group);
    cell.setConversation(known);
    drain();
    EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("老周"));
}

TEST_F(ChatListScreensTest, APortraitThatFailsToDownloadKeepsThePlaceholder)
{
    signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    ASSERT_EQ(signInToChat().code, 0);
    // The partner's portrait address, as the information source gives it, fails.
    QString portrait;
    // The portrait address is read from the data source, so the failure is set on the exact path
    // the cell will fetch.
    RCDRCIMDataSource::shareInstance().getUserInfoWithUserId(
        QStringLiteral("1002"), [&](const platform::im::RCUserInfo &user) { portrait = user.portraitUri; });
    ASSERT_TRUE(waitFor([&] { return !portrait.isEmpty(); }));
    const QString path = QUrl(portrait).path();
    m_server->setFailureStatus(path, 404);
    BVMessageItemCell cell;
    RCConversation known;
    known.targetId = QStringLiteral("1002");
    cell.setConversation(known);
    // Before any answer the cell already shows a placeholder image.
    const QImage placeholder = cell.avatar()->image().image();
    ASSERT_FALSE(placeholder.isNull());
    ASSERT_TRUE(waitFor([&] { return cell.titleLabel()->text() == QStringLiteral("老周"); }));
    // Waits until the portrait was actually requested and failed; the avatar must still be the
    // placeholder.
    ASSERT_TRUE(waitFor([&] { return !m_server->requests(path).isEmpty(); }));
    drain();
    EXPECT_EQ(cell.avatar()->image().image(), placeholder);
}

// My groups.

class MyGroupsTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    }

    BVMyGroupViewController *openGroups()
    {
        show(new StandInScreen(QStringLiteral("root")));
        // As the app's root navigation has it: the screens' own top bars, no navigation bar.
        navigation()->setNavigationBarHidden(true);
        auto *screen = new BVMyGroupViewController;
        navigation()->pushViewController(screen, false);
        advance(0.5);
        return screen;
    }

    QStringList names(BVMyGroupViewController *screen)
    {
        QStringList list;
        // Each group's groupName from the screen's items, in table order.
        for (const QJsonValue &group : screen->friendsItems())
            list << group.toObject().value(QStringLiteral("groupName")).toString();
        return list;
    }

    // A swipe over the row, then its delete button.
    void swipeAndDelete(BVMyGroupViewController *screen, int row)
    {
        ui::TableViewCell *cell = screen->settingTable()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ASSERT_NE(cell, nullptr);
        // Drags along the row's middle from 20 px inside the right edge to 200 px inside it, in
        // window coordinates, to reveal the delete button.
        const QRectF inWindow = cell->convertRectTo(cell->bounds(), nullptr);
        ui::test::drag(cell, QPointF(inWindow.right() - 20, inWindow.center().y()),
                       QPointF(inWindow.right() - 200, inWindow.center().y()));
        advance(1);
        ASSERT_NE(cell->deleteConfirmationButton(), nullptr);
        ASSERT_TRUE(tap(cell->deleteConfirmationButton()));
        advance(0.2);
    }

    // Sets which members have saved groupId on the server; an empty list means nobody keeps it.
    void save(const QString &groupId, const QStringList &members)
    {
        // The server seeds its groups on the first group request.
        httplib::Client client("127.0.0.1", m_server->port());
        // The reply is ignored; only the seeding it causes matters.
        client.Get(QStringLiteral("/group/getdiscussgroup/%1").arg(kToken1001).toStdString());
        // Only the saved field of the group's record changes; the rest of the seeded record stays.
        m_server->state().update(QStringLiteral("groups"), [&](QJsonObject &area) {
            QJsonObject record = area.value(groupId).toObject();
            record.insert(QStringLiteral("saved"), QJsonArray::fromStringList(members));
            area.insert(groupId, record);
        });
    }
};

TEST_F(MyGroupsTest, TheCacheShowsFirstThenTheServersList)
{
    const QString path = QStringLiteral("/group/getdiscussgroup/") + kToken1001;
    BVMyGroupViewController *screen = openGroups();
    // First visit: the server's list, 9101 only, shows and is cached.
    ASSERT_TRUE(waitFor([&] { return names(screen) == QStringList({ QStringLiteral("周末徒步群") }); }));
    drain();
    EXPECT_EQ(findText(QStringLiteral("您还没有群组")), nullptr);
    EXPECT_NE(findText(QStringLiteral("周末徒步群")), nullptr);
    EXPECT_NE(findText(QStringLiteral("我的群组")), nullptr);
    navigation()->popViewController(false);
    advance(1);

    // Next visit: the server is down; the cached list shows at once and stays, silently.
    m_server->setFailureStatus(path, 500);
    // With the server failing, the cached list shows at once. It is still there after 3 s, with no
    // alert or failure text.
    screen = openGroups();
    EXPECT_EQ(names(screen), QStringList({ QStringLiteral("周末徒步群") }));
    drain();
    advance(3);
    EXPECT_EQ(names(screen), QStringList({ QStringLiteral("周末徒步群") }));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty() && findText(QStringLiteral("操作失败")) == nullptr);
    navigation()->popViewController(false);
    advance(1);

    // The server now has none: the cache shows first (no notice for it), then the server's
    // empty list says so.
    m_server->clearSwitches(path);
    // 9101 is now saved by nobody.
    save(QStringLiteral("9101"), {});
    screen = openGroups();
    EXPECT_EQ(names(screen), QStringList({ QStringLiteral("周末徒步群") }));
    // The cached row shows without the empty notice; the notice appears only once the server's
    // empty list replaces it.
    EXPECT_EQ(findText(QStringLiteral("您还没有群组")), nullptr);
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().runPending();
        return names(screen).isEmpty();
    }));
    advance(0.2);
    EXPECT_NE(findText(QStringLiteral("您还没有群组")), nullptr);
}

TEST_F(MyGroupsTest, NoNetworkAndNoCacheShowNothingAndARefusalShowsItsMessage)
{
    const QString path = QStringLiteral("/group/getdiscussgroup/") + kToken1001;
    // No cache and a failing server: nothing shows, neither the empty notice nor the failure text.
    m_server->setFailureStatus(path, 500);
    BVMyGroupViewController *screen = openGroups();
    drain();
    advance(3);
    EXPECT_TRUE(names(screen).isEmpty());
    EXPECT_EQ(findText(QStringLiteral("您还没有群组")), nullptr);
    EXPECT_EQ(findText(QStringLiteral("操作失败")), nullptr);
    navigation()->popViewController(false);
    advance(1);

    m_server->clearSwitches(path);
    // A refusal with its own message: the message is shown and the list stays empty.
    m_server->setErrorReply(path, 3, QStringLiteral("暂时无法获取"));
    screen = openGroups();
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().runPending();
        return findText(QStringLiteral("暂时无法获取")) != nullptr;
    }));
    EXPECT_TRUE(names(screen).isEmpty());
}

TEST_F(MyGroupsTest, ANullPictureKeepsTheDefaultAndATapOpensTheGroup)
{
    // 1001 also saves 9002, so there are two groups: one with a picture and one whose picture is
    // null.
    save(QStringLiteral("9002"), { QStringLiteral("1001") });
    BVMyGroupViewController *screen = openGroups();
    ASSERT_TRUE(waitFor([&] { return names(screen).size() == 2; }));
    drain();
    advance(1);
    const int nullRow = names(screen).indexOf(QStringLiteral("新闻爆料群"));
    const int pictureRow = names(screen).indexOf(QStringLiteral("周末徒步群"));
    auto *plain = qobject_cast<BVMyGroupCell *>(screen->settingTable()->cellForRowAtIndexPath(ui::IndexPath(0, nullRow)));
    auto *pictured = qobject_cast<BVMyGroupCell *>(screen->settingTable()->cellForRowAtIndexPath(ui::IndexPath(0, pictureRow)));
    ASSERT_TRUE(plain && pictured);
    // Both start with the default picture; only the one with a picture changes.
    const QImage fallback = plain->avatar()->image().image();
    EXPECT_FALSE(fallback.isNull());
    ASSERT_TRUE(waitFor([&] {
        drain();
        return pictured->avatar()->image().image() != fallback;
    }));
    advance(1);
    EXPECT_EQ(plain->avatar()->image().image(), fallback);

    ASSERT_TRUE(tap(pictured));
    advance(1);
    EXPECT_TRUE(Navigator::isScreen(topScreen(), QStringLiteral("BVConversionViewController")));
}

TEST_F(MyGroupsTest, ASwipeDeleteRemovesTheGroupAndARefusalKeepsTheRow)
{
    BVMyGroupViewController *screen = openGroups();
    ASSERT_TRUE(waitFor([&] { return names(screen).size() == 1; }));
    drain();
    advance(1);

    // Refused: the row stays and the message shows.
    m_server->setErrorReply(QStringLiteral("/group/savechattinggroup"), 5, QStringLiteral("操作太频繁"));
    swipeAndDelete(screen, 0);
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().runPending();
        return findText(QStringLiteral("操作太频繁")) != nullptr;
    }));
    EXPECT_EQ(names(screen).size(), 1);
    // Gives the shown message time to go before the next swipe.
    advance(3);

    m_server->clearSwitches(QStringLiteral("/group/savechattinggroup"));
    swipeAndDelete(screen, 0);
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().runPending();
        return names(screen).isEmpty();
    }));
    advance(1);
    EXPECT_EQ(screen->settingTable()->numberOfRows(0), 0);
    // On success the server's saved list for 9101 is empty.
    EXPECT_TRUE(m_server->state().value(QStringLiteral("groups"), QStringLiteral("9101")).toObject().value(QStringLiteral("saved")).toArray().isEmpty());
}

// On a slow network: the list held while a group shown from the cache is deleted, and the
// deletion's answer held until after the list came. The table shows the list row for row, and
// the deleted group leaves the row the list gave it.
TEST_F(MyGroupsTest, AListAndADeletionOnTheirWayLeaveTheTableRowForRow)
{
    // A first visit fills the cache with 9101 before the slow run.
    const QString path = QStringLiteral("/group/getdiscussgroup/") + kToken1001;
    const QString removal = QStringLiteral("/group/savechattinggroup");
    BVMyGroupViewController *screen = openGroups();
    ASSERT_TRUE(waitFor([&] { return names(screen).size() == 1; }));
    drain();
    navigation()->popViewController(false);
    advance(1);

    save(QStringLiteral("9002"), { QStringLiteral("1001") });
    // Holds the list's and the deletion's replies. The clock is later advanced by 2 twice: the
    // list comes after the first advance, and the deletion's answer after the second.
    holdReplies(path, 2);
    holdReplies(removal, 4);
    screen = openGroups();
    // Only the list request is held so far, and the cached 9101 shows meanwhile.
    ASSERT_TRUE(waitFor([&] { return heldReplies() == 1; }));
    drain();
    EXPECT_EQ(names(screen), QStringList({ QStringLiteral("周末徒步群") }));
    swipeAndDelete(screen, 0);
    // The deletion is held too, so its row stays until the answer.
    ASSERT_TRUE(waitFor([&] { return heldReplies() == 2; }));
    drain();
    EXPECT_EQ(screen->settingTable()->numberOfRows(0), 1);

    advance(2);
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().runPending();
        return names(screen).size() == 2;
    }));
    // The list arrives with two groups, and the table follows it with two rows.
    EXPECT_EQ(screen->settingTable()->numberOfRows(0), 2);
    advance(2);
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().runPending();
        return names(screen).size() == 1;
    }));
    drain();
    advance(1);
    EXPECT_EQ(heldReplies(), 0);
    // The deletion's answer then removes 9101 from the row the list gave it. That leaves one
    // group, one row and one visible cell, showing the right name.
    EXPECT_EQ(names(screen), QStringList({ QStringLiteral("新闻爆料群") }));
    ui::TableView *table = screen->settingTable();
    table->layoutIfNeeded();
    ASSERT_EQ(table->numberOfRows(0), 1);
    auto *cell = qobject_cast<BVMyGroupCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("新闻爆料群"));
    EXPECT_EQ(table->visibleCells().size(), 1);
}

TEST_F(MyGroupsTest, TheBarButtonTogglesEditMode)
{
    BVMyGroupViewController *screen = openGroups();
    ASSERT_TRUE(waitFor([&] { return names(screen).size() == 1; }));
    drain();
    advance(1);
    // The button in the screen's top bar whose text is 删除.
    ui::Button *button = findView<ui::Button>([&](ui::Button *b) { return b->isDescendantOfView(screen->topBar().view()) && b->shownText() == std::optional<QString>(QStringLiteral("删除")); });
    ASSERT_NE(button, nullptr);
    // Each tap flips editing and swaps the title between 删除 and 取消.
    ASSERT_TRUE(tap(button));
    advance(0.5);
    EXPECT_TRUE(screen->settingTable()->isEditing());
    EXPECT_EQ(button->shownText(), std::optional<QString>(QStringLiteral("取消")));
    ASSERT_TRUE(tap(button));
    advance(0.5);
    EXPECT_FALSE(screen->settingTable()->isEditing());
    EXPECT_EQ(button->shownText(), std::optional<QString>(QStringLiteral("删除")));
}

} // namespace
} // namespace chattest

namespace chattest {
namespace {

TEST_F(MyGroupsTest, TheAddressBooksMyGroupsOpensTheList)
{
    show(new StandInScreen(QStringLiteral("root")));
    navigation()->setNavigationBarHidden(true);
    // The address book, opened by its route on top of the root.
    auto *book = qobject_cast<BVMyFriendsViewController *>(
        Navigator::open(ScreenRoute(QStringLiteral("BVMyFriendsViewController")), topScreen()));
    ASSERT_NE(book, nullptr);
    advance(1);
    int row = -1;
    // Polls until section 0 of the book holds the 我的群组 entry, moving the clock 0.1 s each time;
    // row is left at that entry.
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().advance(0.1);
        const QJsonArray entries = book->friendsItems().value(0);
        for (row = 0; row < entries.size(); ++row) {
            if (entries.at(row).toObject().value(QStringLiteral("groupName")).toString() == QStringLiteral("我的群组"))
                return true;
        }
        return false;
    }, 30000));
    // The server's list comes after the stored one; the entry is found in what finally shows.
    drain();
    advance(1);
    // Found again after the server's list replaces the stored one, since the entry's row may have
    // changed.
    const QJsonArray entries = book->friendsItems().value(0);
    for (row = 0; row < entries.size(); ++row) {
        if (entries.at(row).toObject().value(QStringLiteral("groupName")).toString() == QStringLiteral("我的群组"))
            break;
    }
    ASSERT_LT(row, entries.size());
    ui::TableViewCell *entry = book->settingTable()->cellForRowAtIndexPath(ui::IndexPath(0, row));
    ASSERT_NE(entry, nullptr);
    // The tap is retried with the clock moving until it lands.
    ASSERT_TRUE(waitFor([&] {
        platform::Scheduler::instance().advance(0.1);
        return tap(entry);
    }, 30000));
    advance(1);
    auto *groups = qobject_cast<BVMyGroupViewController *>(topScreen());
    ASSERT_NE(groups, nullptr);
    // The groups screen opens and loads its one group.
    ASSERT_TRUE(waitFor([&] { return groups->friendsItems().size() == 1; }));
}

} // namespace
} // namespace chattest
