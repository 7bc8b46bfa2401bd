// The shared colours are chosen to be told apart where the screens put one on the other, and
// the named colours with an alpha keep the values the hex readers gave them.
#include "core/Theme.h"
#include "core/config/UIColorExtend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double luminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Pair {
    const char *what;
    QColor front;
    QColor back;
    double least;
};

TEST(Theme, RolesAreOpaqueColours)
{
    const QColor roles[] = {
        theme::pageBackground(), theme::groupedBackground(), theme::bodyText(),    theme::secondaryText(),
        theme::tertiaryText(),   theme::hintText(),          theme::headlineText(), theme::lightText(),
        theme::border(),         theme::fieldBorder(),       theme::lightFill(),    theme::pressedFill(),
        theme::separator(),      theme::strongSeparator(),   theme::rule(),         theme::accentBlue(),
        theme::columnTitle(),    theme::barBackground(),
    };
    for (const QColor &role : roles) {
        SCOPED_TRACE(role.name().toStdString());
        EXPECT_TRUE(role.isValid());
        EXPECT_EQ(role.alpha(), 255);
    }
    EXPECT_EQ(UIColorExtend::hexChangeFloat(theme::defaultPageColourText()), QColor(0xe6, 0x43, 0x40));
}

TEST(Theme, TextRolesAreReadableOnTheBackgroundsTheyAreDrawnOn)
{
    const QColor white(Qt::white);
    // Body and headline text meet the guidelines' 4.5; the secondary greys and the accent are a
    // design's lighter tiers, but still must not fade into the page.
    const Pair pairs[] = {
        { "body on page", theme::bodyText(), theme::pageBackground(), 4.5 },
        { "body on grouped", theme::bodyText(), theme::groupedBackground(), 4.5 },
        { "body on a white row", theme::bodyText(), white, 4.5 },
        { "headline on page", theme::headlineText(), theme::pageBackground(), 4.5 },
        { "tertiary on page", theme::tertiaryText(), theme::pageBackground(), 4.5 },
        { "tertiary on grouped", theme::tertiaryText(), theme::groupedBackground(), 4.5 },
        { "secondary on page", theme::secondaryText(), theme::pageBackground(), 2.5 },
        { "secondary on a white row", theme::secondaryText(), white, 2.5 },
        { "column title on a bar", theme::columnTitle(), theme::barBackground(), 3.0 },
        { "accent on page", theme::accentBlue(), theme::pageBackground(), 2.8 },
        { "hint on a white box", theme::hintText(), white, 1.4 },
        { "light text on body text", theme::lightText(), theme::bodyText(), 4.5 },
    };
    for (const Pair &p : pairs) {
        SCOPED_TRACE(p.what);
        EXPECT_GE(contrast(p.front, p.back), p.least);
    }
    // Each tier of text is lighter than the one above it.
    EXPECT_LT(luminance(theme::headlineText()), luminance(theme::bodyText()));
    EXPECT_LT(luminance(theme::bodyText()), luminance(theme::tertiaryText()));
    EXPECT_LT(luminance(theme::tertiaryText()), luminance(theme::secondaryText()));
    EXPECT_LT(luminance(theme::secondaryText()), luminance(theme::hintText()));
}

TEST(Theme, LinesAndFillsStandOutFromTheirBackgrounds)
{
    const QColor white(Qt::white);
    const Pair pairs[] = {
        { "separator on a white row", theme::separator(), white, 1.05 },
        { "separator on grouped", theme::separator(), theme::groupedBackground(), 1.05 },
        { "rule on page", theme::rule(), theme::pageBackground(), 1.05 },
        { "strong separator on a bar", theme::strongSeparator(), theme::barBackground(), 1.5 },
        { "border around a light fill", theme::border(), theme::lightFill(), 1.05 },
        { "field border on white", theme::fieldBorder(), white, 1.05 },
        { "pressed fill on a white row", theme::pressedFill(), white, 1.05 },
        { "pressed fill on page", theme::pressedFill(), theme::pageBackground(), 1.05 },
        { "grouped behind white rows", theme::groupedBackground(), white, 1.05 },
    };
    for (const Pair &p : pairs) {
        SCOPED_TRACE(p.what);
        EXPECT_GE(contrast(p.front, p.back), p.least);
    }
}

TEST(Theme, ColoursWithAlphaEqualTheHexReadersColours)
{
    // The screens' named colours with an alpha replaced hex texts read with that alpha: the two
    // must stay the very same values (16-bit alpha, not an 8-bit step).
    const double alphas[] = { 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.7, 0.8, 0.88, 0.9, 0.95 };
    const char *texts[] = { "000000", "ffffff", "999999", "36c6b0", "9acd32", "474646" };
    for (const char *text : texts) {
        const QColor base = UIColorExtend::hexChangeFloat(QString::fromLatin1(text));
        for (double alpha : alphas) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(alpha));
            EXPECT_EQ(theme::withAlpha(base, alpha), UIColorExtend::hexChangeFloat(QString::fromLatin1(text), alpha));
        }
    }
}

} // namespace
