/*
 * Tests the account user centre screen: which menu rows the package configuration yields, what
 * members see signed out and signed in, how server replies set the row counters, how the header
 * follows table scrolling, and the log-off flow. SetUp registers a factory for each route the
 * centre can open. Each factory returns a NamedScreen tagged with the route's name and records any
 * member-list or member-page parameters in m_lists and m_pages. SetUp also counts calls of the
 * chat logoff hook and posts of the logout notification. A test calls configure before openCentre,
 * because configure rewrites the package files and empties the configuration cache. tapRow finds
 * rows by their label and taps them as a finger would.
 */
#include "AccountScreenTest.h"

#include "account/AccountChatHooks.h"
#include "account/BVMyInfoViewController.h"
#include "widgets/BVSettingItemCell.h"
#include "account/BVUserCenterViewController.h"
#include "core/config/ConfigurationFiles.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

#include "platform/overlays/AlertView.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableView.h"

#include <QtCore/QJsonDocument>

namespace accounttest {
namespace {

// A plain screen carrying a bvScreenName property, so nameOf can tell which registered route built
// it.
class NamedScreen : public QBCommonViewController {
public:
    explicit NamedScreen(const QString &name) { setProperty("bvScreenName", name); }
};

// Gives the bvScreenName tag when set, else the meta-object's class name, and an empty string for
// null. This lets a test compare any top screen by one string: a NamedScreen built for
// "LoginViewController" gives that name, and a BVMyInfoViewController gives its class name.
QString nameOf(ui::ViewController *screen)
{
    if (!screen)
        return QString();
    const QString named = screen->property("bvScreenName").toString();
    return named.isEmpty() ? QString::fromLatin1(screen->metaObject()->className()) : named;
}

class UserCentreTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        m_secrets << requesttest::kToken1001;
        // Every route the centre opens by name gets a factory. Tests then see which screen came up
        // without building the real one.
        for (const char *name : { "SettingViewController", "LoginViewController", "SqUserCenterViewController",
                                  "DeatilUserCentetViewController", "BVMyFriendsViewController", "BVMyFansViewController",
                                  "BVMyBlackViewController", "BVMyFavouriteViewController" }) {
            const QString screenName = QString::fromLatin1(name);
            // screenName is captured by value because the loop's QString ends with each iteration,
            // while the factory runs later, when a row is tapped.
            ScreenRegistry::shared().registerScreen(
                screenName, ScreenRegistry::RouteFactory([this, screenName](const ScreenRoute &route) {
                    // Whatever parameters the centre attached are copied in order of opening, so a
                    // test can check the type and user id it asked for.
                    if (const auto *lists = route.parametersAs<MemberListScreen>())
                        m_lists << *lists;
                    if (const auto *page = route.parametersAs<MemberPageScreen>())
                        m_pages << *page;
                    return std::unique_ptr<ui::ViewController>(new NamedScreen(screenName));
                }));
        }
        // This route builds the real class, so the profile test checks it with qobject_cast
        // instead of nameOf.
        ScreenRegistry::shared().registerScreen<BVMyInfoViewController>(QStringLiteral("BVMyInfoViewController"));
        // Counts each call of the logoffRCIM hook; the signed-in test expects one per appearance
        // of the centre.
        AccountChatHooks::shared().logoffRCIM = [this] { ++m_chatLogoffs; };
        m_logoutObserver = platform::NotificationCenter::defaultCenter().addObserver(
            MemberSession::kHasLogoutNotification, [this](const platform::Notification &) { ++m_logoutPosts; });
    }

    void TearDown() override
    {
        // The observer and the hook both capture this, so they are dropped before the fixture goes
        // away. Leftover alerts are dismissed without animation so none outlives the test. The
        // cache is cleared after the base teardown so the next test reads the files afresh.
        m_logoutObserver = {};
        AccountChatHooks::shared().logoffRCIM = nullptr;
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        AccountScreenTest::TearDown();
        ConfigurationFiles::clearCache();
    }

    // The package's community module gets that look, and the favourites switch that value.
    void configure(const QString &communityUi, bool favourites)
    {
        // Rewrites main_ui.json in place, keeping every other key of the file.
        const QString mainUi = m_package + QStringLiteral("/ConfigureFiles/main_ui.json");
        QFile file(mainUi);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonArray modules = root.value("moduleList").toArray();
        for (qsizetype i = 0; i < modules.size(); ++i) {
            QJsonObject module = modules.at(i).toObject();
            // The prefix match ignores case so it also finds the value a previous call wrote. With
            // a first case of "seekhelp" and a second of "seekHelp2", the second call still finds
            // and replaces the module.
            if (module.value("ui").toString().startsWith(QLatin1String("seek"), Qt::CaseInsensitive)) {
                module.insert("ui", communityUi);
                // QJsonArray and QJsonObject hold values, not references, so the edited module is
                // put back into the array and the array back into root.
                modules.replace(i, module);
            }
        }
        root.insert("moduleList", modules);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(root).toJson());
        file.close();

        const QString system = m_package + QStringLiteral("/ConfigureFiles/system.json");
        QFile sys(system);
        ASSERT_TRUE(sys.open(QIODevice::ReadOnly));
        QJsonObject sysRoot = QJsonDocument::fromJson(sys.readAll()).object();
        sys.close();
        QJsonObject extras = sysRoot.value("extras").toObject();
        // Only favoritesInSetting changes; other keys under extras are kept.
        extras.insert("favoritesInSetting", favourites);
        sysRoot.insert("extras", extras);
        ASSERT_TRUE(sys.open(QIODevice::WriteOnly | QIODevice::Truncate));
        sys.write(QJsonDocument(sysRoot).toJson());
        sys.close();
        // Without this, the next screen would read the configuration cached before the files
        // changed.
        ConfigurationFiles::clearCache();
    }

    // Signs in as member 1001, marks the session as logged in, and stores a display name and an
    // empty header_url in user defaults. The signed-in test expects that name in the header.
    void signInAs1001()
    {
        signIn(QStringLiteral("1001"), requesttest::kToken1001);
        MemberSession::shared().setHasLogined(true);
        auto &defaults = platform::UserDefaults::standard();
        defaults.setValue("name", QStringLiteral("林乔"));
        defaults.setValue("header_url", QString());
    }

    // Pushes a new centre each time and hides the navigation bar. It waits for animations so the
    // table is laid out before rows are read or tapped.
    BVUserCenterViewController *openCentre()
    {
        auto *screen = open(new BVUserCenterViewController);
        navigation()->setNavigationBarHidden(true);
        settleAnimations();
        return screen;
    }

    // One entry per setting item. Null items become "-", which is how the separators appear in the
    // expected lists.
    static QStringList labels(BVUserCenterViewController *screen)
    {
        QStringList list;
        for (const BVSettingItem &item : screen->settingItems())
            list << (item ? item->label : QStringLiteral("-"));
        return list;
    }

    // Index of the first item with that label in settingItems, or -1 when none matches. Null
    // separator items never match.
    static int rowOf(BVUserCenterViewController *screen, const QString &label)
    {
        const QList<BVSettingItem> &items = screen->settingItems();
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i) && items.at(i)->label == label)
                return i;
        }
        return -1;
    }

    // Taps the menu row of that title.
    void tapRow(BVUserCenterViewController *screen, const QString &label)
    {
        const int row = rowOf(screen, label);
        // The label goes into the failure message, so a missing row names itself.
        ASSERT_GE(row, 0) << label.toStdString();
        ui::TableView *table = screen->settingTable();
        // Menu rows live in table section 1, and the row number is the item's index in
        // settingItems, separators counted.
        const ui::IndexPath path(1, row);
        // Scrolls the row into view first so cellForRowAtIndexPath has a cell to return, even for
        // rows below the fold.
        table->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(path);
        ASSERT_NE(cell, nullptr);
        ui::test::tap(cell);
        // Half a second of virtual time lets the tap's handler push a screen or show a notice
        // before the caller checks.
        advance(0.5);
    }

    // Parameters of every member-list and member-page route opened, in order; tests read .last()
    // and .size().
    QList<MemberListScreen> m_lists;
    QList<MemberPageScreen> m_pages;
    int m_chatLogoffs { 0 };
    int m_logoutPosts { 0 };
    platform::ObserverToken m_logoutObserver;
};

// Four configurations against the rows each yields. "seekhelp" gives all twelve entries.
// "seekHelp2" drops the four community rows (messages, posts, comments, likes). "seekhelp2" in
// lower case keeps them, so the centre's choice is case-sensitive. With the favourites switch off,
// the favourites row disappears, e.g. twelve entries become eleven.
TEST_F(UserCentreTest, TheMenuFollowsTheCommunityModuleAndTheFavouritesSwitch)
{
    const QStringList full { "我的消息", "我的资料", "我的通讯录", "我的粉丝", "黑名单", "-", "我的帖子", "我的评论", "我赞过的",
                             "我的收藏", "-", "设置" };
    const struct {
        QString ui;
        bool favourites;
        QStringList rows;
    } cases[] = {
        { "seekhelp", true, full },
        { "seekHelp2", true, { "我的资料", "我的通讯录", "我的粉丝", "黑名单", "-", "我的收藏", "-", "设置" } },
        { "seekhelp2", false, { "我的消息", "我的资料", "我的通讯录", "我的粉丝", "黑名单", "-", "我的帖子", "我的评论", "我赞过的", "-", "设置" } },
        { "seekHelp2", false, { "我的资料", "我的通讯录", "我的粉丝", "黑名单", "-", "-", "设置" } },
    };
    for (const auto &c : cases) {
        configure(c.ui, c.favourites);
        BVUserCenterViewController *screen = openCentre();
        EXPECT_EQ(labels(screen), c.rows) << c.ui.toStdString() << c.favourites;
        // The favourites row exists only when the switch is on.
        EXPECT_EQ(bool(screen->myFavouriteRow()), c.favourites);
    }
}

TEST_F(UserCentreTest, SignedOutEveryMemberRowAsksForASignInAndSettingsOpens)
{
    configure("seekhelp", true);
    BVUserCenterViewController *screen = openCentre();
    // Signed out, the header shows the sign-in prompt instead of a name.
    EXPECT_EQ(screen->userInfoView()->laUserName()->text(), QStringLiteral("登录账号"));
    // The header is 150 points below the bottom of the screen's own top bar.
    EXPECT_EQ(screen->headerHeight(), 150 + screen->topBar().view()->frame().bottom());
    // The log-off footer is section 2, row 0. It may not have a cell yet, so it is only checked
    // when one exists.
    ui::TableViewCell *footer = screen->settingTable()->cellForRowAtIndexPath(ui::IndexPath(2, 0));
    if (footer)
        EXPECT_TRUE(footer->isHidden());
    // Each member row, tapped while signed out, keeps the centre on top and shows the sign-in
    // notice instead of opening anything.
    for (const QString &label : { "我的消息", "我的资料", "我的通讯录", "我的粉丝", "黑名单", "我的帖子", "我的评论", "我赞过的", "我的收藏" }) {
        tapRow(screen, label);
        EXPECT_EQ(top(), screen) << label.toStdString();
        EXPECT_EQ(notice(screen), QStringLiteral("请登录|")) << label.toStdString();
        settleAnimations();
    }
    // No member-list route was opened by any of those taps.
    EXPECT_TRUE(m_lists.isEmpty());
    // Settings is the one row that opens without a sign-in.
    tapRow(screen, "设置");
    EXPECT_EQ(nameOf(top()), QStringLiteral("SettingViewController"));
    navigation()->popViewController(false);
    settleAnimations();
    // The header opens the sign-in screen.
    screen->settingTable()->setContentOffset(QPointF(0, 0));
    ui::test::tap(screen->userInfoView()->userAvatar());
    settleAnimations();
    EXPECT_EQ(nameOf(top()), QStringLiteral("LoginViewController"));
    // Signed out, the centre never asks the server for counters.
    EXPECT_EQ(sent("/member/usercenter"), 0);
}

TEST_F(UserCentreTest, SignedInTheCountersComeFromTheServerAndTheRowsOpen)
{
    configure("seekhelp", true);
    // Server-side counts for member 1001. The card has no favourites count, so that row reads
    // "(0)".
    m_server->state().setValue("cards", "1001",
                               QJsonObject { { "message", 3 }, { "posts", 7 }, { "comment", 4 }, { "praise", 12 } });
    signInAs1001();
    BVUserCenterViewController *screen = openCentre();
    // Waits on the favourites row, then reads the other counters, which arrive with the same
    // reply: posts 7 gives "(7)", comments 4 gives "(4)", likes 12 gives "(12)".
    ASSERT_TRUE(waitFor([&] { return screen->myFavouriteRow()->subLabel == QStringLiteral("(0)"); }));
    EXPECT_EQ(screen->myPostsRow()->subLabel, QStringLiteral("(7)"));
    EXPECT_EQ(screen->myCommentsRow()->subLabel, QStringLiteral("(4)"));
    EXPECT_EQ(screen->myJoints()->subLabel, QStringLiteral("(12)"));
    // A message count of 3 turns on the messages row's tip.
    EXPECT_TRUE(screen->myMessages()->showTip);
    EXPECT_EQ(screen->userInfoView()->laUserName()->text(), QStringLiteral("林乔"));
    ASSERT_TRUE(waitFor([] { return platform::UserDefaults::standard().value("newMessage").isValid(); }));
    EXPECT_EQ(platform::UserDefaults::standard().value("newMessage").toInt(), 2);
    // The token goes in the address and in the message check, never in a console line.
    EXPECT_EQ(lastSent("/member/usercenter").param("accessToken"), requesttest::kToken1001);
    EXPECT_EQ(lastSent("/member/getmessage").param("accessToken"), requesttest::kToken1001);
    // The first appearance of the centre called the chat logoff hook once.
    EXPECT_EQ(m_chatLogoffs, 1);

    tapRow(screen, "我的帖子");
    ASSERT_EQ(m_lists.size(), 1);
    // The posts row opens a member list of type "text" for the signed-in member, with the centre's
    // post detail class.
    EXPECT_EQ(m_lists.last().type, QStringLiteral("text"));
    EXPECT_EQ(m_lists.last().userId, QStringLiteral("1001"));
    EXPECT_EQ(m_lists.last().detailClassString, BVUserCenterViewController::postDetailClass());
    navigation()->popViewController(false);
    settleAnimations();
    EXPECT_EQ(m_chatLogoffs, 2); // every appearance
    tapRow(screen, "我的消息");
    // The messages row opens an "aboutMe" list without a user id.
    EXPECT_EQ(m_lists.last().type, QStringLiteral("aboutMe"));
    EXPECT_TRUE(m_lists.last().userId.isEmpty());
    navigation()->popViewController(false);
    settleAnimations();
    tapRow(screen, "我的资料");
    EXPECT_TRUE(qobject_cast<BVMyInfoViewController *>(top()));
    navigation()->popViewController(false);
    settleAnimations();
    tapRow(screen, "黑名单");
    EXPECT_EQ(nameOf(top()), QStringLiteral("BVMyBlackViewController"));
    navigation()->popViewController(false);
    settleAnimations();
    screen->settingTable()->setContentOffset(QPointF(0, 0));
    ui::test::tap(screen->userInfoView()->userAvatar());
    settleAnimations();
    // Signed in, the avatar opens the member page of 1001 instead of the sign-in screen.
    EXPECT_EQ(nameOf(top()), QStringLiteral("SqUserCenterViewController"));
    ASSERT_EQ(m_pages.size(), 1);
    EXPECT_EQ(m_pages.last().userId, QStringLiteral("1001"));
}

// Six replies of /member/usercenter against the posts counter, the messages tip and the notice. A
// card without posts gives "(0)". Counts sent as strings still work: "5" gives "(5)" and "1" turns
// the tip on. A non-zero code, a null card or an array body leaves the row empty with no notice. A
// JSON null body shows the failure notice.
TEST_F(UserCentreTest, CountersTableOfReplies)
{
    configure("seekhelp", true);
    signInAs1001();
    const struct {
        QJsonValue reply;
        QString posts;
        bool tip;
        QString notice;
    } cases[] = {
        { QJsonObject { { "code", 0 }, { "data", QJsonObject { { "cards_count", QJsonObject { { "message", 0 }, { "comment", 2 } } } } } },
          "(0)", false, "" },
        { QJsonObject { { "code", 0 }, { "data", QJsonObject { { "cards_count", QJsonObject { { "message", "1" }, { "posts", "5" } } } } } },
          "(5)", true, "" },
        { QJsonObject { { "code", 3 }, { "msg", "no" } }, "", false, "" },
        { QJsonObject { { "code", 0 }, { "data", QJsonObject { { "cards_count", QJsonValue::Null } } } }, "", false, "" },
        { QJsonValue(QJsonValue::Null), "", false, "|操作失败" },
        { QJsonArray { 1, 2 }, "", false, "" },
    };
    // The route's lambda reads whatever reply the current case set, so one route serves every
    // case.
    auto current = std::make_shared<testsupport::SharedValue<QJsonValue>>();
    m_server->addRoute("GET", "/member/usercenter", [current](server::ServerRequest &, server::ServerState &) {
        return server::ServerReply::json(current->get());
    });
    for (const auto &c : cases) {
        current->set(c.reply);
        // Counting the requests first and waiting for one more ensures the checks see this case's
        // reply, not an earlier one.
        const qsizetype before = sent("/member/usercenter");
        BVUserCenterViewController *screen = openCentre();
        ASSERT_TRUE(waitFor([&] { return sent("/member/usercenter") > before; }));
        drain();
        // The reply is printed on failure so the case that broke is visible.
        EXPECT_EQ(screen->myPostsRow()->subLabel, c.posts) << QJsonDocument::fromVariant(c.reply.toVariant()).toJson().toStdString();
        EXPECT_EQ(screen->myMessages()->showTip, c.tip);
        EXPECT_EQ(notice(screen), c.notice);
    }
}

// Pulling down 40 points stretches the header to its height plus 40, keeping it at y 0. Scrolling
// up 30 moves it to y -30 at its own height.
TEST_F(UserCentreTest, PullingStretchesTheHeaderAndScrollingMovesItUp)
{
    BVUserCenterViewController *screen = openCentre();
    const double height = screen->headerHeight();
    screen->settingTable()->setContentOffset(QPointF(0, -40));
    EXPECT_EQ(screen->userInfoView()->frame(), QRectF(0, 0, 375, height + 40));
    screen->settingTable()->setContentOffset(QPointF(0, 30));
    EXPECT_EQ(screen->userInfoView()->frame(), QRectF(0, -30, 375, height));
}

TEST_F(UserCentreTest, LogOffAsksThenEmptiesTheSessionAndLeaves)
{
    configure("seekhelp", true);
    signInAs1001();
    // Third-party sign-in data is stored so the test can check that log-off removes it.
    platform::UserDefaults::standard().setValue("SinaWeiboAuthData", QVariantMap { { "AccessTokenKey", "sina-secret" } });
    platform::UserDefaults::standard().setValue("QQAuthData", QVariantMap { { "token", "qq-secret" } });
    BVUserCenterViewController *screen = open(new BVUserCenterViewController);
    navigation()->setNavigationBarHidden(true);
    settleAnimations();
    ui::TableView *table = screen->settingTable();
    // The footer is the last row, so the table scrolls to the bottom to create its cell.
    table->scrollToRow(ui::IndexPath(2, 0), ui::TableViewScrollPosition::Bottom, false);
    auto *footer = dynamic_cast<BVFooterView *>(table->cellForRowAtIndexPath(ui::IndexPath(2, 0)));
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(footer->isHidden());
    EXPECT_EQ(footer->btnLogOff()->title(), QStringLiteral("退出登录"));
    // Cancel keeps everything.
    ui::test::tap(footer->btnLogOff());
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
    EXPECT_EQ(alert->title(), QStringLiteral("退出登录"));
    EXPECT_EQ(alert->message(), QStringLiteral("确定退出登录?"));
    // Button 0 cancels: the session stays and the centre stays on top.
    alert->dismissWithClickedButtonIndex(0, false);
    settleAnimations();
    EXPECT_TRUE(MemberSession::shared().hasLogined());
    EXPECT_EQ(top(), screen);

    ui::test::tap(footer->btnLogOff());
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1);
    alert = ui::AlertView::visibleAlerts().first();
    EXPECT_EQ(alert->buttonTitleAtIndex(1), QStringLiteral("确定"));
    // Button 1 confirms the log-off.
    alert->dismissWithClickedButtonIndex(1, false);
    settleAnimations();
    // Confirming clears the session flag, the stored token and both third-party entries. It posts
    // the logout notification once and returns to m_root.
    EXPECT_FALSE(MemberSession::shared().hasLogined());
    EXPECT_TRUE(platform::UserDefaults::standard().stringForKey("userTokenKey").isEmpty());
    EXPECT_FALSE(platform::UserDefaults::standard().value("SinaWeiboAuthData").isValid());
    EXPECT_FALSE(platform::UserDefaults::standard().value("QQAuthData").isValid());
    EXPECT_EQ(m_logoutPosts, 1);
    EXPECT_EQ(top(), m_root);

    // The next visit shows the signed-out look.
    BVUserCenterViewController *again = openCentre();
    EXPECT_EQ(again->userInfoView()->laUserName()->text(), QStringLiteral("登录账号"));
    // Signed out again, the posts counter is empty.
    EXPECT_EQ(again->myPostsRow()->subLabel, QString());
}

} // namespace
} // namespace accounttest
