#pragma once

#include "platform/storage/AtomicFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

namespace platform {

// XML property lists: dict, array, string, integer, real, true/false, date and data, read into
// and written from QVariant (QVariantMap, QVariantList, QString, qint64, double, bool,
// QDateTime in UTC, QByteArray). The one format of the defaults, the keychain and the
// property-list stores.
class PropertyList {
public:
    using FileAccess = AtomicFile::Access;

    // The value as it reads back after a write: maps and hashes (QJsonObject too) become
    // QVariantMap, lists become QVariantList, integers qint64, floats double, QUrl and QPointF
    // ("{x, y}") text. Null and values a property list cannot hold give an invalid QVariant;
    // such entries are left out of containers.
    static QVariant normalized(const QVariant &value);

    static QByteArray toXml(const QVariant &root);
    // An invalid QVariant when the text is not a well-formed property list.
    static QVariant fromXml(const QByteArray &xml, QString *error = nullptr);

    // An invalid QVariant when the file is missing or unreadable.
    static QVariant readFile(const QString &path, QString *error = nullptr);
    // The file's dictionary; empty when the file is missing, unreadable or not a dictionary.
    static QVariantMap readDictionary(const QString &path);
    // Writes through AtomicFile (a complete new file replaces the old one, synced to disk),
    // creating the folder. OwnerOnly keeps the folder at 0700 and the file at 0600 from its first
    // byte. On failure the old file is left as it was and `error` (when given) says why.
    static bool writeFile(const QString &path, const QVariant &root,
                          FileAccess access = FileAccess::Shared, AtomicFile::Error *error = nullptr);

    // Loose conversions of stored values, as the program has always read them: a number's text
    // form, a text's leading integer, "YES"/"1"/"true" texts as true.
    static QString textValue(const QVariant &value);
    static qint64 integerValue(const QVariant &value);
    static double doubleValue(const QVariant &value);
    static bool boolValue(const QVariant &value);

    // Points are kept as the text "{x, y}".
    static QString pointText(const QPointF &point);
    static QPointF pointFromText(const QString &text);
};

} // namespace platform
