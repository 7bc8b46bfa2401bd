/*
 * Tests the sign-in screen: its layout and links, how the router and the screen registry create it
 * by name, the checks and server replies on the password path, the lockout message, the session
 * written on success, and a reply that arrives after the screen has gone. openLogin opens the
 * screen into m_login, and the form-filling signIn types a name and password into it and returns
 * the notice that tapping the sign-in button produces. The password-path cases restart the server
 * first, so each case meets only its own routes.
 */
#include "AccountScreenTest.h"

#include "account/AccountRegistration.h"
#include "account/AccountRouteScreens.h"
#include "account/BVAccountInputViewController.h"
#include "account/BVSignUpViewController.h"
#include "account/LoginViewController.h"
#include "account/MemberDeviceFields.h"
#include "shell/Navigator.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"
#include "widgets/BVButton.h"
#include "platform/controls/Label.h"

#include <QtCore/QRegularExpression>

namespace accounttest {
namespace {

class LoginScreenTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        // The sign-up link opens its screen by its registered name.
        registerAccountScreens();
    }

    LoginViewController *openLogin()
    {
        // m_login is what the signIn helper below types into, so openLogin must run before it.
        m_login = open(new LoginViewController);
        return m_login;
    }

    // This two-string signIn hides the fixture's own signIn, so inside this class the name always
    // means typing into the form and tapping the button.
    QString signIn(const QString &name, const QString &password)
    {
        type(m_login->tfUserName(), name);
        type(m_login->tfPassword(), password);
        return tapForNotice(m_login, m_login->signInButton());
    }

    LoginViewController *m_login { nullptr };
};

TEST_F(LoginScreenTest, TheScreen)
{
    LoginViewController *login = openLogin();
    EXPECT_EQ(login->tfUserName()->placeholder(), "用户名/手机号/邮箱");
    EXPECT_EQ(login->tfPassword()->placeholder(), "密码");
    EXPECT_TRUE(login->tfPassword()->isSecureTextEntry());
    const QRectF box = login->tfUserName()->superview()->frame();
    EXPECT_EQ(box, QRectF(10, login->topBar().view()->frame().bottom() + 10, 355, 45));
    // A 355 by 45 box gives a 300 by 37 field at (40, 4).
    EXPECT_EQ(login->tfUserName()->frame(), QRectF(40, 4, 300, 37));
    EXPECT_EQ(login->tfUserName()->superview()->cornerRadius(), 4);
    EXPECT_EQ(login->signInButton()->title(), "登录");
    EXPECT_EQ(login->signInButton()->frame().height(), 40);
    EXPECT_EQ(login->forgetButton()->title(), "忘记密码");
    EXPECT_EQ(login->registerButton()->title(), "立即注册");
    // The footer's top is 50 above the bottom of a 667-high window, at 617.
    EXPECT_EQ(login->footer()->frame().top(), 667 - 50);
    EXPECT_NEAR(login->footer()->frame().center().x(), 375.0 / 2, 0.01);

    ui::test::tap(login->registerButton());
    settleAnimations();
    EXPECT_NE(dynamic_cast<BVSignUpViewController *>(top()), nullptr);
}

// Callers reach the screen by name: the router's block and `onlyPush` arrive on it.
TEST_F(LoginScreenTest, OpenedByName_CarriesTheBlockAndOnlyPush)
{
    registerAccountRouteScreens();
    int ran = 0;
    // The router hands back a new screen that the unique_ptr now owns; the block it was given is
    // the one the screen stores.
    std::unique_ptr<ui::ViewController> byRouter(Navigator::navigateToVipLoginControlleWithBlock([&] { ++ran; }));
    auto *login = dynamic_cast<LoginViewController *>(byRouter.get());
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->loginCompletedBlock());
    login->loginCompletedBlock()();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(login->onlyPush());

    const std::unique_ptr<ui::ViewController> pushed = ScreenRegistry::shared().create(
        ScreenRoute(QStringLiteral("LoginViewController")).withParameters(LoginScreen { {}, true }));
    login = dynamic_cast<LoginViewController *>(pushed.get());
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->onlyPush());
    EXPECT_FALSE(login->loginCompletedBlock());
}

TEST_F(LoginScreenTest, PasswordRoad)
{
    struct Case {
        const char *name;
        QString userName;
        QString password;
        std::function<void(server::SampleServer &)> arrange;
        QString notice;
        bool sent;
    };
    const QString route = QStringLiteral("/member/login");
    // An empty name and a password under six characters are caught on the device and send nothing;
    // a name of spaces is not trimmed and goes to the server as typed. A null body, a JSON array
    // and an accepted reply with null data all give the generic failure, while a dropped
    // connection and a 500 give the network-error notice.
    const Case cases[] = {
        { "empty name", "", "linqiao2026", {}, "|请输入用户名", false },
        { "five characters", "lin_qiao", "12345", {}, "|请输入密码,至少六位", false },
        { "six characters, wrong", "lin_qiao", "123456", {}, "|用户名或密码错误", true },
        { "blank name sent as typed", "   ", "123456", {}, "|用户名或密码错误", true },
        { "null reply", "lin_qiao", "linqiao2026",
          [&](server::SampleServer &s) {
              s.addRoute("POST", route, [](server::ServerRequest &, server::ServerState &) {
                  return server::ServerReply::raw("null", "application/json");
              });
          },
          "|操作失败", true },
        { "not an object", "lin_qiao", "linqiao2026",
          [&](server::SampleServer &s) {
              s.addRoute("POST", route, [](server::ServerRequest &, server::ServerState &) {
                  return server::ServerReply::json(QJsonArray { 1 });
              });
          },
          "|操作失败", true },
        { "accepted without a member", "lin_qiao", "linqiao2026",
          [&](server::SampleServer &s) { s.setEmptyData(route, server::EmptyData::Null); }, "|操作失败", true },
        { "dropped connection", "lin_qiao", "linqiao2026", [&](server::SampleServer &s) { s.setDropConnection(route); },
          "网络连接错误|请检查网络链接后重试", true },
        { "server error", "lin_qiao", "linqiao2026", [&](server::SampleServer &s) { s.setFailureStatus(route, 500); },
          "网络连接错误|请检查网络链接后重试", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting the server for each case drops the routes and failure settings an earlier
        // case added.
        startServer();
        // A fatal assertion inside startServer only returns from that helper, so the loop stops
        // here.
        if (HasFatalFailure())
            return;
        if (c.arrange)
            c.arrange(*m_server);
        openLogin();
        EXPECT_EQ(signIn(c.userName, c.password), c.notice);
        // A dropped connection may be tried again by the network layer.
        if (c.sent)
            EXPECT_GE(sent(route), 1);
        else
            EXPECT_EQ(sent(route), 0);
        if (c.sent) {
            const server::ServerRequest request = lastSent(route);
            // The form carries exactly these five fields, in this order.
            EXPECT_EQ(request.form.keys(), (QStringList { "deviceToken", "identifier", "password", "pushToken", "userName" }));
            EXPECT_EQ(request.param("userName"), c.userName);
        }
        EXPECT_EQ(top(), m_login) << "the screen stays";
        EXPECT_EQ(m_login->tfUserName()->text(), c.userName) << "fields keep their text";
        EXPECT_FALSE(MemberSession::shared().hasLogined());
        // Whatever the failure, the button is enabled again.
        EXPECT_TRUE(m_login->signInButton()->isEnabled());
    }
}

TEST_F(LoginScreenTest, WrongPasswordsThenLockout_ShowTheServersMsg)
{
    openLogin();
    // The first four wrong attempts give the plain refusal; the fifth gets the server's lockout
    // message, and after that so does the correct password.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(signIn("zhou_he", "wrong-pass"), "|用户名或密码错误");
    EXPECT_EQ(signIn("zhou_he", "wrong-pass"), "|密码错误次数过多,请10分钟后再试");
    EXPECT_EQ(signIn("zhou_he", "zhouhe2026"), "|密码错误次数过多,请10分钟后再试");
}

TEST_F(LoginScreenTest, Success_WritesTheSessionPopsRunsNoBlockPostsNothing)
{
    bool blockRan = false;
    // The completion block given to the constructor must not run after a successful sign-in from
    // this screen.
    auto *login = new LoginViewController(LoginScreen { [&] { blockRan = true; } });
    m_login = open(login);
    QPointer<LoginViewController> watched(login);
    // The stack holds the root and the sign-in screen.
    ASSERT_EQ(stack().size(), 2);
    type(login->tfUserName(), "lin_qiao");
    type(login->tfPassword(), "linqiao2026");
    settleAnimations();
    ui::test::tap(login->signInButton());
    // The button stays disabled from the tap until the reply, so a second tap does nothing.
    EXPECT_FALSE(login->signInButton()->isEnabled()) << "no second sign-in while one runs";
    EXPECT_EQ(login->loadingHUD()->labelText(), "正在登录");
    EXPECT_TRUE(login->loadingHUD()->isShowing());
    ASSERT_TRUE(waitFor([&] { return MemberSession::shared().hasLogined(); }));
    settleAnimations();

    auto &defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("userTokenKey"), requesttest::kToken1001);
    EXPECT_EQ(defaults.stringForKey("memberId"), "1001");
    EXPECT_EQ(defaults.stringForKey("header_url"), m_server->baseUrl() + "/images/avatar/180x180/2026/m1001.png");
    EXPECT_EQ(stack(), (QList<ui::ViewController *> { m_root }));
    EXPECT_FALSE(blockRan);
    // m_loginPosts stays at zero here, unlike after a registration.
    EXPECT_EQ(m_loginPosts, 0);
    // The session is on disk; the password is not.
    const QByteArray stored = homeFiles();
    EXPECT_TRUE(stored.contains(requesttest::kToken1001.toUtf8()));
    EXPECT_FALSE(stored.contains("linqiao2026"));

    // Without a stored push token the derived one goes; with one, that one.
    const QString pushToken = lastSent("/member/login").param("pushToken");
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(pushToken).hasMatch()) << pushToken.toStdString();
    EXPECT_EQ(pushToken, MemberDeviceFields::derivedPushToken());
    // A stored device token takes the place of the derived push token; the session is cleared and
    // the form reopened for the second sign-in.
    defaults.setValue("deviceTokenKey", "f00dcafe");
    MemberSession::shared().clearAllUserInfo();
    openLogin();
    type(m_login->tfUserName(), "lin_qiao");
    type(m_login->tfPassword(), "linqiao2026");
    settleAnimations();
    ui::test::tap(m_login->signInButton());
    ASSERT_TRUE(waitFor([&] { return MemberSession::shared().hasLogined(); }));
    EXPECT_EQ(lastSent("/member/login").param("pushToken"), "f00dcafe");
}

TEST_F(LoginScreenTest, ReplyAfterTheScreenLeft_WritesTheSessionMovesNothing)
{
    // The 0.3 s delay keeps the reply outstanding while the screen is popped.
    m_server->setDelay("/member/login", 0.3);
    LoginViewController *login = openLogin();
    type(login->tfUserName(), "lin_qiao");
    type(login->tfPassword(), "linqiao2026");
    settleAnimations();
    ui::test::tap(login->signInButton());
    // The spinner is on the window, not on the screen's view.
    QPointer<ui::HUD> hud(login->loadingHUD());
    ASSERT_TRUE(hud && hud->isShowing());
    EXPECT_FALSE(hud->isDescendantOfView(login->view()));
    EXPECT_NE(hud->window(), nullptr);
    QPointer<LoginViewController> leaving(login);
    navigation()->popViewController(false);
    auto *other = new RootScreen;
    navigation()->pushViewController(other, false);
    // Flushing deferred deletes destroys the popped screen now, so the QPointer shows it gone
    // before the reply comes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(leaving.isNull());
    settleAnimations();
    EXPECT_TRUE(hud.isNull()) << "the spinner of a screen that has gone hides and leaves the window";
    ASSERT_TRUE(waitFor([&] { return MemberSession::shared().hasLogined(); }));
    settleAnimations();

    // The late reply still signs in, but the stack stays as the test left it.
    EXPECT_EQ(stack(), (QList<ui::ViewController *> { m_root, other }));
}

TEST_F(LoginScreenTest, ForgetPassword_SheetByThePhoneSwitch_EachWayOpensItsKind)
{
    struct Case {
        const char *flag;
        QStringList buttons;
        QString choice;
        int kind; // -1: nothing opens
    };
    const Case cases[] = {
        { "1", { "手机找回", "邮箱找回", "取消" }, "手机找回", BVAccountInputViewController::ResetByPhone },
        { "1", { "手机找回", "邮箱找回", "取消" }, "邮箱找回", BVAccountInputViewController::ResetByEmail },
        { "0", { "邮箱找回", "取消" }, "邮箱找回", BVAccountInputViewController::ResetByEmail },
        { "", { "邮箱找回", "取消" }, "取消", -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.choice.toStdString());
        // An empty flag removes openMobileRegister entirely instead of storing an empty string.
        if (QByteArray(c.flag).isEmpty())
            platform::UserDefaults::standard().removeObjectForKey("openMobileRegister");
        else
            platform::UserDefaults::standard().setValue("openMobileRegister", QString::fromLatin1(c.flag));
        LoginViewController *login = openLogin();
        ui::test::tap(login->forgetButton());
        ASSERT_EQ(ui::ActionSheet::visibleSheets().size(), 1);
        ui::ActionSheet *sheet = ui::ActionSheet::visibleSheets().first();
        EXPECT_EQ(sheet->title(), "找回方式");
        QStringList titles;
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            titles << sheet->buttonTitleAtIndex(i);
        // "1" adds the phone option ahead of e-mail; "0" and an absent key both leave only e-mail
        // and cancel.
        EXPECT_EQ(titles, c.buttons);
        ASSERT_TRUE(ui::ActionSheet::tapButton(c.choice));
        settleAnimations();
        auto *input = dynamic_cast<BVAccountInputViewController *>(top());
        // Cancel opens nothing and leaves the sign-in screen on top.
        if (c.kind < 0) {
            EXPECT_EQ(top(), login);
        } else {
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->type(), c.kind);
        }
    }
}

} // namespace
} // namespace accounttest
