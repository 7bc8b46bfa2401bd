/*
 * Tests the account input screen on the account screen harness. For kinds 0 to 3 it checks the
 * texts shown, the request path and type sent, and any code screen opened. It checks that the
 * reset-mail screen stays 0.3 seconds after any reply and is gone after 0.5. It also checks that
 * binding an e-mail stores it and returns to the user centre only when the server accepts it.
 */
#include "AccountScreenTest.h"

#include "account/BVAccountInputViewController.h"
#include "account/BVPhoneCodeViewController.h"
#include "widgets/BVButton.h"

namespace accounttest {
namespace {

class AccountInputTest : public AccountScreenTest {};

TEST_F(AccountInputTest, KindsZeroToThree)
{
    // One row per kind: the expected texts, the account typed, the route that must get one more
    // request, the type it carries and the code screen opened.
    struct Case {
        int kind;
        const char *title;
        const char *placeholder;
        const char *button;
        QString account;
        QString path;
        QString sentType; // "" when none is sent
        int codeScreen;   // the code screen's type opened, -1 none
    };
    const Case cases[] = {
        { 0, "找回密码", "手机号", "发送验证码", "13800001001", "/member/sendsms", "resetpassword", 1 },
        { 1, "找回密码", "邮箱号", "发送验证码", "lin.qiao@example.com", "/member/sendmail", "resetpassword", -1 },
        { 2, "绑定手机", "手机号", "绑定手机", "13900004001", "/member/sendsms", "bind", 2 },
        { 3, "绑定邮箱", "邮箱号", "绑定邮箱", "su.wan@example.com", "/member/bind", "", -1 },
    };
    // Called once before the loop, so every kind runs with member 1003 signed in.
    signIn("1003", "tok-1003-2a7e44c0d913");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Moves the server clock on 61 seconds before each case, so each send comes more than a
        // minute after the one before.
        m_server->state().advanceClock(61 * 1000);
        BVAccountInputViewController *screen = open(BVAccountInputViewController::create(c.kind));
        EXPECT_EQ(BVAccountInputViewController::titleNav(c.kind), QString::fromUtf8(c.title));
        EXPECT_EQ(screen->tfAccount()->placeholder(), QString::fromUtf8(c.placeholder));
        EXPECT_EQ(screen->commitButton()->title(), QString::fromUtf8(c.button));

        // Tapping with the field still empty gives a notice with an empty title before anything is
        // typed.
        EXPECT_EQ(tapForNotice(screen, screen->commitButton()), "|请输入账户");
        // Counts the route's requests first, so the wait below needs exactly one more.
        const qsizetype before = sent(c.path);
        type(screen->tfAccount(), c.account);
        settleAnimations();
        ui::test::tap(screen->commitButton());
        // The request has arrived and the loading HUD is hidden, so the reply has been handled.
        ASSERT_TRUE(waitFor([&] { return sent(c.path) == before + 1 && !screen->loadingHUD()->isShowing(); }));
        const server::ServerRequest request = lastSent(c.path);
        EXPECT_EQ(request.param("type"), c.sentType);
        // The identifier must be sent; its value is not checked.
        EXPECT_FALSE(request.param("identifier").isEmpty());
        // Only kinds 0 and 2 open a code screen, of type 1 and 2. That screen carries the typed
        // account.
        if (c.codeScreen >= 0) {
            settleAnimations();
            auto *code = dynamic_cast<BVPhoneCodeViewController *>(top());
            ASSERT_NE(code, nullptr);
            EXPECT_EQ(code->type(), c.codeScreen);
            EXPECT_EQ(code->telephne(), c.account);
        }
    }
    // A kind outside 0 to 3 gives no screen and an empty title.
    EXPECT_EQ(BVAccountInputViewController::create(4), nullptr);
    EXPECT_EQ(BVAccountInputViewController::titleNav(4), QString());
}

TEST_F(AccountInputTest, ResetMail_PopsTheScreenFourTenthsAfterAnyReply)
{
    // The expected notice depends on whether the address starts with "lin". Both addresses must
    // end with the screen popped.
    for (const char *address : { "lin.qiao@example.com", "nobody@example.com" }) {
        SCOPED_TRACE(address);
        m_server->state().advanceClock(61 * 1000);
        BVAccountInputViewController *screen = open(BVAccountInputViewController::create(1));
        type(screen->tfAccount(), QString::fromLatin1(address));
        settleAnimations();
        ui::test::tap(screen->commitButton());
        ASSERT_TRUE(waitFor([&] { return !notice(screen).isEmpty(); }));
        EXPECT_EQ(notice(screen), QString::fromLatin1(address).startsWith("lin") ? "|邮件已发送,请查收" : "|该邮箱未注册");
        // Still on top 0.3 seconds after the notice and gone 0.2 seconds later, so the pop falls
        // between the two.
        advance(0.3);
        EXPECT_EQ(top(), screen);
        advance(0.2);
        settleAnimations();
        EXPECT_EQ(top(), m_root);
    }
}

TEST_F(AccountInputTest, BindEmail_StoredAndBackToTheUserCentreOnlyWhenAccepted)
{
    signIn("1003", "tok-1003-2a7e44c0d913");
    // The true argument puts the user centre between the root and this screen, so the return to it
    // can be checked.
    BVAccountInputViewController *screen = open(BVAccountInputViewController::create(3), true);
    type(screen->tfAccount(), "zhou.he@example.com");
    // A rejected address stores no email and leaves the screen open.
    EXPECT_EQ(tapForNotice(screen, screen->commitButton()), "|该邮箱已被绑定");
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("email"), QString());
    EXPECT_EQ(top(), screen);

    type(screen->tfAccount(), "su.wan@example.com");
    settleAnimations();
    ui::test::tap(screen->commitButton());
    ASSERT_TRUE(waitFor([&] { return platform::UserDefaults::standard().stringForKey("email") == "su.wan@example.com"; }));
    settleAnimations();
    // The bind screen has been popped, which leaves only the root and the user centre.
    EXPECT_EQ(stack(), (QList<ui::ViewController *> { m_root, m_userCentre }));
}

} // namespace
} // namespace accounttest
