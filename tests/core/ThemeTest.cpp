// The shared colours are the very colours the screens made from their hex texts.
#include "core/Theme.h"
#include "core/config/UIColorExtend.h"

#include <gtest/gtest.h>

TEST(Theme, RolesEqualTheColoursOfTheirHexTexts)
{
    struct Case { QColor role; const char *hex; };
    const Case cases[] = {
        { theme::pageBackground(), "fafafa" },   { theme::groupedBackground(), "f3f3f3" },
        { theme::bodyText(), "333333" },         { theme::secondaryText(), "999999" },
        { theme::tertiaryText(), "666666" },     { theme::hintText(), "c9c9c9" },
        { theme::headlineText(), "111111" },     { theme::lightText(), "cccccc" },
        { theme::border(), "cccccc" },           { theme::fieldBorder(), "cdcdcd" },
        { theme::lightFill(), "eeeeee" },        { theme::pressedFill(), "f1f1f1" },
        { theme::separator(), "e5e5e5" },        { theme::strongSeparator(), "999999" },
        { theme::rule(), "d9d9d9" },             { theme::accentBlue(), "3b9ac6" },
        { theme::columnTitle(), "868686" },      { theme::barBackground(), "f7f7f7" },
        { ui::systemColor::blue(), "007aff" },   { ui::systemColor::red(), "ff3b30" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(c.role, UIColorExtend::hexChangeFloat(QString::fromLatin1(c.hex)));
    }
    EXPECT_EQ(theme::withAlpha(theme::pageBackground(), 0.95), UIColorExtend::hexChangeFloat("fafafa", 0.95));
    EXPECT_EQ(theme::withAlpha(theme::bodyText(), 0.4), UIColorExtend::hexChangeFloat("333333", 0.4));
    EXPECT_EQ(ui::systemColor::dimming(), UIColorExtend::hexChangeFloat("000000", 0.4));
}
