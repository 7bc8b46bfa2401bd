#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

// The one place where URL text is percent-encoded. Every component goes through
// encodeComponent() once; whole URL texts are parsed tolerantly, so characters that may not stand
// in a URL (blanks, Chinese text) are escaped and escapes already present are kept as they are.
class UrlCoding {
public:
    // Escapes everything but the unreserved characters (letters, digits, "-._~").
    static QByteArray encodeComponent(const QString &component);

    // A URL from its text: disallowed characters escaped once, existing escapes left alone.
    static QUrl urlFromText(const QString &text);

    // "key=value&key=value" with both sides encoded; arrays give key[]=v, objects key[sub]=v.
    static QByteArray formEncode(const QJsonObject &parameters);

    // The URL with the parameters appended to its query ("?" or "&").
    static QUrl appendQuery(const QUrl &url, const QJsonObject &parameters);
};
