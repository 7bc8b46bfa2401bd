/*
 * Wraps the platform hex-colour parser with the share views' rules: strict digits, and white (at
 * the given alpha) for any text that fails to parse. The two overloads differ only in how a "#" is
 * treated.
 */
#include "share/ShareColor.h"

#include "platform/views/HexColour.h"

namespace {

constexpr platform::HexColourRules rules(platform::HexColourRules::Hash hash)
{
    return { hash, platform::HexColourRules::Digits::Strict, platform::HexColourRules::Otherwise::WhiteAtAlpha };
}

} // namespace

QColor ShareColor::hexChangeFloat(const QString &hex)
{
    return platform::parseHexColour(hex, rules(platform::HexColourRules::Hash::Kept));
}

QColor ShareColor::hexChangeFloat(const QString &hex, double alpha)
{
    return platform::parseHexColour(hex, rules(platform::HexColourRules::Hash::RemovedEverywhere), alpha);
}
