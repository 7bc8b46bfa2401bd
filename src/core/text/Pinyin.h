#pragma once

#include <QtCore/QString>

// Chinese to pinyin for sort keys and index letters (the address book, the city picker).
//
// ICU's "Han-Latin; Latin-ASCII" transliterates each run of Han characters; its toneless
// syllables are upper-cased and joined without separators. Readings ICU gets wrong (长沙,
// 厦门, the surname reading of 单 or 曾) come from an override table kept as data
// (pinyin-overrides.txt): words matched longest first, and for person names the surname
// reading of the leading characters. The transliterator is made on first use, not at
// start-up, and may be used from any thread.
class Pinyin {
public:
    enum class Reading {
        Words,      // place names and other words
        PersonName, // the leading characters are read as a surname
    };

    // Han runs become capitals ("长沙" -> "CHANGSHA", "abc张三" -> "abcZHANGSAN"); every other
    // character is left as it is, for the caller's own rule. A Han character ICU cannot read
    // (such as U+9FA6) is left as it is too.
    static QString key(const QString &text, Reading reading = Reading::Words);

    // The index letter of a name: an ASCII letter upper-cased; a character from U+4E00 to
    // U+9FA5 the initial of its pinyin (read with the following Han characters, so "长沙" gives
    // "C"); anything else, and the empty text, "#".
    static QString sectionLetter(const QString &text);

    // Whether the transliterator has been made yet.
    static bool isLoaded();
};
