/*
 * Reads values out of parsed JSON leniently: lookups that follow dotted key paths, text forms of
 * any value, and conversions of any value or string to integers, doubles and booleans. The
 * conversions never fail. Missing, null or unparsable input yields 0, false, an empty string or a
 * caller's fallback, and out-of-range numbers clamp to the nearest qint64 end. The per-key helpers
 * first test the looked-up value with hasValue() and only then convert it.
 */
#include "platform/storage/Json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <cmath>
#include <limits>

namespace platform::json {

// "a.b" on {"a":{"b":3}} gives 3. A missing key, a null, or a non-object partway through (as in
// "a.b.c" there) gives Undefined. An empty path looks up the key "".
QJsonValue valueForKeyPath(const QJsonValue &root, const QString &keyPath)
{
    QJsonValue current = root;
    const auto keys = QStringView(keyPath).split(u'.');
    for (const auto &key : keys) {
        if (!current.isObject())
            return QJsonValue(QJsonValue::Undefined);
        current = current.toObject().value(key);
        if (current.isUndefined() || current.isNull())
            return QJsonValue(QJsonValue::Undefined);
    }
    return current;
}

QJsonValue valueForKeyPath(const QJsonObject &root, const QString &keyPath)
{
    return valueForKeyPath(QJsonValue(root), keyPath);
}

QString numberText(double value)
{
    // 3.0 gives "3". At 1e15 and above, whole numbers fall through to the shortest form, so 1e15
    // gives "1e+15" and 0.1 gives "0.1".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
        return QStringLiteral("(null)");
    case QJsonValue::Null:
        return QStringLiteral("<null>");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

QString textOrEmpty(const QJsonValue &value)
{
    return hasValue(value) ? text(value) : QString();
}

qint64 integerValue(const QString &s)
{
    int i = 0;
    const int n = int(s.size());
    while (i < n && s.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    qint64 result = 0;
    while (i < n && s.at(i) >= u'0' && s.at(i) <= u'9') {
        const int digit = s.at(i).unicode() - u'0';
        // The value clamps before it overflows. For "-9223372036854775808", the last digit 8 finds
        // result 922337203685477580 above (max − 8) / 10, so the qint64 minimum is returned.
        if (result > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        result = result * 10 + digit;
        ++i;
    }
    // Leading spaces and one sign are accepted, and the number stops at the first non-digit: "
    // -42abc" gives −42, while "" and "abc" give 0.
    return negative ? -result : result;
}

double doubleValue(const QString &s)
{
    // The leading decimal number of the text, else 0.
    const QString t = s.trimmed();
    int end = 0;
    const int n = int(t.size());
    if (end < n && (t.at(end) == u'+' || t.at(end) == u'-'))
        ++end;
    bool digits = false;
    while (end < n && t.at(end).isDigit()) { ++end; digits = true; }
    if (end < n && t.at(end) == u'.') {
        ++end;
        while (end < n && t.at(end).isDigit()) { ++end; digits = true; }
    }
    // The exponent counts only if digits follow it: "1.5e3x" gives 1500, while "1e" and "1e+" give
    // 1. With no mantissa digits, as in "e5" or "-", the result is 0.
    if (digits && end < n && (t.at(end) == u'e' || t.at(end) == u'E')) {
        int e = end + 1;
        if (e < n && (t.at(e) == u'+' || t.at(e) == u'-'))
            ++e;
        if (e < n && t.at(e).isDigit()) {
            while (e < n && t.at(e).isDigit())
                ++e;
            end = e;
        }
    }
    if (!digits)
        return 0.0;
    return t.left(end).toDouble();
}

bool boolValue(const QString &s)
{
    int i = 0;
    const int n = int(s.size());
    while (i < n && s.at(i).isSpace())
        ++i;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
        ++i;
    while (i < n && s.at(i) == u'0')
        ++i;
    if (i >= n)
        return false;
    const QChar c = s.at(i);
    // Leading spaces, a sign and zeros are skipped: "007", "yes" and "True" are true, while "0",
    // "-0", "no" and "" are false.
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

qint64 integerValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return 0;
        // Beyond what an integer holds, the nearest end, as for a text (converting would be undefined).
        constexpr double kLimit = 9223372036854775808.0; // 2^63
        if (d >= kLimit)
            return std::numeric_limits<qint64>::max();
        if (d <= -kLimit)
            return std::numeric_limits<qint64>::min();
        // The value is truncated toward zero, so −2.7 gives −2.
        return qint64(std::trunc(d));
    }
    case QJsonValue::String:
        return integerValue(value.toString());
    default:
        return 0;
    }
}

double doubleValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::String:
        return doubleValue(value.toString());
    default:
        return 0.0;
    }
}

bool boolValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    case QJsonValue::String:
        return boolValue(value.toString());
    default:
        return false;
    }
}

QString textOrEmpty(const QJsonObject &object, const QString &key)
{
    return textOrEmpty(object.value(key));
}

double number(const QJsonObject &object, const QString &key, double fallback)
{
    const QJsonValue value = object.value(key);
    return hasValue(value) ? doubleValue(value) : fallback;
}

qint64 integer(const QJsonObject &object, const QString &key, qint64 fallback)
{
    const QJsonValue value = object.value(key);
    return hasValue(value) ? integerValue(value) : fallback;
}

bool flag(const QJsonObject &object, const QString &key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return hasValue(value) ? boolValue(value) : fallback;
}

double singlePrecision(const QJsonValue &value)
{
    // The value is rounded through float, so 0.1 comes back as 0.100000001490116….
    return double(float(doubleValue(value)));
}

double singlePrecisionNumber(const QJsonObject &object, const QString &key)
{
    return singlePrecision(object.value(key));
}

bool wholeNumberFlag(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    // This is stricter than boolValue(): only a string whose toInt() is non-zero, or exactly
    // "true", counts. "yes", "TRUE" and "1.5" are all false.
    if (value.isString())
        return value.toString().toInt() != 0 || value.toString() == QLatin1String("true");
    return false;
}

QString stringOrWholeNumber(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toInteger());
    return QString();
}

bool hasText(const QJsonValue &value)
{
    return hasValue(value) && !text(value).isEmpty();
}

QJsonObject parseObject(const QByteArray &bytes, bool *ok)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A valid document whose top level is an array also reports failure and yields an empty
    // object. ok may be null.
    const bool good = error.error == QJsonParseError::NoError && doc.isObject();
    if (ok)
        *ok = good;
    return good ? doc.object() : QJsonObject();
}

} // namespace platform::json
