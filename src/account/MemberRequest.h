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

// Member requests: a form POST through the shared request object to the client API base +
// "/member/" + the operation, its reply read under ReplyRule::WholeNumberCode unless the caller
// names another rule. Nothing is sent without a configured base (a console line says so).
class MemberRequest {
public:
    // The reply read under the request's rule; a reply without a verdict (absent, JSON null, not
    // an object, no whole-number code) shows kNoVerdictText.
    using Done = std::function<void(const ReplyEnvelope &reply)>;
    using Failed = std::function<void(const HttpError &error)>;

    static const QString kNoVerdictText; // "操作失败"
    // What a screen shows for a reply that was not accepted: kNoVerdictText without a verdict,
    // the server's message for a refusal; nothing for an acceptance.
    static std::optional<QString> refusalText(const ReplyEnvelope &reply);

    // The address of an operation ("login", "sendsms", ...); none without a client API base.
    static std::optional<QString> address(const QString &operation);

    // Sent for the screen that holds the returned handle: exactly one of the callbacks runs, on
    // the main thread, unless the handle is dropped or cancelled first (the screen's end, or its
    // next request in the same handle); then neither runs. An empty handle when nothing was sent.
    [[nodiscard]] static RequestHandle post(const QString &operation, const QJsonObject &form, Done done,
                                            Failed failed, ReplyRule rule = ReplyRule::WholeNumberCode);

    // The signed-in member's edit: a multipart POST to "/member/edit" of `fields` plus
    // "accessToken" (the stored member token) and "app_id", with the media dictionary of
    // KWRequest (the avatar under KWRequest::imageMediaTypeKey), held like post().
    [[nodiscard]] static RequestHandle postEdit(const QJsonObject &fields, const QVariantMap &medias, Done done,
                                                Failed failed);

    // The same exchanges for the session: a sign-in, registration or edit whose accepted reply is
    // stored whatever became of the screen runs to its end, held with the session's other
    // exchanges and by no screen; exactly one callback runs, and the caller guards what touches
    // its views. False when nothing was sent.
    static bool postForSession(const QString &operation, const QJsonObject &form, Done done, Failed failed);
    static bool postEditForSession(const QJsonObject &fields, const QVariantMap &medias, Done done, Failed failed);
    // The member record of an accepted sign-in, registration or reset; none when "data" is no
    // object or carries no session token as text (then nothing is written to the session: a
    // member without a token would be signed in with nothing to show the server).
    static std::optional<QJsonObject> memberRecord(const ReplyEnvelope &reply);
    // Stores the member record of an accepted edit in the session; a record without its own
    // "accessToken" keeps the stored one. False when "data" is no object (nothing stored).
    static bool storeEditedRecord(const ReplyEnvelope &reply);
};
