/*
 * Turns hex colour texts into QColor through platform::parseHexColour with one fixed rule set, and
 * packed 0xRRGGBB integers into half-transparent colours.
 */
#include "core/config/UIColorExtend.h"

#include "platform/views/HexColour.h"

namespace {

constexpr platform::HexColourRules kRules { platform::HexColourRules::Hash::RemovedEverywhere,
                                            platform::HexColourRules::Digits::SixCharacters,
                                            platform::HexColourRules::Otherwise::OpaqueWhite };

} // namespace

QColor UIColorExtend::hexChangeFloat(const QString &hex)
{
    // No alpha given means fully opaque.
    return hexChangeFloat(hex, 1.0);
}

QColor UIColorExtend::hexChangeFloat(const QString &hex, double alpha)
{
    return platform::parseHexColour(hex, kRules, alpha);
}

QColor UIColorExtend::colorWithHex(quint32 value)
{
    // Example: 0x3b9ac6 gives red 0x3b/255, green 0x9a/255, blue 0xc6/255, alpha 0.5.
    return QColor::fromRgbF(((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
                            (value & 0xFF) / 255.0f, 0.5f);
}
