#pragma once

#include <QtCore/QStringView>
#include <QtGui/QColor>

namespace platform {

// How a hex colour text ("f0f0f0", "#f0f0f0") is read. The configuration's readers and the
// views' and share panel's own readers each keep the rules their callers were written against,
// so the rules are options of the one reader rather than three readers.
struct HexColourRules {
    // What is done with "#" before the digits are read.
    enum class Hash {
        Kept,              // a "#" is an ordinary character (and so not a digit)
        RemovedEverywhere, // every "#", wherever it stands, is dropped first
    };
    // Which texts carry the six digits RRGGBB, and how a pair of them is read.
    enum class Digits {
        // Exactly six hexadecimal digits and nothing else.
        Strict,
        // Exactly six characters; each pair is read up to its first non-digit ("1z" is 1, "z1" 0).
        SixCharacters,
        // At least six characters, of which only the first six count; each pair is read after
        // blanks at its start and up to its first non-digit.
        FirstSixCharacters,
    };
    // What a text without a colour gives.
    enum class Otherwise {
        OpaqueWhite,  // white at alpha 1, whatever alpha was asked for
        WhiteAtAlpha, // white at the alpha asked for
        NoColour,     // an invalid QColor
    };

    Hash hash { Hash::RemovedEverywhere };
    Digits digits { Digits::Strict };
    Otherwise otherwise { Otherwise::NoColour };
};

// The colour of `text` under `rules`, at `alpha` clamped to 0...1 (a NaN alpha counts as 1).
// Any text, however long or odd, gives a colour or the rules' fallback.
QColor parseHexColour(QStringView text, const HexColourRules &rules, double alpha = 1.0);

} // namespace platform
