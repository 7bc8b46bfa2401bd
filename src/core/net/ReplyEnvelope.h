#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <functional>

struct HttpError;

// How a reply's "code" decides whether the server accepted. Each rule is one reading the
// screens rely on; docs/architecture.md says when to use which.
enum class ReplyRule {
    // The content server's usual reading. Only an object has a verdict; its code is read loosely
    // as an integer (a number truncated, a text's leading integer or else 0, a bool 1 or 0, a
    // list or object 0), and an absent or null code reads as 0, so it is accepted.
    CodeOptional,
    // The same loose reading, but an object without a code (absent or null) has no verdict.
    CodeRequired,
    // The code must be a whole JSON number (within 2^53 either way) or a text holding just an
    // integer (blanks around it allowed); anything else (a fraction, a bool, other text, a list)
    // gives no verdict.
    WholeNumberCode,
    // The same reading, where -1 is accepted as well as 0: putting a member on the blacklist
    // (-1: already there) and setting a friend's remark.
    WholeNumberCodeOrMinusOne,
    // The request tool's reading: every reply has a verdict. A reply that is not an object, and
    // an object whose code or msg is null, is accepted with the whole reply as its data and no
    // msg; any other object is read as under CodeOptional.
    RequestTool,
};

// The {code, msg, data} envelope of a content-server reply, read once under a rule. msg and data
// are read only from a reply with a verdict.
struct ReplyEnvelope {
    enum class Kind {
        Absent,    // no reply, or a JSON null
        NotObject, // a reply that is not an object (a list, a bare value)
        Object,
    };
    enum class Verdict {
        None,     // the reply says nothing a screen could act on
        Accepted, // the code read as 0
        Refused,  // another code: the server refused, msg says why
    };

    Kind kind { Kind::Absent };
    Verdict verdict { Verdict::None };
    qint64 code { 0 };  // as the rule read it (beyond the integer range: the nearest end); 0 without a verdict
    QString msg;        // in its "%@" text form; "" when absent or null
    QJsonValue data { QJsonValue::Undefined };  // the payload; Undefined without a verdict
    QJsonValue reply { QJsonValue::Undefined }; // the whole reply as it came

    static ReplyEnvelope read(const QJsonValue &reply, ReplyRule rule);

    bool isObject() const { return kind == Kind::Object; }
    bool hasVerdict() const { return verdict != Verdict::None; }
    bool isSuccess() const { return verdict == Verdict::Accepted; }
    bool isServerError() const { return verdict == Verdict::Refused; }
    // The msg when the reply carried it as a JSON text (even an empty one), else `fallback`.
    QString msgOr(const QString &fallback) const;
};

// What a held request hears, once, when it ends: the reply read under the request's rule with
// no error, or, when the transfer failed (transport, HTTP status, a body that is not JSON), an
// empty envelope (kind Absent, no verdict) and the error.
using ReplyHandler = std::function<void(const ReplyEnvelope &reply, const HttpError &error)>;
