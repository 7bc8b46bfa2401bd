/*
 * Builds and sends member API requests and reads their replies. address() turns an operation into
 * the configured client API base + "/member/" + operation. post() and postEdit() send through the
 * shared KWRequest, and memberHandler routes the outcome to at most one of two callbacks. The
 * ForSession variants park the handle in a process-wide RequestSet instead of returning it.
 * memberRecord() and storeEditedRecord() check an accepted reply's "data" for a usable
 * "accessToken" before anything reaches MemberSession.
 */
#include "account/MemberRequest.h"

#include "core/config/Json_Decoder.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestSet.h"
#include "core/session/MemberSession.h"
#include "platform/storage/UserDefaults.h"
#include "platform/storage/Json.h"
#include "platform/runtime/Log.h"

const QString MemberRequest::kNoVerdictText = QStringLiteral("操作失败");

std::optional<QString> MemberRequest::refusalText(const ReplyEnvelope &reply)
{
    // The verdict test comes first: a reply without one has no meaningful msg, so the fixed text
    // stands in rather than an empty message.
    if (!reply.hasVerdict())
        return kNoVerdictText;
    if (!reply.isSuccess())
        return reply.msg;
    return std::nullopt;
}

std::optional<QString> MemberRequest::address(const QString &operation)
{
    const QJsonValue base = platform::json::valueForKeyPath(Json_Decoder::get_systemConfigure(),
                                                            QStringLiteral("api.clientApi"));
    // A base that is only whitespace counts as missing; with base B, the operation "login" becomes
    // B + "/member/login".
    if (!base.isString() || base.toString().trimmed().isEmpty()) {
        platform::Log::line(QStringLiteral("会员接口地址未配置: %1").arg(operation));
        return std::nullopt;
    }
    return base.toString() + QStringLiteral("/member/") + operation;
}

namespace {

// One reply path for both senders: the envelope read under the request's rule, or the failure.
ReplyHandler memberHandler(MemberRequest::Done done, MemberRequest::Failed failed)
{
    return [done = std::move(done), failed = std::move(failed)](const ReplyEnvelope &reply, const HttpError &error) {
        // A transport error wins over any reply; a null callback for the outcome simply drops it.
        if (error.isError()) {
            if (failed)
                failed(error);
        } else if (done) {
            done(reply);
        }
    };
}

// The session's exchanges on their way; the session lives as long as the process.
RequestSet &sessionExchanges()
{
    // Allocated once and never deleted, so handles held here are not torn down by static
    // destruction at exit.
    static auto *s_exchanges = new RequestSet();
    return *s_exchanges;
}

} // namespace

RequestHandle MemberRequest::post(const QString &operation, const QJsonObject &form, Done done, Failed failed,
                                  ReplyRule rule)
{
    const std::optional<QString> url = address(operation);
    if (!url)
        return {};
    return KWRequest::sharedRequestInstance().request(*url, QStringLiteral("POST"), form, rule,
                                                      memberHandler(std::move(done), std::move(failed)));
}

RequestHandle MemberRequest::postEdit(const QJsonObject &fields, const QVariantMap &medias, Done done, Failed failed)
{
    const std::optional<QString> url = address(QStringLiteral("edit"));
    if (!url)
        return {};
    QJsonObject form = fields;
    // Inserted after copying fields, so these two keys replace any same-named keys the caller put
    // in fields.
    form.insert(QStringLiteral("accessToken"),
                platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")));
    form.insert(QStringLiteral("app_id"), Json_Decoder::get_systemAppId());
    return KWRequest::sharedRequestInstance().upload(*url, form, medias, KWRequest::MediaMode::Single, {},
                                                     ReplyRule::WholeNumberCode,
                                                     memberHandler(std::move(done), std::move(failed)));
}

bool MemberRequest::postForSession(const QString &operation, const QJsonObject &form, Done done, Failed failed)
{
    RequestHandle request = post(operation, form, std::move(done), std::move(failed));
    // Read before the handle moves into the set; an empty handle from a missing base is still
    // added and only yields false.
    const bool sent = request.isActive();
    sessionExchanges().add(std::move(request));
    return sent;
}

bool MemberRequest::postEditForSession(const QJsonObject &fields, const QVariantMap &medias, Done done, Failed failed)
{
    RequestHandle request = postEdit(fields, medias, std::move(done), std::move(failed));
    const bool sent = request.isActive();
    sessionExchanges().add(std::move(request));
    return sent;
}

std::optional<QJsonObject> MemberRequest::memberRecord(const ReplyEnvelope &reply)
{
    if (!reply.isSuccess() || !reply.data.isObject())
        return std::nullopt;
    const QJsonObject record = reply.data.toObject();
    const QJsonValue token = record.value(QStringLiteral("accessToken"));
    // A whitespace-only or non-text token rejects the whole record.
    if (!token.isString() || token.toString().trimmed().isEmpty())
        return std::nullopt;
    return record;
}

bool MemberRequest::storeEditedRecord(const ReplyEnvelope &reply)
{
    if (!reply.isSuccess() || !reply.data.isObject())
        return false;
    QJsonObject record = reply.data.toObject();
    const QJsonValue token = record.value(QStringLiteral("accessToken"));
    // Only the token is back-filled; every other field comes from the reply as it stands.
    if (!token.isString() || token.toString().trimmed().isEmpty())
        record.insert(QStringLiteral("accessToken"),
                      platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")));
    MemberSession::shared().updateUserInfo(record);
    return true;
}
