#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// ICU regular expressions over QString (the patterns of article HTML and post texts): each
// pattern is compiled once, on first use, and kept; usable from any thread. A pattern ICU refuses
// matches nothing.
class TextRegex {
public:
    // A match as a UTF-16 range of the text: [start, end).
    struct Match {
        qsizetype start;
        qsizetype end;
    };

    // All matches of `pattern` in `text`, in order.
    static QList<Match> matches(const QString &pattern, const QString &text);
    // The texts of all matches (the whole match), in order.
    static QStringList allMatches(const QString &pattern, const QString &text);
};
