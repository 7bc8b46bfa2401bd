#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

// Conversions with the same results as the original program's loosely typed values.
namespace platform::json {

// Looks up a dotted key path ("menu.navBar.bg"). An absent key, a non-object on the way and
// JSON null all give an Undefined value.
QJsonValue valueForKeyPath(const QJsonValue &root, const QString &keyPath);
QJsonValue valueForKeyPath(const QJsonObject &root, const QString &keyPath);
// True when the value is neither Undefined nor null.
inline bool hasValue(const QJsonValue &v) { return !v.isUndefined() && !v.isNull(); }

// The "%@" text form: a number as decimal text (3, 1.5), a text as is, a bool as 1 or 0,
// null as "<null>", no value as "(null)", containers as compact JSON.
QString text(const QJsonValue &value);
// Like text(), but no value and null give the empty text.
QString textOrEmpty(const QJsonValue &value);
// The integer value: a number truncated, a text's leading integer (else 0), a bool 1 or 0.
qint64 integerValue(const QJsonValue &value);
inline int intValue(const QJsonValue &value) { return int(integerValue(value)); }
double doubleValue(const QJsonValue &value);
// A number is true when non-zero; a text when it starts (after blanks, a sign and zeros) with
// Y, y, T, t or a digit 1-9.
bool boolValue(const QJsonValue &value);

// The same conversions on a text.
qint64 integerValue(const QString &text);
double doubleValue(const QString &text);
bool boolValue(const QString &text);

QJsonObject parseObject(const QByteArray &bytes, bool *ok = nullptr);
QString numberText(double value);

} // namespace platform::json
