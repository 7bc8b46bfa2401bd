/*
 * Wraps the platform hex parser with fixed rules: the first six characters, and no colour on
 * failure. The two overloads differ only in "#" removal and the alpha they pass.
 */
#include "core/ViewHexColor.h"

#include "platform/views/HexColour.h"

namespace {

constexpr platform::HexColourRules rules(platform::HexColourRules::Hash hash)
{
    return { hash, platform::HexColourRules::Digits::FirstSixCharacters, platform::HexColourRules::Otherwise::NoColour };
}

} // namespace

QColor ViewHexColor::hexChangeFloat(const QString &hex)
{
    return platform::parseHexColour(hex, rules(platform::HexColourRules::Hash::Kept));
}

QColor ViewHexColor::hexChangeFloat(const QString &hex, double alpha)
{
    return platform::parseHexColour(hex, rules(platform::HexColourRules::Hash::RemovedEverywhere), alpha);
}
