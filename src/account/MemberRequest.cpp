#include "account/MemberRequest.h"

#include "core/config/Json_Decoder.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "core/session/MemberSession.h"
#include "platform/UserDefaults.h"
#include "platform/Json.h"
#include "platform/Log.h"

const QString MemberReply::kNoVerdictText = QStringLiteral("操作失败");

MemberReply MemberReply::read(const QJsonValue &reply)
{
    return from(ReplyEnvelope::read(reply, ReplyRule::WholeNumberCode));
}

MemberReply MemberReply::from(const ReplyEnvelope &envelope)
{
    MemberReply read;
    if (!envelope.hasVerdict())
        return read;
    read.kind = envelope.isSuccess() ? Kind::Accepted : Kind::Refused;
    read.code = envelope.code;
    read.msg = envelope.msg;
    read.data = envelope.data;
    return read;
}

std::optional<QJsonObject> MemberReply::memberRecord() const
{
    if (!accepted() || !data.isObject())
        return std::nullopt;
    const QJsonObject record = data.toObject();
    const QJsonValue token = record.value(QStringLiteral("accessToken"));
    if (!token.isString() || token.toString().trimmed().isEmpty())
        return std::nullopt;
    return record;
}

std::optional<QString> MemberRequest::address(const QString &operation)
{
    const QJsonValue base = platform::json::valueForKeyPath(Json_Decoder::get_systemConfigure(),
                                                            QStringLiteral("api.clientApi"));
    if (!base.isString() || base.toString().trimmed().isEmpty()) {
        platform::Log::line(QStringLiteral("会员接口地址未配置: %1").arg(operation));
        return std::nullopt;
    }
    return base.toString() + QStringLiteral("/member/") + operation;
}

namespace {

// One reply path for both senders: the envelope read under the member rule, or the failure.
ReplyHandler memberHandler(MemberRequest::Done done, MemberRequest::Failed failed)
{
    return [done = std::move(done), failed = std::move(failed)](const ReplyEnvelope &reply, const HttpError &error) {
        if (error.isError()) {
            if (failed)
                failed(error);
        } else if (done) {
            done(MemberReply::from(reply));
        }
    };
}

} // namespace

RequestHandle MemberRequest::post(const QString &operation, const QJsonObject &form, Done done, Failed failed)
{
    const std::optional<QString> url = address(operation);
    if (!url)
        return {};
    return KWRequest::sharedRequestInstance().request(*url, QStringLiteral("POST"), form, ReplyRule::WholeNumberCode,
                                                      memberHandler(std::move(done), std::move(failed)));
}

RequestHandle MemberRequest::postEdit(const QJsonObject &fields, const QVariantMap &medias, Done done, Failed failed)
{
    const std::optional<QString> url = address(QStringLiteral("edit"));
    if (!url)
        return {};
    QJsonObject form = fields;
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
    const bool sent = request.isActive();
    request.release();
    return sent;
}

bool MemberRequest::postEditForSession(const QJsonObject &fields, const QVariantMap &medias, Done done, Failed failed)
{
    RequestHandle request = postEdit(fields, medias, std::move(done), std::move(failed));
    const bool sent = request.isActive();
    request.release();
    return sent;
}

bool MemberRequest::storeEditedRecord(const MemberReply &reply)
{
    if (!reply.accepted() || !reply.data.isObject())
        return false;
    QJsonObject record = reply.data.toObject();
    const QJsonValue token = record.value(QStringLiteral("accessToken"));
    if (!token.isString() || token.toString().trimmed().isEmpty())
        record.insert(QStringLiteral("accessToken"),
                      platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")));
    MemberSession::shared().updateUserInfo(record);
    return true;
}
