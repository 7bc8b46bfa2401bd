/*
 * Wraps QByteArray::toHex and QCryptographicHash for text output, and parses hexadecimal text back
 * into bytes by hand, two digits per byte.
 */
#include "share/DataHexAdditions.h"

#include <QtCore/QCryptographicHash>

QString DataHexAdditions::stringWithHexBytes1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QString DataHexAdditions::stringWithHexBytes2(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex()).toUpper();
}

QString DataHexAdditions::digest(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

QString DataHexAdditions::md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

std::optional<QByteArray> DataHexAdditions::dataFromHex16String(const QString &text)
{
    // Upper-casing first lets the nibble check accept only '0'-'9' and 'A'-'F' while still taking
    // lower-case input. Spaces anywhere are dropped before the count is checked, so "a b" parses
    // as the single byte 0xAB.
    const QString digits = text.toUpper().remove(QLatin1Char(' '));
    if (digits.size() % 2 != 0)
        return std::nullopt;
    // Gives -1 for any character that is not a hexadecimal digit, which ends the whole parse with
    // no partial result.
    auto nibble = [](QChar c) {
        if (c >= u'0' && c <= u'9')
            return c.unicode() - u'0';
        if (c >= u'A' && c <= u'F')
            return c.unicode() - u'A' + 10;
        return -1;
    };
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int high = nibble(digits.at(i));
        const int low = nibble(digits.at(i + 1));
        if (high < 0 || low < 0)
            return std::nullopt;
        // The first digit fills the upper four bits: "3F" gives 0x3F, that is 63.
        bytes.append(char((high << 4) | low));
    }
    return bytes;
}
