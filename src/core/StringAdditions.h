#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringConverter>

#include <compare>

// Text helpers: digests, ids, blank tests, query texts and version order.
class StringAdditions {
public:
    using QueryDictionary = QMap<QString, QString>;

    // MD5 of the UTF-8 bytes as 32 lower-case hexadecimal digits.
    static QString md5Hash(const QString &text);
    // MD5 of the UTF-8 bytes with each byte written as "%X" (no leading zero), then lower-cased:
    // 16 to 32 characters; differs from md5Hash whenever a byte is below 16. Kept for old data.
    static QString md5Encrypt(const QString &text);
    // A new random UUID: 36 upper-case characters in groups of 8-4-4-4-12.
    static QString generateGuid();

    // True when every character is a blank or a line break (true for the empty text).
    static bool isWhitespaceAndNewlines(const QString &text);
    // True when nothing remains after removing blanks (spaces and tabs, not line breaks) from
    // both ends.
    static bool isEmptyOrWhitespace(const QString &text);

    // "a=1&b=%E4%B8%AD;c=3" -> {a: 1, b: 中, c: 3}. Pieces without exactly one "=" are skipped, as
    // are pieces whose escapes are not valid in the encoding; a later equal key replaces an
    // earlier one.
    static QueryDictionary queryDictionaryUsingEncoding(const QString &text,
                                                        QStringConverter::Encoding encoding = QStringConverter::Utf8);
    // Appends "key=value" pieces (in key order, joined by "&") after "?", or after "&" when the
    // text already holds a "?". In values "?" becomes %3F and "=" %3D; nothing else is escaped.
    static QString stringByAddingQueryDictionary(const QString &text, const QueryDictionary &query);

    // Order of two versions such as "1.2" and "1.2a3": the release parts compared as plain text,
    // then a release without a pre-release number is later than one with it, then the
    // pre-release numbers compared as integers.
    static std::strong_ordering versionStringCompare(const QString &version, const QString &other);
};
