#pragma once

#include "core/net/HttpTransfer.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestHandle.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <optional>

// What a member reply says: the envelope read under ReplyRule::WholeNumberCode.
struct MemberReply {
    enum class Kind {
        NoVerdict, // absent, JSON null, not an object, or without a whole-number code: "操作失败"
        Refused,   // a code other than 0: show msg
        Accepted,  // code 0 (a number, or a text such as "0")
    };

    static const QString kNoVerdictText; // "操作失败"

    Kind kind { Kind::NoVerdict };
    QString msg;       // the reply's "msg" in its "%@" form; "" when absent or null
    QJsonValue data;
    qint64 code { 0 }; // the code of a reply with a verdict

    static MemberReply read(const QJsonValue &reply);
    // The same from an envelope already read under ReplyRule::WholeNumberCode.
    static MemberReply from(const ReplyEnvelope &envelope);

    bool accepted() const { return kind == Kind::Accepted; }
    // The member record of an accepted sign-in, registration or reset; none when "data" is no
    // object or carries no session token as text (then nothing is written to the session: a
    // member without a token would be signed in with nothing to show the server).
    std::optional<QJsonObject> memberRecord() const;
};

// Member requests: a form POST through the shared request object to the client API base +
// "/member/" + the operation, its reply read under ReplyRule::WholeNumberCode. Nothing is sent
// without a configured base (a console line says so).
class MemberRequest {
public:
    using Done = std::function<void(const MemberReply &reply)>;
    using Failed = std::function<void(const HttpError &error)>;

    // The address of an operation ("login", "sendsms", ...); none without a client API base.
    static std::optional<QString> address(const QString &operation);

    // Sent for the screen that holds the returned handle: exactly one of the callbacks runs, on
    // the main thread, unless the handle is dropped or cancelled first (the screen's end, or its
    // next request in the same handle); then neither runs. An empty handle when nothing was sent.
    [[nodiscard]] static RequestHandle post(const QString &operation, const QJsonObject &form, Done done,
                                            Failed failed);

    // The signed-in member's edit: a multipart POST to "/member/edit" of `fields` plus
    // "accessToken" (the stored member token) and "app_id", with the media dictionary of
    // KWRequest (the avatar under KWRequest::imageMediaTypeKey), held like post().
    [[nodiscard]] static RequestHandle postEdit(const QJsonObject &fields, const QVariantMap &medias, Done done,
                                                Failed failed);

    // The same exchanges for the session: a sign-in, registration or edit whose accepted reply is
    // stored whatever became of the screen runs to its end, held by no screen; exactly one callback
    // runs, and the caller guards what touches its views. False when nothing was sent.
    static bool postForSession(const QString &operation, const QJsonObject &form, Done done, Failed failed);
    static bool postEditForSession(const QJsonObject &fields, const QVariantMap &medias, Done done, Failed failed);
    // Stores the member record of an accepted edit in the session; a record without its own
    // "accessToken" keeps the stored one. False when "data" is no object (nothing stored).
    static bool storeEditedRecord(const MemberReply &reply);
};
