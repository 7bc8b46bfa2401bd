// The account screens as a person meets them in the started program: the router opens the
// sign-in screen on the application's navigation, and taps go through the window.

#include "account/AccountRegistration.h"
#include "account/AccountRouteScreens.h"
#include "account/BVAccountInputViewController.h"
#include "account/BVPhoneCodeViewController.h"
#include "account/BVSignUpViewController.h"
#include "account/LoginViewController.h"

#include "core/session/MemberSession.h"
#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"
#include "widgets/BVButton.h"

#include "platform/device/AppInfo.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/overlays/HUD.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/TextField.h"

#include "ServerState.h"
#include "support/screen/ScreenTest.h"

namespace {

class AccountProgramTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Not the first start of this version: no guide pages over the tabs.
        platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"),
                                                     platform::AppInfo::current().buildVersion());
    }

    void registerScreens() override
    {
        ScreenTest::registerScreens();
        registerAccountScreens();
        registerAccountRouteScreens();
    }

    AppDelegate &start()
    {
        AppDelegate &delegate = launchApp();
        advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 0.1);
        platform::UserDefaults::standard().setValue(QStringLiteral("openMobileRegister"), QStringLiteral("1"));
        return delegate;
    }

    // Opens the sign-in screen as a member-only action does: through the router, pushed on the
    // application's navigation.
    LoginViewController *openSignIn(std::function<void()> block = {})
    {
        auto *login = dynamic_cast<LoginViewController *>(Navigator::navigateToVipLoginControlleWithBlock(std::move(block)));
        EXPECT_NE(login, nullptr);
        if (!login)
            return nullptr;
        app()->bvAppNavigation()->pushViewController(login, true);
        advance(1);
        return login;
    }

    ui::TextField *field(const QString &placeholder) const
    {
        return findView<ui::TextField>([&](ui::TextField *f) { return f->placeholder() == placeholder; });
    }

    void type(const QString &placeholder, const QString &text)
    {
        ui::TextField *f = field(placeholder);
        ASSERT_NE(f, nullptr) << placeholder.toStdString();
        ASSERT_TRUE(tap(f));
        f->setText(text);
    }

    QList<ui::ViewController *> stack() const { return app()->bvAppNavigation()->viewControllers(); }
};

TEST_F(AccountProgramTest, SignInFromTheRouter_ThenSignUpByPhoneThroughTheWindow)
{
    start();
    const QList<ui::ViewController *> home = stack();
    ASSERT_FALSE(home.isEmpty());

    // Sign in: the screen pops back to where the member was; the block is not run.
    int ran = 0;
    LoginViewController *login = openSignIn([&] { ++ran; });
    ASSERT_EQ(topScreen(), login);
    type(QStringLiteral("用户名/手机号/邮箱"), QStringLiteral("zhou_he"));
    type(QStringLiteral("密码"), QStringLiteral("zhouhe2026"));
    ASSERT_TRUE(tap(login->signInButton()));
    ASSERT_TRUE(waitFor([] { return MemberSession::shared().hasLogined(); }));
    advance(1);
    EXPECT_TRUE(app()->hasLogined());
    EXPECT_EQ(stack(), home);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("memberId")), QStringLiteral("1002"));

    // A visitor signs up by phone from the sign-in screen's footer.
    MemberSession::shared().clearAllUserInfo();
    login = openSignIn();
    ASSERT_TRUE(tapText(QStringLiteral("立即注册")));
    advance(1);
    ASSERT_NE(dynamic_cast<BVSignUpViewController *>(topScreen()), nullptr);
    type(QStringLiteral("手机号"), QStringLiteral("13900010001"));
    ASSERT_TRUE(tapText(QStringLiteral("注册")));
    ASSERT_TRUE(waitFor([this] { return dynamic_cast<BVPhoneCodeViewController *>(topScreen()) != nullptr; }));
    advance(1);
    ASSERT_NE(findText(QStringLiteral("已向手机 13900010001 发送验证码")), nullptr);
    type(QStringLiteral("验证码"), m_server->state().latestCode(QStringLiteral("13900010001"), QStringLiteral("register")));
    type(QStringLiteral("新密码"), QStringLiteral("window-pass-1"));
    type(QStringLiteral("确认密码"), QStringLiteral("window-pass-1"));
    ASSERT_TRUE(tapText(QStringLiteral("提交")));
    ASSERT_TRUE(waitFor([] { return MemberSession::shared().hasLogined(); }));
    advance(1);
    // Back to the root screen of the application's navigation.
    EXPECT_EQ(stack(), QList<ui::ViewController *> { home.first() });
    EXPECT_EQ(linesContaining(QStringLiteral("window-pass-1")), 0);
    EXPECT_EQ(linesContaining(QStringLiteral("zhouhe2026")), 0);
}

TEST_F(AccountProgramTest, ForgottenPassword_SheetInTheWindowOpensTheMailReset)
{
    start();
    openSignIn();
    ASSERT_TRUE(tapText(QStringLiteral("忘记密码")));
    advance(1);
    ASSERT_EQ(ui::ActionSheet::visibleSheets().size(), 1);
    ASSERT_TRUE(ui::ActionSheet::tapButton(QStringLiteral("邮箱找回")));
    advance(1);
    auto *input = dynamic_cast<BVAccountInputViewController *>(topScreen());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->type(), BVAccountInputViewController::ResetByEmail);
    type(QStringLiteral("邮箱号"), QStringLiteral("lin.qiao@example.com"));
    ASSERT_TRUE(tapText(QStringLiteral("发送验证码")));
    ASSERT_TRUE(waitFor([&] { return input->notice().hud() && input->notice().hud()->isShowing(); }));
    EXPECT_EQ(input->notice().hud()->detailsLabelText(), QStringLiteral("邮件已发送,请查收"));
    advance(1);
    // The mail reset leaves; the sign-in screen is there again.
    EXPECT_NE(dynamic_cast<LoginViewController *>(topScreen()), nullptr);
}

} // namespace
