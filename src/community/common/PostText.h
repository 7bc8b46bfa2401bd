#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Post texts: plain text with one marker <div z3q_mark="pic_N" style="display:none"></div> in
// the place of each inline picture, N counting from 0 in text order. Readers find markers with
// the pattern <div z3q_mark="(.*?)" *></div> and pair them with the post's pictures by position.
class PostText {
public:
    // The marker of the picture with that index.
    static QString marker(int index);

    // The text cut at every marker: k markers give k + 1 segments, empty ones included.
    static QStringList segments(const QString &text);

    // The text of a feed cell: each marker becomes one blank, then blanks and tabs (not line
    // breaks) are trimmed from both ends. A text without markers is returned untouched.
    static QString feedText(const QString &text);

    // Share titles, timeline and list texts: the first segment, then every later segment that is
    // not empty after one blank. A text without markers is returned untouched.
    static QString joinedText(const QString &text);

    // The post text the composer sends: every U+FFFC (the editor's picture attachment) becomes
    // the next picture's marker, numbered from 0; everything else stays as it is.
    static QString fromEditorText(const QString &editorText);
};
