/*
 * Pins down how ViewHexColor::hexChangeFloat reads text: the first six characters are read as
 * three two-digit channels. Without an alpha a hash is kept and read as a digit; with an alpha
 * every hash is stripped and the alpha is clamped to 0..1. Text shorter than six gives an invalid
 * colour.
 */
#include "core/ViewHexColor.h"

#include <gtest/gtest.h>

TEST(ViewHexColor, SixDigitsAreRedGreenBlue)
{
    // ff is 255, 80 is 128 and 00 is 0; with no alpha given the colour comes out opaque.
    const QColor c = ViewHexColor::hexChangeFloat("ff8000");
    EXPECT_EQ(c.red(), 255);
    EXPECT_EQ(c.green(), 128);
    EXPECT_EQ(c.blue(), 0);
    EXPECT_DOUBLE_EQ(c.alphaF(), 1.0);
    // Characters after the sixth are ignored.
    EXPECT_EQ(ViewHexColor::hexChangeFloat("0A0B0Cxyz").rgb(), QColor(10, 11, 12).rgb());
}

TEST(ViewHexColor, WithoutAlphaTheHashIsNotRemoved)
{
    // "#ff800" reads as the pairs "#f", "f8" and "00".
    EXPECT_EQ(ViewHexColor::hexChangeFloat("#ff800").rgb(), QColor(0, 0xf8, 0).rgb());
}

TEST(ViewHexColor, WithAlphaEveryHashIsRemovedAndAlphaClamped)
{
    const QColor c = ViewHexColor::hexChangeFloat("#f0#f0f0", 0.5);
    EXPECT_EQ(c.rgb(), QColor(0xf0, 0xf0, 0xf0).rgb());
    EXPECT_NEAR(c.alphaF(), 0.5, 0.01);
    EXPECT_DOUBLE_EQ(ViewHexColor::hexChangeFloat("000000", 3.0).alphaF(), 1.0);
    EXPECT_DOUBLE_EQ(ViewHexColor::hexChangeFloat("000000", -1.0).alphaF(), 0.0);
}

TEST(ViewHexColor, ShortTextGivesNoColour)
{
    EXPECT_FALSE(ViewHexColor::hexChangeFloat("fff").isValid());
    EXPECT_FALSE(ViewHexColor::hexChangeFloat("#fffff", 1.0).isValid());
}
