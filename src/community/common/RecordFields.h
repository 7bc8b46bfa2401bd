#pragma once

#include "platform/storage/Json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

// How the community records read one key of a reply object. A key is read only when it is
// present and not JSON null; otherwise the field keeps what it holds.
namespace community::fields {

inline QJsonValue present(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return platform::json::hasValue(value) ? value : QJsonValue(QJsonValue::Undefined);
}

// The value as sent, in its text form ("%@"): 12 and "12" both give "12".
inline void copyText(const QJsonObject &object, const QString &key, QString &field)
{
    const QJsonValue value = present(object, key);
    if (!value.isUndefined())
        field = platform::json::text(value);
}

// The decimal text of the value's integer value ("%d", "%ld"): 12, "12" and 12.7 give "12".
inline void integerText(const QJsonObject &object, const QString &key, QString &field)
{
    const QJsonValue value = present(object, key);
    if (!value.isUndefined())
        field = QString::number(platform::json::integerValue(value));
}

// A nested dictionary, taken only when the value is one.
inline void copyObject(const QJsonObject &object, const QString &key, QJsonObject &field)
{
    const QJsonValue value = object.value(key);
    if (value.isObject())
        field = value.toObject();
}

// A nested list taken whole, only when the value is an array.
inline void copyArray(const QJsonObject &object, const QString &key, QJsonArray &field)
{
    const QJsonValue value = object.value(key);
    if (value.isArray())
        field = value.toArray();
}

// Rebuilds a list of records from an array: emptied first, then one record per dictionary
// entry, filled by `build`. A value that is not an array leaves the list as it was.
template <class Record, class List, class Build>
void rebuildList(const QJsonObject &object, const QString &key, List &list, Build build)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return;
    list.clear();
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isObject())
            continue;
        Record record;
        build(record, entry.toObject());
        list.append(record);
    }
}

} // namespace community::fields
