/*
 * Drives each account screen that sends a request against a server that answers badly, and checks
 * what the person sees and what is stored. Each parameter in kRoads names a road, the server path
 * it posts to, and whether an accepted reply must carry a member record. hostileReplies() builds
 * the bad answers, and each one pairs a way to set up the server with the Outcome the screen
 * should show. openRoad() fills in a screen and hands back its sending button. For each pairing,
 * the parameterised test installs the bad answer on a fresh server, taps the button and checks the
 * notice, the stored defaults and the screen stack. A second test taps, leaves the screen before a
 * delayed reply arrives, and checks that the server's effect is kept but nothing moves.
 */
#include "AccountScreenTest.h"

#include "account/BVAccountInputViewController.h"
#include "account/BVPhoneCodeViewController.h"
#include "account/BVSignUpViewController.h"
#include "account/LoginViewController.h"
#include "widgets/BVButton.h"
#include "widgets/SUNSlideSwitchView.h"

#include "core/net/HttpTransfer.h"

#include <QtCore/QJsonDocument>

namespace accounttest {
namespace {

// Every road of the account screens that sends something, driven as a person would.
enum class Road {
    SignIn,
    SignUpByPhone,
    SignUpByEmail,
    CodeResend,
    CodeSubmitRegister,
    CodeSubmitReset,
    CodeSubmitBind,
    ResetByPhone,
    ResetByEmail,
    BindEmail,
};

// One test parameter: a road, the path its request posts to, and whether an accepted reply must
// carry a member record.
struct RoadInfo {
    Road road;
    const char *name;
    const char *path;
    bool needsMember; // an accepted reply must carry the member record
};

const RoadInfo kRoads[] = {
    { Road::SignIn, "SignIn", "/member/login", true },
    { Road::SignUpByPhone, "SignUpByPhone", "/member/sendsms", false },
    { Road::SignUpByEmail, "SignUpByEmail", "/member/register", true },
    { Road::CodeResend, "CodeResend", "/member/sendsms", false },
    { Road::CodeSubmitRegister, "CodeSubmitRegister", "/member/register", true },
    { Road::CodeSubmitReset, "CodeSubmitReset", "/member/resetpassword", true },
    { Road::CodeSubmitBind, "CodeSubmitBind", "/member/bind", false },
    { Road::ResetByPhone, "ResetByPhone", "/member/sendsms", false },
    { Road::ResetByEmail, "ResetByEmail", "/member/sendmail", false },
    { Road::BindEmail, "BindEmail", "/member/bind", false },
};

// GoogleTest calls this to print the parameter in failure messages, so only the road's name
// appears.
void PrintTo(const RoadInfo &road, std::ostream *out)
{
    *out << road.name;
}

// What the screen makes of a reply.
enum class Outcome {
    Transport, // "网络连接错误" / "请检查网络链接后重试"
    NoVerdict, // "操作失败"
    Refused,   // the reply's msg
    NoMember,  // accepted without a member record: "操作失败" where one is needed
};

// A full member record, access token included, that the bad replies wrap in wrong shapes or pair
// with a wrong code.
QJsonObject member()
{
    return QJsonDocument::fromJson(R"({"memberId":4001,"memberName":"hostile","nickName":"hostile",
        "accessToken":"feedfacefeedfacefeedfacefeedface","type":"shouji","mobile":"13900007001"})")
        .object();
}

struct Hostile {
    const char *name;
    std::function<void(server::SampleServer &, const QString &path)> arrange;
    Outcome outcome;
    QString msg; // Refused: the text shown
    bool stalls { false }; // the reply comes after the transfer's time-out
};

// A 100000-character message, used to check that a long refusal text is shown whole.
const QString kHugeMsg = QString(100000, QChar(u'长'));

std::vector<Hostile> hostileReplies()
{
    // Builds a setup step that routes POST on the given path to a fixed JSON document.
    auto answer = [](QJsonValue document) {
        return [document](server::SampleServer &s, const QString &path) {
            s.addRoute("POST", path, [document](server::ServerRequest &, server::ServerState &) {
                return server::ServerReply::json(document);
            });
        };
    };
    // Builds a setup step that routes POST to a raw body with the given content type, so malformed
    // or non-JSON bodies can be sent.
    auto raw = [](QByteArray body, QString type) {
        return [body, type](server::SampleServer &s, const QString &path) {
            s.addRoute("POST", path, [body, type](server::ServerRequest &, server::ServerState &) {
                return server::ServerReply::raw(body, type);
            });
        };
    };
    // The "a huge reply" body repeats a six-byte element 800000 times, about 4.8 MB of padding,
    // yet the test expects its code and msg to still be read as a refusal. The "data a list" case
    // sends code as the string "0" and expects acceptance without a member, while "code a word"
    // expects no verdict.
    return {
        { "an HTML page", raw("<html><body>502 Bad Gateway</body></html>", "text/html"), Outcome::Transport, {} },
        { "not JSON though announced so", [](server::SampleServer &s, const QString &p) { s.setMalformedBody(p); },
          Outcome::Transport, {} },
        { "body cut short", [](server::SampleServer &s, const QString &p) { s.setCutBody(p, 10); }, Outcome::Transport, {} },
        { "dropped connection", [](server::SampleServer &s, const QString &p) { s.setDropConnection(p); },
          Outcome::Transport, {} },
        { "stalled past the time-out", [](server::SampleServer &s, const QString &p) { s.setDelay(p, 30); },
          Outcome::Transport, {}, true },
        { "HTTP 500", [](server::SampleServer &s, const QString &p) { s.setFailureStatus(p, 500); }, Outcome::Transport, {} },
        { "empty body", raw("", "application/json"), Outcome::NoVerdict, {} },
        { "JSON null", raw("null", "application/json"), Outcome::NoVerdict, {} },
        { "a list", answer(QJsonArray { 0, "ok", member() }), Outcome::NoVerdict, {} },
        { "a bare number", answer(0), Outcome::NoVerdict, {} },
        { "code true", answer(QJsonObject { { "code", true }, { "msg", "x" }, { "data", member() } }), Outcome::NoVerdict, {} },
        { "code 0.5", answer(QJsonObject { { "code", 0.5 }, { "msg", "x" }, { "data", member() } }), Outcome::NoVerdict, {} },
        { "code a list", answer(QJsonObject { { "code", QJsonArray { 0 } }, { "data", member() } }), Outcome::NoVerdict, {} },
        { "code a word", answer(QJsonObject { { "code", "ok" }, { "data", member() } }), Outcome::NoVerdict, {} },
        { "no code", answer(QJsonObject { { "msg", "x" }, { "data", member() } }), Outcome::NoVerdict, {} },
        { "refused without msg", answer(QJsonObject { { "code", 3 } }), Outcome::Refused, {} },
        { "a huge reply", raw("{\"code\":5,\"msg\":\"维护中\",\"padding\":[" + QByteArray("\"雨\",").repeated(800000) + "0]}",
                              "application/json"),
          Outcome::Refused, QStringLiteral("维护中") },
        { "msg a number", answer(QJsonObject { { "code", 7 }, { "msg", 12 } }), Outcome::Refused, "12" },
        { "huge msg", [](server::SampleServer &s, const QString &p) { s.setErrorReply(p, 4, kHugeMsg); }, Outcome::Refused,
          kHugeMsg },
        { "accepted, data a text", answer(QJsonObject { { "code", 0 }, { "msg", "" }, { "data", "member" } }),
          Outcome::NoMember, {} },
        { "accepted, a member without a token",
          answer(QJsonObject { { "code", 0 }, { "msg", "" }, { "data", QJsonObject { { "memberId", 4001 }, { "nickName", "x" } } } }),
          Outcome::NoMember, {} },
        { "accepted, the token a list",
          answer(QJsonObject { { "code", 0 }, { "msg", "" },
                               { "data", QJsonObject { { "memberId", 4001 }, { "accessToken", QJsonArray { "feedface" } } } } }),
          Outcome::NoMember, {} },
        { "accepted, data a list", answer(QJsonObject { { "code", "0" }, { "msg", "" }, { "data", QJsonArray { member() } } }),
          Outcome::NoMember, {} },
    };
}

// Serves both tests. The TEST_F test never calls GetParam.
class HostileReplyTest : public AccountScreenTest, public ::testing::WithParamInterface<RoadInfo> {
protected:
    // A new server for each case: the instance routes of the last one are gone with it.
    void freshServer()
    {
        // The window is closed before the new server starts, so no screen from the last case is
        // still waiting on the old server.
        closeWindow();
        startServer();
    }

    // Opens the road's screen and fills it in; answers the screen and its sending button.
    std::pair<QBCommonViewController *, BVButton *> openRoad(Road road, const QString &code = QStringLiteral("246813"))
    {
        // Every Road has a case here. Each case opens its screen on a fresh window and types what
        // the screen needs before the button can send.
        switch (road) {
        case Road::SignIn: {
            auto *screen = open(new LoginViewController);
            type(screen->tfUserName(), "lin_qiao");
            type(screen->tfPassword(), "linqiao2026");
            return { screen, screen->signInButton() };
        }
        case Road::SignUpByPhone: {
            auto *screen = open(new BVSignUpViewController);
            type(screen->tfPhone(), "13900007001");
            return { screen, screen->phoneRegisterButton() };
        }
        case Road::SignUpByEmail: {
            auto *screen = open(new BVSignUpViewController);
            // Tab 1 is the e-mail tab, so the e-mail fields and button take part.
            screen->switchView()->selectNameButton(screen->switchView()->buttonForTab(1));
            type(screen->tfEmail(), "hostile@example.com");
            type(screen->tfPassword(), "hostile-pass");
            return { screen, screen->emailRegisterButton() };
        }
        case Road::CodeResend: {
            auto *screen = open(BVPhoneCodeViewController::create(BVPhoneCodeViewController::Register, "13900007001"));
            // Moves the test clock on by 61 before the resend button is handed back, so that
            // button is the one the test taps.
            advance(61);
            return { screen, screen->btnReSend() };
        }
        case Road::CodeSubmitRegister: {
            auto *screen = open(BVPhoneCodeViewController::create(BVPhoneCodeViewController::Register, "13900007001"));
            type(screen->tfCode(), code);
            type(screen->tfPassword(), "hostile-pass");
            type(screen->tfPassword2(), "hostile-pass");
            return { screen, screen->submitButton() };
        }
        case Road::CodeSubmitReset: {
            auto *screen = open(BVPhoneCodeViewController::create(BVPhoneCodeViewController::ResetPassword, "13800001001"));
            type(screen->tfCode(), code);
            type(screen->tfPassword(), "hostile-pass");
            type(screen->tfPassword2(), "hostile-pass");
            return { screen, screen->submitButton() };
        }
        case Road::CodeSubmitBind: {
            auto *screen = open(BVPhoneCodeViewController::create(BVPhoneCodeViewController::BindPhone, "13900007001"), true);
            type(screen->tfCode(), code);
            return { screen, screen->submitButton() };
        }
        case Road::ResetByPhone:
        case Road::ResetByEmail:
        case Road::BindEmail: {
            // Maps the three input roads to the screen's own kind constant.
            const int kind = road == Road::ResetByPhone ? BVAccountInputViewController::ResetByPhone
                : road == Road::ResetByEmail            ? BVAccountInputViewController::ResetByEmail
                                                        : BVAccountInputViewController::BindEmail;
            auto *screen = open(BVAccountInputViewController::create(kind), true);
            type(screen->tfAccount(), road == Road::ResetByPhone ? "13900007001" : "hostile@example.com");
            return { screen, screen->commitButton() };
        }
        }
        // Reached only if a Road has no case; the caller's ASSERT_NE on the button then fails the
        // case.
        return { nullptr, nullptr };
    }
};

// Whatever the server answers, the screen shows the failure text, keeps its fields, takes a new
// tap and signs no one in; nothing crashes.
TEST_P(HostileReplyTest, ShowTheFailureTextAndSignNoOneIn)
{
    const RoadInfo road = GetParam();
    const QString path = QString::fromLatin1(road.path);
    for (const Hostile &hostile : hostileReplies()) {
        // NoMember replies differ from acceptance only where a member record is required, so roads
        // with needsMember false skip them.
        if (hostile.outcome == Outcome::NoMember && !road.needsMember)
            continue;
        SCOPED_TRACE(hostile.name);
        freshServer();
        // Starts each case signed out, so the later checks see only what this reply caused.
        MemberSession::shared().clearAllUserInfo();
        // The bad answer is installed before the screen opens, so the first request already meets
        // it.
        hostile.arrange(*m_server, path);

        const auto [opened, button] = openRoad(road.road);
        ASSERT_NE(button, nullptr);
        // QPointers become null if the screen or button is deleted, for example when a mail reset
        // leaves.
        QPointer<QBCommonViewController> screen(opened);
        QPointer<BVButton> sending(button);
        settleAnimations();
        ui::test::tap(button);
        EXPECT_FALSE(button->isEnabled()) << "no second request while one runs";
        // Waits until the server has received the request, so the checks below follow a real
        // reply.
        ASSERT_TRUE(waitFor([&] { return sent(path) >= 1; }));
        // The stalled case is answered only after a delay of 30, so the test clock is moved past
        // the transfer's time-out to end it as a transport failure.
        if (hostile.stalls)
            advance(HttpTransfer::timeout());
        // Every sending button is off while its request runs.
        ASSERT_TRUE(waitFor([&] { return sending && sending->isEnabled(); }));
        // Read once the button is enabled again, after the reply has been handled. The notice
        // appears to read as "title|message".
        const QString shown = notice(screen);

        QString expected;
        // For example, an HTTP 500 gives "网络连接错误|请检查网络链接后重试", a bare number gives "|操作失败", and
        // "msg a number" gives "|12".
        switch (hostile.outcome) {
        case Outcome::Transport:
            expected = QStringLiteral("网络连接错误|请检查网络链接后重试");
            break;
        case Outcome::NoVerdict:
        case Outcome::NoMember:
            expected = QStringLiteral("|操作失败");
            break;
        case Outcome::Refused:
            // A refusal without a msg shows no notice at all.
            expected = hostile.msg.isEmpty() ? QString() : u'|' + hostile.msg;
            break;
        }
        // Comparing sizes first gives a readable failure for the 100000-character message. The
        // full comparison then prints only its first 80 characters.
        EXPECT_EQ(shown.size(), expected.size());
        EXPECT_TRUE(shown == expected) << shown.left(80).toStdString();

        // No reply, however shaped, may leave a session or a stored memberId, mobile or e-mail.
        EXPECT_FALSE(MemberSession::shared().hasLogined());
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("memberId"), QString());
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("mobile"), QString());
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("email"), QString());

        // A mail reset leaves after any reply with a verdict; every other screen stays, ready
        // for another try.
        const bool leaves = road.road == Road::ResetByEmail && hostile.outcome == Outcome::Refused;
        settleAnimations();
        // Runs pending deferred deletes, so a screen that left is really gone before top() and the
        // QPointer are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (leaves) {
            // A mail-reset screen that left must no longer be on top; its field checks do not
            // apply.
            EXPECT_NE(top(), screen.data());
            continue;
        }
        ASSERT_FALSE(screen.isNull());
        EXPECT_EQ(top(), screen.data());
        // The raw button pointer is used only after the screen has been shown to still exist.
        EXPECT_TRUE(button->isEnabled()) << "the button takes a new tap";
        // The sign-in screen must hide its loading indicator and keep the typed password for
        // another try.
        if (auto *login = dynamic_cast<LoginViewController *>(screen.data())) {
            EXPECT_FALSE(login->loadingHUD()->isShowing());
            EXPECT_EQ(login->tfPassword()->text(), "linqiao2026");
        }
        if (auto *input = dynamic_cast<BVAccountInputViewController *>(screen.data()))
            EXPECT_FALSE(input->loadingHUD()->isShowing());
        if (auto *code = dynamic_cast<BVPhoneCodeViewController *>(screen.data())) {
            EXPECT_FALSE(code->loadingHUD()->isShowing());
            if (road.road == Road::CodeResend)
                EXPECT_FALSE(code->isCounting()) << "no new count without a sent code";
            // The resend road types no code, so its field stays empty. The other code roads keep
            // the code openRoad typed.
            EXPECT_EQ(code->tfCode()->text(), road.road == Road::CodeResend ? QString() : QStringLiteral("246813"));
        }
    }
}

// The member leaves the screen while the server works: what the server did for the member (a
// sign-in, a registration, a reset, a binding) is kept, but no screen moves and nothing is shown
// on the screen that is there now.
TEST_F(HostileReplyTest, ReplyAfterTheScreenLeft_KeepsWhatTheServerDidMovesNothing)
{
    // One late-reply case. kept tells when the server's effect has reached the app, and
    // signedInBefore marks the bind roads that start with a signed-in member.
    struct Case {
        Road road;
        const char *path;
        const char *codeFor; // the purpose of the code to type, "" for none
        bool signedInBefore;
        std::function<bool()> kept;
    };
    auto &defaults = platform::UserDefaults::standard();
    // Signing in, signing up and resetting all count as kept once a session exists.
    auto signedIn = [] { return MemberSession::shared().hasLogined(); };
    const Case cases[] = {
        { Road::SignIn, "/member/login", "", false, signedIn },
        { Road::SignUpByEmail, "/member/register", "", false, signedIn },
        { Road::CodeSubmitRegister, "/member/register", "register", false, signedIn },
        { Road::CodeSubmitReset, "/member/resetpassword", "resetpassword", false, signedIn },
        { Road::CodeSubmitBind, "/member/bind", "bind", true,
          [&] { return defaults.stringForKey("mobile") == QLatin1String("13900007001"); } },
        { Road::BindEmail, "/member/bind", "", true,
          [&] { return defaults.stringForKey("email") == QLatin1String("hostile@example.com"); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        freshServer();
        MemberSession::shared().clearAllUserInfo();
        // Binding starts from an existing session, so the kept check looks for the bound phone or
        // e-mail in the defaults instead.
        if (c.signedInBefore)
            signIn("1003", "tok-1003-2a7e44c0d913");
        QString code;
        // An empty codeFor string, whose first character is the terminating null, means the road
        // types no code.
        if (*c.codeFor) {
            const QString purpose = QString::fromLatin1(c.codeFor);
            // The reset road opens its code screen for 13800001001, so its code is fetched for
            // that number. Every other code road uses 13900007001.
            code = firstCode(purpose == QLatin1String("resetpassword") ? "13800001001" : "13900007001", purpose);
        }
        // The delay holds the reply until after the screen has been popped below.
        m_server->setDelay(QString::fromLatin1(c.path), 0.3);
        const auto [opened, button] = openRoad(c.road, code);
        ASSERT_NE(button, nullptr);
        QPointer<QBCommonViewController> screen(opened);
        settleAnimations();
        ui::test::tap(button);
        // Exactly one request must go out before the screen leaves.
        ASSERT_TRUE(waitFor([&] { return sent(QString::fromLatin1(c.path)) == 1; }));

        // Back to the first screen, and on to another one.
        navigation()->popToRootViewController(false);
        // A second screen on top checks that a late reply neither moves the stack nor shows a
        // notice on whatever screen is now showing.
        auto *other = new RootScreen;
        navigation()->pushViewController(other, false);
        settleAnimations();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The sending screen must be destroyed before its reply arrives.
        EXPECT_TRUE(screen.isNull());

        // The server's work must still reach the app even though its screen is gone.
        ASSERT_TRUE(waitFor(c.kept));
        settleAnimations();
        // Only the root and the new screen remain, so the late reply pushed or popped nothing.
        EXPECT_EQ(stack(), (QList<ui::ViewController *> { m_root, other }));
        EXPECT_EQ(notice(other), QString());
    }
}

// Names each instance after the road, for example
// Roads/HostileReplyTest.ShowTheFailureTextAndSignNoOneIn/SignIn.
INSTANTIATE_TEST_SUITE_P(Roads, HostileReplyTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<RoadInfo> &info) { return std::string(info.param.name); });

} // namespace
} // namespace accounttest
