#include "account/MemberRequest.h"

#include "core/config/Json_Decoder.h"
#include "core/net/KWRequest.h"
#include "core/session/MemberSession.h"
#include "platform/UserDefaults.h"
#include "platform/Json.h"
#include "platform/Log.h"

#include <cmath>

const QString MemberReply::kNoVerdictText = QStringLiteral("操作失败");

namespace {

// "code" as an integer: a whole JSON number, or a text holding an integer. A fraction (0.5 is
// not 0) or a number beyond what a double counts exactly is no code at all.
std::optional<qint64> integerCode(const QJsonValue &code)
{
    if (code.isDouble()) {
        constexpr double kExact = 9007199254740992.0; // 2^53
        const double number = code.toDouble();
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > kExact)
            return std::nullopt;
        return qint64(number);
    }
    if (code.isString()) {
        bool ok = false;
        const qint64 value = code.toString().trimmed().toLongLong(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

} // namespace

MemberReply MemberReply::read(const QJsonValue &reply)
{
    MemberReply read;
    if (!reply.isObject())
        return read;
    const QJsonObject object = reply.toObject();
    const std::optional<qint64> code = integerCode(object.value(QStringLiteral("code")));
    if (!code)
        return read;
    read.kind = *code == 0 ? Kind::Accepted : Kind::Refused;
    read.code = *code;
    read.msg = platform::json::textOrEmpty(object.value(QStringLiteral("msg")));
    read.data = object.value(QStringLiteral("data"));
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
