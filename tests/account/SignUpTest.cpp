/*
 * Drives the sign-up screen through the shared account-screen fixture. Each test opens the screen,
 * types into its fields and taps its buttons, then checks the notices, the requests the sample
 * server received, the stored defaults and the navigation stack. The phone switch in user defaults
 * decides which tabs the screen shows. The checks test separates the inputs the screen refuses
 * itself from those it posts for the server to judge. The end-to-end test chains phone sign-up, a
 * sign-in from a fresh home and a phone password reset, reading each code from the server's state.
 */
#include "AccountScreenTest.h"

#include "account/AccountRegistration.h"
#include "account/BVAccountInputViewController.h"
#include "account/BVPhoneCodeViewController.h"
#include "account/BVSignUpViewController.h"
#include "account/LoginViewController.h"
#include "widgets/BVButton.h"
#include "widgets/TMQuiltView.h"
#include "platform/input/GestureRecognizer.h"

#include <QtCore/QJsonDocument>

namespace accounttest {
namespace {

// Adds screen registration to the fixture and keeps the most recently opened sign-up screen, which
// tabs() reads.
class SignUpTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first; the registration below is added on top of it.
        AccountScreenTest::SetUp();
        // The sign-in screen's sign-up link opens its screen by its registered name.
        registerAccountScreens();
    }

    BVSignUpViewController *openSignUp(bool withUserCentre = false)
    {
        // The screen is remembered so tabs() works; withUserCentre is passed straight to the
        // fixture's open.
        m_signUp = open(new BVSignUpViewController, withUserCentre);
        return m_signUp;
    }

    QStringList tabs() const
    {
        QStringList titles;
        // The tab count is not asked for; indices are probed from 0 until buttonForTab returns
        // null, so a screen with one tab yields one title.
        for (int i = 0; ui::Button *button = m_signUp->switchView()->buttonForTab(i); ++i)
            titles << button->title();
        return titles;
    }

    // Null until openSignUp runs or a test assigns it, and tabs() dereferences it without a check.
    BVSignUpViewController *m_signUp { nullptr };
};

TEST_F(SignUpTest, TabsByThePhoneSwitch)
{
    struct Case {
        const char *flag;
        QStringList tabs;
    };
    // Only the text "1" gives the phone tab; "0" and "yes" both leave the e-mail tab alone.
    for (const Case &c : { Case { "1", { "手机注册", "邮箱注册" } }, Case { "0", { "邮箱注册" } }, Case { "yes", { "邮箱注册" } } }) {
        SCOPED_TRACE(c.flag);
        platform::UserDefaults::standard().setValue("openMobileRegister", QString::fromLatin1(c.flag));
        BVSignUpViewController *screen = openSignUp();
        EXPECT_EQ(tabs(), c.tabs);
        // With two tabs the scroller's tap is expected on the phone page, and with one tab on the
        // e-mail page.
        ui::View *tapped = c.tabs.size() == 2 ? static_cast<ui::View *>(screen->mobileSignInView())
                                              : static_cast<ui::View *>(screen->emailSignInView());
        EXPECT_EQ(screen->loginScrollerViewtap()->view(), tapped);
        EXPECT_EQ(screen->tfPhone()->placeholder(), "手机号") << "both pages are built";
        EXPECT_EQ(screen->tfEmail()->placeholder(), "邮箱");
        EXPECT_TRUE(screen->tfPassword()->isSecureTextEntry());
        // The e-mail container sits at 110 points from the top whichever tabs are shown.
        EXPECT_EQ(screen->tfEmail()->superview()->frame().top(), 110);
        // The conditional keeps a missing right button from being dereferenced; either way the
        // result must be null.
        EXPECT_EQ(screen->topBar().rightButton() ? screen->topBar().rightButton()->superview() : nullptr, nullptr);
    }
}

TEST_F(SignUpTest, Checks)
{
    BVSignUpViewController *screen = openSignUp();
    // The notice is read as title, bar, message, so the leading bar means the title is empty.
    EXPECT_EQ(tapForNotice(screen, screen->phoneRegisterButton()), "|请输入手机号");
    // The e-mail page is the second tab.
    screen->switchView()->selectNameButton(screen->switchView()->buttonForTab(1));
    // The tab switch animates, so it must settle before the e-mail button is tapped.
    settleAnimations();
    EXPECT_EQ(tapForNotice(screen, screen->emailRegisterButton()), "|请输入邮箱");
    type(screen->tfEmail(), "new@example.com");
    type(screen->tfPassword(), "12345");
    // Five characters are refused here, while the six-character password in the e-mail test goes
    // through.
    EXPECT_EQ(tapForNotice(screen, screen->emailRegisterButton()), "|密码应大于等于六位");
    // None of the three refusals above reached the server.
    EXPECT_EQ(sent("/member/sendsms") + sent("/member/register"), 0);

    // A phone text of letters is the server's to refuse.
    screen->switchView()->selectNameButton(screen->switchView()->buttonForTab(0));
    // Letters pass the screen's own empty check, so this press is posted and refused by the
    // server.
    type(screen->tfPhone(), "abc");
    EXPECT_EQ(tapForNotice(screen, screen->phoneRegisterButton()), "|手机号格式不正确");
    EXPECT_EQ(lastSent("/member/sendsms").param("mobile"), "abc");
    EXPECT_EQ(lastSent("/member/sendsms").param("type"), "register");
}

TEST_F(SignUpTest, EmailSignUp_TextCodeZeroCountsAsSuccess_BackToTheUserCentre)
{
    // The member the stubbed register reply hands back; its memberId 2001 is checked as stored
    // text below.
    QJsonObject member = QJsonDocument::fromJson(R"({"memberId":2001,"memberName":"new@example.com","nickName":"new",
        "accessToken":"0123456789abcdef0123456789abcdef","type":"email","email":"new@example.com"})").object();
    // The reply's code is the string "0", not a number, and the screen still treats it as success.
    answer("POST", "/member/register", QJsonObject { { "code", "0" }, { "msg", "" }, { "data", member } });
    auto *login = new LoginViewController;
    open(login, true);
    // The sign-in screen's register button opens sign-up through the name registered in SetUp.
    ui::test::tap(login->registerButton());
    settleAnimations();
    m_signUp = dynamic_cast<BVSignUpViewController *>(top());
    ASSERT_NE(m_signUp, nullptr);
    type(m_signUp->tfEmail(), "new@example.com");
    type(m_signUp->tfPassword(), "123456");
    // The e-mail sign-up is called directly rather than through its button.
    m_signUp->signUpByEamil();
    // The reply arrives asynchronously, so the test waits for the session flag.
    ASSERT_TRUE(waitFor([&] { return MemberSession::shared().hasLogined(); }));
    settleAnimations();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("memberId"), "2001");
    // Both account screens are gone, leaving the root with the user centre above it.
    EXPECT_EQ(stack(), (QList<ui::ViewController *> { m_root, m_userCentre }));
    EXPECT_FALSE(lastSent("/member/register").form.contains("pushToken"));
    EXPECT_EQ(m_loginPosts, 0);
}

TEST_F(SignUpTest, EndToEnd_PhoneSignUpSignInAgainResetByPhone)
{
    // Sign up by phone: the code comes from the server's outbox.
    BVSignUpViewController *screen = openSignUp();
    type(screen->tfPhone(), "13900005001");
    settleAnimations();
    ui::test::tap(screen->phoneRegisterButton());
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<BVPhoneCodeViewController *>(top()) != nullptr; }));
    auto *code = dynamic_cast<BVPhoneCodeViewController *>(top());
    EXPECT_EQ(code->type(), BVPhoneCodeViewController::Register);
    // The code the server generated for this number and the register purpose.
    type(code->tfCode(), m_server->state().latestCode("13900005001", "register"));
    type(code->tfPassword(), "phone-pass-1");
    type(code->tfPassword2(), "phone-pass-1");
    settleAnimations();
    ui::test::tap(code->submitButton());
    ASSERT_TRUE(waitFor([&] { return MemberSession::shared().hasLogined(); }));
    settleAnimations();
    // Opened without a user centre, so success pops back to the root alone.
    EXPECT_EQ(stack(), (QList<ui::ViewController *> { m_root }));
    const QString memberId = platform::UserDefaults::standard().stringForKey("memberId");
    EXPECT_FALSE(memberId.isEmpty());

    // A fresh home: sign in with that password.
    closeWindow();
    platform::Paths::setHome(testsupport::makeTempDir());
    platform::UserDefaults::standard().resetForTesting();
    MemberSession::shared().setHasLogined(false);
    auto *login = open(new LoginViewController);
    type(login->tfUserName(), "13900005001");
    type(login->tfPassword(), "phone-pass-1");
    settleAnimations();
    ui::test::tap(login->signInButton());
    ASSERT_TRUE(waitFor([&] { return MemberSession::shared().hasLogined(); }));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("memberId"), memberId);
    const QString firstToken = platform::UserDefaults::standard().stringForKey("userTokenKey");

    // Reset by phone from the sign-in screen: the new password works, the old one is refused.
    m_server->state().advanceClock(61 * 1000);
    MemberSession::shared().clearAllUserInfo();
    // Set before the sign-in screen opens, so its forget action sheet offers the phone choice
    // tapped below.
    platform::UserDefaults::standard().setValue("openMobileRegister", "1");
    login = open(new LoginViewController);
    ui::test::tap(login->forgetButton());
    ASSERT_TRUE(ui::ActionSheet::tapButton(QStringLiteral("手机找回")));
    settleAnimations();
    auto *input = dynamic_cast<BVAccountInputViewController *>(top());
    ASSERT_NE(input, nullptr);
    type(input->tfAccount(), "13900005001");
    settleAnimations();
    ui::test::tap(input->commitButton());
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<BVPhoneCodeViewController *>(top()) != nullptr; }));
    code = dynamic_cast<BVPhoneCodeViewController *>(top());
    EXPECT_EQ(code->type(), BVPhoneCodeViewController::ResetPassword);
    type(code->tfCode(), m_server->state().latestCode("13900005001", "resetpassword"));
    type(code->tfPassword(), "phone-pass-2");
    type(code->tfPassword2(), "phone-pass-2");
    settleAnimations();
    ui::test::tap(code->submitButton());
    ASSERT_TRUE(waitFor([&] { return MemberSession::shared().hasLogined(); }));
    settleAnimations();
    EXPECT_EQ(stack(), (QList<ui::ViewController *> { m_root }));
    EXPECT_NE(platform::UserDefaults::standard().stringForKey("userTokenKey"), firstToken);

    login = open(new LoginViewController);
    type(login->tfUserName(), "13900005001");
    type(login->tfPassword(), "phone-pass-1");
    EXPECT_EQ(tapForNotice(login, login->signInButton()), "|用户名或密码错误");
    // The reset above left the session flag set; clearing it keeps the wait below from passing at
    // once.
    MemberSession::shared().clearAllUserInfo();
    type(login->tfPassword(), "phone-pass-2");
    settleAnimations();
    ui::test::tap(login->signInButton());
    ASSERT_TRUE(waitFor([&] { return MemberSession::shared().hasLogined(); }));
    // The session is on disk; no password is.
    const QByteArray stored = homeFiles();
    EXPECT_TRUE(stored.contains(platform::UserDefaults::standard().stringForKey("userTokenKey").toUtf8()));
    EXPECT_FALSE(stored.contains("phone-pass-1"));
    EXPECT_FALSE(stored.contains("phone-pass-2"));
}

} // namespace
} // namespace accounttest
