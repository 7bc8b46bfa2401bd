/*
 * Tests how ReplyEnvelope::read classifies a decoded server reply under each ReplyRule: its Kind
 * (object, not an object, or absent), its Verdict (accepted, refused or none), and the code, msg
 * and data it takes from the reply. Each rule gets a table of JSON texts run through expectTable,
 * which checks every field plus the three predicates that must follow from the verdict. Two
 * smaller tests check msgOr and that all five rules agree when the code is a plain whole number.
 */
#include "core/net/ReplyEnvelope.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Kind = ReplyEnvelope::Kind;
using Verdict = ReplyEnvelope::Verdict;

// Codes beyond the qint64 range are expected to clamp to these bounds under the loose rules.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// A reply as the request layer hands it on: nullptr for no reply at all, else a JSON text
// (bare values allowed).
QJsonValue parse(const char *json)
{
    // A null pointer stands for no reply and becomes Undefined, which the tables expect to read as
    // Absent, like a JSON null.
    if (!json)
        return QJsonValue(QJsonValue::Undefined);
    // QJsonDocument only parses an object or array at top level, so the text is wrapped in
    // brackets to let bare values such as 0 or "text" through, and element 0 is taken back out.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + json + "]");
    // A malformed table entry fails here instead of quietly turning into an Undefined value.
    EXPECT_TRUE(document.isArray()) << json;
    return document.array().at(0);
}

// The payload: "undefined" for none, "whole" for the whole reply, else its JSON text.
QJsonValue expectedData(const char *data, const QJsonValue &reply)
{
    // Sentinel texts let a row ask for no data or for the reply itself; any other text is parsed
    // like a reply.
    if (QByteArray(data) == "undefined")
        return QJsonValue(QJsonValue::Undefined);
    if (QByteArray(data) == "whole")
        return reply;
    return parse(data);
}

// One row: reply text or nullptr, then the expected kind, verdict, code, msg as UTF-8, and data in
// expectedData's form.
struct Case {
    const char *reply;
    Kind kind;
    Verdict verdict;
    qint64 code;
    const char *msg;
    const char *data;
};

void expectTable(ReplyRule rule, std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "(no reply)");
        const QJsonValue reply = parse(c.reply);
        const ReplyEnvelope envelope = ReplyEnvelope::read(reply, rule);
        EXPECT_EQ(envelope.kind, c.kind);
        EXPECT_EQ(envelope.verdict, c.verdict);
        EXPECT_EQ(envelope.code, c.code);
        EXPECT_EQ(envelope.msg, QString::fromUtf8(c.msg));
        EXPECT_EQ(envelope.data, expectedData(c.data, reply));
        // The envelope keeps the reply it was given unchanged, whatever the verdict.
        EXPECT_EQ(envelope.reply, reply);
        // The three predicates follow from the verdict alone: success means Accepted, server error
        // means Refused, and any verdict but None counts as having one.
        EXPECT_EQ(envelope.isSuccess(), c.verdict == Verdict::Accepted);
        EXPECT_EQ(envelope.isServerError(), c.verdict == Verdict::Refused);
        EXPECT_EQ(envelope.hasVerdict(), c.verdict != Verdict::None);
    }
}

// One-letter aliases keep each table row on a single line.
constexpr Kind O = Kind::Object;
constexpr Verdict A = Verdict::Accepted;
constexpr Verdict R = Verdict::Refused;
constexpr Verdict N = Verdict::None;

TEST(ReplyEnvelopeTest, CodeOptional_AbsentOrNullCodeIsSuccess_CodeReadLoosely)
{
    // msg keeps a number as its text, 12 giving "12", and is empty when null or missing; data is
    // Undefined when missing but a JSON null when given as null. A non-object reply gets
    // NotObject, and a JSON null or no reply gets Absent, both with no verdict.
    expectTable(ReplyRule::CodeOptional, {
        { R"({"msg":"m","data":{"a":1}})", O, A, 0, "m", R"({"a":1})" },
        { R"({"code":null,"msg":"m","data":{"a":1}})", O, A, 0, "m", R"({"a":1})" },
        { R"({"code":0,"msg":"m","data":{"a":1}})", O, A, 0, "m", R"({"a":1})" },
        { R"({"code":"0","msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":0.0,"msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":1,"msg":"m","data":{"a":1}})", O, R, 1, "m", R"({"a":1})" },
        { R"({"code":"1","msg":"m"})", O, R, 1, "m", "undefined" },
        { R"({"code":-1,"msg":"m"})", O, R, -1, "m", "undefined" },
        { R"({"code":true,"msg":"m"})", O, R, 1, "m", "undefined" },
        { R"({"code":false,"msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":1.5,"msg":"m"})", O, R, 1, "m", "undefined" },
        { R"({"code":0.5,"msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":"abc","msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":"7 days","msg":"m"})", O, R, 7, "m", "undefined" },
        { R"({"code":[1],"msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":{"v":1},"msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":1e300,"msg":"m"})", O, R, kMax, "m", "undefined" },
        { R"({"code":-1e300,"msg":"m"})", O, R, kMin, "m", "undefined" },
        { R"({"code":4294967296,"msg":"m"})", O, R, 4294967296LL, "m", "undefined" },
        { R"({"code":"99999999999999999999","msg":"m"})", O, R, kMax, "m", "undefined" },
        { R"({"code":0})", O, A, 0, "", "undefined" },
        { R"({"code":0,"msg":null,"data":null})", O, A, 0, "", "null" },
        { R"({"code":0,"msg":12,"data":"text"})", O, A, 0, "12", R"("text")" },
        { R"({"code":0,"data":[1,2]})", O, A, 0, "", "[1,2]" },
        { R"({})", O, A, 0, "", "undefined" },
        { R"([{"code":0}])", Kind::NotObject, N, 0, "", "undefined" },
        { R"("text")", Kind::NotObject, N, 0, "", "undefined" },
        { "0", Kind::NotObject, N, 0, "", "undefined" },
        { "null", Kind::Absent, N, 0, "", "undefined" },
        { nullptr, Kind::Absent, N, 0, "", "undefined" },
    });
}

// CodeRequired reads a present code as loosely as CodeOptional, but a missing or null code gives
// no verdict, and then msg and data are dropped too even when the reply carries them.
TEST(ReplyEnvelopeTest, CodeRequired_AbsentOrNullCodeGivesNoVerdict)
{
    expectTable(ReplyRule::CodeRequired, {
        { R"({"msg":"m","data":{"a":1}})", O, N, 0, "", "undefined" },
        { R"({"code":null,"msg":"m","data":{"a":1}})", O, N, 0, "", "undefined" },
        { R"({"code":0,"msg":"m","data":{"a":1}})", O, A, 0, "m", R"({"a":1})" },
        { R"({"code":"0","msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":0.0,"msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":1,"msg":"m","data":{"a":1}})", O, R, 1, "m", R"({"a":1})" },
        { R"({"code":"1","msg":"m"})", O, R, 1, "m", "undefined" },
        { R"({"code":5,"msg":"已收藏过","data":{"id":9}})", O, R, 5, "已收藏过", R"({"id":9})" },
        { R"({"code":true,"msg":"m"})", O, R, 1, "m", "undefined" },
        { R"({"code":1.5,"msg":"m"})", O, R, 1, "m", "undefined" },
        { R"({"code":"abc","msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":[1],"msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":1e300,"msg":"m"})", O, R, kMax, "m", "undefined" },
        { R"({"code":4294967296,"msg":"m"})", O, R, 4294967296LL, "m", "undefined" },
        { R"({"code":0})", O, A, 0, "", "undefined" },
        { R"({"code":0,"data":null})", O, A, 0, "", "null" },
        { R"({"code":0,"data":"text"})", O, A, 0, "", R"("text")" },
        { R"({})", O, N, 0, "", "undefined" },
        { R"([{"code":0}])", Kind::NotObject, N, 0, "", "undefined" },
        { R"("text")", Kind::NotObject, N, 0, "", "undefined" },
        { "null", Kind::Absent, N, 0, "", "undefined" },
        { nullptr, Kind::Absent, N, 0, "", "undefined" },
    });
}

// WholeNumberCode gives a verdict only for a whole number or text holding just an integer with
// optional surrounding spaces, so " 0 ", "-3" and -0.0 count, while true, 1.5, "0.5", "0abc",
// empty text, arrays and objects give none and drop msg and data with it.
TEST(ReplyEnvelopeTest, WholeNumberCode_OnlyAWholeNumberOrIntegerTextGivesAVerdict)
{
    // Large values are not clamped: the table puts the cut-off at 2^53, accepting 9007199254740992
    // but giving no verdict for 9007199254740994, the next double above it, nor for 1e300, -1e19
    // or a 20-digit string.
    expectTable(ReplyRule::WholeNumberCode, {
        { R"({"msg":"m","data":{"a":1}})", O, N, 0, "", "undefined" },
        { R"({"code":null,"msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":0,"msg":"m","data":{"a":1}})", O, A, 0, "m", R"({"a":1})" },
        { R"({"code":"0","msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":" 0 ","msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":0.0,"msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":-0.0,"msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":1,"msg":"m","data":{"a":1}})", O, R, 1, "m", R"({"a":1})" },
        { R"({"code":"1","msg":"m"})", O, R, 1, "m", "undefined" },
        { R"({"code":"-3","msg":"m"})", O, R, -3, "m", "undefined" },
        { R"({"code":-1,"msg":"m"})", O, R, -1, "m", "undefined" },
        { R"({"code":true,"msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":1.5,"msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":0.5,"msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":"0.5","msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":"abc","msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":"0abc","msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":"","msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":[0],"msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":{"v":0},"msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":9007199254740992,"msg":"m"})", O, R, 9007199254740992LL, "m", "undefined" },
        { R"({"code":9007199254740994,"msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":1e300,"msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":-1e19,"msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":"99999999999999999999","msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":0})", O, A, 0, "", "undefined" },
        { R"({"code":0,"data":null})", O, A, 0, "", "null" },
        { R"({"code":0,"data":[1]})", O, A, 0, "", "[1]" },
        { R"([{"code":0}])", Kind::NotObject, N, 0, "", "undefined" },
        { "7", Kind::NotObject, N, 0, "", "undefined" },
        { "null", Kind::Absent, N, 0, "", "undefined" },
        { nullptr, Kind::Absent, N, 0, "", "undefined" },
    });
}

// The member reading, where -1 is accepted too (the blacklist, a friend's remark).
TEST(ReplyEnvelopeTest, WholeNumberCodeOrMinusOne_MinusOneIsAcceptedWithItsCode)
{
    // Codes are read as under WholeNumberCode except that -1, as a number, text, padded text or
    // -1.0, is accepted with code -1 kept rather than set to 0; other non-zero codes such as -2 or
    // 4 are refused, and -1.5 or "-1x" give no verdict.
    expectTable(ReplyRule::WholeNumberCodeOrMinusOne, {
        { R"({"code":-1,"msg":"已在黑名单中","data":{"a":1}})", O, A, -1, "已在黑名单中", R"({"a":1})" },
        { R"({"code":"-1","msg":"m"})", O, A, -1, "m", "undefined" },
        { R"({"code":" -1 ","msg":"m"})", O, A, -1, "m", "undefined" },
        { R"({"code":-1.0,"msg":"m"})", O, A, -1, "m", "undefined" },
        { R"({"code":0,"msg":"m","data":{"a":1}})", O, A, 0, "m", R"({"a":1})" },
        { R"({"code":"0","msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":1,"msg":"m"})", O, R, 1, "m", "undefined" },
        { R"({"code":-2,"msg":"m"})", O, R, -2, "m", "undefined" },
        { R"({"code":4,"msg":"备注长度请小于20个字符"})", O, R, 4, "备注长度请小于20个字符", "undefined" },
        { R"({"code":-1.5,"msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":"-1x","msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":true,"msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"code":null,"msg":"m"})", O, N, 0, "", "undefined" },
        { R"({"msg":"m"})", O, N, 0, "", "undefined" },
        { R"([{"code":-1}])", Kind::NotObject, N, 0, "", "undefined" },
        { "-1", Kind::NotObject, N, 0, "", "undefined" },
        { "null", Kind::Absent, N, 0, "", "undefined" },
        { nullptr, Kind::Absent, N, 0, "", "undefined" },
    });
}

TEST(ReplyEnvelopeTest, RequestTool_EveryReplyHasAVerdict_NullCodeOrMsgHandsOnTheWholeReply)
{
    // In the RequestTool table every row has a verdict: a missing code is accepted as usual, a
    // null code or a null msg makes the reply accepted with code 0, empty msg and the whole reply
    // as data even when the code is 3, and a non-object, a JSON null or no reply are accepted with
    // the whole reply as data.
    expectTable(ReplyRule::RequestTool, {
        { R"({"msg":"m","data":{"a":1}})", O, A, 0, "m", R"({"a":1})" },
        { R"({"code":null,"msg":"m","data":{"a":1}})", O, A, 0, "", "whole" },
        { R"({"code":3,"msg":null,"data":{"a":1}})", O, A, 0, "", "whole" },
        { R"({"code":0,"msg":"m","data":{"a":1}})", O, A, 0, "m", R"({"a":1})" },
        { R"({"code":"0","msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":0.0,"msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":1,"msg":"m","data":{"a":1}})", O, R, 1, "m", R"({"a":1})" },
        { R"({"code":"1","msg":"m"})", O, R, 1, "m", "undefined" },
        { R"({"code":true,"msg":"m"})", O, R, 1, "m", "undefined" },
        { R"({"code":1.5,"msg":"m"})", O, R, 1, "m", "undefined" },
        { R"({"code":"abc","msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":[1],"msg":"m"})", O, A, 0, "m", "undefined" },
        { R"({"code":1e300,"msg":"m"})", O, R, kMax, "m", "undefined" },
        { R"({"code":0})", O, A, 0, "", "undefined" },
        { R"({"code":0,"data":null})", O, A, 0, "", "null" },
        { R"({"code":0,"data":"text"})", O, A, 0, "", R"("text")" },
        { R"([{"id":1},{"id":2}])", Kind::NotObject, A, 0, "", "whole" },
        { R"("/tmp/file")", Kind::NotObject, A, 0, "", "whole" },
        { "null", Kind::Absent, A, 0, "", "whole" },
        { nullptr, Kind::Absent, A, 0, "", "whole" },
    });
}

TEST(ReplyEnvelopeTest, MsgOr_TheMsgOnlyWhenItCameAsText)
{
    // msgOr returns msg only when the reply carried it as a JSON string, the empty string
    // included; a number, a null, a missing msg, a non-object reply or no reply give the fallback,
    // even though the msg field itself reads 12 as "12".
    const auto msgOr = [](const char *reply) {
        return ReplyEnvelope::read(parse(reply), ReplyRule::CodeOptional).msgOr(QStringLiteral("fallback"));
    };
    EXPECT_EQ(msgOr(R"({"code":1,"msg":"出错了"})"), QStringLiteral("出错了"));
    EXPECT_EQ(msgOr(R"({"code":1,"msg":""})"), QString());
    EXPECT_EQ(msgOr(R"({"code":1,"msg":12})"), QStringLiteral("fallback"));
    EXPECT_EQ(msgOr(R"({"code":1,"msg":null})"), QStringLiteral("fallback"));
    EXPECT_EQ(msgOr(R"({"code":1})"), QStringLiteral("fallback"));
    EXPECT_EQ(msgOr(R"(["msg"])"), QStringLiteral("fallback"));
    EXPECT_EQ(msgOr(nullptr), QStringLiteral("fallback"));
}

// Every rule reads the same reply the same way when it carries a whole-number code.
TEST(ReplyEnvelopeTest, AllRulesAgreeOnAPlainEnvelope)
{
    // Each rule must give the same verdict, msg and data for the accepted reply and the same
    // refusal with code 3 for the other.
    for (const ReplyRule rule : { ReplyRule::CodeOptional, ReplyRule::CodeRequired, ReplyRule::WholeNumberCode,
                                  ReplyRule::WholeNumberCodeOrMinusOne, ReplyRule::RequestTool }) {
        const ReplyEnvelope accepted = ReplyEnvelope::read(parse(R"({"code":0,"msg":"好","data":[1]})"), rule);
        EXPECT_TRUE(accepted.isSuccess());
        EXPECT_EQ(accepted.msg, QStringLiteral("好"));
        EXPECT_EQ(accepted.data, parse("[1]"));
        const ReplyEnvelope refused = ReplyEnvelope::read(parse(R"({"code":3,"msg":"出错了"})"), rule);
        EXPECT_TRUE(refused.isServerError());
        EXPECT_EQ(refused.code, 3);
        EXPECT_EQ(refused.msg, QStringLiteral("出错了"));
    }
}

} // namespace
