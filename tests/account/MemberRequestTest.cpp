/*
 * Tests member requests in several ways. It checks how a reply envelope is judged to hold a member
 * record or to yield a refusal text, and which fields the sign-in and e-mail sign-up forms carry.
 * It checks how posts to a local sample server end, including with hostile replies, that log lines
 * hide passwords and codes, and that a dropped request handle hears nothing. Server tests go
 * through the fixture's send helper, which posts, then blocks in waitFor until one of the two
 * callbacks fills a shared Outcome.
 */
#include "core/RequestFixture.h"

#include "account/MemberDeviceFields.h"
#include "account/MemberForms.h"
#include "account/MemberRequest.h"

#include "core/StringAdditions.h"
#include "platform/device/AppInfo.h"
#include "platform/runtime/Log.h"
#include "shell/DeviceRegistration.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>

namespace {

using Verdict = ReplyEnvelope::Verdict;

QJsonValue parse(const char *json)
{
    // The bracket wrap lets fromJson read a bare null or number, which a document cannot hold at
    // its top level. For "null" the array is [null], and at(0) is a null QJsonValue.
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

ReplyEnvelope memberReply(const char *json)
{
    // Under this rule the tests below expect both 0 and "0" to accept, and 0.5 to give no verdict.
    return ReplyEnvelope::read(parse(json), ReplyRule::WholeNumberCode);
}

TEST(MemberRecordTest, OnlyAnAcceptedRecordWithATokenAsTextIsAMember)
{
    EXPECT_TRUE(MemberRequest::memberRecord(memberReply(R"({"code":0,"data":{"memberId":1,"accessToken":"abcd1234"}})")));
    EXPECT_TRUE(MemberRequest::memberRecord(memberReply(R"({"code":"0","data":{"memberId":1,"accessToken":"abcd1234"}})")));
    // A record without a session token as text is no member.
    for (const char *record : { R"({"memberId":1})", R"({"memberId":1,"accessToken":""})",
                                R"({"memberId":1,"accessToken":"  "})", R"({"memberId":1,"accessToken":12345678})",
                                R"({"memberId":1,"accessToken":["abcd1234"]})", R"({"memberId":1,"accessToken":null})" }) {
        SCOPED_TRACE(record);
        // Each record is spliced into an accepted envelope, so only the token varies between
        // cases: missing, empty, blank, number, array and null all fail.
        EXPECT_FALSE(MemberRequest::memberRecord(memberReply((QByteArray(R"({"code":0,"data":)") + record + "}").constData())));
    }
    EXPECT_FALSE(MemberRequest::memberRecord(memberReply(R"({"code":0,"data":[]})")));
    EXPECT_FALSE(MemberRequest::memberRecord(memberReply(R"({"code":0,"data":null})")));
    // A well-formed record under a non-zero code is still no member, because the verdict is
    // checked as well as the data.
    EXPECT_FALSE(MemberRequest::memberRecord(memberReply(R"({"code":1,"data":{"memberId":1,"accessToken":"abcd1234"}})")));
    EXPECT_FALSE(MemberRequest::memberRecord(memberReply(R"({"code":0.5,"data":{"memberId":1,"accessToken":"abcd1234"}})")));
    // This is the fallback that refusalText returns when a reply carries no verdict.
    EXPECT_EQ(MemberRequest::kNoVerdictText, QStringLiteral("操作失败"));
}

TEST(MemberRefusalTest, NoVerdictShowsTheFailureText_ARefusalItsMessage_AnAcceptanceNothing)
{
    // shown is nullopt for an acceptance, the msg for a refusal, and kNoVerdictText when the code
    // is missing or fractional or the reply is not an object. A refusal without msg gives an empty
    // QString, not the failure text.
    const struct {
        const char *reply;
        std::optional<QString> shown;
    } cases[] = {
        { R"({"code":0,"msg":"ok"})", std::nullopt },
        { R"({"code":1,"msg":"手机号已注册"})", QStringLiteral("手机号已注册") },
        { R"({"code":"1"})", QString() },
        { R"({"msg":"no code"})", MemberRequest::kNoVerdictText },
        { R"({"code":0.5,"msg":"half"})", MemberRequest::kNoVerdictText },
        { "null", MemberRequest::kNoVerdictText },
        { "[]", MemberRequest::kNoVerdictText },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(MemberRequest::refusalText(memberReply(c.reply)), c.shown);
    }
}

class MemberRequestTest : public requesttest::ServerTest {
protected:
    // Whichever callback runs first fills this; finished stays false until then.
    struct Outcome {
        bool finished { false };
        std::optional<ReplyEnvelope> reply;
        std::optional<HttpError> error;
    };

    Outcome send(const QString &operation, const QJsonObject &form)
    {
        // Shared, so each callback keeps its own reference to the outcome it writes.
        auto outcome = std::make_shared<Outcome>();
        const RequestHandle request = MemberRequest::post(
            operation, form,
            [outcome](const ReplyEnvelope &reply) {
                // Either callback fails the test if anything already finished, so each request
                // must end in exactly one reply or one error.
                EXPECT_FALSE(outcome->finished);
                outcome->reply = reply;
                outcome->finished = true;
            },
            [outcome](const HttpError &error) {
                EXPECT_FALSE(outcome->finished);
                outcome->error = error;
                outcome->finished = true;
            });
        // An active handle means the post was actually sent.
        EXPECT_TRUE(request.isActive());
        // waitFor pumps events until a callback has run; the Outcome is then returned by value.
        EXPECT_TRUE(waitFor([&] { return outcome->finished; }));
        return *outcome;
    }
};

TEST_F(MemberRequestTest, SignInForm_HasExactlyTheFiveFields_PushTokenStoredOrDerived)
{
    const QJsonObject form = MemberForms::login(QStringLiteral(" lin "), QStringLiteral("abc def"));
    // QJsonObject keeps its keys sorted, so this is the exact set in alphabetical order.
    EXPECT_EQ(form.keys(), (QStringList { "deviceToken", "identifier", "password", "pushToken", "userName" }));
    EXPECT_EQ(form.value("userName").toString(), " lin ") << "sent as typed";
    EXPECT_EQ(form.value("password").toString(), "abc def");
    EXPECT_EQ(form.value("deviceToken").toString(), DeviceRegistration::perInstallIdentifier());
    const QString derived = form.value("pushToken").toString();
    // With no stored token, pushToken is the MD5 hex of the per-install identifier joined to the
    // bundle identifier, which gives 32 lowercase hex digits.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(derived).hasMatch()) << derived.toStdString();
    EXPECT_EQ(derived, StringAdditions::md5Hash(DeviceRegistration::perInstallIdentifier()
                                                + platform::AppInfo::current().bundleIdentifier()));
    EXPECT_EQ(form.value("identifier"), MemberDeviceFields::identifier());

    // A stored deviceTokenKey is used as is by both the sign-in and the e-mail sign-up forms.
    platform::UserDefaults::standard().setValue("deviceTokenKey", "a1b2c3");
    EXPECT_EQ(MemberForms::login("lin", "secret").value("pushToken").toString(), "a1b2c3");
    EXPECT_EQ(MemberForms::registerByEmail("a@b.cn", "secret").value("pushToken").toString(), "a1b2c3");
    // An empty stored token sends sign-in back to the derived value, but makes e-mail sign-up drop
    // pushToken altogether.
    platform::UserDefaults::standard().setValue("deviceTokenKey", "");
    EXPECT_EQ(MemberForms::login("lin", "secret").value("pushToken").toString(), derived) << "an empty token counts as none";
    const QJsonObject email = MemberForms::registerByEmail("a@b.cn", "secret");
    EXPECT_FALSE(email.contains("pushToken")) << "e-mail sign-up leaves out a token not stored";
    EXPECT_TRUE(email.contains("deviceToken"));
}

TEST_F(MemberRequestTest, SignInAgainstTheServer_AcceptedWithTheMemberRecord)
{
    // The sample server accepts this pair and answers with member 1001.
    const Outcome outcome = send("login", MemberForms::login("lin_qiao", "linqiao2026"));
    ASSERT_TRUE(outcome.reply);
    ASSERT_TRUE(MemberRequest::memberRecord(*outcome.reply));
    EXPECT_EQ(MemberRequest::memberRecord(*outcome.reply)->value("memberId").toInteger(), 1001);
    // The server records each request by path; exactly one login with its five form fields must
    // arrive.
    const QList<server::ServerRequest> sent = m_server->requests("/member/login");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).form.keys().size(), 5);
    EXPECT_EQ(sent.at(0).param("password"), "linqiao2026");

    // A wrong password comes back as a reply, not an error: a refusal carrying the server's
    // message.
    const Outcome refused = send("login", MemberForms::login("lin_qiao", "wrong-one"));
    ASSERT_TRUE(refused.reply);
    EXPECT_EQ(refused.reply->verdict, Verdict::Refused);
    EXPECT_EQ(refused.reply->msg, "用户名或密码错误");
}

TEST_F(MemberRequestTest, HostileReplies)
{
    struct Case {
        const char *name;
        std::function<void(server::SampleServer &)> arrange;
        std::optional<Verdict> verdict; // none: a transport failure
        bool record;
    };
    const QString route = "/member/login";
    // Connection-level faults end in the error callback. A reply whose data is null or empty is
    // accepted without a record. A top-level array or null gets Verdict::None.
    const Case cases[] = {
        { "dropped", [&](server::SampleServer &s) { s.setDropConnection(route); }, std::nullopt, false },
        { "HTTP 502", [&](server::SampleServer &s) { s.setFailureStatus(route, 502); }, std::nullopt, false },
        { "cut off", [&](server::SampleServer &s) { s.setMalformedBody(route); }, std::nullopt, false },
        { "body cut short", [&](server::SampleServer &s) { s.setCutBody(route, 10); }, std::nullopt, false },
        { "null data", [&](server::SampleServer &s) { s.setEmptyData(route, server::EmptyData::Null); }, Verdict::Accepted, false },
        { "empty array data", [&](server::SampleServer &s) { s.setEmptyData(route, server::EmptyData::EmptyArray); },
          Verdict::Accepted, false },
        { "refusal", [&](server::SampleServer &s) { s.setErrorReply(route, 9, "维护中"); }, Verdict::Refused, false },
        { "array reply", [&](server::SampleServer &s) {
              s.addRoute("POST", route, [](server::ServerRequest &, server::ServerState &) {
                  return server::ServerReply::json(QJsonArray { 0, "ok" });
              });
          }, Verdict::None, false },
        { "null reply", [&](server::SampleServer &s) {
              s.addRoute("POST", route, [](server::ServerRequest &, server::ServerState &) {
                  return server::ServerReply::raw("null", "application/json");
              });
          }, Verdict::None, false },
        { "huge msg", [&](server::SampleServer &s) { s.setErrorReply(route, 4, QString(200000, QChar(u'长'))); },
          Verdict::Refused, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh server on a free port (start returns the port, never 0 on
        // success). makePackage points the configuration at it, so faults from an earlier case do
        // not carry over.
        m_server->stop();
        m_server = std::make_unique<server::SampleServer>();
        ASSERT_NE(m_server->start(0), 0);
        makePackage(m_server->baseUrl());
        c.arrange(*m_server);
        const Outcome outcome = send("login", MemberForms::login("lin_qiao", "linqiao2026"));
        // For transport failures only the error is checked; there is no envelope.
        if (!c.verdict) {
            EXPECT_TRUE(outcome.error);
            continue;
        }
        ASSERT_TRUE(outcome.reply);
        EXPECT_EQ(outcome.reply->verdict, *c.verdict);
        EXPECT_EQ(bool(MemberRequest::memberRecord(*outcome.reply)), c.record);
    }
}

TEST_F(MemberRequestTest, NoClientApiBase_SendsNothingAndSaysSo)
{
    // Removes api.clientApi from the package's system JSON.
    ASSERT_TRUE(testsupport::editSystemJson(m_package, [](QJsonObject &root) {
        QJsonObject api = root.value("api").toObject();
        api.remove("clientApi");
        root.insert("api", api);
    }));
    // Clearing the cache makes the edited file be read again; otherwise the old base URL would
    // still be used.
    ConfigurationFiles::clearCache();
    bool called = false;
    // With no base the post comes back inactive and neither callback may run.
    EXPECT_FALSE(MemberRequest::post("login", MemberForms::login("lin_qiao", "linqiao2026"),
                                     [&](const ReplyEnvelope &) { called = true; }, [&](const HttpError &) { called = true; })
                     .isActive());
    // Runs pending events, so a deferred callback would show up here.
    drain();
    EXPECT_FALSE(called);
    EXPECT_TRUE(m_server->requests().isEmpty());
    // The only sign of the failure is this logged line.
    EXPECT_TRUE(m_lines.join('\n').contains("会员接口地址未配置")) << m_lines.join('\n').toStdString();
}

TEST(MemberLogTest, PasswordsAndCodesAreRedacted)
{
    // Both the form-encoded and the JSON pairs for password and verifyCode must be hidden, while
    // userName stays readable.
    const QString line = platform::Log::redact(
        QStringLiteral("POST userName=lin&password=linqiao2026&verifyCode=483920 {\"verifyCode\":\"483920\",\"password\":\"x1\"}"));
    EXPECT_FALSE(line.contains("linqiao2026"));
    EXPECT_FALSE(line.contains("483920"));
    EXPECT_FALSE(line.contains("x1"));
    EXPECT_TRUE(line.contains("userName=lin"));
}

TEST_F(MemberRequestTest, ADroppedHandleHearsNothing_TheSessionFormRunsToItsEnd)
{
    // The delay keeps the first request in flight while its handle goes out of scope at the end of
    // the block below.
    m_server->setDelay("/member/login", 0.2);
    bool heard = false;
    {
        const RequestHandle request = MemberRequest::post(
            "login", MemberForms::login("lin_qiao", "linqiao2026"), [&](const ReplyEnvelope &) { heard = true; },
            [&](const HttpError &) { heard = true; });
        ASSERT_TRUE(request.isActive());
    }
    // Sent after the dropped one with the same delay: once it is heard, the other would have been.
    bool accepted = false;
    // An empty failure callback is passed; only acceptance is awaited.
    ASSERT_TRUE(MemberRequest::postForSession(
        "login", MemberForms::login("lin_qiao", "linqiao2026"),
        [&](const ReplyEnvelope &reply) { accepted = reply.isSuccess(); }, {}));
    ASSERT_TRUE(waitFor([&] { return accepted; }));
    drain();
    EXPECT_FALSE(heard);
}

} // namespace
