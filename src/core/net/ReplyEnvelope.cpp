#include "core/net/ReplyEnvelope.h"

#include "platform/Json.h"

#include <QtCore/QJsonObject>

ReplyEnvelope ReplyEnvelope::read(const QJsonValue &reply)
{
    ReplyEnvelope envelope;
    if (!platform::json::hasValue(reply))
        return envelope;
    if (!reply.isObject()) {
        envelope.kind = Kind::NotObject;
        return envelope;
    }
    envelope.kind = Kind::Object;
    const QJsonObject object = reply.toObject();
    const QJsonValue code = object.value(QLatin1String("code"));
    envelope.hasCode = platform::json::hasValue(code);
    envelope.code = platform::json::integerValue(code);
    envelope.msg = platform::json::textOrEmpty(object.value(QLatin1String("msg")));
    envelope.data = object.value(QLatin1String("data"));
    return envelope;
}
