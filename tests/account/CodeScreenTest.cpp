/*
 * Tests the phone code screen, BVPhoneCodeViewController. A factory builds it from a type (0
 * register, 1 password reset, 2 phone binding) and a phone number. openCode keeps the screen in
 * m_code. submit types the code and, when the screen has password boxes, both passwords, taps
 * submit and returns the notice shown. firstCode sends a first code through the server and returns
 * it. The server's clock and the test clock are advanced separately, one to drive the server's
 * code rules and the other to drive the resend countdown.
 */
#include "AccountScreenTest.h"

#include "account/BVPhoneCodeViewController.h"
#include "widgets/BVButton.h"
#include "platform/controls/Label.h"

namespace accounttest {
namespace {

class CodeScreenTest : public AccountScreenTest {
protected:
    // withUserCentre is passed on to open, so the binding test can check that success returns to
    // the user centre.
    BVPhoneCodeViewController *openCode(int type, const QString &phone, bool withUserCentre = false)
    {
        m_code = open(BVPhoneCodeViewController::create(type, phone), withUserCentre);
        return m_code;
    }

    // Empty password arguments are still typed, which clears the boxes; the binding type has no
    // password boxes, so only the code is typed there.
    QString submit(const QString &code, const QString &password = QString(), const QString &repeated = QString())
    {
        type(m_code->tfCode(), code);
        if (m_code->tfPassword()) {
            type(m_code->tfPassword(), password);
            type(m_code->tfPassword2(), repeated);
        }
        return tapForNotice(m_code, m_code->submitButton());
    }

    BVPhoneCodeViewController *m_code { nullptr };
};

TEST_F(CodeScreenTest, TitlesLabelAndBoxesByType)
{
    struct Case {
        int type;
        const char *title;
        bool passwordBoxes;
    };
    // Types 0 and 1 have two password boxes; type 2 has none.
    for (const Case &c : { Case { 0, "手机注册", true }, Case { 1, "找回密码", true }, Case { 2, "绑定手机", false } }) {
        SCOPED_TRACE(c.type);
        BVPhoneCodeViewController *screen = openCode(c.type, "13900003001");
        EXPECT_EQ(BVPhoneCodeViewController::titleFor(c.type), QString::fromUtf8(c.title));
        EXPECT_EQ(screen->sentLabel()->text(), "已向手机 13900003001 发送验证码");
        EXPECT_EQ(screen->tfCode()->placeholder(), "验证码");
        EXPECT_EQ(screen->tfPassword() != nullptr, c.passwordBoxes);
        if (c.passwordBoxes) {
            EXPECT_EQ(screen->tfPassword()->placeholder(), "新密码");
            EXPECT_EQ(screen->tfPassword2()->placeholder(), "确认密码");
        }
        EXPECT_EQ(screen->submitButton()->title(), "提交");
    }
    // Types outside 0 to 2 make the factory return null and log an unknown-type line, which is
    // checked through m_lines.
    EXPECT_EQ(BVPhoneCodeViewController::create(3, "1"), nullptr);
    EXPECT_EQ(BVPhoneCodeViewController::create(-1, "1"), nullptr);
    EXPECT_TRUE(m_lines.join('\n').contains("unknown type 3"));
}

TEST_F(CodeScreenTest, Countdown_ResendRefusedByTheMinuteRule_ThenAccepted)
{
    firstCode("13900003002", "register");
    BVPhoneCodeViewController *screen = openCode(0, "13900003002");
    // open() let three seconds pass: the title counts from the screen's start.
    BVButton *resend = screen->btnReSend();
    // 60 seconds less the three that open() let pass gives 57.
    EXPECT_EQ(resend->title(), "剩余57秒");
    EXPECT_FALSE(resend->isUserInteractionEnabled());
    // After 57 more seconds the title reads 0, but the button is still counting, so a tap sends
    // nothing.
    advance(57);
    EXPECT_EQ(resend->title(), "剩余0秒");
    ui::test::tap(resend);
    EXPECT_EQ(sent("/member/sendsms"), 1) << "taps are ignored while counting";
    // One more second ends the count, sets the resend title and enables the button again.
    advance(1);
    EXPECT_EQ(resend->title(), "重新获取");
    EXPECT_TRUE(resend->isUserInteractionEnabled());

    // The server's clock has not moved a minute: it refuses.
    const QString refused = tapForNotice(screen, resend);
    EXPECT_TRUE(refused.startsWith("|发送过于频繁")) << refused.toStdString();
    // The refused resend still went out with the phone number, the mobile platform type and the
    // register purpose, and the button stays available.
    const server::ServerRequest resent = lastSent("/member/sendsms");
    EXPECT_EQ(resent.param("platformId"), "13900003002");
    EXPECT_EQ(resent.param("platformType"), "mobile");
    EXPECT_EQ(resent.param("type"), "register");
    EXPECT_EQ(resend->title(), "重新获取");

    // 61 seconds on the server's clock put the last send more than a minute back, so the next
    // resend is accepted.
    m_server->state().advanceClock(61 * 1000);
    settleAnimations();
    ui::test::tap(resend);
    // The button is disabled while the request runs, enabled again once counting starts, and the
    // count restarts at 60.
    EXPECT_FALSE(resend->isEnabled()) << "no second send while one runs";
    ASSERT_TRUE(waitFor([&] { return screen->isCounting(); }));
    EXPECT_TRUE(resend->isEnabled());
    advance(1);
    EXPECT_EQ(resend->title(), "剩余59秒");
    // The outbox holds two messages, the first code and the accepted resend; the refused resend
    // added none.
    EXPECT_EQ(m_server->state().outbox().size(), 2);
}

TEST_F(CodeScreenTest, CountdownStopsWithItsScreen)
{
    // The QPointer turns null once the popped screen is deleted. Posted deferred deletes are
    // flushed by hand so that the deletion happens now.
    QPointer<BVPhoneCodeViewController> screen = openCode(0, "13900003003");
    navigation()->popViewController(false);
    settleAnimations();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
    // Two minutes pass after the deletion, so the countdown's timer gets its chance to fire at a
    // screen that no longer exists.
    advance(120);
}

TEST_F(CodeScreenTest, SubmitChecksInOrder_WrongCodeKeepsTheFields)
{
    openCode(0, "13900003004");
    // The checks run in order: code empty, then each password box empty, then fewer than six
    // characters, then a mismatch. None of them reaches the server.
    EXPECT_EQ(submit("", "secret-77", "secret-77"), "|请输入验证码");
    EXPECT_EQ(submit("123456", "", "secret-77"), "|请输入密码");
    EXPECT_EQ(submit("123456", "secret-77", ""), "|请输入密码");
    EXPECT_EQ(submit("123456", "12345", "12345"), "|密码至少六位");
    EXPECT_EQ(submit("123456", "secret-77", "secret-78"), "|两次密码不一样");
    EXPECT_EQ(sent("/member/register"), 0);

    // The code is requested only after the local checks, so that a real code exists on the server
    // for the wrong-code case.
    const QString code = firstCode("13900003004", "register");
    // A six-digit string that cannot equal the real code.
    const QString wrong = code == "000000" ? "000001" : "000000";
    EXPECT_EQ(submit(wrong, "secret-77", "secret-77"), "|验证码错误");
    // A wrong code leaves the typed code and password in place and the screen on top.
    EXPECT_EQ(m_code->tfCode()->text(), wrong);
    EXPECT_EQ(m_code->tfPassword()->text(), "secret-77");
    EXPECT_EQ(top(), m_code);
    const server::ServerRequest request = lastSent("/member/register");
    EXPECT_EQ(request.param("platformType"), "mobile");
    EXPECT_EQ(request.param("userName"), "13900003004");
    EXPECT_EQ(request.param("verifyCode"), wrong);
    // The register request also carries non-empty push and device tokens.
    EXPECT_FALSE(request.param("pushToken").isEmpty());
    EXPECT_FALSE(request.param("deviceToken").isEmpty());
}

// The server's code rules seen through the screen: a code past its ten minutes, and a right code
// after five wrong ones, are refused with the server's text; nothing is stored and the screen
// keeps its fields for a new code.
TEST_F(CodeScreenTest, ExpiredAndSpentCodes_RefusedWithTheServersMsg)
{
    struct Case {
        const char *name;
        const char *phone;
        std::function<void(const QString &code)> before; // given the code from the outbox
        const char *notice;
    };
    // Ten minutes and one second expire the code. Ten minutes less one second still let the
    // registration through. Five wrong entries spend the code, so even the right code is refused
    // afterwards.
    const Case cases[] = {
        { "ten minutes and a second later", "13900003006",
          [&](const QString &) { m_server->state().advanceClock((10 * 60 + 1) * 1000); }, "|验证码已失效,请重新获取" },
        { "just inside the ten minutes", "13900003007",
          [&](const QString &) { m_server->state().advanceClock((10 * 60 - 1) * 1000); }, "" },
        { "after five wrong entries", "13900003008",
          [&](const QString &code) {
              const QString wrong = code == "000000" ? "000001" : "000000";
              for (int i = 1; i <= 4; ++i)
                  EXPECT_EQ(submit(wrong, "secret-77", "secret-77"), "|验证码错误") << i;
              EXPECT_EQ(submit(wrong, "secret-77", "secret-77"), "|验证码错误次数过多,请重新获取");
          },
          "|验证码已失效,请重新获取" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts signed out, so hasLogined proves that a registration happened.
        MemberSession::shared().clearAllUserInfo();
        const QString phone = QString::fromLatin1(c.phone);
        const QString code = firstCode(phone, "register");
        ASSERT_EQ(code.size(), 6);
        openCode(BVPhoneCodeViewController::Register, phone);
        c.before(code);
        // An empty notice marks the case that must succeed. It types and submits by itself and
        // waits for sign-in instead of a notice.
        if (QString::fromUtf8(c.notice).isEmpty()) {
            type(m_code->tfCode(), code);
            type(m_code->tfPassword(), "secret-77");
            type(m_code->tfPassword2(), "secret-77");
            settleAnimations();
            ui::test::tap(m_code->submitButton());
            ASSERT_TRUE(waitFor([&] { return MemberSession::shared().hasLogined(); }));
            continue;
        }
        EXPECT_EQ(submit(code, "secret-77", "secret-77"), QString::fromUtf8(c.notice));
        EXPECT_FALSE(MemberSession::shared().hasLogined());
        EXPECT_EQ(top(), m_code);
        EXPECT_EQ(m_code->tfCode()->text(), code);
        EXPECT_EQ(m_code->tfPassword()->text(), "secret-77");
        // The submit button is enabled again after a refusal, so a new code can be submitted.
        EXPECT_TRUE(m_code->submitButton()->isEnabled());
    }
}

TEST_F(CodeScreenTest, BindPhone_OneBoxStoresMobileReturnsToTheUserCentre)
{
    // Binding needs a signed-in member, and the bind request must carry that member's access
    // token.
    signIn("1003", "tok-1003-2a7e44c0d913");
    const QString code = firstCode("13900003005", "bind");
    openCode(2, "13900003005", true);
    // Only the code is submitted, because type 2 has no password boxes.
    EXPECT_EQ(submit(code), "|绑定成功");
    settleAnimations();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("mobile"), "13900003005");
    // Success stores the mobile number in user defaults and leaves only the root and the user
    // centre on the stack.
    EXPECT_EQ(stack(), (QList<ui::ViewController *> { m_root, m_userCentre }));
    const server::ServerRequest request = lastSent("/member/bind");
    EXPECT_EQ(request.param("accessToken"), "tok-1003-2a7e44c0d913");
    EXPECT_EQ(request.param("platformId"), "13900003005");
}

} // namespace
} // namespace accounttest
