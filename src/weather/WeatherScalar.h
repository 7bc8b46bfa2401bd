#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

namespace weather {

// How the forecast's plain keys are read: a string is taken unchanged; a number becomes the
// decimal text of its integer part, clamped to 32 bits ("%d": 25.7 gives "25", -3 gives "-3");
// absent, null or any other type leaves the field as it was.
void readScalar(const QJsonValue &value, QString &field);

inline void readScalar(const QJsonObject &object, const QString &key, QString &field)
{
    readScalar(object.value(key), field);
}

} // namespace weather
