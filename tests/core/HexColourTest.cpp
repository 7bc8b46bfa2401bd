/*
 * Tests UIColorExtend's hex parsing. Every '#' is dropped wherever it appears, and exactly six
 * characters must remain, or the result is opaque white. Each pair is then read as hex up to its
 * first non-hex character, and an unreadable pair gives 0. An optional alpha is clamped to 0..1.
 */
#include "core/config/UIColorExtend.h"

#include <gtest/gtest.h>

namespace {

struct HexCase {
    // The expected components for text.
    const char *text;
    int red, green, blue;
};

class HexColour : public ::testing::TestWithParam<HexCase> {};

// With no alpha given, the colour is fully opaque.
TEST_P(HexColour, ReadsSixDigitsPairByPairAndElseGivesWhite)
{
    const HexCase c = GetParam();
    const QColor colour = UIColorExtend::hexChangeFloat(QString::fromUtf8(c.text));
    EXPECT_EQ(colour.red(), c.red) << c.text;
    EXPECT_EQ(colour.green(), c.green) << c.text;
    EXPECT_EQ(colour.blue(), c.blue) << c.text;
    EXPECT_EQ(colour.alpha(), 255) << c.text;
}

INSTANTIATE_TEST_SUITE_P(UIColorExtend, HexColour,
    ::testing::Values(HexCase { "#1a2B3c", 26, 43, 60 }, HexCase { "123456", 0x12, 0x34, 0x56 },
                      HexCase { "12#34#56", 0x12, 0x34, 0x56 }, HexCase { "##ff8000#", 255, 128, 0 },
                      HexCase { "fff", 255, 255, 255 }, HexCase { "#ff0000ff", 255, 255, 255 },
                      HexCase { "", 255, 255, 255 }, HexCase { "12345", 255, 255, 255 },
                      HexCase { "zz0000", 0, 0, 0 }, HexCase { "1z2y3x", 1, 2, 3 },
                      HexCase { "ffzz80", 255, 0, 128 }, HexCase { "红绿蓝色彩色", 0, 0, 0 }));

TEST(UIColorExtend, AlphaIsClampedToZeroToOne)
{
    EXPECT_EQ(UIColorExtend::hexChangeFloat(QStringLiteral("ff0000"), 1.5).alpha(), 255);
    EXPECT_EQ(UIColorExtend::hexChangeFloat(QStringLiteral("ff0000"), -0.2).alpha(), 0);
    const QColor half = UIColorExtend::hexChangeFloat(QStringLiteral("ff0000"), 0.5);
    EXPECT_NEAR(half.alphaF(), 0.5, 0.01);
    EXPECT_EQ(half.red(), 255);
}

// The wrong-length fallback ignores the alpha argument too: 0.3 still gives alpha 255.
TEST(UIColorExtend, WrongLengthIsOpaqueWhiteWhateverTheAlpha)
{
    const QColor colour = UIColorExtend::hexChangeFloat(QStringLiteral("12345"), 0.3);
    EXPECT_EQ(colour, QColor(255, 255, 255, 255));
}

TEST(UIColorExtend, ColorWithHexHasHalfAlpha)
{
    const QColor colour = UIColorExtend::colorWithHex(0x102030);
    EXPECT_EQ(colour.red(), 0x10);
    EXPECT_EQ(colour.green(), 0x20);
    EXPECT_EQ(colour.blue(), 0x30);
    EXPECT_NEAR(colour.alphaF(), 0.5, 0.01);
}

} // namespace
