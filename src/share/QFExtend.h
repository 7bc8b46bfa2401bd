#pragma once

#include <QtCore/QString>

#include <optional>

// Text helpers of the QZone client.
class QFExtend {
public:
    // Without white space and line breaks at both ends.
    static QString trim(const QString &text);
    // Every percent escape decoded (UTF-8), then percent-escaped again for a URL component: all
    // but letters and digits. "" when the decoded escapes are not UTF-8.
    static QString encodeUnicode(const QString &text);
    // Every "\u" followed by four hex digits turned into its character, as a quoted string of the
    // old property-list syntax reads it (other escapes: \\ \" \n \t \r \a \b \f \v and octal);
    // a literal backslash-r-backslash-n becomes a line break. None when the text does not read as
    // such a string (a backslash before any other letter, say).
    static std::optional<QString> decodeUnicode(const QString &text);
};
