/*
 * Drives the address book screen, BVMyFriendsViewController, against the test server. Each test
 * starts with member 1001 signed in, the reply cache table created and both chat hooks routed into
 * lists the test reads back. answerList scripts the getAddressBook reply, openBook pushes a
 * screen, and shownNames reads one section's display field back out of friendsItems. The tests
 * cover index letters and section order, showing the cached list before the server's, opening or
 * joining groups, picker mode with its delegate, and the member list handed to group creation.
 */
#include "AccountScreenTest.h"

#include "account/AccountChatHooks.h"
#include "account/BVMyFriendsViewController.h"
#include "account/BVUserInfoViewController.h"
#include "core/store/DataManage.h"

#include "platform/controls/Button.h"
#include "platform/overlays/HUD.h"
#include "platform/tables/TableView.h"

namespace accounttest {
namespace {

// Builds one friend row in the shape the address book reply carries. remark defaults to JSON null,
// and the friendship object marks the member as followed and not a fan. KeysAndSections relies on
// a non-empty remark being shown and sorted instead of the nickname: member 2, nickname bob, is
// expected under A because of his remark.
QJsonObject member(const QString &id, const QString &nickName, const QJsonValue &remark = QJsonValue::Null)
{
    return QJsonObject { { "memberId", id }, { "nickName", nickName }, { "avatar", QJsonValue::Null },
                         { "friendship", QJsonObject { { "remark", remark }, { "isFollowed", 1 }, { "isFans", 0 } } } };
}

// Records every array the picker hands over, one entry per onSelectedFriends call, so a test can
// count the hand-overs and check their sizes.
class Picks : public BVFriendsPickDelegate {
public:
    void onSelectedFriends(const QJsonArray &friends) override { received << friends; }
    QList<QJsonArray> received;
};

class AddressBookTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        m_secrets << requesttest::kToken1001;
        signIn(QStringLiteral("1001"), requesttest::kToken1001);
        // Group creation takes the member's nickname from this user-defaults value;
        // ACreatedGroupListsTheMemberFirst expects it on the first member.
        platform::UserDefaults::standard().setValue("name", QStringLiteral("林乔"));
        MemberSession::shared().setHasLogined(true);
        DataManage::shareDataManage().createTableName(DataManage::kReplyCacheTable);
        // Both hooks become recorders. Opening a conversation appends the group id to
        // m_conversations. Creating a group records the members and answers at once with code 0
        // and id 77, which the screen then opens as a conversation.
        AccountChatHooks::shared().toConversationGroup = [this](const QString &id) { m_conversations << id; };
        AccountChatHooks::shared().createGroup = [this](const QJsonArray &members, auto result) {
            m_created << members;
            result(0, QStringLiteral("succcess"), QJsonObject { { "id", 77 } });
            return RequestHandle();
        };
    }

    void TearDown() override
    {
        // The hooks live on a shared object and their lambdas capture this fixture, so they are
        // cleared before the base teardown; a later test could otherwise call into a destroyed
        // fixture.
        AccountChatHooks::shared().toConversationGroup = nullptr;
        AccountChatHooks::shared().createGroup = nullptr;
        AccountScreenTest::TearDown();
    }

    // Scripts the next getAddressBook reply: code 0, the given followed value (an array or null)
    // and two system groups. Group 9001 has isJoin 1; group 9002 has isJoin null, and
    // GroupsOpenOrAreJoinedFirst taps it to trigger a join request.
    void answerList(const QJsonValue &followed)
    {
        answer("POST", "/member/getAddressBook",
               QJsonObject { { "code", 0 },
                             { "data", QJsonObject { { "followed", followed },
                                                     { "sysChattingGroup", QJsonArray { QJsonObject { { "id", "9001" }, { "groupName", "本地生活交流群" }, { "isJoin", 1 } },
                                                                                        QJsonObject { { "id", "9002" }, { "groupName", "新闻爆料群" }, { "isJoin", QJsonValue::Null } } } } } } });
    }

    // Pushes either a screen set up beforehand, such as a picker with its delegate, or a fresh
    // one, then hides the navigation controller's bar.
    BVMyFriendsViewController *openBook(BVMyFriendsViewController *screen = nullptr)
    {
        auto *book = open(screen ? screen : new BVMyFriendsViewController);
        navigation()->setNavigationBarHidden(true);
        return book;
    }

    // Section 0 holds the groups and is read by groupName; every other section holds friends and
    // is read by showName. A section that does not exist yields an empty list, because value()
    // returns a default array.
    static QStringList shownNames(BVMyFriendsViewController *screen, int section)
    {
        QStringList names;
        for (const QJsonValue &row : screen->friendsItems().value(section))
            names << row.toObject().value(section == 0 ? "groupName" : "showName").toString();
        return names;
    }

    QStringList m_conversations;
    QList<QJsonArray> m_created;
};

TEST_F(AddressBookTest, KeysAndSections)
{
    // Each name goes through pinyinKey and then indexLetter. The table pins the letter for Latin,
    // accented, Cyrillic, Chinese and digit-led names; emoji fall under #.
    const struct {
        QString name;
        QString letter;
    } keys[] = {
        { "zoe", "Z" }, { "阿明", "A" }, { "曾小贤", "Z" }, { "长沙人", "C" }, { "😀😀", "#" }, { "9号", "9" },
        { "Émile", "E" }, { "单田芳", "S" }, { "Ivan", "I" }, { "Иван", "I" },
    };
    for (const auto &k : keys)
        EXPECT_EQ(BVMyFriendsViewController::indexLetter(BVMyFriendsViewController::pinyinKey(k.name)), k.letter)
            << k.name.toStdString() << " " << BVMyFriendsViewController::pinyinKey(k.name).toStdString();

    // zoe has an empty remark and bob a non-empty one, so the sections also show which name is
    // used. An empty remark falls back to the nickname, which is why zoe is still listed as zoe.
    answerList(QJsonArray { member("1", "zoe", ""), member("2", "bob", "阿明"), member("3", "9lives"), member("4", "2pac"),
                            member("5", "曾小贤"), member("6", "brian"), member("7", "😀") });
    BVMyFriendsViewController *screen = openBook();
    // The list arrives asynchronously; more than one key means the reply has been sorted in.
    ASSERT_TRUE(waitFor([&] { return screen->localKeys().size() > 1; }));
    EXPECT_EQ(screen->localKeys(), QStringList({ "#", "2", "9", "A", "B", "Z" }));
    // Friend key i sits in section i + 1 because section 0 holds the groups. With keys #, 2, 9, A,
    // B, Z, the A key is section 4, and bob is shown there under his remark.
    EXPECT_EQ(shownNames(screen, 4), QStringList({ "阿明" }));
    EXPECT_EQ(shownNames(screen, 6), QStringList({ "曾小贤", "zoe" })); // ZENGXIAOXIAN before ZOE
    // The two server groups come first and a fixed entry follows them; that fixed entry is the
    // only row when nothing loads.
    EXPECT_EQ(shownNames(screen, 0), QStringList({ "本地生活交流群", "新闻爆料群", "我的群组" }));
    // Index title B leads to the B section, not the one before.
    ui::TableView *table = screen->settingTable();
    // B is at index 4 of localKeys and maps to section 5, one past its index, because of the
    // leading groups section.
    EXPECT_EQ(screen->sectionForSectionIndexTitle(*table, "B", 4), 5);
    ASSERT_NE(table->sectionIndexBar(), nullptr);
    EXPECT_EQ(table->sectionIndexBar()->titles(), screen->localKeys());
}

TEST_F(AddressBookTest, CacheFirstThenServerAndNothingWithoutEither)
{
    // No cache, no server answer: only the groups section with "我的群组".
    m_server->addRoute("POST", "/member/getAddressBook", [](server::ServerRequest &, server::ServerState &) {
        // Every address book request gets a 502, so the screen has neither cache nor data to show.
        return server::ServerReply::httpError(502);
    });
    BVMyFriendsViewController *screen = openBook();
    // Before any reply only the groups section exists, and it holds just the fixed entry.
    EXPECT_EQ(screen->friendsItems().size(), 1);
    EXPECT_EQ(shownNames(screen, 0), QStringList({ "我的群组" }));
    ASSERT_TRUE(waitFor([&] { return sent("/member/getAddressBook") == 1; }));
    // Lets the failed reply be processed; the section count must not change after it.
    drain();
    EXPECT_EQ(screen->friendsItems().size(), 1);
    EXPECT_EQ(lastSent("/member/getAddressBook").param("needChatGroup"), "1");
}

TEST_F(AddressBookTest, TheServerListIsCachedForTheMemberAndANullListSaysNoFriends)
{
    // Seeds a single followed member, 1002, for the server's default address book route to list.
    m_server->state().setValue("friendships", "1001",
                               QJsonObject { { "1002", QJsonObject { { "isFollowed", 1 } } } });
    BVMyFriendsViewController *screen = openBook();
    ASSERT_TRUE(waitFor([&] { return screen->friendsItems().size() == 2; }));
    EXPECT_EQ(shownNames(screen, 1), QStringList({ "周禾" }));
    // Closing the window keeps the cached list. The next open must show it synchronously, before
    // the scripted null reply arrives.
    closeWindow();
    // The next opening shows the cached copy before the reply.
    answer("POST", "/member/getAddressBook", QJsonObject { { "code", 0 }, { "data", QJsonObject { { "followed", QJsonValue::Null } } } });
    screen = openBook();
    EXPECT_EQ(shownNames(screen, 1), QStringList({ "周禾" }));
    // A null followed list is a valid answer that means no friends. A notice appears and the
    // friend section is removed, leaving only the groups.
    ASSERT_TRUE(waitFor([&] { return notice(screen) == QStringLiteral("|您还没有好友"); }));
    EXPECT_EQ(screen->friendsItems().size(), 1);
    // The avatar downloads of the rows shown finish before the test ends.
    drain();
}

TEST_F(AddressBookTest, GroupsOpenOrAreJoinedFirst)
{
    // An empty followed list still brings the two system groups plus the fixed entry, three rows
    // in section 0.
    answerList(QJsonArray {});
    BVMyFriendsViewController *screen = openBook();
    ASSERT_TRUE(waitFor([&] { return screen->friendsItems().value(0).size() == 3; }));
    settleAnimations();
    ui::TableView *table = screen->settingTable();
    // Row 0 is already joined, so the tap opens its conversation at once.
    ui::test::tap(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    EXPECT_EQ(m_conversations, QStringList({ "9001" }));
    // Row 1 has isJoin null. The tap shows the joining HUD and sends /group/join with the member
    // id and the group name; the conversation opens only after the join succeeds.
    ui::test::tap(table->cellForRowAtIndexPath(ui::IndexPath(0, 1)));
    EXPECT_EQ(screen->loadingHUD()->labelText(), QStringLiteral("正在加入系统群组"));
    ASSERT_TRUE(waitFor([&] { return m_conversations.size() == 2; }));
    EXPECT_EQ(m_conversations.last(), "9002");
    EXPECT_EQ(lastSent("/group/join").param("userId"), "1001");
    EXPECT_EQ(lastSent("/group/join").param("groupName"), QStringLiteral("新闻爆料群"));
    // A refusal and a transport failure.
    settleAnimations();
    // Code 2 is a refusal. The notice then shows the generic failure text, not the server's msg.
    answer("POST", "/group/join", QJsonObject { { "code", 2 }, { "msg", "x" } });
    ui::test::tap(table->cellForRowAtIndexPath(ui::IndexPath(0, 1)));
    ASSERT_TRUE(waitFor([&] { return !notice(screen).isEmpty(); }));
    EXPECT_EQ(notice(screen), QStringLiteral("|操作失败"));
    settleAnimations();
    // After a transport failure a notice appears, and no third conversation is opened.
    m_server->addRoute("POST", "/group/join", [](server::ServerRequest &, server::ServerState &) {
        return server::ServerReply::httpError(500);
    });
    ui::test::tap(table->cellForRowAtIndexPath(ui::IndexPath(0, 1)));
    ASSERT_TRUE(waitFor([&] { return !notice(screen).isEmpty(); }));
    EXPECT_EQ(m_conversations.size(), 2);
}

TEST_F(AddressBookTest, ThePickerHandsOverItsPicksAndKeepsFixedMembersOut)
{
    // The friends are keyed a, b and c, so each gets its own single-row section (1 to 3), four
    // sections with the groups.
    answerList(QJsonArray { member("11", "alice"), member("12", "bob"), member("13", "carl") });
    Picks picks;
    auto *picker = new BVMyFriendsViewController;
    picker->setDelegate(&picks);
    // Member 12 counts as already chosen, so its row cannot be picked.
    picker->setIsSelectedItems({ "12" });
    openBook(picker);
    ASSERT_TRUE(waitFor([&] { return picker->friendsItems().size() == 4; }));
    // With a delegate and fixed items the screen is in select mode: the table is editing and the
    // right button is the confirm button.
    EXPECT_TRUE(picker->selectMode());
    EXPECT_EQ(picker->topBar().rightButton()->title(), QStringLiteral("确定"));
    ui::TableView *table = picker->settingTable();
    EXPECT_TRUE(table->isEditing());
    // Section 2 is bob (12, fixed) and section 0 holds the groups, so neither offers a selection
    // control; section 1, alice, does.
    EXPECT_EQ(picker->editingStyleForRow(*table, ui::IndexPath(2, 0)), ui::TableViewCellEditingStyle::None);
    EXPECT_EQ(picker->editingStyleForRow(*table, ui::IndexPath(0, 0)), ui::TableViewCellEditingStyle::None);
    EXPECT_EQ(picker->editingStyleForRow(*table, ui::IndexPath(1, 0)), ui::TableViewCellEditingStyle::MultipleSelection);
    settleAnimations();
    // Confirming with nothing picked shows a notice and leaves the picker on top.
    ui::test::tap(picker->topBar().rightButton());
    EXPECT_EQ(notice(picker), QStringLiteral("|请选择用户"));
    EXPECT_EQ(top(), picker);
    settleAnimations();
    // Taps on the fixed row and on a group are ignored, so selectedItems ends up with only 11 and
    // 13, keyed by memberId.
    ui::test::tap(table->cellForRowAtIndexPath(ui::IndexPath(2, 0))); // fixed
    ui::test::tap(table->cellForRowAtIndexPath(ui::IndexPath(0, 0))); // a group
    ui::test::tap(table->cellForRowAtIndexPath(ui::IndexPath(1, 0)));
    ui::test::tap(table->cellForRowAtIndexPath(ui::IndexPath(3, 0)));
    EXPECT_EQ(picker->selectedItems().keys(), QStringList({ "11", "13" }));
    // Confirming with picks hands one array of two members to the delegate and returns to the root
    // screen.
    ui::test::tap(picker->topBar().rightButton());
    settleAnimations();
    ASSERT_EQ(picks.received.size(), 1);
    EXPECT_EQ(picks.received.first().size(), 2);
    EXPECT_EQ(top(), m_root);
}

TEST_F(AddressBookTest, ACreatedGroupListsTheMemberFirst)
{
    // onSelectedFriends is called directly on a screen that was never opened. The createGroup hook
    // must get three members: the signed-in member first, named from user defaults, then the two
    // picks. The id 77 returned by the hook is then opened as a conversation.
    BVMyFriendsViewController book;
    book.onSelectedFriends(QJsonArray { member("11", "alice"), member("13", "carl") });
    ASSERT_EQ(m_created.size(), 1);
    EXPECT_EQ(m_created.first().at(0).toObject().value("memberId").toString(), "1001");
    EXPECT_EQ(m_created.first().at(0).toObject().value("nickName").toString(), QStringLiteral("林乔"));
    EXPECT_EQ(m_created.first().size(), 3);
    EXPECT_EQ(m_conversations, QStringList({ "77" }));
}

} // namespace
} // namespace accounttest
