/*
 * Qt-based text utilities: MD5 digests in two hex spellings, UUIDs, two blank tests, parsing and
 * building of query texts, and release/pre-release version order. Each is a static function; the
 * only shared state is one compiled separator pattern, built on first use.
 */
#include "core/StringAdditions.h"

#include "platform/storage/Json.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>

QString StringAdditions::md5Hash(const QString &text)
{
    // toHex writes two lower-case digits per byte, so the result is always 32 characters.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString StringAdditions::md5Encrypt(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
    QString out;
    for (const char byte : digest)
        out += QString::number(quint8(byte), 16);
    return out.toLower();
}

QString StringAdditions::generateGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool StringAdditions::isWhitespaceAndNewlines(const QString &text)
{
    // isSpace counts line breaks as well as spaces and tabs.
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

bool StringAdditions::isEmptyOrWhitespace(const QString &text)
{
    for (const QChar c : text) {
        // Only tabs and Unicode space separators pass; a newline returns false.
        if (c != u'\t' && c.category() != QChar::Separator_Space)
            return false;
    }
    return true;
}

StringAdditions::QueryDictionary StringAdditions::queryDictionaryUsingEncoding(const QString &text,
                                                                                QStringConverter::Encoding encoding)
{
    // Runs of "&" and ";" act as one separator and empty pieces are dropped, so "a=1&&;b=2" yields
    // two pieces.
    static const QRegularExpression separators(QStringLiteral("[&;]+"));
    const auto decode = [encoding](const QString &part, bool *ok) {
        // Encoding first gives bytes in the chosen encoding, so characters already unescaped
        // survive percent decoding; decoding back flags invalid byte sequences.
        QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
        const QByteArray raw = QByteArray::fromPercentEncoding(encoder.encode(part));
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        const QString result = decoder.decode(raw);
        *ok = !encoder.hasError() && !decoder.hasError();
        return result;
    };
    QueryDictionary result;
    for (const QString &piece : text.split(separators, Qt::SkipEmptyParts)) {
        // "a=b=c" splits into three sides and "a" into one; both are skipped.
        const QStringList sides = piece.split(u'=');
        if (sides.size() != 2)
            continue;
        bool keyOk = false;
        bool valueOk = false;
        const QString key = decode(sides[0], &keyOk);
        const QString value = decode(sides[1], &valueOk);
        if (keyOk && valueOk)
            result.insert(key, value);
    }
    return result;
}

QString StringAdditions::stringByAddingQueryDictionary(const QString &text, const QueryDictionary &query)
{
    QStringList pieces;
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        QString value = it.value();
        value.replace(u'?', QLatin1String("%3F")).replace(u'=', QLatin1String("%3D"));
        pieces << it.key() + u'=' + value;
    }
    // Text "x?p=1" with {k: v} gives "x?p=1&k=v". Keys go in unescaped.
    return text + (text.contains(u'?') ? u'&' : u'?') + pieces.join(u'&');
}

std::strong_ordering StringAdditions::versionStringCompare(const QString &version, const QString &other)
{
    const QStringList mine = version.split(u'a');
    const QStringList theirs = other.split(u'a');
    // Plain text order, so "1.10" sorts before "1.9".
    const int release = QString::compare(mine.first(), theirs.first(), Qt::CaseSensitive);
    if (release != 0)
        return release < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    const bool minePre = mine.size() > 1;
    const bool theirsPre = theirs.size() > 1;
    if (minePre && theirsPre)
        return platform::json::integerValue(mine[1]) <=> platform::json::integerValue(theirs[1]);
    if (minePre)
        return std::strong_ordering::less;
    if (theirsPre)
        return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}
