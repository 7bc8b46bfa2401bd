/*
 * Exercises the member profile screen for the signed-in member, for another member and while
 * signed out: the detail request, the header and footer rows, and the relation menu that follows,
 * remarks, blocks and reports. SetUp registers factories for the community page and the report
 * screen that record the route parameters and return a NamedScreen, and sets the chat hook to
 * record member ids, so the tests can see where each button leads. openMember opens a profile and
 * waits for its detail; menu and choose drive the action sheet and read the notice, and
 * serverRelation changes a relation on the server without the screen. TearDown clears the hook,
 * lets the member cache finish writing and dismisses leftover alerts before the registry is reset.
 */
#include "AccountScreenTest.h"

#include "account/AccountChatHooks.h"
#include "account/BVUserInfoViewController.h"

#include "core/config/ConfigurationFiles.h"
#include "core/member/BVUserManager.h"
#include "core/store/BVDatabaseQueue.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

#include "platform/overlays/AlertView.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableView.h"

namespace accounttest {
namespace {

const QString kToken = QStringLiteral("tok-1001-6f1c9a7e2b4d");

// A screen that stands for one of another library, known by its registered name.
class NamedScreen : public QBCommonViewController {
public:
    // The registered name is kept as a property so tests can tell which screen is on top by
    // reading bvScreenName.
    explicit NamedScreen(const QString &name) { setProperty("bvScreenName", name); }
};

class MemberProfileTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        m_secrets << kToken;
        ScreenRegistry::shared().registerScreen(
            "SqUserCenterViewController", ScreenRegistry::RouteFactory([this](const ScreenRoute &route) {
                // Parameters of another type, or none, are not recorded, but a screen is still
                // returned.
                if (const auto *page = route.parametersAs<MemberPageScreen>())
                    m_pages << *page;
                return std::unique_ptr<ui::ViewController>(new NamedScreen("SqUserCenterViewController"));
            }));
        ScreenRegistry::shared().registerScreen(
            "BVReportViewController", ScreenRegistry::RouteFactory([this](const ScreenRoute &route) {
                if (const auto *report = route.parametersAs<ReportScreen>())
                    m_reports << *report;
                return std::unique_ptr<ui::ViewController>(new NamedScreen("BVReportViewController"));
            }));
        // Opening a private conversation only records the member id.
        AccountChatHooks::shared().toConversationPrivate = [this](const QString &memberId) { m_chats << memberId; };
    }

    void TearDown() override
    {
        // The hook captures this fixture, so it is cleared before the fixture goes.
        AccountChatHooks::shared().toConversationPrivate = nullptr;
        // The member cache writes on its own queue: let it finish before the home goes.
        if (auto queue = BVUserManager::getDB())
            queue->inDatabase([](QSqlDatabase &) {});
        // Alerts a test left open are dismissed without animation before the fixture's own
        // teardown.
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        AccountScreenTest::TearDown();
        // The registry is reset after the fixture's teardown, so the factories stay registered
        // until then.
        ScreenRegistry::shared().resetForTesting();
    }

    void signInAsLinQiao()
    {
        signIn(QStringLiteral("1001"), kToken);
        MemberSession::shared().setHasLogined(true);
    }

    // Opens the profile of the member in `row` above `below` (when given) and waits for its detail.
    BVUserInfoViewController *openMember(const QJsonObject &row, ui::ViewController *below = nullptr)
    {
        auto *screen = new BVUserInfoViewController(row);
        // With a screen below, the profile is pushed over it and its view loaded at once, so a
        // later pop has somewhere to go.
        if (below) {
            open(below);
            navigation()->pushViewController(screen, false);
            screen->view();
        } else {
            open(screen);
        }
        navigation()->setNavigationBarHidden(true);
        settleAnimations();
        // drain lets the detail request be answered, and the second settle lays out the table it
        // refreshes.
        drain();
        settleAnimations();
        return screen;
    }

    template <class Cell>
    Cell *cell(BVUserInfoViewController *screen, int section, int row = 0)
    {
        return dynamic_cast<Cell *>(screen->settingTable()->cellForRowAtIndexPath(ui::IndexPath(section, row)));
    }

    // The relation menu's buttons, cancel last; the sheet stays open.
    QStringList menu(BVUserInfoViewController *screen)
    {
        settleAnimations();
        ui::test::tap(screen->topBar().rightButton());
        settleAnimations();
        const QList<ui::ActionSheet *> sheets = ui::ActionSheet::visibleSheets();
        // No sheet appears while signed out or before a detail has arrived, which gives an empty
        // list.
        if (sheets.isEmpty())
            return {};
        QStringList titles;
        for (int i = 0; i < sheets.last()->numberOfButtons(); ++i)
            titles << sheets.last()->buttonTitleAtIndex(i);
        EXPECT_EQ(sheets.last()->title(), "操作");
        return titles;
    }

    // Chooses a menu entry and waits for the notice.
    QString choose(BVUserInfoViewController *screen, const QString &title)
    {
        menu(screen);
        if (!ui::ActionSheet::tapButton(title))
            return "(no such entry)";
        // Report opens a screen and the remark entry opens an alert, so neither has a notice to
        // wait for.
        if (title == QStringLiteral("举报") || title == QStringLiteral("设置备注"))
            return QString();
        waitFor([&] { return !notice(screen).isEmpty(); });
        const QString shown = notice(screen);
        settleAnimations();
        return shown;
    }

    // What another device does on the server.
    void serverRelation(const std::string &path)
    {
        // The request goes straight to the sample server with the same token, so the screen learns
        // of it only from its next reply.
        httplib::Client client("127.0.0.1", m_server->port());
        const auto reply = client.Post(path, httplib::Params { { "accessToken", kToken.toStdString() }, { "friendId", "1002" } });
        // In a void helper a failed ASSERT returns only from here; the caller carries on.
        ASSERT_TRUE(reply && reply->status == 200);
    }

    QList<MemberPageScreen> m_pages;
    QList<ReportScreen> m_reports;
    QStringList m_chats;
};

TEST_F(MemberProfileTest, OwnProfile_TwoSectionsNoMenu)
{
    signInAsLinQiao();
    auto *screen = openMember(QJsonObject { { "memberId", "1001" } });
    // memberId 1001 is the signed-in member's own id.
    EXPECT_TRUE(screen->isMe());
    EXPECT_EQ(screen->settingTable()->numberOfSections(), 2);
    // No right button, or a hidden one, means one's own profile has no relation menu.
    EXPECT_TRUE(!screen->topBar().rightButton() || screen->topBar().rightButton()->isHidden());
    // The 10-point gap, then the extension fields with a name, in the reply's order.
    QStringList rows;
    for (const BVSettingItem &item : screen->settingItems())
        rows << (item ? item->label + "=" + item->value : "-");
    EXPECT_EQ(rows, (QStringList { "-", "城市=杭州", "职业=编辑" }));
    // The extension rows are plain value cells.
    EXPECT_EQ(screen->settingItems().at(1)->cellType, BVSettingItemModel::PlainValue);
    auto *header = cell<BVUserInfoHeaderView>(screen, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->laName1()->text(), "林乔");
    EXPECT_EQ(header->btnAvatar()->frame(), QRectF(10, 10, 60, 60));
}

TEST_F(MemberProfileTest, OtherMember_FollowRemarkBlockAndBack)
{
    signInAsLinQiao();
    auto *screen = openMember(QJsonObject { { "memberId", "1002" }, { "nickName", "周禾" } });
    EXPECT_FALSE(screen->isMe());
    // Another member's profile adds a third section, the footer with the message and home buttons.
    EXPECT_EQ(screen->settingTable()->numberOfSections(), 3);
    const server::ServerRequest detail = lastSent("/member/detail");
    EXPECT_EQ(detail.param("memberId"), "1002");
    // Another member's record carries no token, phone or e-mail.
    EXPECT_FALSE(screen->userInfo().contains("accessToken"));
    EXPECT_FALSE(screen->userInfo().contains("mobile"));
    EXPECT_FALSE(screen->userInfo().contains("email"));

    EXPECT_EQ(menu(screen), (QStringList { "加关注", "加入黑名单", "举报", "取消" }));
    ASSERT_TRUE(ui::ActionSheet::tapButton("取消"));
    EXPECT_EQ(choose(screen, "加关注"), "|关注成功");
    EXPECT_EQ(lastSent("/member/addattention").param("friendId"), "1002");
    // Once followed, the menu offers a remark and unfollow instead of follow.
    EXPECT_EQ(menu(screen), (QStringList { "设置备注", "取消关注", "加入黑名单", "举报", "取消" }));
    ASSERT_TRUE(ui::ActionSheet::tapButton("取消"));

    // Remarks: 21 characters refused on the device, 20 sent.
    for (int length : { 21, 20 }) {
        SCOPED_TRACE(length);
        choose(screen, "设置备注");
        ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
        ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
        EXPECT_EQ(alert->title(), "修改备注");
        EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "");
        alert->textFieldAtIndex(0)->setText(QString(length, u'周'));
        const qsizetype before = sent("/member/setfriendRemark");
        ASSERT_TRUE(ui::AlertView::tapButton("修改"));
        waitFor([&] { return !notice(screen).isEmpty(); });
        // 21 characters are refused on the device and send nothing; 20 go to the server.
        EXPECT_EQ(notice(screen), length == 21 ? "|备注长度请小于20个字符" : "|备注修改成功");
        EXPECT_EQ(sent("/member/setfriendRemark"), before + (length == 21 ? 0 : 1));
        settleAnimations();
    }
    auto *header = cell<BVUserInfoHeaderView>(screen, 0);
    ASSERT_NE(header, nullptr);
    // A remark takes the header's first line and moves the nickname to the second.
    EXPECT_EQ(header->laName1()->text(), QString(20, u'周'));
    EXPECT_EQ(header->laName2()->text(), "昵称:周禾");

    // An empty remark clears it.
    choose(screen, "设置备注");
    ASSERT_TRUE(ui::AlertView::tapButton("修改"));
    waitFor([&] { return !notice(screen).isEmpty(); });
    EXPECT_EQ(lastSent("/member/setfriendRemark").param("friendRemark"), "");
    settleAnimations();
    header = cell<BVUserInfoHeaderView>(screen, 0);
    EXPECT_EQ(header->laName1()->text(), "周禾");
    EXPECT_EQ(header->laName2()->text(), "");

    EXPECT_EQ(choose(screen, "加入黑名单"), "|已加入黑名单");
    EXPECT_EQ(menu(screen), (QStringList { "取消拉黑", "举报", "取消" }));
    ASSERT_TRUE(ui::ActionSheet::tapButton("取消"));
    // While blocked, both footer buttons collapse to zero height.
    auto *footer = cell<BVUserInfoFooterView>(screen, 2);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->btnSendMsg()->frame().height(), 0);
    EXPECT_EQ(footer->btnToUserHome()->frame().height(), 0);

    // Unblocking returns to the earlier follow state.
    EXPECT_EQ(choose(screen, "取消拉黑"), "|已取消拉黑");
    // Unblocking restores the followed menu that held before the block.
    EXPECT_EQ(menu(screen), (QStringList { "设置备注", "取消关注", "加入黑名单", "举报", "取消" }));
    ASSERT_TRUE(ui::ActionSheet::tapButton("取消"));
    EXPECT_EQ(choose(screen, "取消关注"), "|已取消关注");
    footer = cell<BVUserInfoFooterView>(screen, 2);
    // After unfollowing, the two footer buttons return, 40 high at y 10 and 60 with a 10 gap.
    EXPECT_EQ(footer->btnSendMsg()->frame(), QRectF(10, 10, 355, 40));
    EXPECT_EQ(footer->btnToUserHome()->frame(), QRectF(10, 60, 355, 40));

    choose(screen, "举报");
    settleAnimations();
    ASSERT_EQ(m_reports.size(), 1);
    // The report carries type 3, the member's id and the account name from the detail reply.
    EXPECT_EQ(m_reports.first().reportTypeEnum, 3);
    EXPECT_EQ(m_reports.first().reportedUid, "1002");
    EXPECT_EQ(m_reports.first().reportedUname, "zhou_he");
    EXPECT_EQ(top()->property("bvScreenName").toString(), "BVReportViewController");
}

TEST_F(MemberProfileTest, ServerAlreadyHoldsTheRelation)
{
    signInAsLinQiao();
    auto *screen = openMember(QJsonObject { { "memberId", "1002" } });
    // Another device follows and blocks meanwhile.
    serverRelation("/member/addattention");
    // An already-following reply shows its msg and leaves the menu at follow, while the
    // already-blocked reply below is taken as blocked.
    EXPECT_EQ(choose(screen, "加关注"), "|已经关注过了");
    EXPECT_EQ(menu(screen), (QStringList { "加关注", "加入黑名单", "举报", "取消" }));
    ASSERT_TRUE(ui::ActionSheet::tapButton("取消"));
    serverRelation("/member/blacklist/create");
    EXPECT_EQ(choose(screen, "加入黑名单"), "|已加入黑名单");
    EXPECT_EQ(menu(screen), (QStringList { "取消拉黑", "举报", "取消" }));
    ASSERT_TRUE(ui::ActionSheet::tapButton("取消"));
}

// A remark answered -1 counts as set, as the blacklist's does; any other refusal shows its msg.
TEST_F(MemberProfileTest, RemarkAnsweredMinusOneIsSet_OtherRefusalsShowTheirMsg)
{
    signInAsLinQiao();
    auto *screen = openMember(QJsonObject { { "memberId", "1002" }, { "nickName", "周禾" } });
    EXPECT_EQ(choose(screen, "加关注"), "|关注成功");
    const struct {
        int code;
        QString remark;
        QString shown;
        QString name;
    } cases[] = {
        { -1, QStringLiteral("老周"), QStringLiteral("|备注修改成功"), QStringLiteral("老周") },
        { 4, QStringLiteral("小周"), QStringLiteral("|备注太长"), QStringLiteral("老周") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Each case replaces the remark route's reply with an error of its code and the same msg.
        answer("POST", "/member/setfriendRemark", server::error(c.code, QStringLiteral("备注太长")));
        choose(screen, "设置备注");
        ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
        ui::AlertView::visibleAlerts().first()->textFieldAtIndex(0)->setText(c.remark);
        ASSERT_TRUE(ui::AlertView::tapButton("修改"));
        waitFor([&] { return !notice(screen).isEmpty(); });
        EXPECT_EQ(notice(screen), c.shown);
        settleAnimations();
        auto *header = cell<BVUserInfoHeaderView>(screen, 0);
        ASSERT_NE(header, nullptr);
        // The refused second remark keeps the header at the first case's remark, so the cases must
        // run in this order.
        EXPECT_EQ(header->laName1()->text(), c.name);
    }
}

TEST_F(MemberProfileTest, SignedOut_NoTokenSentAndNoMenu)
{
    auto *screen = openMember(QJsonObject { { "memberId", "1002" }, { "nickName", "周禾" } });
    EXPECT_TRUE(screen->hasUserInfo());
    // Signed out, the detail is still fetched and shown, but no token is sent and the menu is
    // empty.
    EXPECT_FALSE(lastSent("/member/detail").hasParam("accessToken"));
    EXPECT_EQ(menu(screen), QStringList());
}

TEST_F(MemberProfileTest, HostileDetailReplies)
{
    signInAsLinQiao();
    auto mode = std::make_shared<std::atomic<int>>(0);
    m_server->addRoute("POST", "/member/detail", [mode](server::ServerRequest &, server::ServerState &) {
        switch (*mode) {
        case 0: return server::ServerReply::json(QJsonValue::Null);
        case 1: return server::ServerReply::json(QJsonObject { { "code", 2 }, { "msg", "用户不存在" } });
        case 2: return server::ServerReply::json(QJsonObject { { "code", 0 }, { "data", "not a record" } });
        default: return server::ServerReply::raw("<html>", "text/html");
        }
    });
    // A null body gives the generic failure and a refusal shows its msg; a string in data and an
    // HTML body show no notice.
    const QStringList notices { "|操作失败", "|用户不存在", "", "" };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        *mode = i;
        auto *screen = new BVUserInfoViewController(QJsonObject { { "memberId", "1002" }, { "nickName", "周禾" } });
        open(screen);
        navigation()->setNavigationBarHidden(true);
        const qsizetype before = sent("/member/detail");
        waitFor([&] { return sent("/member/detail") > before || sent("/member/detail") > 0; }, 3000);
        drain();
        EXPECT_EQ(notice(screen), notices.at(i));
        // The header shows the row it was opened with; the menu does nothing before a detail.
        auto *header = cell<BVUserInfoHeaderView>(screen, 0);
        ASSERT_NE(header, nullptr);
        // With non-object data the header name is empty; otherwise it keeps the nickname from the
        // opening row.
        EXPECT_EQ(header->laName1()->text(), i == 2 ? "" : "周禾");
        if (i != 2)
            EXPECT_EQ(menu(screen), QStringList());
        settleAnimations();
    }
}

TEST_F(MemberProfileTest, NoChatModuleHidesSendMessage)
{
    signInAsLinQiao();
    const QString mainUi = m_package + "/ConfigureFiles/main_ui.json";
    QFile file(mainUi);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray content = file.readAll();
    file.close();
    // Switching the chat module's ui from "im" to "none" and clearing the configuration cache
    // makes the profile read the edited file.
    content.replace("\"ui\": \"im\"", "\"ui\": \"none\"");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    ConfigurationFiles::clearCache();

    auto *screen = openMember(QJsonObject { { "memberId", "1002" } });
    auto *footer = cell<BVUserInfoFooterView>(screen, 2);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->btnSendMsg()->frame().height(), 0);
    // With the send button collapsed, the home button moves up to y 20.
    EXPECT_EQ(footer->btnToUserHome()->frame(), QRectF(10, 20, 355, 40));
}

TEST_F(MemberProfileTest, SendMessageAndMemberHome)
{
    signInAsLinQiao();
    auto *messages = new NamedScreen("BVMessageListViewController");
    // The profile is pushed above a screen that carries the message list's name.
    auto *screen = openMember(QJsonObject { { "memberId", "1002" } }, messages);
    auto *footer = cell<BVUserInfoFooterView>(screen, 2);
    ASSERT_NE(footer, nullptr);
    ui::test::tap(footer->btnSendMsg());
    settleAnimations();
    // Sending a message records member 1002 through the hook and returns to the message list under
    // the profile.
    EXPECT_EQ(m_chats, QStringList { "1002" });
    EXPECT_EQ(top(), messages);

    // From the relation list: a new community page with the member's name and avatar.
    screen = openMember(QJsonObject { { "memberId", "1002" } });
    footer = cell<BVUserInfoFooterView>(screen, 2);
    ui::test::tap(footer->btnToUserHome());
    settleAnimations();
    ASSERT_EQ(m_pages.size(), 1);
    EXPECT_EQ(m_pages.first().userId, "1002");
    EXPECT_EQ(m_pages.first().otherName, "周禾");
    // The page gets the member's id, the nickname from the detail, an empty detailClassString and
    // the avatar as a JSON object.
    EXPECT_EQ(m_pages.first().detailClassString, "");
    EXPECT_TRUE(m_pages.first().otherImage.isObject());
    ui::ViewController *page = top();
    EXPECT_EQ(page->property("bvScreenName").toString(), "SqUserCenterViewController");

    // From that page: back to it, not a second one.
    auto *again = new BVUserInfoViewController(QJsonObject { { "memberId", "1002" } });
    // A second profile for the same member is pushed above that page.
    navigation()->pushViewController(again, false);
    again->view();
    settleAnimations();
    waitFor([&] { return again->hasUserInfo(); }, 3000);
    settleAnimations();
    ui::test::tap(cell<BVUserInfoFooterView>(again, 2)->btnToUserHome());
    settleAnimations();
    // When the page is already below, the home button goes back to it and the factory is not
    // called again.
    EXPECT_EQ(m_pages.size(), 1);
    EXPECT_EQ(top(), page);
}

} // namespace
} // namespace accounttest
