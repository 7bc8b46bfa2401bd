/*
 * Reads an RRGGBB hex colour text into a QColor under a chosen rule set. parseHexColour() clamps
 * the alpha and may strip every '#'. Then channels() checks the text against the Digits rule and
 * reads three two-character pairs with readPair(). A rejected text gives the Otherwise fallback.
 */
#include "platform/views/HexColour.h"

#include <QtCore/QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace platform {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// A pair read as a number up to its first non-digit, after blanks at its start when asked.
int readPair(QStringView pair, bool skipBlanks)
{
    qsizetype i = 0;
    if (skipBlanks) {
        while (i < pair.size() && pair[i].isSpace())
            ++i;
    }
    int value = 0;
    for (; i < pair.size(); ++i) {
        const int d = hexDigit(pair[i]);
        if (d < 0)
            break;
        // A pair has at most two characters, so the value stays within 0 to 255.
        value = value * 16 + d;
    }
    return value;
}

std::optional<std::array<int, 3>> channels(QStringView digits, HexColourRules::Digits rule)
{
    using Digits = HexColourRules::Digits;
    switch (rule) {
    case Digits::Strict:
        // Strict takes only six characters that are all hex digits; "#f0f0f0" with the hash kept
        // fails.
        if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return hexDigit(c) >= 0; }))
            return std::nullopt;
        break;
    case Digits::SixCharacters:
        // Any six characters pass; "1z0000" reads as the pairs 1, 0 and 0.
        if (digits.size() != 6)
            return std::nullopt;
        break;
    case Digits::FirstSixCharacters:
        if (digits.size() < 6)
            return std::nullopt;
        break;
    }
    // Only FirstSixCharacters skips leading blanks in a pair, so " f" reads as 15.
    const bool skipBlanks = rule == Digits::FirstSixCharacters;
    // The three fixed slices ignore anything after the sixth character.
    return std::array<int, 3> { readPair(digits.mid(0, 2), skipBlanks), readPair(digits.mid(2, 2), skipBlanks),
                                readPair(digits.mid(4, 2), skipBlanks) };
}

} // namespace

QColor parseHexColour(QStringView text, const HexColourRules &rules, double alpha)
{
    // NaN is checked first, since std::clamp gives no defined result for it.
    const float a = float(std::isnan(alpha) ? 1.0 : std::clamp(alpha, 0.0, 1.0));
    QString withoutHash;
    if (rules.hash == HexColourRules::Hash::RemovedEverywhere && text.contains(u'#')) {
        withoutHash = text.toString();
        withoutHash.remove(u'#');
        // The view now points into the local copy, which lives until the function returns.
        text = withoutHash;
    }
    if (const auto rgb = channels(text, rules.digits))
        return QColor::fromRgbF((*rgb)[0] / 255.0f, (*rgb)[1] / 255.0f, (*rgb)[2] / 255.0f, a);
    switch (rules.otherwise) {
    case HexColourRules::Otherwise::OpaqueWhite:
        return QColor::fromRgbF(1, 1, 1, 1);
    case HexColourRules::Otherwise::WhiteAtAlpha:
        return QColor::fromRgbF(1, 1, 1, a);
    case HexColourRules::Otherwise::NoColour:
        break;
    }
    return {};
}

} // namespace platform
