#include "lists/ListStyle.h"

#include "platform/Device.h"
#include "platform/Json.h"

namespace lists::style {

double number(const QJsonObject &object, const QString &key)
{
    // The style files' numbers are single precision.
    return double(float(platform::json::doubleValue(object.value(key))));
}

qint64 integer(const QJsonObject &object, const QString &key)
{
    return platform::json::integerValue(object.value(key));
}

bool flag(const QJsonObject &object, const QString &key)
{
    return platform::json::boolValue(object.value(key));
}

QJsonObject object(const QJsonObject &object, const QString &key)
{
    return object.value(key).toObject();
}

QJsonArray array(const QJsonObject &object, const QString &key)
{
    return object.value(key).toArray();
}

QString text(const QJsonValue &value)
{
    return platform::json::textOrEmpty(value);
}

double screenWidth()
{
    return platform::Device::current().screenSize().width();
}

} // namespace lists::style
