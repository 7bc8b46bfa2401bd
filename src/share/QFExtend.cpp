#include "share/QFExtend.h"

#include "core/net/UrlCoding.h"

#include <QtCore/QStringDecoder>

QString QFExtend::trim(const QString &text)
{
    return text.trimmed();
}

QString QFExtend::encodeUnicode(const QString &text)
{
    // Existing escapes are undone first so they are not escaped twice: "%41b" and "Ab" both become
    // "Ab" before escaping again. A byte sequence that is not UTF-8 sets the decoder's error and
    // gives the empty text.
    const QByteArray decoded = QByteArray::fromPercentEncoding(text.toUtf8());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString plain = utf8.decode(decoded);
    if (utf8.hasError())
        return QString();
    QByteArray escaped = UrlCoding::encodeComponent(plain);
    // The component escape leaves "-._~" as they are; this text escapes them too.
    escaped.replace("-", "%2D").replace(".", "%2E").replace("_", "%5F").replace("~", "%7E");
    return QString::fromLatin1(escaped);
}

namespace {

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// The body of a quoted string of the old property-list syntax, up to its closing quote.
std::optional<QString> readQuoted(const QString &quoted)
{
    // The text must open with a quote and hold at least the two quotes.
    if (quoted.size() < 2 || quoted.front() != u'"')
        return std::nullopt;
    QString out;
    qsizetype i = 1;
    while (i < quoted.size()) {
        const QChar c = quoted.at(i);
        if (c == u'"')
            return i == quoted.size() - 1 ? std::optional<QString>(out) : std::nullopt;
        if (c != u'\\') {
            out.append(c);
            ++i;
            continue;
        }
        if (++i >= quoted.size())
            return std::nullopt;
        const QChar e = quoted.at(i++);
        switch (e.unicode()) {
        case u'U': {
            int value = 0;
            int digits = 0;
            // Up to four hexadecimal digits are read, and fewer are taken: "\U41" gives 'A'. The
            // value fills one UTF-16 unit.
            while (digits < 4 && i < quoted.size() && hexValue(quoted.at(i)) >= 0) {
                value = value * 16 + hexValue(quoted.at(i++));
                ++digits;
            }
            if (digits == 0)
                return std::nullopt;
            out.append(QChar(char16_t(value)));
            break;
        }
        case u'\\': out.append(u'\\'); break;
        case u'"': out.append(u'"'); break;
        case u'n': out.append(u'\n'); break;
        case u't': out.append(u'\t'); break;
        case u'r': out.append(u'\r'); break;
        case u'a': out.append(u'\a'); break;
        case u'b': out.append(u'\b'); break;
        case u'f': out.append(u'\f'); break;
        case u'v': out.append(u'\v'); break;
        default: {
            // Any other escape letter gives nothing; one to three octal digits give one character,
            // so "\101" is 'A' and "\8" fails.
            if (e < u'0' || e > u'7')
                return std::nullopt;
            int value = e.unicode() - u'0';
            for (int digits = 1; digits < 3 && i < quoted.size() && quoted.at(i) >= u'0' && quoted.at(i) <= u'7'; ++digits)
                value = value * 8 + (quoted.at(i++).unicode() - u'0');
            out.append(QChar(char16_t(value)));
            break;
        }
        }
    }
    // Reached when the text ends before a closing quote.
    return std::nullopt;
}

} // namespace

std::optional<QString> QFExtend::decodeUnicode(const QString &text)
{
    QString quoted = text;
    quoted.replace(QStringLiteral("\\u"), QStringLiteral("\\U"));
    quoted.replace(QStringLiteral("\""), QStringLiteral("\\\""));
    std::optional<QString> decoded = readQuoted(u'"' + quoted + u'"');
    if (decoded)
        decoded->replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    return decoded;
}
