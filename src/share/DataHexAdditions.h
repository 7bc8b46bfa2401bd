#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// Bytes as hexadecimal text and back, and their SHA-1 and MD5 digests.
class DataHexAdditions {
public:
    // Two lower-case digits per byte, in byte order ("" for no bytes).
    static QString stringWithHexBytes1(const QByteArray &bytes);
    // Two upper-case digits per byte.
    static QString stringWithHexBytes2(const QByteArray &bytes);
    // SHA-1 as 40 lower-case digits.
    static QString digest(const QByteArray &bytes);
    // MD5 as 32 lower-case digits.
    static QString md5(const QByteArray &bytes);
    // Pairs of hexadecimal digits, either case, spaces ignored; none for an odd count or any other
    // character. An empty text gives no bytes.
    static std::optional<QByteArray> dataFromHex16String(const QString &text);
};
