/*
 * Drives the older member screens end to end against the fixture's sample server: registration,
 * the member centre card and its log-out row, the profile editor, and the parsing of two member
 * models. Screens are opened through show, which also hides the navigation bar. A signed-in state
 * is built by signing in with a token and writing profile values into UserDefaults before a screen
 * is created. Each test then types into fields or calls the screen's handlers, counts requests
 * with sent and lastSent, and checks the notices, stored values and navigation stack that follow;
 * timed closes are checked by calling advance with a number of seconds.
 */
#include "AccountScreenTest.h"

#include "account/CommonRigisterViewController.h"
#include "account/EditUserInfoViewController.h"
#include "account/LegacyMemberModels.h"
#include "account/LoginViewController.h"
#include "account/VipCenterViewController.h"

#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableView.h"

#include <QtGui/QImage>

namespace accounttest {
namespace {

const QString kToken = QStringLiteral("tok-1001-6f1c9a7e2b4d");

class LegacyScreensTest : public AccountScreenTest {
protected:
    template <class Screen>
    Screen *show(Screen *screen)
    {
        open(screen);
        navigation()->setNavigationBarHidden(true);
        settleAnimations();
        return screen;
    }

    // The type defaults to "z3q"; the member-centre test passes each platform type here to pick
    // the card's login line and logo. The empty header_url leaves no avatar stored.
    void signInAsLinQiao(const QString &type = QStringLiteral("z3q"))
    {
        signIn(QStringLiteral("1001"), kToken);
        m_secrets << kToken;
        MemberSession::shared().setHasLogined(true);
        auto &defaults = platform::UserDefaults::standard();
        defaults.setValue("name", QStringLiteral("林乔"));
        defaults.setValue("accountname", QStringLiteral("lin_qiao"));
        defaults.setValue("type", type);
        defaults.setValue("header_url", QString());
    }

    template <class Cell>
    static Cell *cellAt(ui::TableView *table, int section, int row)
    {
        // The cast yields null both when the row holds a cell of another class and when the table
        // returns none, so callers assert on it.
        return dynamic_cast<Cell *>(table->cellForRowAtIndexPath(ui::IndexPath(section, row)));
    }

    QString registerWith(CommonRigisterViewController *screen, const QString &name, const QString &password,
                         const QString &again)
    {
        // The three fields are typed in order and the notice text comes back from tapForNotice;
        // the expected notices read as a title and a detail separated by "|".
        type(screen->inputNumTextField(), name);
        type(screen->inputPwdTextField(), password);
        type(screen->inputPwdTextField2(), again);
        return tapForNotice(screen, screen->registerButton());
    }
};

TEST_F(LegacyScreensTest, Registration_ChecksThenSignsInPastTheSignInScreen)
{
    int blocks = 0;
    // The sign-in screen goes under the registration screen so the test can see that a successful
    // registration pops past it too.
    auto *login = new LoginViewController;
    open(login);
    navigation()->setNavigationBarHidden(true);
    auto *screen = new CommonRigisterViewController;
    screen->setRegisterCompletedBlock([&] { ++blocks; });
    navigation()->pushViewController(screen, false);
    // Calling view() loads the pushed screen's views before its fields are looked up.
    screen->view();
    settleAnimations();
    // The checks run name first, then password, then whether the two passwords match, and none of
    // them reaches /member/register.
    EXPECT_EQ(registerWith(screen, "", "", ""), "请输入用户名|");
    settleAnimations();
    EXPECT_EQ(registerWith(screen, "new_member", "", ""), "请输入密码|");
    settleAnimations();
    EXPECT_EQ(registerWith(screen, "new_member", "secret-77", "secret-78"), "两次输入密码不一致|");
    EXPECT_EQ(sent("/member/register"), 0);
    settleAnimations();

    // A taken name: the refusal on the spinner, which goes 0.8 s later.
    type(screen->inputNumTextField(), "lin_qiao");
    type(screen->inputPwdTextField(), "secret-77");
    type(screen->inputPwdTextField2(), "secret-77");
    ui::test::tap(screen->registerButton());
    EXPECT_EQ(screen->loadingHUD()->labelText(), "正在注册");
    // The spinner's label changes in place from the in-progress text to the server's refusal
    // rather than closing.
    ASSERT_TRUE(waitFor([&] { return screen->loadingHUD()->labelText() != "正在注册"; }));
    EXPECT_EQ(screen->loadingHUD()->labelText(), "用户名已存在");
    // 0.9 s passes the 0.8 s the refusal stays up, and the registration screen is still on top
    // afterwards.
    advance(0.9);
    settleAnimations();
    EXPECT_FALSE(screen->loadingHUD()->isShowing());
    EXPECT_EQ(top(), screen);

    // Only the name changes; both password fields keep the value typed above.
    type(screen->inputNumTextField(), "new_member");
    ui::test::tap(screen->registerButton());
    // A successful registration is followed by one post counted in m_loginPosts, and the test
    // waits on that count.
    ASSERT_TRUE(waitFor([&] { return m_loginPosts == 1; }));
    const server::ServerRequest request = lastSent("/member/register");
    EXPECT_EQ(request.param("platformType"), "z3q");
    EXPECT_EQ(request.param("appid"), "5");
    // The appkey is checked only for its 32-character length.
    EXPECT_EQ(request.param("appkey").size(), 32);
    EXPECT_FALSE(request.param("identifier").isEmpty());
    EXPECT_FALSE(request.param("deviceToken").isEmpty());
    EXPECT_EQ(blocks, 1);
    EXPECT_TRUE(MemberSession::shared().hasLogined());
    EXPECT_TRUE(platform::UserDefaults::standard().stringForKey("header_url").contains("180x180/"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("accountname"), "new_member");
    // The stored token joins m_secrets, as the sign-in token does.
    m_secrets << platform::UserDefaults::standard().stringForKey("userTokenKey");
    settleAnimations();
    // Both the registration screen and the sign-in screen have gone, leaving only the root.
    EXPECT_EQ(stack(), (QList<ui::ViewController *> { m_root }));
}

TEST_F(LegacyScreensTest, Registration_HostileReplies)
{
    // The route handler is copied into the server, so the mode lives in a shared atomic that the
    // loop below can change between requests.
    auto mode = std::make_shared<std::atomic<int>>(0);
    m_server->addRoute("POST", "/member/register", [mode](server::ServerRequest &, server::ServerState &) {
        if (*mode == 0)
            return server::ServerReply::json(QJsonArray { 1 });
        if (*mode == 1)
            return server::ServerReply::json(QJsonObject { { "code", "x" }, { "msg", QString(5000, u'长') } });
        return server::ServerReply::raw("<html>", "text/html");
    });
    auto *screen = show(new CommonRigisterViewController);
    // A JSON array, and an object with a non-numeric code and a 5000-character msg, both give the
    // server-error notice; an HTML body gives the network-error notice.
    const QStringList notices { "服务器返回错误|请稍后重试", "服务器返回错误|请稍后重试", "网络连接错误|请检查网络链接后重试" };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        *mode = i;
        EXPECT_EQ(registerWith(screen, "member_x", "secret-77", "secret-77"), notices.at(i));
        EXPECT_EQ(top(), screen);
        EXPECT_FALSE(MemberSession::shared().hasLogined());
        settleAnimations();
    }
}

TEST_F(LegacyScreensTest, Registration_WithoutSignInScreenOnlyItselfPops)
{
    auto *screen = show(new CommonRigisterViewController);
    type(screen->inputNumTextField(), "another_member");
    type(screen->inputPwdTextField(), "secret-77");
    type(screen->inputPwdTextField2(), "secret-77");
    ui::test::tap(screen->registerButton());
    ASSERT_TRUE(waitFor([&] { return m_loginPosts == 1; }));
    m_secrets << platform::UserDefaults::standard().stringForKey("userTokenKey");
    settleAnimations();
    // With nothing under it but the root, registration pops only itself.
    EXPECT_EQ(stack(), (QList<ui::ViewController *> { m_root }));
}

TEST_F(LegacyScreensTest, VipCentre_CardByTypeAndLogOut)
{
    struct Case {
        const char *type;
        const char *line;
        bool logo;
    };
    // "wechat" matches none of the other types, so its card has an empty line and no logo.
    const Case cases[] = {
        { "qq", "通过QQ号码登录", true }, { "sina", "通过新浪微博账号登录", true },
        { "txweibo", "通过腾讯微博账号登录", true }, { "shouji", "通过手机号码登录", false },
        { "z3q", "通过普通注册登录", false }, { "wechat", "", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        signInAsLinQiao(c.type);
        auto *centre = show(new VipCenterViewController);
        auto *card = cellAt<VipCenterInfoCell>(centre->vipCenterTableView(), 0, 0);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->userEmailLabel()->text(), QString::fromUtf8(c.line));
        EXPECT_EQ(!card->platFormLogoImageView()->image().isNull(), c.logo);
        EXPECT_EQ(card->userNameLabel()->text(), "林乔");
        EXPECT_EQ(card->userMemberLabel()->text(), "( ID:lin_qiao )");
        // The first section's second row is the edit-profile row.
        EXPECT_EQ(cellAt<VipCenterCell>(centre->vipCenterTableView(), 0, 1)->titleLabel()->text(), "修改资料");
    }

    signInAsLinQiao();
    // Counts log-out notifications so the test can check that a single tap posts exactly one.
    int logouts = 0;
    platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserver(
        MemberSession::kHasLogoutNotification, [&](const platform::Notification &) { ++logouts; });
    auto *centre = show(new VipCenterViewController);
    ui::TableView *table = centre->vipCenterTableView();
    // Reloads never leave a second log-out button in the row.
    table->reloadData();
    table->reloadData();
    auto *row = cellAt<VipCenterCell>(table, 1, 0);
    ASSERT_NE(row, nullptr);
    QList<ui::Button *> buttons;
    // Only direct ui::Button children of the content view are counted, so exactly one must remain
    // after the two reloads.
    for (ui::View *child : row->contentView()->subviews()) {
        if (auto *button = dynamic_cast<ui::Button *>(child))
            buttons << button;
    }
    ASSERT_EQ(buttons.size(), 1);
    ui::test::tap(buttons.first());
    settleAnimations();
    // One tap posts the log-out notification once, clears the session and the stored token, and
    // returns to the root.
    EXPECT_EQ(logouts, 1);
    EXPECT_FALSE(MemberSession::shared().hasLogined());
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("userTokenKey"), "");
    EXPECT_EQ(top(), m_root);
}

TEST_F(LegacyScreensTest, Editor_NothingChangedSendsNothing)
{
    signInAsLinQiao();
    auto model = std::make_shared<VipUserInfoModel>();
    model->mdlMemberName = QStringLiteral("林乔");
    auto *editor = new EditUserInfoViewController;
    editor->setEditUserModel(model);
    show(editor);
    // Without mdlIsBindMobile set to "1" the editor has two sections.
    EXPECT_EQ(editor->tableView()->numberOfSections(), 2);
    ASSERT_NE(editor->nameTextField(), nullptr);
    EXPECT_EQ(editor->nameTextField()->text(), "林乔");
    // The name matches the model and no avatar is pending, so the handler sends nothing and leaves
    // no request outstanding.
    editor->SureEditButtonClick();
    settleAnimations();
    EXPECT_EQ(sent("/member/edit"), 0);
    EXPECT_EQ(editor->requestNumber(), 0);
    EXPECT_EQ(top(), editor);

    // "0" keeps the two sections; only the "1" of the password test adds the password sections.
    model->mdlIsBindMobile = QStringLiteral("0");
    editor->tableView()->reloadData();
    EXPECT_EQ(editor->tableView()->numberOfSections(), 2);
}

TEST_F(LegacyScreensTest, Editor_AvatarAndNameThenClosesASecondAfterTheSecondAnswer)
{
    signInAsLinQiao();
    auto model = std::make_shared<VipUserInfoModel>();
    model->mdlMemberName = QStringLiteral("林乔");
    auto *editor = new EditUserInfoViewController;
    editor->setEditUserModel(model);
    show(editor);
    QImage picture(360, 240, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    ui::ImagePickerController picker;
    ui::ImagePickerMediaInfo info;
    info.editedImage = ui::Image(picture);
    // The delegate handler is called directly with the edited image; the avatar then waits for the
    // submit and is shown at half alpha.
    editor->didFinishPickingMedia(picker, info);
    EXPECT_TRUE(editor->hasPendingAvatar());
    EXPECT_EQ(editor->headImage()->alpha(), 0.5);
    editor->nameTextField()->setText(QStringLiteral("乔乔"));
    editor->SureEditButtonClick();
    // An avatar and a new name make two requests; requestNumber counts those still outstanding and
    // falls to 0 when both are answered.
    EXPECT_EQ(editor->requestNumber(), 2);
    EXPECT_EQ(editor->notice().hud()->labelText(), "正在提交");
    ASSERT_TRUE(waitFor([&] { return editor->requestNumber() == 0; }));
    EXPECT_EQ(sent("/member/edit"), 2);
    bool avatarSeen = false;
    for (const server::ServerRequest &request : m_server->requests("/member/edit")) {
        if (const server::UploadedFile *part = request.file("avatar")) {
            avatarSeen = true;
            // A 360 by 240 image is uploaded at 180 by 120, half of each side.
            EXPECT_EQ(QImage::fromData(part->content).size(), QSize(180, 120));
            EXPECT_EQ(request.param("appid"), "5");
        } else {
            EXPECT_EQ(request.param("nickName"), "乔乔");
        }
    }
    EXPECT_TRUE(avatarSeen);
    EXPECT_EQ(model->mdlMemberName, "乔乔");
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("name"), "乔乔");
    EXPECT_TRUE(model->mdlAvatar.contains("/member/picture/"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("header_url"), model->mdlAvatar);
    EXPECT_FALSE(editor->hasPendingAvatar());
    // The editor is still on top 0.9 s after the answers and gone by 1.1 s, so it closes between
    // the two.
    advance(0.9);
    EXPECT_EQ(top(), editor);
    advance(0.2);
    settleAnimations();
    EXPECT_EQ(top(), m_root);
}

TEST_F(LegacyScreensTest, Editor_PasswordRowsOfAMobileAccount)
{
    signInAsLinQiao();
    // The passwords this test types are added to m_secrets.
    m_secrets << "linqiao2026" << "fresh-pass-77" << "wrongpass";
    auto model = std::make_shared<VipUserInfoModel>();
    model->mdlMemberName = QStringLiteral("林乔");
    model->mdlIsBindMobile = QStringLiteral("1");
    auto *editor = new EditUserInfoViewController;
    editor->setEditUserModel(model);
    show(editor);
    // A mobile-bound account adds two sections for the password rows.
    EXPECT_EQ(editor->tableView()->numberOfSections(), 4);
    ASSERT_NE(editor->confirmpwdTextField(), nullptr);
    EXPECT_TRUE(editor->oldPwdTextField()->isSecureTextEntry());

    // The change-password checks, before anything is sent.
    type(editor->oldPwdTextField(), "linqiao2026");
    type(editor->pwdTextField(), "fresh-pass-77");
    // Old and new passwords without a confirmation stop at a local check and send nothing.
    editor->SureEditButtonClick();
    EXPECT_EQ(notice(editor), "|请输入确认密码");
    EXPECT_EQ(sent("/member/edit"), 0);
    settleAnimations();

    // A refusal keeps the editor open.
    type(editor->oldPwdTextField(), "wrongpass");
    // The new-password field still holds the value typed above; with a wrong old password the
    // server refuses, and the editor is still open 2 s later.
    type(editor->confirmpwdTextField(), "fresh-pass-77");
    editor->SureEditButtonClick();
    ASSERT_TRUE(waitFor([&] { return editor->requestNumber() == 0 && sent("/member/edit") == 1; }));
    drain();
    EXPECT_EQ(notice(editor), "原密码错误|");
    advance(2);
    settleAnimations();
    EXPECT_EQ(top(), editor);

    type(editor->oldPwdTextField(), "linqiao2026");
    type(editor->pwdTextField(), "fresh-pass-77");
    type(editor->confirmpwdTextField(), "fresh-pass-77");
    editor->SureEditButtonClick();
    // The wait needs both no outstanding request and the second post.
    ASSERT_TRUE(waitFor([&] { return editor->requestNumber() == 0 && sent("/member/edit") == 2; }));
    EXPECT_EQ(lastSent("/member/edit").param("password"), "fresh-pass-77");
    // 1.1 s after a success the editor has closed back to the root.
    advance(1.1);
    settleAnimations();
    EXPECT_EQ(top(), m_root);
}

TEST(LegacyModelsTest, PlatformModelTakesPresentValuesOnly)
{
    // A numeric id is stored as the text "7", an explicit null becomes "", and an absent key
    // leaves the field empty; a default-built VipUserInfoModel has an empty mdlIsBindMobile too.
    const PlatFormModel model = PlatFormModel::modelWithDic(
        QJsonObject { { "id", 7 }, { "name", QJsonValue::Null }, { "mark", "qq" } });
    EXPECT_EQ(model.mdlId, "7");
    EXPECT_EQ(model.mdlName, "");
    EXPECT_EQ(model.mdlMark, "qq");
    EXPECT_EQ(model.mdlUserName, "");
    const VipUserInfoModel empty;
    EXPECT_EQ(empty.mdlIsBindMobile, "");
}

} // namespace
} // namespace accounttest
