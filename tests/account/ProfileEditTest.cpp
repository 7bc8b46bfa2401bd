/*
 * Drives the password-change screen and the single-field profile editor against a local test
 * server and checks what each one shows, sends and stores. Each test first calls signInAsLinQiao,
 * which gives a session token and a stored signature that later checks compare against. A screen
 * is opened with show, and its fields are filled through the base class's type. tapForNotice or
 * notice then reads what the screen reported. answerEdit swaps the reply of the "/member/edit"
 * route for one test. The tests check request counts (sent, lastSent), the navigation top (top,
 * m_root), UserDefaults keys, and what the server's own sign-in now accepts (serverSignIn).
 */
#include "AccountScreenTest.h"

#include "account/BVModifyPasswordViewController.h"
#include "account/BVUserInfoEditViewController.h"
#include "widgets/BVButton.h"

#include "platform/controls/Button.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/TextView.h"

namespace accounttest {
namespace {

// The session token given at sign-in. Tests expect it back as the "accessToken" parameter and as
// the stored "userTokenKey" after edits.
const QString kToken = QStringLiteral("tok-1001-6f1c9a7e2b4d");

class ProfileEditTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        // The starting password and the token go into m_secrets. Tests that type new passwords add
        // those to m_secrets as well.
        m_secrets << QStringLiteral("linqiao2026") << kToken;
    }

    // The screen on top, the bar of the test's navigation hidden as the application's is.
    template <class Screen>
    Screen *show(Screen *screen)
    {
        open(screen);
        navigation()->setNavigationBarHidden(true);
        settleAnimations();
        return screen;
    }

    // One stand-in answer of "/member/edit" at a time.
    void answerEdit(std::function<server::ServerReply()> reply)
    {
        // Only the first call registers the route. Later calls replace the function in the same
        // shared holder, so the route is never added twice. The newest reply wins for every
        // request after it.
        if (!m_editReply) {
            m_editReply = std::make_shared<testsupport::SharedValue<std::function<server::ServerReply()>>>();
            m_server->addRoute("POST", "/member/edit", [holder = m_editReply](server::ServerRequest &, server::ServerState &) {
                // The holder is read on each request, not at registration, so an answerEdit made
                // after the route exists still takes effect.
                return holder->get()();
            });
        }
        m_editReply->set(std::move(reply));
    }
    std::shared_ptr<testsupport::SharedValue<std::function<server::ServerReply()>>> m_editReply;

    // Signed in as lin_qiao with the record the server holds.
    void signInAsLinQiao()
    {
        signIn(QStringLiteral("1001"), kToken);
        MemberSession::shared().setHasLogined(true);
        platform::UserDefaults::standard().setValue(QStringLiteral("signature"), QStringLiteral("每天读一点新闻"));
    }

    QString submitPasswords(BVModifyPasswordViewController *screen, const QString &old, const QString &password,
                            const QString &again)
    {
        // Fills old, new and confirmation fields in that order, taps submit and returns the notice
        // text the tap produced.
        type(screen->tfOldPassword(), old);
        type(screen->tfPassword(), password);
        type(screen->tfPassword2(), again);
        return tapForNotice(screen, screen->submitButton());
    }

    // The sample server's own sign-in, as another device would try it.
    int serverSignIn(const QString &password)
    {
        httplib::Client client("127.0.0.1", m_server->port());
        const auto reply = client.Post("/member/login", httplib::Params { { "userName", "lin_qiao" },
                                                                          { "password", password.toStdString() },
                                                                          { "identifier", "5" } });
        // -100 means the request got no reply. A body without a numeric "code" gives -99 through
        // toInt's default. The tests treat 0 as an accepted sign-in.
        if (!reply)
            return -100;
        return QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object().value("code").toInt(-99);
    }
};

TEST_F(ProfileEditTest, ChangePassword_ChecksInOrderBeforeAnythingIsSent)
{
    signInAsLinQiao();
    struct Case {
        const char *old;
        const char *password;
        const char *again;
        const char *notice;
    };
    // Each case fills one more field than the last, so exactly the next check fails. The checks
    // are: old password, new password, length (5 characters refused, 6 accepted), confirmation,
    // then match. The expected notices put their text on one side of '|' or the other.
    const Case cases[] = {
        { "", "", "", "|请输入原密码" },
        { "x", "", "", "|请输入新密码" },
        { "x", "12345", "", "|密码长度必须大于六位" },
        { "x", "123456", "", "|请输入确认密码" },
        { "x", "123456", "1234567", "|新密码和确认密码不一样" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.notice);
        // A fresh screen for each case, so no text typed in an earlier case carries over.
        auto *screen = show(new BVModifyPasswordViewController);
        EXPECT_EQ(submitPasswords(screen, c.old, c.password, c.again), QString::fromUtf8(c.notice));
    }
    // None of the refused inputs reached the server.
    EXPECT_EQ(sent("/member/edit"), 0);

    auto *screen = show(new BVModifyPasswordViewController);
    EXPECT_EQ(screen->tfOldPassword()->placeholder(), "原密码");
    EXPECT_EQ(screen->tfPassword()->placeholder(), "新密码");
    EXPECT_EQ(screen->tfPassword2()->placeholder(), "确认密码");
    EXPECT_TRUE(screen->tfPassword2()->isSecureTextEntry());
    // y = 64 + 10 + 3 × 55 = 239, which puts the button below the three 55-point rows. Width 355
    // leaves 10 on each side of a 375-wide screen.
    EXPECT_EQ(screen->submitButton()->frame(), QRectF(10, 64 + 10 + 3 * 55, 355, 40));
}

TEST_F(ProfileEditTest, ChangePassword_RefusalThenSuccessKeepsTheSession)
{
    signInAsLinQiao();
    auto *screen = show(new BVModifyPasswordViewController);
    m_secrets << "wrongpass" << "fresh-pass-77";
    // With no answerEdit, the server's own handler answers and refuses the wrong old password. The
    // screen stays on top, and the old password still signs in.
    EXPECT_EQ(submitPasswords(screen, "wrongpass", "fresh-pass-77", "fresh-pass-77"), "原密码错误|");
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(serverSignIn("linqiao2026"), 0);

    settleAnimations();
    // A six-character password passes the screen's check.
    m_secrets << "sixsix";
    // Success pops back to m_root and keeps the stored token. Afterwards the server accepts only
    // the new password.
    EXPECT_EQ(submitPasswords(screen, "linqiao2026", "sixsix", "sixsix"), "|修改成功");
    const server::ServerRequest request = lastSent("/member/edit");
    EXPECT_EQ(request.param("oldPassword"), "linqiao2026");
    EXPECT_EQ(request.param("password"), "sixsix");
    EXPECT_EQ(request.param("accessToken"), kToken);
    EXPECT_FALSE(request.param("app_id").isEmpty());
    settleAnimations();
    EXPECT_EQ(top(), m_root);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("userTokenKey"), kToken);
    EXPECT_EQ(serverSignIn("sixsix"), 0);
    EXPECT_NE(serverSignIn("linqiao2026"), 0);
}

TEST_F(ProfileEditTest, ChangePassword_HostileAndLostReplies)
{
    signInAsLinQiao();
    m_secrets << "fresh-pass-77";
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString notice; // "" when the screen stays silent
    };
    // Every reply here is malformed, refused or failed. A case's notice is "" when the screen
    // shows nothing; in all cases the screen must stay on top.
    const Case cases[] = {
        // What the shared request object cannot read as JSON is a failed transfer.
        { "not JSON", [&] { answerEdit([] { return server::ServerReply::raw("<html>busy</html>", "text/html"); }); },
          "|更新失败" },
        { "null", [&] { answerEdit([] { return server::ServerReply::json(QJsonValue::Null); }); }, "" },
        { "array", [&] { answerEdit([] { return server::ServerReply::json(QJsonArray { 1, 2 }); }); }, "" },
        { "code as a list", [&] { answerEdit([] { return server::ServerReply::json(QJsonObject { { "code", QJsonArray {} } }); }); }, "" },
        { "refused", [&] { answerEdit([] { return server::ServerReply::json(QJsonObject { { "code", 9 }, { "msg", "不允许修改" } }); }); },
          "不允许修改|" },
        { "huge message", [&] { answerEdit([] { return server::ServerReply::json(QJsonObject { { "code", 9 }, { "msg", QString(4000, u'长') } }); }); },
          QString(4000, u'长') + u'|' },
        { "server error", [&] { answerEdit([] { return server::ServerReply::httpError(500); }); }, "|更新失败" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is installed before the screen opens, so the tap's request meets it.
        c.arrange();
        auto *screen = show(new BVModifyPasswordViewController);
        // The route's count grows across cases, so each case waits for one more request than it
        // found.
        const qsizetype before = sent("/member/edit");
        type(screen->tfOldPassword(), "linqiao2026");
        type(screen->tfPassword(), "fresh-pass-77");
        type(screen->tfPassword2(), "fresh-pass-77");
        settleAnimations();
        ui::test::tap(screen->submitButton());
        // ASSERT ends the test if the tap never produced a request, rather than reading a notice
        // that cannot come.
        ASSERT_TRUE(waitFor([&] { return sent("/member/edit") == before + 1; }));
        // Lets the reply's handling finish before the notice is read.
        drain();
        EXPECT_EQ(notice(screen), c.notice);
        settleAnimations();
        EXPECT_EQ(top(), screen);
    }
}

TEST_F(ProfileEditTest, SingleField_EmptyTextRefusedThenSavedPopsAndWritesTheSession)
{
    signInAsLinQiao();
    auto *screen = show(BVUserInfoEditViewController::initWithData("signature", ""));
    screen->topBar().setTitle(QStringLiteral("修改签名"));
    settleAnimations();
    ASSERT_NE(screen->topBar().rightButton(), nullptr);
    EXPECT_EQ(screen->topBar().rightButton()->title(), "修改");
    EXPECT_EQ(screen->editText()->text(), "");
    // y = 74 is the 64-point top plus a 10-point margin, the same offset the password screen
    // starts from.
    EXPECT_EQ(screen->editText()->frame(), QRectF(10, 74, 355, 60));
    // Empty text is refused on the screen and nothing is sent (next line).
    EXPECT_EQ(tapForNotice(screen, screen->topBar().rightButton()), "请输入内容|");
    EXPECT_EQ(sent("/member/edit"), 0);

    settleAnimations();
    screen->editText()->setText(QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(tapForNotice(screen, screen->topBar().rightButton()), "|修改成功");
    EXPECT_EQ(lastSent("/member/edit").param("signature"), "第一行\n第二行");
    settleAnimations();
    EXPECT_EQ(top(), m_root);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("signature"), "第一行\n第二行");
    // The reply's record carried the token; the session still has it.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("userTokenKey"), kToken);
}

TEST_F(ProfileEditTest, SingleField_ReplyWithoutTokenKeepsTheStoredOne)
{
    signInAsLinQiao();
    // This success reply carries a record with no token. The stored token and the signed-in state
    // must both stay as they were.
    answerEdit([] {
        return server::ServerReply::json(QJsonObject { { "code", 0 }, { "msg", "" },
                                                       { "data", QJsonObject { { "memberId", 1001 }, { "nickName", "林乔" },
                                                                               { "signature", "s" } } } });
    });
    auto *screen = show(BVUserInfoEditViewController::initWithData("interest", "读书"));
    EXPECT_EQ(screen->editText()->text(), "读书");
    EXPECT_EQ(tapForNotice(screen, screen->topBar().rightButton()), "|修改成功");
    EXPECT_EQ(lastSent("/member/edit").param("interest"), "读书");
    settleAnimations();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("userTokenKey"), kToken);
    EXPECT_TRUE(MemberSession::shared().hasLogined());
}

TEST_F(ProfileEditTest, SingleField_RefusedKeepsTheTypedText)
{
    signInAsLinQiao();
    // A refusal with code 3 shows the server's message, keeps the screen and the typed text, and
    // does not touch the stored signature.
    answerEdit([] { return server::ServerReply::json(QJsonObject { { "code", 3 }, { "msg", "含有敏感词" } }); });
    auto *screen = show(BVUserInfoEditViewController::initWithData("signature", "旧的"));
    screen->editText()->setText(QStringLiteral("新的"));
    EXPECT_EQ(tapForNotice(screen, screen->topBar().rightButton()), "含有敏感词|");
    settleAnimations();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->editText()->text(), "新的");
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("signature"), "每天读一点新闻");
}

} // namespace
} // namespace accounttest
