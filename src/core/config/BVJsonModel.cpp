/*
 * Implements the scalar overloads of mapValue. Each reads one key and converts it through the
 * platform::json helpers only when it is a string, number or boolean; otherwise it stores the zero
 * value.
 */
#include "core/config/BVJsonModel.h"

#include "platform/storage/Json.h"

namespace json = platform::json;

namespace {

// A missing key yields an undefined value, which fails this test just as null, arrays and objects
// do.
bool isScalar(const QJsonValue &value)
{
    return value.isString() || value.isDouble() || value.isBool();
}

} // namespace

void BVJsonModel::mapValue(const QJsonObject &object, const QString &key, QString &out)
{
    const QJsonValue value = object.value(key);
    out = isScalar(value) ? json::text(value) : QString();
}

void BVJsonModel::mapValue(const QJsonObject &object, const QString &key, qint64 &out)
{
    const QJsonValue value = object.value(key);
    out = isScalar(value) ? json::integerValue(value) : 0;
}

void BVJsonModel::mapValue(const QJsonObject &object, const QString &key, double &out)
{
    const QJsonValue value = object.value(key);
    out = isScalar(value) ? json::doubleValue(value) : 0.0;
}

void BVJsonModel::mapValue(const QJsonObject &object, const QString &key, bool &out)
{
    const QJsonValue value = object.value(key);
    out = isScalar(value) ? json::boolValue(value) : false;
}
