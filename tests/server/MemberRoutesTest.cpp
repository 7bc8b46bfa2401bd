/*
 * Drives the sample server's member routes end to end over HTTP on the loopback address. Each test
 * starts a fresh SampleServer on a free port and talks to it with an httplib client. The helpers
 * add the app identifier to every form, turn the JSON reply into an object and pick out its code,
 * msg and data. Verification codes come straight from the server state's outbox, not from any
 * reply. Time rules are tested by moving the server clock, either through ServerState or through
 * the control route. Tear-down gathers every password sent and every code in the outbox, and
 * expects none of them in the console lines or the control request log.
 */
#include "MemberStore.h"
#include "SampleServer.h"
#include "ServerState.h"

#include "support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>

using namespace server;

namespace {

// One minute in milliseconds, the unit advance() passes to advanceClock. For example, 10 * kMinute
// - 30 * 1000 is 570000 ms.
constexpr qint64 kMinute = 60 * 1000;

class MemberRoutesTest : public ::testing::Test {
protected:
    // The console callback is set before start(), so lines written while the server starts are
    // captured too. start(0) leaves the port choice to the system, and the test goes on only if
    // start returns a positive value.
    void SetUp() override
    {
        m_server = std::make_unique<SampleServer>();
        // Each console line is appended under m_linesMutex, the lock that guards m_lines.
        m_server->setConsoleLog([this](const QString &line) {
            QMutexLocker lock(&m_linesMutex);
            m_lines << line;
        });
        // ASSERT here ends the test before any request is sent if the server could not start.
        ASSERT_GT(m_server->start(0), 0);
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
        // A 10-second read timeout keeps a stuck route from hanging the whole test run.
        m_client->set_read_timeout(10, 0);
    }

    // The control log is fetched before stop(), because its route needs the running server. The
    // outbox is still read after stop() through the server object, which stays alive until the
    // fixture is destroyed.
    void TearDown() override
    {
        // No console line and no entry of the control log shows a password or a code.
        const auto log = m_client->Get("/__control/requests");
        const QString controlLog = log ? QString::fromStdString(log->body) : QString();
        // An empty log, whether from a failed fetch or no entries, would make the scan below prove
        // nothing, so it counts as a failure of its own.
        EXPECT_FALSE(controlLog.isEmpty());
        m_server->stop();
        QStringList secrets = m_passwords;
        for (const QJsonValue &message : m_server->state().outbox())
            secrets << message.toObject().value("code").toString();
        for (const QString &secret : std::as_const(secrets)) {
            // Every string contains the empty string, so an empty password or code would flag
            // every line.
            if (secret.isEmpty())
                continue;
            for (const QString &line : std::as_const(m_lines))
                EXPECT_FALSE(line.contains(secret)) << line.toStdString();
            EXPECT_FALSE(controlLog.contains(secret)) << secret.toStdString();
        }
    }

    // A missing reply, a non-200 status or a body that is not a JSON object all give an empty
    // object. codeOf then answers -99 and dataOf an empty object.
    static QJsonObject parse(const httplib::Result &reply)
    {
        if (!reply || reply->status != 200)
            return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
    }

    // A member form POST with the app's identifier; passwords and codes are remembered so the
    // tear-down can look for them in the logs.
    QJsonObject post(const std::string &path, httplib::Params form)
    {
        // httplib::Params is a multimap, so this adds an identifier entry next to any the caller
        // already gave instead of replacing it.
        form.emplace("identifier", "5");
        for (const auto &[name, value] : form) {
            // Only the field named exactly "password" is recorded. Tests that send other secrets,
            // such as oldPassword values or values posted without this helper, add them to
            // m_passwords themselves.
            if (name == "password")
                m_passwords << QString::fromStdString(value);
        }
        return parse(m_client->Post(path, form));
    }

    // Signs in by user name, phone or email through the same form, with fixed device and push
    // tokens.
    QJsonObject signIn(const std::string &name, const std::string &password)
    {
        return post("/member/login", { { "userName", name }, { "password", password },
                                       { "deviceToken", "D-1" }, { "pushToken", "P-1" } });
    }

    // First-send form, which names the number by mobile and carries the appName that the SMS text
    // is expected to include.
    QJsonObject sendSms(const std::string &mobile, const std::string &type)
    {
        return post("/member/sendsms", { { "type", type }, { "mobile", mobile }, { "appName", "博览" } });
    }

    // Second-send form, which names the number by platformId with platformType mobile.
    // SendSms_Refusals shows that platformId without platformType is refused.
    QJsonObject resendSms(const std::string &mobile, const std::string &type)
    {
        return post("/member/sendsms", { { "platformId", mobile }, { "platformType", "mobile" }, { "type", type } });
    }

    // Reads the newest code that the server state holds for an address. The default purpose is an
    // empty QString and is passed on unchanged.
    std::string code(const QString &to, const QString &purpose = QString()) const
    {
        return m_server->state().latestCode(to, purpose).toStdString();
    }

    QJsonObject registerPhone(const std::string &mobile, const std::string &password, const std::string &verifyCode)
    {
        return post("/member/register", { { "platformType", "mobile" }, { "userName", mobile }, { "password", password },
                                          { "verifyCode", verifyCode }, { "deviceToken", "D-1" }, { "pushToken", "P-1" } });
    }

    QJsonObject detail(const QString &token)
    {
        return post("/member/detail", { { "accessToken", token.toStdString() } });
    }

    // Moves the server state's clock forward by ms milliseconds. The clock also keeps running in
    // real time.
    void advance(qint64 ms) { m_server->state().advanceClock(ms); }

    // The default of -99 tells a reply with no code, such as an empty object from parse, apart
    // from every code the tests expect, 0 included.
    static int codeOf(const QJsonObject &reply) { return reply.value("code").toInt(-99); }
    static QString msgOf(const QJsonObject &reply) { return reply.value("msg").toString(); }
    static QJsonObject dataOf(const QJsonObject &reply) { return reply.value("data").toObject(); }

    std::unique_ptr<SampleServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
    // Guards m_lines, because the console callback appends to it while tests run.
    QMutex m_linesMutex;
    QStringList m_lines;
    // Every secret sent during a test, scanned for in the logs at tear-down.
    QStringList m_passwords;
};

TEST_F(MemberRoutesTest, SignIn_ByNamePhoneOrEmail_AnswersTheRecordWithItsTokenAndNoCredential)
{
    // The email is sent in mixed case, so the match on email ignores case. All three names must
    // reach member 1001.
    for (const char *name : { "lin_qiao", "13800001001", "LIN.QIAO@example.com" }) {
        SCOPED_TRACE(name);
        // The client is called directly so that the raw body can be searched below. That is why
        // the password is recorded by hand on the next line.
        const auto raw = m_client->Post("/member/login", httplib::Params { { "userName", name }, { "password", "linqiao2026" },
                                                                           { "identifier", "5" } });
        m_passwords << "linqiao2026";
        ASSERT_TRUE(raw);
        const QJsonObject reply = parse(raw);
        EXPECT_EQ(codeOf(reply), 0) << msgOf(reply).toStdString();
        const QJsonObject member = dataOf(reply);
        EXPECT_EQ(member.value("memberId").toInteger(), 1001);
        // Each pass expects the same stored token, so signing in does not issue a new one.
        EXPECT_EQ(member.value("accessToken").toString(), "tok-1001-6f1c9a7e2b4d") << "the token is kept across sign-ins";
        EXPECT_EQ(member.value("avatar").toObject().value("host").toString(), m_server->baseUrl() + "/images/");
        // The raw body is searched, not the parsed object, so these fragments must appear nowhere
        // in the reply.
        for (const char *hidden : { "salt", "hash", "iterations", "24402a4cedfb4e3c", "f091f1c81f00" })
            EXPECT_EQ(raw->body.find(hidden), std::string::npos) << hidden;
    }
}

TEST_F(MemberRoutesTest, SignIn_Refusals)
{
    struct Case {
        const char *name;
        httplib::Params form;
        int code;
        const char *msg;
    };
    // The empty-name case shows that an empty user name is refused for missing input before any
    // lookup. Otherwise it could have matched a record with an empty phone.
    const Case cases[] = {
        { "no app", { { "userName", "lin_qiao" }, { "password", "linqiao2026" } }, MemberStore::BadParameters, "参数错误" },
        { "no password", { { "userName", "lin_qiao" }, { "identifier", "5" } }, MemberStore::BadParameters, "请输入用户名和密码" },
        { "unknown member", { { "userName", "nobody" }, { "password", "linqiao2026" }, { "identifier", "5" } },
          MemberStore::WrongCredentials, "用户名或密码错误" },
        { "wrong password", { { "userName", "lin_qiao" }, { "password", "linqiao2027" }, { "identifier", "5" } },
          MemberStore::WrongCredentials, "用户名或密码错误" },
        { "empty name matches no empty phone", { { "userName", "" }, { "password", "suwan2026" }, { "identifier", "5" } },
          MemberStore::BadParameters, "请输入用户名和密码" },
    };
    // These forms go straight to the client, so the wrong password is recorded on its own after
    // the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject reply = parse(m_client->Post("/member/login", c.form));
        EXPECT_EQ(codeOf(reply), c.code);
        EXPECT_EQ(msgOf(reply), QString::fromUtf8(c.msg));
        EXPECT_TRUE(dataOf(reply).isEmpty());
    }
    m_passwords << "linqiao2027";
}

TEST_F(MemberRoutesTest, FiveWrongPasswords_LockTheAccountForTenMinutes)
{
    // With PasswordTries at 5, tries 1 to 4 answer wrong credentials and the fifth answers Locked.
    for (int i = 1; i < MemberStore::PasswordTries; ++i)
        EXPECT_EQ(msgOf(signIn("zhou_he", "wrong-one")), "用户名或密码错误") << i;
    EXPECT_EQ(codeOf(signIn("zhou_he", "wrong-one")), MemberStore::Locked);
    const QJsonObject locked = signIn("zhou_he", "zhouhe2026");
    EXPECT_EQ(codeOf(locked), MemberStore::Locked) << "the right password waits too";
    EXPECT_EQ(msgOf(locked), "密码错误次数过多,请10分钟后再试");
    // The lock is per member, so another member's sign-in succeeds.
    EXPECT_EQ(codeOf(signIn("lin_qiao", "linqiao2026")), 0) << "other members are not locked";

    // The server clock also runs in real time: a margin for a slow machine.
    advance(10 * kMinute - 30 * 1000);
    // At 9.5 minutes the lock still holds. Another 30 s on the next step reaches the full ten
    // minutes.
    EXPECT_EQ(codeOf(signIn("zhou_he", "zhouhe2026")), MemberStore::Locked);
    advance(30 * 1000);
    EXPECT_EQ(codeOf(signIn("zhou_he", "zhouhe2026")), 0);
    // A success starts the count again.
    for (int i = 1; i < MemberStore::PasswordTries; ++i)
        signIn("zhou_he", "wrong-two");
    // After the success, four wrong tries do not lock again, so the counter restarted at zero.
    EXPECT_EQ(codeOf(signIn("zhou_he", "zhouhe2026")), 0);
}

TEST_F(MemberRoutesTest, PhoneSignUp_CodeFromTheOutbox_ThenSignInWithTheNewPassword)
{
    const QJsonObject sent = sendSms("13900002001", "register");
    ASSERT_EQ(codeOf(sent), 0) << msgOf(sent).toStdString();
    const QJsonArray outbox = m_server->state().outbox();
    // Exactly one message, so sending a code queues one outbox entry.
    ASSERT_EQ(outbox.size(), 1);
    const QJsonObject sms = outbox.at(0).toObject();
    EXPECT_EQ(sms.value("channel").toString(), "sms");
    EXPECT_EQ(sms.value("to").toString(), "13900002001");
    EXPECT_EQ(sms.value("purpose").toString(), "register");
    const QString smsCode = sms.value("code").toString();
    EXPECT_TRUE(QRegularExpression("^\\d{6}$").match(smsCode).hasMatch()) << smsCode.toStdString();
    EXPECT_TRUE(sms.value("text").toString().contains(smsCode));
    EXPECT_TRUE(sms.value("text").toString().contains("博览"));
    EXPECT_FALSE(QString::fromStdString(m_client->Get("/__control/outbox")->body).isEmpty());

    // The wrong code is picked so that it cannot equal the real one.
    const std::string wrong = smsCode == "000000" ? "000001" : "000000";
    EXPECT_EQ(msgOf(registerPhone("13900002001", "secret-77", wrong)), "验证码错误");
    const QJsonObject made = registerPhone("13900002001", "secret-77", smsCode.toStdString());
    ASSERT_EQ(codeOf(made), 0) << msgOf(made).toStdString();
    const QJsonObject member = dataOf(made);
    EXPECT_EQ(member.value("type").toString(), "shouji");
    EXPECT_EQ(member.value("mobile").toString(), "13900002001");
    const QString token = member.value("accessToken").toString();
    // A new member gets a fresh 32-character lowercase hex token.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(token).hasMatch()) << token.toStdString();

    const QJsonObject again = signIn("13900002001", "secret-77");
    ASSERT_EQ(codeOf(again), 0);
    // Signing in returns the same token that registration issued.
    EXPECT_EQ(dataOf(again).value("accessToken").toString(), token);
    EXPECT_EQ(dataOf(detail(token)).value("memberId"), member.value("memberId"));

    // The code was used up; the number is taken.
    EXPECT_EQ(msgOf(registerPhone("13900002001", "secret-77", smsCode.toStdString())), "该手机号已注册");
    // A minute passes so that the per-number resend hold cannot answer first. The refusal then has
    // to come from the taken number.
    advance(kMinute);
    EXPECT_EQ(msgOf(sendSms("13900002001", "register")), "该手机号已注册");
}

TEST_F(MemberRoutesTest, Codes_OnePerMinuteSingleUseTenMinutesFiveTries)
{
    ASSERT_EQ(codeOf(sendSms("13900002002", "register")), 0);
    const QJsonObject tooSoon = resendSms("13900002002", "register");
    EXPECT_EQ(codeOf(tooSoon), MemberStore::TooSoon);
    EXPECT_TRUE(msgOf(tooSoon).startsWith("发送过于频繁")) << msgOf(tooSoon).toStdString();
    // The resend hold is per number, so a different purpose on the same number is held too.
    EXPECT_EQ(codeOf(sendSms("13900002002", "bind")), MemberStore::TooSoon) << "per number, whatever the purpose";
    EXPECT_EQ(codeOf(sendSms("13900002003", "register")), 0) << "another number is not held up";

    // The control route moves the server clock.
    ASSERT_TRUE(m_client->Get("/__control/clock?advance=61"));
    // The control route moved the clock past the one-minute hold, so the resend is accepted.
    ASSERT_EQ(codeOf(resendSms("13900002002", "register")), 0);
    const std::string second = code("13900002002");
    // Three entries: the first code, the one to the other number and the resend.
    EXPECT_EQ(m_server->state().outbox().size(), 3);

    // Ten minutes.
    advance(10 * kMinute);
    // After ten minutes the newest code has expired.
    EXPECT_EQ(msgOf(registerPhone("13900002002", "secret-77", second)), "验证码已失效,请重新获取");

    // Five wrong entries void the code.
    advance(kMinute);
    // A minute later a new code may be sent, which restarts the test of wrong entries.
    ASSERT_EQ(codeOf(sendSms("13900002002", "register")), 0);
    const std::string third = code("13900002002");
    const std::string wrong = third == "999999" ? "999998" : "999999";
    // With CodeTries wrong entries, the last one voids the code, so even the right code is refused
    // as expired afterwards.
    for (int i = 1; i < MemberStore::CodeTries; ++i)
        EXPECT_EQ(msgOf(registerPhone("13900002002", "secret-77", wrong)), "验证码错误") << i;
    EXPECT_EQ(msgOf(registerPhone("13900002002", "secret-77", wrong)), "验证码错误次数过多,请重新获取");
    EXPECT_EQ(msgOf(registerPhone("13900002002", "secret-77", third)), "验证码已失效,请重新获取");

    // A code is for its purpose only.
    advance(kMinute);
    ASSERT_EQ(codeOf(sendSms("13800001002", "resetpassword")), 0);
    // A code sent for resetpassword does not register a number that is already taken.
    EXPECT_EQ(msgOf(registerPhone("13800001002", "secret-77", code("13800001002"))), "该手机号已注册");
    // The same code does not register a different, unused number and is answered as WrongCode.
    EXPECT_EQ(codeOf(registerPhone("13900002009", "secret-77", code("13800001002"))), MemberStore::WrongCode);
}

TEST_F(MemberRoutesTest, SendSms_Refusals)
{
    struct Case {
        const char *name;
        httplib::Params form;
        const char *msg;
    };
    const Case cases[] = {
        { "not a number", { { "type", "register" }, { "mobile", "abc" } }, "手机号格式不正确" },
        { "ten digits", { { "type", "register" }, { "mobile", "1390000200" } }, "手机号格式不正确" },
        { "unknown purpose", { { "type", "login" }, { "mobile", "13900002001" } }, "参数错误" },
        { "resend without platform type", { { "type", "register" }, { "platformId", "13900002001" } }, "参数错误" },
        { "registered number", { { "type", "register" }, { "mobile", "13800001001" } }, "该手机号已注册" },
        { "bound number", { { "type", "bind" }, { "mobile", "13800001002" } }, "该手机号已被绑定" },
        { "reset of an unknown number", { { "type", "resetpassword" }, { "mobile", "13900002001" } }, "该手机号未注册" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // post adds the identifier, so each refusal comes from the rule the case names and not
        // from a missing app.
        const QJsonObject reply = post("/member/sendsms", c.form);
        // Only a non-zero code is checked. The cases differ by message.
        EXPECT_NE(codeOf(reply), 0);
        EXPECT_EQ(msgOf(reply), QString::fromUtf8(c.msg));
    }
    // No refused request put a message in the outbox.
    EXPECT_TRUE(m_server->state().outbox().isEmpty());
}

TEST_F(MemberRoutesTest, ResetByPhone_NewPasswordAndTokenOldOnesRefused)
{
    ASSERT_EQ(codeOf(sendSms("13800001002", "resetpassword")), 0);
    // The code is read with purpose resetpassword, the purpose it was sent for.
    const QJsonObject reset = post("/member/resetpassword", { { "platformType", "mobile" }, { "platformId", "13800001002" },
                                                              { "password", "fresh-pass" },
                                                              { "verifyCode", code("13800001002", "resetpassword") } });
    ASSERT_EQ(codeOf(reset), 0) << msgOf(reset).toStdString();
    const QString token = dataOf(reset).value("accessToken").toString();
    // A reset issues a token different from the fixture's.
    EXPECT_NE(token, "tok-1002-83d0b5c1e9fa");
    EXPECT_EQ(msgOf(signIn("zhou_he", "zhouhe2026")), "用户名或密码错误");
    EXPECT_EQ(dataOf(signIn("zhou_he", "fresh-pass")).value("accessToken").toString(), token);
    // The old token is refused with code 1, the answer of the detail route to an unknown token.
    EXPECT_EQ(codeOf(detail("tok-1002-83d0b5c1e9fa")), 1) << "the old token is void";
    EXPECT_EQ(codeOf(detail(token)), 0);
}

TEST_F(MemberRoutesTest, ResetByMail_CodeInTheMailbox_LiftsTheLock)
{
    // Here the loop runs PasswordTries times, so the last wrong try already locks the account.
    for (int i = 0; i < MemberStore::PasswordTries; ++i)
        signIn("lin_qiao", "wrong-one");
    ASSERT_EQ(codeOf(signIn("lin_qiao", "linqiao2026")), MemberStore::Locked);

    EXPECT_EQ(msgOf(post("/member/sendmail", { { "type", "resetpassword" }, { "email", "nobody@example.com" } })),
              "该邮箱未注册");
    const QJsonObject sent = post("/member/sendmail", { { "type", "resetpassword" }, { "appName", "博览" },
                                                        { "email", "lin.qiao@example.com" } });
    ASSERT_EQ(codeOf(sent), 0);
    EXPECT_EQ(msgOf(sent), "邮件已发送,请查收");
    const QJsonObject mail = m_server->state().outbox().last().toObject();
    EXPECT_EQ(mail.value("channel").toString(), "mail");
    const QJsonObject reset = post("/member/resetpassword", { { "platformType", "email" }, { "platformId", "lin.qiao@example.com" },
                                                              { "password", "fresh-pass" },
                                                              { "verifyCode", mail.value("code").toString().toStdString() } });
    ASSERT_EQ(codeOf(reset), 0) << msgOf(reset).toStdString();
    // The reset lifts the lock at once: signing in with the new password needs no clock advance.
    EXPECT_EQ(codeOf(signIn("lin_qiao", "fresh-pass")), 0);
}

TEST_F(MemberRoutesTest, Bind_PhoneWithItsCodeAndEmail_DuplicatesRefused)
{
    const std::string token = "tok-1003-2a7e44c0d913";
    auto bind = [&](const std::string &type, const std::string &account, const std::string &verifyCode,
                    const std::string &accessToken) {
        return post("/member/bind", { { "platformType", type }, { "platformId", account }, { "verifyCode", verifyCode },
                                      { "accessToken", accessToken }, { "deviceToken", "D-1" }, { "pushToken", "P-1" } });
    };
    ASSERT_EQ(codeOf(sendSms("13900002005", "bind")), 0);
    // An unknown token is refused as SignedOut. The same code still binds on the next call, so the
    // refusal did not use it up.
    EXPECT_EQ(codeOf(bind("mobile", "13900002005", code("13900002005"), "tok-unknown")), MemberStore::SignedOut);
    const QJsonObject bound = bind("mobile", "13900002005", code("13900002005"), token);
    ASSERT_EQ(codeOf(bound), 0) << msgOf(bound).toStdString();
    EXPECT_EQ(dataOf(bound).value("mobile").toString(), "13900002005");
    EXPECT_EQ(dataOf(detail(QString::fromStdString(token))).value("mobile").toString(), "13900002005");
    // The bound number now signs in with the member's existing password.
    EXPECT_EQ(codeOf(signIn("13900002005", "suwan2026")), 0) << "the bound number signs in";

    // Email binds pass an empty verifyCode, and the successful one on the next lines shows that no
    // code is needed for email.
    EXPECT_EQ(msgOf(bind("email", "zhou.he@example.com", "", token)), "该邮箱已被绑定");
    EXPECT_EQ(msgOf(bind("email", "not-an-address", "", token)), "邮箱格式不正确");
    EXPECT_EQ(msgOf(bind("fax", "x", "", token)), "参数错误");
    const QJsonObject mailBound = bind("email", "su.wan@example.com", "", token);
    ASSERT_EQ(codeOf(mailBound), 0);
    EXPECT_EQ(dataOf(mailBound).value("email").toString(), "su.wan@example.com");
}

TEST_F(MemberRoutesTest, EmailSignUp_Checks)
{
    auto registerEmail = [&](const std::string &email, const std::string &password) {
        return post("/member/register", { { "platformType", "email" }, { "userName", email }, { "password", password },
                                          { "deviceToken", "D-1" } });
    };
    EXPECT_EQ(msgOf(registerEmail("lin.qiao@example.com", "secret-77")), "该邮箱已注册");
    EXPECT_EQ(msgOf(registerEmail("no-at-sign", "secret-77")), "邮箱格式不正确");
    // Passwords must be 6 to 64 characters long: 5 and 65 are refused, and 6 is accepted below.
    EXPECT_EQ(msgOf(registerEmail("new@example.com", "12345")), "密码至少六位");
    EXPECT_EQ(msgOf(registerEmail("new@example.com", std::string(65, 'x'))), "密码不能超过64位");
    EXPECT_EQ(msgOf(post("/member/register", { { "platformType", "qq" }, { "userName", "a@b.cn" }, { "password", "secret-77" } })),
              "参数错误");
    const QJsonObject made = registerEmail("new@example.com", "123456");
    ASSERT_EQ(codeOf(made), 0) << msgOf(made).toStdString();
    EXPECT_EQ(dataOf(made).value("type").toString(), "email");
    // The nickname is taken from the part of the address before the @.
    EXPECT_EQ(dataOf(made).value("nickName").toString(), "new");
    // Signing in with the address in upper case succeeds, so stored addresses match without regard
    // to case.
    EXPECT_EQ(codeOf(signIn("NEW@example.com", "123456")), 0);
    EXPECT_EQ(msgOf(registerEmail("new@example.com", "123456")), "该邮箱已注册");
}

TEST_F(MemberRoutesTest, ResetState_BringsBackTheFixtureMembers)
{
    // This registration only creates a member that the reset must remove.
    ASSERT_EQ(codeOf(post("/member/register", { { "platformType", "z3q" }, { "userName", "visitor_1" },
                                                { "password", "secret-77" } })),
              0);
    ASSERT_TRUE(m_client->Get("/__control/reset-state"));
    // After the reset the new member is unknown, and a fixture member signs in again.
    EXPECT_EQ(codeOf(signIn("visitor_1", "secret-77")), MemberStore::WrongCredentials);
    EXPECT_EQ(codeOf(signIn("su_wan", "suwan2026")), 0);
}

TEST_F(MemberRoutesTest, Edit_FieldsPasswordAndAvatar)
{
    const std::string token = "tok-1001-6f1c9a7e2b4d";
    // Fields into the record or its extension list; the record answers with its token.
    QJsonObject reply = post("/member/edit", { { "accessToken", token }, { "nickName", "乔" }, { "gender", "女" },
                                              { "qqnum", "10001" }, { "signature", "" } });
    ASSERT_EQ(codeOf(reply), 0) << msgOf(reply).toStdString();
    QJsonObject record = dataOf(reply);
    EXPECT_EQ(record.value("nickName").toString(), "乔");
    EXPECT_EQ(record.value("signature").toString(), "");
    EXPECT_EQ(record.value("accessToken").toString(), QString::fromStdString(token));
    QStringList extension;
    for (const QJsonValue &entry : record.value("extension").toArray())
        extension << entry.toObject().value("field").toString() + "=" + entry.toObject().value("value").toString();
    EXPECT_TRUE(extension.contains("gender=女"));
    EXPECT_TRUE(extension.contains("qqnum=10001"));
    // city was not in this form, so existing extension entries are kept when others are set.
    EXPECT_TRUE(extension.contains("city=杭州"));

    // A password change needs the old password and the length rule.
    m_passwords << "wrong-old" << "fresh-pass-77";
    EXPECT_EQ(codeOf(post("/member/edit", { { "accessToken", token }, { "password", "fresh-pass-77" } })), 2);
    EXPECT_EQ(codeOf(post("/member/edit", { { "accessToken", token }, { "oldPassword", "wrong-old" },
                                            { "password", "fresh-pass-77" } })), 2);
    // The old password is right but the new one has only five characters. This is refused with 1,
    // not the 2 of a missing or wrong old password.
    EXPECT_EQ(codeOf(post("/member/edit", { { "accessToken", token }, { "oldPassword", "linqiao2026" },
                                            { "password", "12345" } })), 1);
    // None of the refused changes touched the stored password.
    EXPECT_EQ(codeOf(signIn("lin_qiao", "linqiao2026")), 0);
    EXPECT_EQ(codeOf(post("/member/edit", { { "accessToken", token }, { "oldPassword", "linqiao2026" },
                                            { "password", "fresh-pass-77" } })), 0);
    EXPECT_NE(codeOf(signIn("lin_qiao", "linqiao2026")), 0);
    EXPECT_EQ(codeOf(signIn("lin_qiao", "fresh-pass-77")), 0);

    // The avatar part is kept and served; bytes that are no picture are refused.
    QByteArray png;
    {
        // A 20x10 red PNG is encoded in memory as the avatar upload.
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // A multipart form: the token as a plain part and the picture as a file part.
    httplib::MultipartFormDataItems items { { "accessToken", token, "", "" },
                                            { "avatar", png.toStdString(), "image.png", "image/png" } };
    reply = parse(m_client->Post("/member/edit", items));
    ASSERT_EQ(codeOf(reply), 0);
    const QJsonObject avatar = dataOf(reply).value("avatar").toObject();
    // The picture URL is the path of the host plus dir, the 180x180/ folder, filepath and
    // filename.
    const QString path = QUrl(avatar.value("host").toString()).path() + avatar.value("dir").toString() + "180x180/"
        + avatar.value("filepath").toString() + avatar.value("filename").toString();
    const auto picture = m_client->Get(path.toStdString());
    ASSERT_TRUE(picture && picture->status == 200) << path.toStdString();
    // The served file decodes to the uploaded 20x10 size.
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(picture->body)).size(), QSize(20, 10));
    items = { { "accessToken", token, "", "" }, { "avatar", "not a picture", "image.png", "image/png" } };
    EXPECT_EQ(codeOf(parse(m_client->Post("/member/edit", items))), 1);
    // An unknown token is answered with 8 on this route.
    EXPECT_EQ(codeOf(post("/member/edit", { { "accessToken", "nobody" }, { "nickName", "x" } })), 8);
}

TEST_F(MemberRoutesTest, Detail_AnotherMemberPublicRecordAndRelations)
{
    const std::string token = "tok-1001-6f1c9a7e2b4d";
    QJsonObject other = dataOf(post("/member/detail", { { "accessToken", token }, { "memberId", "1002" } }));
    // Another member's record leaves out the token, mobile and email.
    for (const char *hidden : { "accessToken", "mobile", "email" })
        EXPECT_FALSE(other.contains(hidden)) << hidden;
    EXPECT_EQ(other.value("nickName").toString(), "周禾");
    // Relations default to not followed, not blacklisted and no remark.
    EXPECT_EQ(other.value("friendship").toObject(),
              (QJsonObject { { "isFollowed", 0 }, { "isBlack", false }, { "remark", "" } }));
    // One's own id: the full record, token included; no token: no relation.
    EXPECT_TRUE(dataOf(post("/member/detail", { { "accessToken", token }, { "memberId", "1001" } })).contains("accessToken"));
    // Without a token the public record is still returned.
    EXPECT_EQ(codeOf(post("/member/detail", { { "memberId", "1002" } })), 0);
    // An id with no member is answered with 2.
    EXPECT_EQ(codeOf(post("/member/detail", { { "accessToken", token }, { "memberId", "9999" } })), 2);

    const auto relation = [&](const std::string &path, httplib::Params form = {}) {
        form.emplace("accessToken", token);
        form.emplace("friendId", "1002");
        return post(path, form);
    };
    EXPECT_EQ(codeOf(relation("/member/addattention")), 0);
    // Repeating a follow or a blacklist entry is answered with -1.
    EXPECT_EQ(codeOf(relation("/member/addattention")), -1);
    EXPECT_EQ(codeOf(relation("/member/blacklist/create")), 0);
    EXPECT_EQ(codeOf(relation("/member/blacklist/create")), -1);
    EXPECT_EQ(codeOf(relation("/member/setfriendRemark", { { "friendRemark", std::string(20, 'r') } })), 0);
    // Remarks may be up to 20 characters long: 20 is accepted and 21 is refused with 4.
    EXPECT_EQ(codeOf(relation("/member/setfriendRemark", { { "friendRemark", std::string(21, 'r') } })), 4);
    other = dataOf(post("/member/detail", { { "accessToken", token }, { "memberId", "1002" } }));
    EXPECT_EQ(other.value("friendship").toObject(),
              (QJsonObject { { "isFollowed", 1 }, { "isBlack", true }, { "remark", QString(20, u'r') } }));
    EXPECT_EQ(codeOf(relation("/member/blacklist/delete")), 0);
    EXPECT_EQ(codeOf(relation("/member/cancelattention")), 0);
    other = dataOf(post("/member/detail", { { "accessToken", token }, { "memberId", "1002" } }));
    EXPECT_EQ(other.value("friendship").toObject().value("isFollowed").toInt(), 0);
    EXPECT_FALSE(other.value("friendship").toObject().value("isBlack").toBool());
    // Another member's relations are its own.
    EXPECT_EQ(dataOf(post("/member/detail", { { "accessToken", "tok-1002-83d0b5c1e9fa" }, { "memberId", "1001" } }))
                  .value("friendship").toObject().value("isFollowed").toInt(), 0);
    // No token gives 1, one's own id gives 3 and a non-numeric friendId gives 2.
    EXPECT_EQ(codeOf(post("/member/addattention", { { "friendId", "1002" } })), 1);
    EXPECT_EQ(codeOf(post("/member/addattention", { { "accessToken", token }, { "friendId", "1001" } })), 3);
    EXPECT_EQ(codeOf(post("/member/addattention", { { "accessToken", token }, { "friendId", "abc" } })), 2);
}

} // namespace

// The social sign-in admits the content API's app as the server's data folder names it (the
// package's own content_api.json holds the same pair); a wrong pair, or a data folder without
// the file, admits none.
TEST_F(MemberRoutesTest, SocialSignIn_AdmitsTheAppOfTheDataFolderOnly)
{
    // BV_PACKAGE_DIR is a build macro, joined to the file name by string-literal concatenation.
    QFile file(QStringLiteral(BV_PACKAGE_DIR "/content_api.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject app = QJsonDocument::fromJson(file.readAll()).object();
    const std::string id = app.value("appid").toString().toStdString();
    const std::string key = app.value("appkey").toString().toStdString();
    ASSERT_FALSE(key.empty());
    // Like a password, the key never reaches the console or the request log.
    m_passwords << QString::fromStdString(key);
    const auto social = [&](const std::string &appId, const std::string &appKey) {
        return post("/member/login", { { "platformType", "qq" }, { "platformReturnId", "OPEN-1" }, { "userName", "QQ友" },
                                       { "avatarUrl", "" }, { "appid", appId }, { "appkey", appKey } });
    };
    EXPECT_EQ(codeOf(social(id, key)), 0);
    // The right id with a changed key is refused, and so is another id with the right key on the
    // next line.
    EXPECT_EQ(codeOf(social(id, key + "x")), MemberStore::BadParameters);
    EXPECT_EQ(codeOf(social("6", key)), MemberStore::BadParameters);

    // The same server over a copy of its data without the file.
    const QString data = testsupport::makeTempDir();
    const QDir source(QStringLiteral(BV_SERVER_DATA_DIR));
    // The whole data folder is copied file by file except member/content_api.json. Parent folders
    // are created first, because QFile::copy does not create them.
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = source.relativeFilePath(path);
        if (relative == QLatin1String("member/content_api.json"))
            continue;
        QDir().mkpath(QFileInfo(data + u'/' + relative).path());
        ASSERT_TRUE(QFile::copy(path, data + u'/' + relative));
    }
    // The first server is stopped before it is replaced. From here on the fixture's server and
    // client are the new ones, which tear-down then uses.
    m_server->stop();
    m_server = std::make_unique<SampleServer>(data);
    ASSERT_GT(m_server->start(0), 0);
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
    EXPECT_EQ(codeOf(social(id, key)), MemberStore::BadParameters);
}
