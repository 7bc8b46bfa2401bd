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
    const ReplyEnvelope envelope = ReplyEnvelope::read(reply, ReplyRule::WholeNumberCode);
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

bool MemberRequest::post(const QString &operation, const QJsonObject &form, Done done, Failed failed)
{
    const std::optional<QString> url = address(operation);
    if (!url)
        return false;
    KWRequest::sharedRequestInstance().sendRequestWithFile(
        *url, QStringLiteral("POST"), form, {},
        [done = std::move(done)](const KWOperation &, const QJsonValue &reply) {
            if (done)
                done(MemberReply::read(reply));
        },
        [failed = std::move(failed)](const KWOperation &, const HttpError &error) {
            if (failed)
                failed(error);
        });
    return true;
}

bool MemberRequest::postEdit(const QJsonObject &fields, const QVariantMap &medias, Done done, Failed failed)
{
    const std::optional<QString> url = address(QStringLiteral("edit"));
    if (!url)
        return false;
    QJsonObject form = fields;
    form.insert(QStringLiteral("accessToken"),
                platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")));
    form.insert(QStringLiteral("app_id"), Json_Decoder::get_systemAppId());
    KWRequest::sharedRequestInstance().postSingleMediaWithFile(
        *url, form, medias, {},
        [done = std::move(done)](const KWOperation &, const QJsonValue &reply) {
            if (done)
                done(MemberReply::read(reply));
        },
        [failed = std::move(failed)](const KWOperation &, const HttpError &error) {
            if (failed)
                failed(error);
        });
    return true;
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
