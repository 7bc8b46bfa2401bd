#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

// The {code, msg, data} envelope of a content-server reply, read once with the request layer's
// loose rules: a code is read as an integer wherever it is a number, a numeric text or a bool,
// and an absent or null code reads as 0; msg reads as text ("" when absent).
struct ReplyEnvelope {
    enum class Kind {
        Absent,    // no reply, or a JSON null
        NotObject, // a reply that is not an object (an array, a bare value)
        Object,
    };

    Kind kind { Kind::Absent };
    bool hasCode { false }; // a code is present and not null
    qint64 code { 0 };
    QString msg;
    QJsonValue data;

    static ReplyEnvelope read(const QJsonValue &reply);

    bool isObject() const { return kind == Kind::Object; }
    // An object whose code reads as 0 (an absent code included).
    bool isSuccess() const { return isObject() && code == 0; }
    // An object that carries a code other than 0: the server refused, msg says why.
    bool isServerError() const { return isObject() && code != 0; }
};
