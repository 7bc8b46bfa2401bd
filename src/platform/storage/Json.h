#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

// Conversions with the same results as the original program's loosely typed values. These are
// the program's one family of tolerant readers: a missing key, null or a value of a type that
// cannot be read gives the default, and numbers written as text read as numbers.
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

// Keyed readers: the value under `key` read as above, `fallback` when it is absent or null.
QString textOrEmpty(const QJsonObject &object, const QString &key);
double number(const QJsonObject &object, const QString &key, double fallback = 0);
qint64 integer(const QJsonObject &object, const QString &key, qint64 fallback = 0);
bool flag(const QJsonObject &object, const QString &key, bool fallback = false);
// A number read in single precision, as the configuration files' numbers are stored.
double singlePrecision(const QJsonValue &value);
double singlePrecisionNumber(const QJsonObject &object, const QString &key);
// The value when it is that container, else an empty one.
inline QJsonObject objectOf(const QJsonValue &value) { return value.toObject(); }
inline QJsonArray arrayOf(const QJsonValue &value) { return value.toArray(); }
inline QJsonObject object(const QJsonObject &object, const QString &key) { return object.value(key).toObject(); }
inline QJsonArray array(const QJsonObject &object, const QString &key) { return object.value(key).toArray(); }
// The text only when the value is a JSON string, else empty.
inline QString stringOnly(const QJsonValue &value) { return value.isString() ? value.toString() : QString(); }
// A strict flag: a bool, a non-zero number, or a text that reads as a non-zero whole number or is
// exactly "true"; anything else is false.
bool wholeNumberFlag(const QJsonValue &value);
// A text as it is, a whole number as its decimal text (another number as "0"), else empty.
QString stringOrWholeNumber(const QJsonValue &value);
// Present (not absent, not null) with a non-empty text form.
bool hasText(const QJsonValue &value);

QJsonObject parseObject(const QByteArray &bytes, bool *ok = nullptr);
QString numberText(double value);

} // namespace platform::json
