#include "community/common/PostText.h"

#include "core/text/TextRegex.h"

namespace {

// The markers of the text in order, as UTF-16 ranges.
QList<TextRegex::Match> markers(const QString &text)
{
    return TextRegex::matches(QStringLiteral("<div z3q_mark=\"(.*?)\" *></div>"), text);
}

bool isBlankOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QString PostText::marker(int index)
{
    return QStringLiteral("<div z3q_mark=\"pic_%1\" style=\"display:none\"></div>").arg(index);
}

QStringList PostText::segments(const QString &text)
{
    QStringList pieces;
    qsizetype from = 0;
    for (const TextRegex::Match &match : markers(text)) {
        pieces.append(text.mid(from, match.start - from));
        from = match.end;
    }
    pieces.append(text.mid(from));
    return pieces;
}

QString PostText::feedText(const QString &text)
{
    const QStringList pieces = segments(text);
    if (pieces.size() == 1)
        return text;
    const QString joined = pieces.join(u' ');
    qsizetype first = 0;
    qsizetype last = joined.size();
    while (first < last && isBlankOrTab(joined.at(first)))
        ++first;
    while (last > first && isBlankOrTab(joined.at(last - 1)))
        --last;
    return joined.mid(first, last - first);
}

QString PostText::joinedText(const QString &text)
{
    const QStringList pieces = segments(text);
    QString joined = pieces.first();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        if (!pieces.at(i).isEmpty())
            joined += u' ' + pieces.at(i);
    }
    return joined;
}

// A typed "<div z3q_mark=" goes with its "<" as "＜", so no typed text can start a marker and
// shift the pictures of a reader.
QString PostText::fromEditorText(const QString &editorText)
{
    // Every marker a reader finds begins with this; a typed one is defused.
    static const QString s_markerStart = QStringLiteral("<div z3q_mark=");
    static const QString s_defused = QStringLiteral("＜div z3q_mark=");
    QStringList parts = editorText.split(QChar(0xFFFC));
    for (QString &part : parts)
        part.replace(s_markerStart, s_defused);
    QString content = parts.first();
    for (qsizetype k = 1; k < parts.size(); ++k)
        content += marker(int(k - 1)) + parts.at(k);
    return content;
}
