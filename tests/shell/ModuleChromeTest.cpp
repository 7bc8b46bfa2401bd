/*
 * Checks that ModuleChrome::forModule reads a module's navigation-bar chrome from the main_ui
 * configuration written into a temporary package. The fixture writes one configuration with a
 * theme under "menu" and three modules. Each table case asks for a module id, or a null id for the
 * main UI itself, and compares every field of the returned value. A second test rewrites the
 * configuration to check where the bar colour comes from when the theme gives none.
 */
#include "shell/ModuleChrome.h"

#include "core/ConfigFixture.h"

#include <gtest/gtest.h>

namespace {

// The chrome of a module is read from the configuration as a value; no view is made.
class ModuleChromeTest : public configtest::TempPackageTest {
protected:
    void SetUp() override
    {
        TempPackageTest::SetUp();
        // The theme's bar colour 112233 at alpha 0.5 and its isBlur are what modules without their
        // own bar colour fall back to. Module 2 gives its left kind as the text "3" and its right
        // kind as 7. Module 3 has a bar picture but an empty colour.
        writeConfig(QStringLiteral("main_ui"), R"({
            "menu": {
                "navBar": { "isBlur": true, "bg": { "color": "112233", "alpha": 0.5 },
                            "titleContent": { "text": "首页", "drawable": "" } },
                "mainColor": { "color": "445566", "alpha": 1 },
                "uiBg": { "color": "f5f5f5" }
            },
            "moduleList": [
                { "id": 1, "uiType": "listUI", "ui": "ListUI1",
                  "navBar": { "bg": { "color": "d0021b", "alpha": 1, "drawable": "" },
                              "titleContent": { "text": "新闻", "drawable": "logo" },
                              "navLeftComponent": 1, "navRightComponent": 2 },
                  "viewBackgroundColor": { "color": "eeeeee" } },
                { "id": 2, "uiType": "listUI", "ui": "ListUI1",
                  "navBar": { "bg": { "color": "", "drawable": "" }, "titleContent": { "text": "视频" },
                              "navLeftComponent": "3", "navRightComponent": 7 } },
                { "id": 3, "uiType": "listUI", "ui": "ListUI1",
                  "navBar": { "bg": { "color": "", "drawable": "bar.png" }, "titleContent": { "text": "图片" } } }
            ]
        })");
    }
};

TEST_F(ModuleChromeTest, ModulesAndTheMainUiReadAsValues)
{
    struct Case {
        const char *id; // nullptr: the main UI's own
        bool found;
        const char *title;
        const char *image;
        LeftButtonKind left;
        RightButtonKind right;
        bool ownBar;
        const char *navColor;
    };
    // Module 9 is absent from moduleList: found is false and the text fields stay empty, yet the
    // bar colour is still the theme's 112233.
    const Case cases[] = {
        { "1", true, "新闻", "logo", LeftButtonKind::Weather, RightButtonKind::Settings, true, "d0021b" },
        // A kind given as text reads as its number; a number without a meaning is Other.
        { "2", true, "视频", "", LeftButtonKind::Back, RightButtonKind::Other, false, "112233" },
        // A picture without a colour: the bar takes the picture, the colour comes from the theme.
        { "3", true, "图片", "", LeftButtonKind::None, RightButtonKind::None, true, "112233" },
        { "9", false, "", "", LeftButtonKind::None, RightButtonKind::None, false, "112233" },
        { nullptr, true, "首页", "", LeftButtonKind::None, RightButtonKind::None, false, "112233" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id ? c.id : "main UI");
        const ModuleChrome chrome = ModuleChrome::forModule(c.id ? QString::fromLatin1(c.id) : QString());
        EXPECT_EQ(chrome.found, c.found);
        EXPECT_EQ(chrome.title.text, QString::fromUtf8(c.title));
        EXPECT_EQ(chrome.title.imageName, QString::fromLatin1(c.image));
        EXPECT_EQ(chrome.left, c.left);
        EXPECT_EQ(chrome.right, c.right);
        EXPECT_EQ(chrome.hasOwnBarBackground(), c.ownBar);
        EXPECT_EQ(chrome.navColorString, QString::fromLatin1(c.navColor));
        // isBlur is set only in the menu's navBar of this configuration, so every case, the
        // unknown module included, must report the theme's blur.
        EXPECT_TRUE(chrome.barBlur);
    }
    // Module 1's own colour d0021b parses to those RGB bytes. The main UI keeps the theme alpha of
    // 0.5, compared within 0.01, and its view background is the uiBg colour f5f5f5.
    EXPECT_EQ(ModuleChrome::forModule(QStringLiteral("1")).navColor, QColor(0xd0, 0x02, 0x1b));
    EXPECT_NEAR(ModuleChrome::forModule(QString()).navColor.alphaF(), 0.5, 0.01);
    EXPECT_EQ(ModuleChrome::forModule(QString()).viewBackground.colour, QColor(0xf5, 0xf5, 0xf5));
}

TEST_F(ModuleChromeTest, ThemeWithoutBarColourTakesTheMainColour)
{
    // This replaces the fixture's configuration. The theme's bar background is empty and has no
    // isBlur, so the bar colour must come from mainColor and blur must be off.
    writeConfig(QStringLiteral("main_ui"), R"({ "menu": { "navBar": { "bg": {} }, "mainColor": { "color": "445566" } },
                                                "moduleList": [] })");
    const ModuleChrome chrome = ModuleChrome::forModule(QString());
    EXPECT_EQ(chrome.navColorString, QStringLiteral("445566"));
    EXPECT_EQ(chrome.navColor, QColor(0x44, 0x55, 0x66));
    EXPECT_FALSE(chrome.barBlur);
}

} // namespace
