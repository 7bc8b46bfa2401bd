/*
 * Converts between QVariant trees and XML property-list text. normalized() first reduces any value
 * to the stored kinds, and writeValue() emits them recursively. readValue() dispatches on the
 * element name, using readDict/readArray for containers and parsing each scalar back into the same
 * kinds. Failure is signalled through a shared bool that every reader checks and passes up, so the
 * first bad element aborts the whole read. The loose converters at the end normalize first and
 * then reuse the json text rules, so stored values read the way JSON values do.
 */
#include "platform/storage/PropertyList.h"

#include "platform/storage/Json.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <cmath>
#include <limits>


namespace platform {
namespace {

// Every integer metatype counts, char types included, so normalized() turns them all into qint64.
bool isIntegerType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isRealType(int type)
{
    return type == QMetaType::Double || type == QMetaType::Float;
}

QString dateText(const QDateTime &date)
{
    // Written in UTC to whole seconds with a Z suffix; milliseconds are dropped, so a reread date
    // can differ by under a second.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}

QString realText(double value)
{
    // NaN and infinities have no ordinary number text; these words are the ones readValue()
    // accepts. Other values use the shortest text that reads back to the same double, so 0.1 gives
    // "0.1".
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void writeValue(QXmlStreamWriter &w, const QVariant &value)
{
    // Only the kinds normalized() produces are handled; toXml normalizes the root first, which
    // normalizes every nested value.
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        w.writeStartElement(QStringLiteral("dict"));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Each entry is a key element directly followed by its value element, the pairing
            // readDict() relies on; QVariantMap iterates in sorted key order.
            w.writeTextElement(QStringLiteral("key"), it.key());
            writeValue(w, it.value());
        }
        w.writeEndElement();
        return;
    }
    case QMetaType::QVariantList: {
        w.writeStartElement(QStringLiteral("array"));
        for (const QVariant &item : value.toList())
            writeValue(w, item);
        w.writeEndElement();
        return;
    }
    case QMetaType::Bool:
        w.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return;
    case QMetaType::LongLong:
        w.writeTextElement(QStringLiteral("integer"), QString::number(value.toLongLong()));
        return;
    case QMetaType::Double:
        w.writeTextElement(QStringLiteral("real"), realText(value.toDouble()));
        return;
    case QMetaType::QString:
        w.writeTextElement(QStringLiteral("string"), value.toString());
        return;
    case QMetaType::QDateTime:
        w.writeTextElement(QStringLiteral("date"), dateText(value.toDateTime()));
        return;
    case QMetaType::QByteArray:
        // Byte arrays are written as base64 text.
        w.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
        return;
    default:
        return;
    }
}

QVariant readValue(QXmlStreamReader &r, bool &ok);

QVariant readDict(QXmlStreamReader &r, bool &ok)
{
    QVariantMap map;
    // readNextStartElement returns false at the dict's end tag, which ends the loop with the
    // reader on that tag.
    while (r.readNextStartElement()) {
        if (r.name() != u"key") {
            ok = false;
            return {};
        }
        const QString key = r.readElementText();
        // A key with no value element after it fails the whole read.
        if (!r.readNextStartElement()) {
            ok = false;
            return {};
        }
        const QVariant item = readValue(r, ok);
        if (!ok)
            return {};
        if (item.isValid())
            map.insert(key, item);
    }
    return map;
}

QVariant readArray(QXmlStreamReader &r, bool &ok)
{
    QVariantList list;
    while (r.readNextStartElement()) {
        const QVariant item = readValue(r, ok);
        if (!ok)
            return {};
        if (item.isValid())
            list.append(item);
    }
    return list;
}

// Reads the element the reader stands on, leaving the reader at its end.
QVariant readValue(QXmlStreamReader &r, bool &ok)
{
    const QStringView name = r.name();
    if (name == u"dict")
        return readDict(r, ok);
    if (name == u"array")
        return readArray(r, ok);
    if (name == u"true" || name == u"false") {
        const bool result = name == u"true";
        // Even an empty element's end tag must be consumed, so that the caller's loop resumes at
        // the next sibling.
        r.skipCurrentElement();
        return result;
    }
    if (name == u"string")
        return r.readElementText();
    if (name == u"integer") {
        const QString text = r.readElementText().trimmed();
        bool good = false;
        // Signed parsing is tried first, then unsigned. An unsigned value above the qint64 maximum
        // keeps its bits, so 18446744073709551615 reads as -1.
        const qint64 v = text.toLongLong(&good);
        if (good)
            return v;
        const quint64 u = text.toULongLong(&good);
        if (good)
            return QVariant::fromValue(qint64(u));
        ok = false;
        return {};
    }
    if (name == u"real") {
        const QString text = r.readElementText().trimmed();
        // Besides the words realText() writes, a bare "infinity" is also accepted.
        if (text == u"nan")
            return std::nan("");
        if (text == u"+infinity" || text == u"infinity")
            return std::numeric_limits<double>::infinity();
        if (text == u"-infinity")
            return -std::numeric_limits<double>::infinity();
        bool good = false;
        const double v = text.toDouble(&good);
        if (!good) {
            ok = false;
            return {};
        }
        return v;
    }
    if (name == u"date") {
        // Qt::ISODate accepts the trailing Z; converting to UTC keeps read dates in the same form
        // as normalized() dates.
        QDateTime date = QDateTime::fromString(r.readElementText().trimmed(), Qt::ISODate);
        if (!date.isValid()) {
            ok = false;
            return {};
        }
        return date.toUTC();
    }
    if (name == u"data") {
        QByteArray text = r.readElementText().toLatin1();
        // Base64 in a file may be wrapped or indented, so blanks and line breaks are stripped
        // before decoding.
        text.replace(' ', "").replace('\n', "").replace('\t', "").replace('\r', "");
        return QByteArray::fromBase64(text);
    }
    // Any other element name, plist included, fails the read.
    ok = false;
    return {};
}

} // namespace

QVariant PropertyList::normalized(const QVariant &value)
{
    const int type = value.typeId();
    // Nullptr covers a QVariant holding nullptr, which is what a JSON null becomes through
    // toVariant().
    if (!value.isValid() || type == QMetaType::Nullptr)
        return {};
    if (isIntegerType(type)) {
        // Unsigned 64-bit values are reinterpreted as qint64, matching how readValue() reads large
        // unsigned integers.
        if (type == QMetaType::ULongLong || type == QMetaType::ULong)
            return QVariant::fromValue(qint64(value.toULongLong()));
        return QVariant::fromValue(value.toLongLong());
    }
    if (isRealType(type))
        return value.toDouble();
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QChar:
        return QString(value.toChar());
    case QMetaType::QUrl:
        return value.toUrl().toString();
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        return date.isValid() ? QVariant(date.toUTC()) : QVariant();
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        // A date alone becomes midnight UTC of that day.
        return date.isValid() ? QVariant(date.startOfDay(Qt::UTC)) : QVariant();
    }
    case QMetaType::QPointF:
    case QMetaType::QPoint:
        // Points become their "{x, y}" text, so they read back as QString and are parsed by
        // pointFromText.
        return pointText(value.toPointF());
    case QMetaType::QJsonValue:
        // JSON forms are converted to QVariant and normalized again, so a JSON null inside them is
        // dropped like any null.
        return normalized(value.toJsonValue().toVariant());
    case QMetaType::QJsonObject:
        return normalized(value.toJsonObject().toVariantMap());
    case QMetaType::QJsonArray:
        return normalized(value.toJsonArray().toVariantList());
    case QMetaType::QVariantMap:
    // Hashes become ordered maps, and entries whose values normalize to invalid are dropped, so
    // {"a": 1, "b": null} keeps only a.
    case QMetaType::QVariantHash: {
        QVariantMap out;
        const QVariantMap in = value.toMap();
        for (auto it = in.cbegin(); it != in.cend(); ++it) {
            const QVariant item = normalized(it.value());
            if (item.isValid())
                out.insert(it.key(), item);
        }
        return out;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    // String and byte-array lists go through toList(), so each element is normalized on its own.
    case QMetaType::QByteArrayList: {
        QVariantList out;
        for (const QVariant &item : value.toList()) {
            const QVariant n = normalized(item);
            if (n.isValid())
                out.append(n);
        }
        return out;
    }
    default:
        // Any other type, such as a custom one, cannot be stored and gives an invalid value.
        return {};
    }
}

QByteArray PropertyList::toXml(const QVariant &root)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    // An indent of -1 indents each nesting level with one tab.
    w.setAutoFormattingIndent(-1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("plist"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    const QVariant value = normalized(root);
    // An unstorable root still gives a well-formed, empty plist element, which fromXml reads back
    // as an invalid value without error.
    if (value.isValid())
        writeValue(w, value);
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

QVariant PropertyList::fromXml(const QByteArray &xml, QString *error)
{
    QXmlStreamReader r(xml);
    bool ok = true;
    QVariant result;
    // A document whose root is not plist is read as one bare value, such as a lone <dict>.
    if (r.readNextStartElement()) {
        if (r.name() == u"plist") {
            if (r.readNextStartElement())
                result = readValue(r, ok);
            else
                ok = !r.hasError();
        } else {
            result = readValue(r, ok);
        }
    } else {
        ok = false;
    }
    // A reader error set at any point fails the call, even when a value was produced.
    if (r.hasError())
        ok = false;
    if (!ok) {
        if (error)
            *error = r.hasError() ? r.errorString() : QStringLiteral("not a property list");
        return {};
    }
    if (error)
        error->clear();
    return result;
}

QVariant PropertyList::readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    // A file that opens but is empty or malformed fails inside fromXml, which sets the message.
    return fromXml(file.readAll(), error);
}

QVariantMap PropertyList::readDictionary(const QString &path)
{
    const QVariant value = readFile(path);
    // Any root other than a dictionary gives an empty map, so callers cannot tell a missing file
    // from an empty one.
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

bool PropertyList::writeFile(const QString &path, const QVariant &root, FileAccess access, AtomicFile::Error *error)
{
    // The XML is built in full before the write begins.
    const std::optional<AtomicFile::Error> failure = AtomicFile::write(path, toXml(root), access);
    if (failure && error)
        *error = *failure;
    return !failure;
}

QString PropertyList::textValue(const QVariant &value)
{
    // Each loose converter normalizes first, so only the stored kinds need cases; dates, data and
    // containers fall through to the default.
    const QVariant v = normalized(value);
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // Doubles share json::numberText with the JSON readers, so a stored double prints as a
        // JSON number would.
        return json::numberText(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return {};
    }
}

qint64 PropertyList::integerValue(const QVariant &value)
{
    const QVariant v = normalized(value);
    switch (v.typeId()) {
    case QMetaType::QString:
        return json::integerValue(v.toString());
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        // A double follows the JSON integer rule, which truncates, so 2.9 gives 2 and -2.9 gives
        // -2.
        return json::integerValue(QJsonValue(v.toDouble()));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

double PropertyList::doubleValue(const QVariant &value)
{
    const QVariant v = normalized(value);
    switch (v.typeId()) {
    case QMetaType::QString:
        return json::doubleValue(v.toString());
    case QMetaType::LongLong:
        return double(v.toLongLong());
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

bool PropertyList::boolValue(const QVariant &value)
{
    const QVariant v = normalized(value);
    switch (v.typeId()) {
    case QMetaType::QString:
        return json::boolValue(v.toString());
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    case QMetaType::Bool:
        return v.toBool();
    default:
        return false;
    }
}

QString PropertyList::pointText(const QPointF &point)
{
    return QStringLiteral("{%1, %2}").arg(json::numberText(point.x()), json::numberText(point.y()));
}

QPointF PropertyList::pointFromText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*\\{\\s*([-+0-9.eE]+)\\s*,\\s*([-+0-9.eE]+)\\s*\\}\\s*$"));
    const auto m = re.match(text);
    // Text that does not match gives the point (0, 0).
    if (!m.hasMatch())
        return {};
    // For example, "{1.5, -2}" gives the point (1.5, -2).
    return QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
}

} // namespace platform
