/*
 * Reads a server reply once into a ReplyEnvelope. read() sets the kind, and under RequestTool it
 * accepts outright a reply without a usable code or msg. Otherwise it asks codeUnder for the code
 * under the rule. A code of 0 (or -1 under WholeNumberCodeOrMinusOne) becomes Accepted and any
 * other code becomes Refused. wholeNumber serves the two strict rules, and msgOr reads the raw
 * reply whatever the verdict.
 */
#include "core/net/ReplyEnvelope.h"

#include "platform/storage/Json.h"

#include <QtCore/QJsonObject>

#include <cmath>
#include <optional>

namespace {

const QString kCode = QStringLiteral("code");
const QString kMsg = QStringLiteral("msg");
const QString kData = QStringLiteral("data");

// A code that is a whole JSON number a double counts exactly, or a text holding just an integer.
std::optional<qint64> wholeNumber(const QJsonValue &code)
{
    if (code.isDouble()) {
        // Beyond 2^53 a double no longer holds every integer, so larger magnitudes give no code;
        // 2^53 itself passes.
        constexpr double kExact = 9007199254740992.0; // 2^53
        const double number = code.toDouble();
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > kExact)
            return std::nullopt;
        return qint64(number);
    }
    if (code.isString()) {
        bool ok = false;
        // Blanks around the digits are allowed: " 42 " gives 42, while "42abc" or "4.0" give no
        // code.
        const qint64 value = code.toString().trimmed().toLongLong(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

// The code under `rule`; none when the object has no verdict.
std::optional<qint64> codeUnder(const QJsonValue &code, ReplyRule rule)
{
    switch (rule) {
    case ReplyRule::CodeOptional:
    case ReplyRule::RequestTool:
        return platform::json::integerValue(code);
    case ReplyRule::CodeRequired:
        if (!platform::json::hasValue(code))
            return std::nullopt;
        return platform::json::integerValue(code);
    case ReplyRule::WholeNumberCode:
    case ReplyRule::WholeNumberCodeOrMinusOne:
        return wholeNumber(code);
    }
    return std::nullopt;
}

} // namespace

ReplyEnvelope ReplyEnvelope::read(const QJsonValue &reply, ReplyRule rule)
{
    ReplyEnvelope envelope;
    envelope.reply = reply;
    if (!platform::json::hasValue(reply))
        envelope.kind = Kind::Absent;
    else if (!reply.isObject())
        envelope.kind = Kind::NotObject;
    else
        envelope.kind = Kind::Object;

    const QJsonObject object = reply.toObject();
    // QJsonObject::value gives Undefined, not null, for a missing key, so an object lacking "code"
    // or "msg" falls through to the loose reading below.
    if (rule == ReplyRule::RequestTool
        && (!envelope.isObject() || object.value(kCode).isNull() || object.value(kMsg).isNull())) {
        envelope.verdict = Verdict::Accepted;
        envelope.data = reply;
        return envelope;
    }
    if (!envelope.isObject())
        return envelope;
    const std::optional<qint64> code = codeUnder(object.value(kCode), rule);
    if (!code)
        return envelope;
    // Example: under WholeNumberCodeOrMinusOne a code "-1" is accepted with code -1; under
    // WholeNumberCode the same code is refused.
    const bool accepted = *code == 0 || (rule == ReplyRule::WholeNumberCodeOrMinusOne && *code == -1);
    envelope.verdict = accepted ? Verdict::Accepted : Verdict::Refused;
    envelope.code = *code;
    envelope.msg = platform::json::textOrEmpty(object.value(kMsg));
    envelope.data = object.value(kData);
    return envelope;
}

QString ReplyEnvelope::msgOr(const QString &fallback) const
{
    // Taken from the raw reply, so a msg is found even when the reply had no verdict.
    const QJsonValue value = reply.toObject().value(kMsg);
    return value.isString() ? value.toString() : fallback;
}
