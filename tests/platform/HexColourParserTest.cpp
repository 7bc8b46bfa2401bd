/*
 * Checks parseHexColour against a table of texts, each parsed under one of five HexColourRules
 * with an alpha, and compares the result as an "#AARRGGBB" string. The rules choose whether '#' is
 * dropped anywhere in the text. They choose whether the digits must be exactly six, the first six
 * characters or strict. They also choose what comes back when a text doesn't qualify: opaque
 * white, white at the given alpha, or an invalid QColor. A second test checks that parsed colours
 * compare equal to QColor values built from integers.
 */
#include "platform/views/HexColour.h"

#include <QtCore/QString>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using platform::HexColourRules;
using platform::parseHexColour;
using Hash = HexColourRules::Hash;
using Digits = HexColourRules::Digits;
using Otherwise = HexColourRules::Otherwise;

// Rule sets named after their users. Each "WithoutHash" set differs from its base only in dropping
// every '#'.
constexpr HexColourRules kConfiguration { Hash::RemovedEverywhere, Digits::SixCharacters, Otherwise::OpaqueWhite };
constexpr HexColourRules kViews { Hash::Kept, Digits::FirstSixCharacters, Otherwise::NoColour };
constexpr HexColourRules kViewsWithoutHash { Hash::RemovedEverywhere, Digits::FirstSixCharacters, Otherwise::NoColour };
constexpr HexColourRules kStrict { Hash::Kept, Digits::Strict, Otherwise::WhiteAtAlpha };
constexpr HexColourRules kStrictWithoutHash { Hash::RemovedEverywhere, Digits::Strict, Otherwise::WhiteAtAlpha };

// The expected colour as "#AARRGGBB", or nullptr for an invalid colour.
struct Case {
    const char *name;
    QString text;
    HexColourRules rules;
    // Usually 0 to 1, but the table also feeds values outside that range, NaN and infinity to
    // exercise the clamping.
    double alpha;
    const char *argb;
};

// Turns a colour into text, so an invalid result and a wrong colour both show readably in a
// failure message.
QString describe(const QColor &colour)
{
    return colour.isValid() ? colour.name(QColor::HexArgb) : QStringLiteral("(invalid)");
}

TEST(HexColourParser, RulesTable)
{
    // Worked through "#ff800" under kViews: the first six characters form the pairs "#f", "f8" and
    // "00". A pair is read only up to its first non-digit, so "#f" gives 0 and the colour is
    // #ff00f800. Alpha 0.5 becomes 0x80 and 0.3 becomes 0x4d, from 127.5 and 76.5 rounded.
    const Case cases[] = {
        // Six digits in either case, read pair by pair.
        { "plain", QStringLiteral("1a2B3c"), kConfiguration, 1.0, "#ff1a2b3c" },
        { "plain strict", QStringLiteral("66c8f5"), kStrict, 1.0, "#ff66c8f5" },
        { "plain views", QStringLiteral("ff8000"), kViews, 1.0, "#ffff8000" },
        // "#": dropped anywhere when the rules say so, otherwise an ordinary non-digit.
        { "leading hash removed", QStringLiteral("#1a2b3c"), kConfiguration, 1.0, "#ff1a2b3c" },
        { "hashes everywhere removed", QStringLiteral("##12#34#56#"), kConfiguration, 1.0, "#ff123456" },
        { "hash kept, strict", QStringLiteral("#66c8f5"), kStrict, 1.0, "#ffffffff" },
        { "hash removed, strict", QStringLiteral("#66c8f5"), kStrictWithoutHash, 0.5, "#8066c8f5" },
        { "hash kept, views: pairs #f f8 00", QStringLiteral("#ff800"), kViews, 1.0, "#ff00f800" },
        { "hash removed, views", QStringLiteral("#f0#f0f0"), kViewsWithoutHash, 1.0, "#fff0f0f0" },
        // Three, seven and eight digits are no colour under any of the rules.
        { "three digits", QStringLiteral("fff"), kConfiguration, 0.3, "#ffffffff" },
        { "three digits, strict", QStringLiteral("#abc"), kStrictWithoutHash, 1.0, "#ffffffff" },
        { "three digits, views", QStringLiteral("abc"), kViews, 1.0, nullptr },
        { "eight digits", QStringLiteral("#ff0000ff"), kConfiguration, 1.0, "#ffffffff" },
        { "eight digits, strict", QStringLiteral("80ff0000"), kStrict, 1.0, "#ffffffff" },
        // The views' rules read the first six characters and ignore the rest.
        { "eight digits, views", QStringLiteral("0A0B0Cff"), kViews, 1.0, "#ff0a0b0c" },
        { "trailing text, views", QStringLiteral("0A0B0Cxyz"), kViews, 1.0, "#ff0a0b0c" },
        // A pair is read up to its first non-digit; the views' rules skip blanks at its start.
        { "non-digits in pairs", QStringLiteral("1z2y3x"), kConfiguration, 1.0, "#ff010203" },
        { "non-digit first", QStringLiteral("zz0000"), kConfiguration, 1.0, "#ff000000" },
        { "non-digits, strict", QStringLiteral("1z2y3x"), kStrict, 1.0, "#ffffffff" },
        { "blank in a pair", QStringLiteral(" f f f"), kConfiguration, 1.0, "#ff000000" },
        { "blank in a pair, views", QStringLiteral(" f f f"), kViews, 1.0, "#ff0f0f0f" },
        { "blank in a pair, strict", QStringLiteral(" f f f"), kStrict, 1.0, "#ffffffff" },
        // Alpha: clamped to 0...1; NaN counts as 1; the configuration's fallback ignores it.
        { "alpha half", QStringLiteral("ff0000"), kConfiguration, 0.5, "#80ff0000" },
        { "alpha above one", QStringLiteral("ff0000"), kConfiguration, 1.5, "#ffff0000" },
        { "alpha below zero", QStringLiteral("ff0000"), kViewsWithoutHash, -0.2, "#00ff0000" },
        { "alpha NaN", QStringLiteral("ff0000"), kConfiguration, std::nan(""), "#ffff0000" },
        { "alpha infinite", QStringLiteral("ff0000"), kStrict, std::numeric_limits<double>::infinity(), "#ffff0000" },
        { "fallback ignores alpha", QStringLiteral("12345"), kConfiguration, 0.3, "#ffffffff" },
        { "fallback keeps alpha", QStringLiteral("12345"), kStrict, 0.3, "#4dffffff" },
        { "fallback NaN alpha", QStringLiteral("nothing"), kStrict, std::nan(""), "#ffffffff" },
        // Hostile texts give the fallback or a colour, never a fault.
        { "empty", QString(), kConfiguration, 1.0, "#ffffffff" },
        { "empty, views", QString(), kViewsWithoutHash, 1.0, nullptr },
        { "empty, strict", QStringLiteral(""), kStrictWithoutHash, 1.0, "#ffffffff" },
        { "only a hash", QStringLiteral("#"), kConfiguration, 1.0, "#ffffffff" },
        { "only a hash, views", QStringLiteral("#"), kViewsWithoutHash, 1.0, nullptr },
        { "only hashes, views kept", QStringLiteral("######"), kViews, 1.0, "#ff000000" },
        { "non-hex", QStringLiteral("红绿蓝色彩色"), kConfiguration, 1.0, "#ff000000" },
        { "non-hex, strict", QStringLiteral("红绿蓝色彩色"), kStrict, 1.0, "#ffffffff" },
        { "whitespace", QStringLiteral(" \t\n \r "), kConfiguration, 1.0, "#ff000000" },
        { "whitespace, views", QStringLiteral(" \t\n \r "), kViews, 1.0, "#ff000000" },
        { "whitespace, strict", QStringLiteral("\t\n"), kStrict, 1.0, "#ffffffff" },
        { "trailing newline, strict", QStringLiteral("123456\n"), kStrict, 1.0, "#ffffffff" },
        { "padded, strict", QStringLiteral(" 123456 "), kStrictWithoutHash, 1.0, "#ffffffff" },
        { "too long", QString(100000, u'f'), kConfiguration, 1.0, "#ffffffff" },
        { "too long, strict", QString(100000, u'f'), kStrict, 1.0, "#ffffffff" },
        { "too long, views", QString(100000, u'#') + QString(100000, u'a'), kViewsWithoutHash, 1.0, "#ffaaaaaa" },
        { "nul characters", QString(6, QChar(0)), kConfiguration, 1.0, "#ff000000" },
        { "lone surrogates", QString(6, QChar(0xD800)), kViews, 1.0, "#ff000000" },
        { "full-width digits", QString::fromUtf8("１２３４５６"), kStrict, 1.0, "#ffffffff" },
    };
    for (const Case &c : cases) {
        // All cases share one EXPECT, so SCOPED_TRACE adds the case's name to any failure in this
        // iteration.
        SCOPED_TRACE(c.name);
        // Alpha is passed on every call, including where the rules' fallback ignores it: in
        // "fallback ignores alpha", 0.3 still gives opaque white.
        const QColor colour = parseHexColour(c.text, c.rules, c.alpha);
        EXPECT_EQ(describe(colour), c.argb ? QString::fromLatin1(c.argb) : QStringLiteral("(invalid)"));
    }
}

TEST(HexColourParser, ColoursAreTheSameValuesAsIntegerColours)
{
    // Screens compare parsed colours with the theme's QColor(r, g, b) roles.
    EXPECT_EQ(parseHexColour(u"3b9ac6", kConfiguration), QColor(0x3B, 0x9A, 0xC6));
    EXPECT_EQ(parseHexColour(u"f0f0f0", kStrict), QColor(0xF0, 0xF0, 0xF0));
    // QColor equality needs the same colour spec as well as the same channel values. An all-zero
    // text must therefore give exactly the opaque black Qt::black builds, not a colour that merely
    // looks black.
    EXPECT_EQ(parseHexColour(u"000000", kViews), QColor(Qt::black));
    // Alpha 0.1 must land on the same stored alpha that setAlphaF(0.1f) gives, so the parser's
    // alpha conversion has to round the way QColor's does.
    QColor translucent(0x99, 0x99, 0x99);
    translucent.setAlphaF(0.1f);
    EXPECT_EQ(parseHexColour(u"999999", kConfiguration, 0.1), translucent);
}

} // namespace
