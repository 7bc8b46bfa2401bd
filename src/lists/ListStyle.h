#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include "platform/Json.h"

// The list-style dictionaries read through the program's tolerant readers (platform/Json.h): a
// missing number is 0, a missing flag false, a missing dictionary or array empty.
namespace lists::style {

// The style files' numbers are single precision.
inline double number(const QJsonObject &object, const QString &key)
{
    return platform::json::singlePrecisionNumber(object, key);
}
inline qint64 integer(const QJsonObject &object, const QString &key) { return platform::json::integer(object, key); }
inline bool flag(const QJsonObject &object, const QString &key) { return platform::json::flag(object, key); }
inline QJsonObject object(const QJsonObject &object, const QString &key) { return platform::json::object(object, key); }
inline QJsonArray array(const QJsonObject &object, const QString &key) { return platform::json::array(object, key); }
// The "%@" text of a value; empty when absent or null.
inline QString text(const QJsonValue &value) { return platform::json::textOrEmpty(value); }
// The width list cells measure against: the main screen's.
double screenWidth();

} // namespace lists::style
