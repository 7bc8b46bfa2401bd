/*
 * Tests how BVConfig turns the package's system and main_ui configuration files into typed models,
 * using TempPackageTest. The fixture gives each test a fresh package and resets BVConfig, so the
 * instance returned by BVConfig::shareInstance() in a test sees only the JSON that test wrote. The
 * tests cover how values are mapped and which sections may be missing. They also check the theme
 * colours taken from the menu's mainColor and navBar, the error text and log lines for files that
 * cannot be mapped, and the removal of keys from console lines. The last test maps a list-style
 * object straight through BVJsonModel::fromJson, without the fixture.
 */
#include "ConfigFixture.h"

#include "core/config/BVListConfig.h"
#include "core/config/Json_Decoder.h"

#include "platform/storage/Json.h"

namespace {

class BVConfigModel : public configtest::TempPackageTest {
protected:
    // Puts the given menu object into a main_ui file with an empty moduleList, so that tests about
    // system.json still have a main_ui.json that maps.
    void writeMenu(const QByteArray &menu)
    {
        writeConfig(QStringLiteral("main_ui"), "{\"menu\": " + menu + ", \"moduleList\": []}");
    }
};

// The file has both "id": 123 and "id_int": 5, yet id_int() gives 123, so that accessor is filled
// from the "id" key.
TEST_F(BVConfigModel, AppInfoIdIsReadAsIdInt)
{
    writeConfig(QStringLiteral("system"), "{\"appInfo\": {\"id\": 123, \"id_int\": 5, \"guid\": \"g-1\", \"debug\": 1}}");
    writeMenu("{}");
    const auto info = BVConfig::shareInstance().appConfig()->appInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->id_int(), 123);
    EXPECT_EQ(info->guid(), QStringLiteral("g-1"));
    EXPECT_EQ(info->debug(), 1);
    EXPECT_TRUE(BVConfig::shareInstance().configurationError().isEmpty());
}

// An empty appInfo still yields an object, but its guid is a null QString. A null splash, a
// missing guide and a missing weather inside api all give null pointers.
TEST_F(BVConfigModel, MissingSectionsLeaveTheirPropertiesAbsent)
{
    writeConfig(QStringLiteral("system"), "{\"appInfo\": {}, \"api\": {\"clientApi\": \"http://h\"}, \"splash\": null}");
    writeMenu("{}");
    const auto config = BVConfig::shareInstance().appConfig();
    ASSERT_TRUE(config);
    EXPECT_FALSE(config->splash());
    EXPECT_FALSE(config->guide());
    EXPECT_TRUE(config->appInfo()->guid().isNull());
    EXPECT_EQ(config->api()->clientApi(), QStringLiteral("http://h"));
    EXPECT_FALSE(config->api()->weather());
}

// A drawable made only of spaces and a newline counts as blank. The UI colour then falls back to
// mainColor (green), while getThemeColor still returns the navBar bg model (red), so the two
// getters can disagree.
TEST_F(BVConfigModel, BlankNavBarDrawableFallsBackToMainColour)
{
    writeConfig(QStringLiteral("system"), "{}");
    writeMenu("{\"mainColor\": {\"color\": \"00ff00\", \"alpha\": 1},"
              " \"navBar\": {\"bg\": {\"color\": \"ff0000\", \"alpha\": 1, \"drawable\": \"  \\n \"}}}");
    const BVConfig &config = BVConfig::shareInstance();
    ASSERT_TRUE(config.getThemeUIColor().has_value());
    EXPECT_EQ(*config.getThemeUIColor(), QColor(0, 255, 0));
    ASSERT_TRUE(config.getThemeColor());
    EXPECT_EQ(config.getThemeColor()->color(), QStringLiteral("ff0000"));
}

// With a non-blank drawable, getThemeUIColor takes the navBar bg's own colour and alpha (red 255,
// alpha 0.5) and does not fall back to mainColor.
TEST_F(BVConfigModel, NavBarWithDrawableGivesItsOwnColourNotTheImage)
{
    writeConfig(QStringLiteral("system"), "{}");
    writeMenu("{\"mainColor\": {\"color\": \"00ff00\", \"alpha\": 1},"
              " \"navBar\": {\"bg\": {\"color\": \"ff0000\", \"alpha\": 0.5, \"drawable\": \"nav_bg\"}}}");
    const auto colour = BVConfig::shareInstance().getThemeUIColor();
    ASSERT_TRUE(colour.has_value());
    EXPECT_EQ(colour->red(), 255);
    EXPECT_NEAR(colour->alphaF(), 0.5, 0.01);
}

TEST_F(BVConfigModel, ThemeColourWithoutNavBarIsMainColour)
{
    writeConfig(QStringLiteral("system"), "{}");
    // Without a navBar, both theme getters come from mainColor.
    writeMenu("{\"mainColor\": {\"color\": \"0000ff\"}}");
    const BVConfig &config = BVConfig::shareInstance();
    EXPECT_EQ(config.getThemeColor()->color(), QStringLiteral("0000ff"));
    // getUIColor keeps an absent alpha at 0.
    EXPECT_EQ(config.getThemeUIColor()->alpha(), 0);
}

TEST_F(BVConfigModel, UnmappableFilesLeaveTheModelEmptyAndSayWhy)
{
    // system.json is cut off mid-object and main_ui.json is never written. Every getter is empty,
    // both paths are named in configurationError, and each path appears on exactly one console
    // line even though several getters were called.
    writeConfig(QStringLiteral("system"), "{\"appInfo\": ");
    const BVConfig &config = BVConfig::shareInstance();
    EXPECT_FALSE(config.appConfig());
    EXPECT_FALSE(config.menu());
    EXPECT_TRUE(config.moduleList().isEmpty());
    EXPECT_FALSE(config.getThemeColor());
    EXPECT_FALSE(config.getThemeUIColor().has_value());
    EXPECT_TRUE(config.configurationError().contains(QStringLiteral("ConfigureFiles/system.json")));
    EXPECT_TRUE(config.configurationError().contains(QStringLiteral("ConfigureFiles/main_ui.json")));
    EXPECT_EQ(linesContaining(QStringLiteral("ConfigureFiles/system.json")), 1);
    EXPECT_EQ(linesContaining(QStringLiteral("ConfigureFiles/main_ui.json")), 1);
}

TEST_F(BVConfigModel, ModuleListAndMenuAreMapped)
{
    writeConfig(QStringLiteral("system"), "{}");
    // The "junk" string in moduleList is dropped, leaving 2 of its 3 entries. Numbers are read
    // into string properties (cId 101 gives "101", img_id 3 gives "3"), while id_s stays null
    // although "id" is present.
    writeConfig(QStringLiteral("main_ui"),
                "{\"menu\": {\"tabHeight\": 49, \"more\": {\"name\": \"更多\"}, \"homeBg\": {\"img_id\": 3}},"
                " \"moduleList\": [{\"id\": 1, \"cId\": 101, \"name\": \"新闻\", \"navBar\": {\"navLeftComponent\": 1}},"
                " \"junk\", {\"id\": 2, \"uiPaddingBottom\": 50}]}");
    const BVConfig &config = BVConfig::shareInstance();
    ASSERT_EQ(config.moduleList().size(), 2);
    const auto news = config.moduleList().first();
    EXPECT_EQ(news->name(), QStringLiteral("新闻"));
    EXPECT_EQ(news->cId(), QStringLiteral("101"));
    EXPECT_TRUE(news->id_s().isNull());
    EXPECT_EQ(news->navBar()->navLeftComponent(), 1);
    EXPECT_EQ(config.moduleList().last()->uiPaddingBottom(), 50);
    EXPECT_EQ(config.menu()->tabHeight(), 49);
    EXPECT_EQ(config.menu()->more()->name(), QStringLiteral("更多"));
    EXPECT_EQ(config.menu()->homeBg()->img_id(), QStringLiteral("3"));
}

TEST_F(BVConfigModel, KeysAndSecretsAreKeptOutOfTheConsole)
{
    writeConfig(QStringLiteral("system"),
                "{\"shareKey\": {\"wxAppSecret\": \"wx-secret-for-test-9\"}, \"push\": {\"avAppKey\": \"push-key-for-test-9\"}}");
    writeMenu("{}");
    // Loading the configuration logs nothing itself, since one line is captured in all. The later
    // line has both configured values removed before it reaches the sink.
    BVConfig::shareInstance();
    platform::Log::line(QStringLiteral("token wx-secret-for-test-9 and push-key-for-test-9"));
    ASSERT_EQ(m_lines.size(), 1);
    EXPECT_FALSE(m_lines.first().contains(QStringLiteral("wx-secret-for-test-9")));
    EXPECT_FALSE(m_lines.first().contains(QStringLiteral("push-key-for-test-9")));
}

// The platform keys are read as the file stands now: numbers and booleans read as their text,
// null, arrays and objects as no key, and a section that is missing or no object as no keys.
TEST_F(BVConfigModel, ShareKeysReadTheFileAsItStandsAndToleratesWrongTypes)
{
    writeMenu("{}");
    // Each row gives a system.json body, the expected sinaWeiboAppKey text and the three
    // has-flags.
    const struct {
        const char *system;
        QString sinaKey;
        bool sina;
        bool weChat;
        bool qq;
    } cases[] = {
        { "{\"shareKey\": {\"sinaWeiboAppKey\": \"k\", \"sinaWeiboAppSecret\": \"s\", \"wxAppId\": \"wx1\", "
          "\"qAppId\": \"1001\"}}",
          "k", true, true, true },
        { "{\"shareKey\": {\"sinaWeiboAppKey\": 12345, \"sinaWeiboAppSecret\": true, \"qAppId\": 7}}", "12345", true,
          false, true },
        { "{\"shareKey\": {\"sinaWeiboAppKey\": \"k\", \"sinaWeiboAppSecret\": \"\", \"wxAppId\": null}}", "k", false,
          false, false },
        { "{\"shareKey\": {\"sinaWeiboAppKey\": [\"k\"], \"sinaWeiboAppSecret\": \"s\", \"wxAppId\": {}}}", "", false,
          false, false },
        { "{\"shareKey\": \"keys\"}", "", false, false, false },
        { "{}", "", false, false, false },
    };
    // Case 2: the number key reads as "12345" and the boolean secret as its text, so hasSinaWeibo
    // holds, as does hasQQ from qAppId 7. Case 3: an empty secret makes hasSinaWeibo false
    // although the key is there.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.system);
        writeConfig(QStringLiteral("system"), c.system);
        // Each case rewrites system.json and clears the ConfigurationFiles cache, so
        // BVSharekey::current() reads the file as it now stands rather than an earlier case's
        // content.
        ConfigurationFiles::clearCache();
        const BVSharekey keys = BVSharekey::current();
        EXPECT_EQ(keys.sinaWeiboAppKey(), c.sinaKey);
        EXPECT_EQ(keys.hasSinaWeibo(), c.sina);
        EXPECT_EQ(keys.hasWeChat(), c.weChat);
        EXPECT_EQ(keys.hasQQ(), c.qq);
    }
}

// Without the fixture, JSON text is parsed and mapped directly. showType, marginTop and type take
// numbers as text, superscript_id stays an int, and a missing corner2 gives null.
TEST(BVListConfigModel, TypedListStyleFile)
{
    const QJsonObject file = platform::json::parseObject(
        "{\"style\": 2, \"components\": [{\"id\": 11, \"itemName\": \"Slider\"}],"
        " \"extendLayout\": {\"showType\": 1, \"up\": [{\"marginTop\": 4, \"left\": [{\"type\": 3, \"textSize\": 11}]}]},"
        " \"corners\": {\"showType\": 2, \"corner1\": {\"superscript_id\": 3, \"fatherScale\": 0.3}}}");
    const auto config = BVJsonModel::fromJson<BVListConfig>(file);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->style(), 2);
    ASSERT_EQ(config->components().size(), 1);
    EXPECT_TRUE(config->components().first()->id_s().isNull());
    EXPECT_EQ(config->components().first()->itemName(), QStringLiteral("Slider"));
    EXPECT_EQ(config->extendLayout()->showType(), QStringLiteral("1"));
    const auto line = config->extendLayout()->up().first();
    EXPECT_EQ(line->marginTop(), QStringLiteral("4"));
    EXPECT_EQ(line->left().first()->type(), QStringLiteral("3"));
    EXPECT_EQ(config->corners()->corner1()->superscript_id(), 3);
    EXPECT_DOUBLE_EQ(config->corners()->corner1()->fatherScale(), 0.3);
    EXPECT_FALSE(config->corners()->corner2());
}

} // namespace
