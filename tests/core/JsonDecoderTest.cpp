/*
 * Exercises Json_Decoder's static lookups against configuration files that the TempPackageTest
 * fixture writes into a temporary package, one document per case. Each test writes a system or
 * main_ui document, then calls a getter and compares the result with an expected value, string,
 * colour or record. The tests expect several things of the decoder: it rereads the file on every
 * call, it hands out independent copies, and it turns absent, null or malformed input into empty
 * or undefined results. The log lines collected in m_lines and counted by linesContaining show it
 * reports each broken main file once.
 */
#include "ConfigFixture.h"

#include "core/config/Json_Decoder.h"

#include "platform/storage/Json.h"
#include "platform/views/View.h"

namespace {

namespace json = platform::json;

// Fixture whose two writers wrap a fragment into a whole document, so each case spells out only
// the part under test.
class JsonDecoder : public configtest::TempPackageTest {
protected:
    // rest is spliced in after the appInfo value, still inside the outer object, so it must begin
    // with a comma; e.g. writeSystem("{}", ", \"extras\": {}") writes {"appInfo": {}, "extras":
    // {}}.
    void writeSystem(const QByteArray &appInfo, const QByteArray &rest = QByteArray())
    {
        writeConfig(QStringLiteral("system"), "{\"appInfo\": " + appInfo + rest + "}");
    }
    // moduleList is pasted in as raw text beside an empty menu, so it must itself be a valid JSON
    // array for the file to parse.
    void writeModules(const QByteArray &moduleList)
    {
        writeConfig(QStringLiteral("main_ui"), "{\"menu\": {}, \"moduleList\": " + moduleList + "}");
    }
};

// Only debug equal to the number 1 selects "debug"; 2, null, an object or a missing key all give
// "release". The store flag is true only for an explicit 0, given as the number or the string "0",
// so a missing key counts as neither debug nor store build.
TEST_F(JsonDecoder, DebugGivesVersionTypeAndStoreBuild)
{
    const struct { const char *appInfo; const char *versionType; bool storeBuild; } cases[] = {
        { "{\"debug\": 1}", "debug", false },
        { "{\"debug\": 0}", "release", true },
        { "{}", "release", false },
        { "{\"debug\": 2}", "release", false },
        { "{\"debug\": null}", "release", false },
        { "{\"debug\": \"0\"}", "release", true },
        { "{\"debug\": {}}", "release", false },
    };
    // Every case rewrites system.json before its lookups, which relies on the decoder rereading
    // the file; the appInfo text is streamed into any failure to name the case.
    for (const auto &c : cases) {
        writeSystem(c.appInfo);
        EXPECT_EQ(Json_Decoder::get_systemVersionType(), QString::fromLatin1(c.versionType)) << c.appInfo;
        EXPECT_EQ(Json_Decoder::applicationForAppStore(), c.storeBuild) << c.appInfo;
    }
}

TEST_F(JsonDecoder, AppInfoValuesAsStoredAndFormatted)
{
    writeSystem("{\"id\": 1001, \"guid\": 4711, \"siteId\": \"18\", \"name\": \"柏谷\"}");
    EXPECT_EQ(Json_Decoder::get_systemAppId(), QJsonValue(1001));
    EXPECT_EQ(Json_Decoder::get_systemGuid(), QStringLiteral("4711"));
    EXPECT_EQ(Json_Decoder::get_systemAppSiteId(), QStringLiteral("18"));
    EXPECT_EQ(Json_Decoder::get_systemAppName(), QJsonValue(QStringLiteral("柏谷")));
    EXPECT_EQ(Json_Decoder::get_systemAppSortId(), QStringLiteral("(null)"));
    EXPECT_TRUE(Json_Decoder::get_systemCopyright().isUndefined());
}

// appInfo is absent while extras and shareKey are present but null, so every step into them must
// stop quietly. The results are an undefined id, false switches and empty dictionaries, with no
// log line, since the file itself parses.
TEST_F(JsonDecoder, MissingLinksOnThePathGiveNoValue)
{
    writeConfig(QStringLiteral("system"), "{\"extras\": null, \"shareKey\": null}");
    EXPECT_TRUE(Json_Decoder::get_systemAppId().isUndefined());
    EXPECT_FALSE(Json_Decoder::isSystemHasCollect());
    EXPECT_FALSE(Json_Decoder::isSettingHasCollect());
    EXPECT_TRUE(Json_Decoder::get_systemShareDic().isEmpty());
    EXPECT_TRUE(Json_Decoder::get_systemPush().isEmpty());
    EXPECT_TRUE(m_lines.isEmpty());
}

// The two switches read separate keys of extras: favoritesInMenu true drives isSystemHasCollect,
// and favoritesInSetting false drives isSettingHasCollect.
TEST_F(JsonDecoder, FavouritesSwitches)
{
    writeSystem("{}", ", \"extras\": {\"favoritesInSetting\": false, \"favoritesInMenu\": true}");
    EXPECT_TRUE(Json_Decoder::isSystemHasCollect());
    EXPECT_FALSE(Json_Decoder::isSettingHasCollect());
}

TEST_F(JsonDecoder, ColourRule)
{
    writeImage(QStringLiteral("tile@2x.png"), QSize(4, 4), Qt::green);
    const struct { const char *object; QColor colour; bool pattern; } cases[] = {
        { "{\"color\": \"ff0000\"}", QColor(255, 0, 0, 255), false },
        { "{\"color\": \"ff0000\", \"alpha\": null}", QColor(255, 0, 0, 255), false },
        { "{\"color\": \"ff0000\", \"alpha\": 0.5}", QColor::fromRgbF(1, 0, 0, 0.5f), false },
        { "{\"color\": \"ff0000\", \"drawable\": \"a\"}", QColor(255, 0, 0, 255), false },
        { "{\"color\": \"ff0000\", \"drawable\": \"tile\"}", QColor(255, 0, 0, 255), true },
        { "{\"color\": \"ff0000\", \"drawable\": \"not_packaged\"}", QColor(255, 0, 0, 255), false },
        { "{}", QColor(255, 255, 255, 255), false },
    };
    for (const auto &c : cases) {
        const QJsonValue object = json::parseObject(c.object);
        const ColorPattern result = Json_Decoder::get_colorWithDic(object);
        EXPECT_EQ(result.isPattern(), c.pattern) << c.object;
        EXPECT_EQ(result.color, c.colour) << c.object;
    }
}

// The same alpha-less object decodes differently on the three paths. get_colorWithDic treats the
// missing alpha as 255, while colorAlphaWithDic and BVColor::getUIColor give 0; the colour
// channels still come through, with green at 255.
TEST_F(JsonDecoder, ColourObjectWithoutAlphaOnItsThreeRoads)
{
    const QJsonObject object = json::parseObject("{\"color\": \"00ff00\"}");
    EXPECT_EQ(Json_Decoder::get_colorWithDic(object).color.alpha(), 255);
    EXPECT_EQ(Json_Decoder::colorAlphaWithDic(object).alpha(), 0);
    BVColor typed;
    typed.mapJson(object);
    EXPECT_EQ(typed.getUIColor().alpha(), 0);
    EXPECT_EQ(typed.getUIColor().green(), 255);
}

TEST_F(JsonDecoder, BackgroundRuleStretchesOrTilesTheDrawable)
{
    writeImage(QStringLiteral("panel@2x.png"), QSize(200, 100), Qt::green);
    const BackgroundLook stretched = Json_Decoder::backgroundWithDic(
        json::parseObject("{\"color\": \"ff0000\", \"drawable\": \"panel\", \"isRepeat\": false}"), QSizeF(50, 50));
    EXPECT_EQ(stretched.kind, BackgroundLook::Kind::Contents);
    EXPECT_EQ(stretched.contents.size(), QSize(100, 100));

    const BackgroundLook tiled = Json_Decoder::backgroundWithDic(
        json::parseObject("{\"color\": \"ff0000\", \"drawable\": \"panel\", \"isRepeat\": true}"), QSizeF(50, 50));
    EXPECT_EQ(tiled.kind, BackgroundLook::Kind::Colour);
    EXPECT_TRUE(tiled.colour.isPattern());

    const BackgroundLook plain = Json_Decoder::backgroundWithDic(
        json::parseObject("{\"color\": \"0000ff\", \"drawable\": \"\"}"), QSizeF(50, 50));
    EXPECT_EQ(plain.kind, BackgroundLook::Kind::Colour);
    EXPECT_EQ(plain.colour.color, QColor(0, 0, 255));
}

// The stretched case goes into the layer contents and leaves the view's earlier blue background
// untouched. The tiled case sets a pattern. A later plain colour with alpha 0.5 clears that
// pattern and sets red at about half opacity.
TEST_F(JsonDecoder, SetBackgroundPutsTheStretchedDrawableIntoTheViewAndKeepsItsColour)
{
    writeImage(QStringLiteral("panel@2x.png"), QSize(200, 100), Qt::green);
    ui::View view(QRectF(0, 0, 50, 50));
    view.setBackgroundColor(Qt::blue);
    Json_Decoder::set_BgColorWithDic(
        json::parseObject("{\"color\": \"ff0000\", \"drawable\": \"panel\", \"isRepeat\": false}"), view);
    EXPECT_EQ(view.layerContents().size(), QSize(100, 100));
    EXPECT_EQ(view.backgroundColor(), QColor(Qt::blue));

    Json_Decoder::set_BgColorWithDic(
        json::parseObject("{\"color\": \"ff0000\", \"drawable\": \"panel\", \"isRepeat\": true}"), view);
    EXPECT_TRUE(view.hasBackgroundPattern());

    Json_Decoder::set_BgColorWithDic(json::parseObject("{\"color\": \"ff0000\", \"alpha\": 0.5}"), view);
    EXPECT_FALSE(view.hasBackgroundPattern());
    EXPECT_EQ(view.backgroundColor().red(), 255);
    EXPECT_NEAR(view.backgroundColor().alphaF(), 0.5, 0.01);
}

// Ids match across types: the string "12" finds the numeric 12, and the number 7 finds the string
// "7". With two entries holding id 12, the first in list order wins. Null, undefined and an
// unlisted id give no module.
TEST_F(JsonDecoder, ModuleLookupByTextOrNumber)
{
    writeModules("[{\"id\": 12, \"name\": \"一\"}, {\"id\": \"7\", \"name\": \"二\"}, {\"id\": 12, \"name\": \"三\"}]");
    EXPECT_FALSE(Json_Decoder::get_moduleWithId(QJsonValue(QJsonValue::Null)).has_value());
    EXPECT_FALSE(Json_Decoder::get_moduleWithId(QJsonValue(QJsonValue::Undefined)).has_value());
    EXPECT_FALSE(Json_Decoder::get_moduleWithId(QStringLiteral("99")).has_value());

    const auto first = Json_Decoder::get_moduleWithId(QStringLiteral("12"));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->nameStr(), QStringLiteral("一"));
    EXPECT_EQ(Json_Decoder::get_moduleWithId(QJsonValue(12))->nameStr(), QStringLiteral("一"));
    EXPECT_EQ(Json_Decoder::get_moduleWithId(QJsonValue(7))->nameStr(), QStringLiteral("二"));
}

// The module's id string, "12", fills module_%1_style to name the style file, which is then read
// through the generic file lookup.
TEST_F(JsonDecoder, ModuleTwelveReadsItsListStyleFile)
{
    writeModules("[{\"id\": 12}]");
    writeConfig(QStringLiteral("module_12_style"), "{\"style\": 3}");
    const auto module = Json_Decoder::get_moduleWithId(QStringLiteral("12"));
    ASSERT_TRUE(module.has_value());
    const QJsonValue style =
        Json_Decoder::get_configureWithFileName(QStringLiteral("module_%1_style").arg(module->moduleIdStr()));
    EXPECT_EQ(style.toObject().value(QLatin1String("style")).toInt(), 3);
}

// The bare entry shows the defaults. id 5 and cId 9 come back as strings, and the missing name and
// title are null strings. A missing left component is undefined, yet the right one reads as
// integer 0; icon_bg defaults to "000000" and is_sub to 1. The full entry shows the nested navBar
// fields, with the string "2" read as integer 2.
TEST_F(JsonDecoder, RecordFieldsFromAnEntry)
{
    writeModules("[{\"id\": 5, \"cId\": 9}, {\"id\": \"x\", \"name\": \"新闻\", \"uiPaddingBottom\": 49.5,"
                 " \"navBar\": {\"isBlur\": true, \"navLeftComponent\": 1, \"navRightComponent\": \"2\","
                 " \"bg\": {\"color\": \"d0021b\", \"alpha\": 0.8},"
                 " \"titleContent\": {\"text\": \"标题\", \"drawable\": \"logo\"}},"
                 " \"uiBg\": {\"color\": \"f5f5f5\"}}]");
    const QList<PlistModuleListModel> records = Json_Decoder::get_modulesConfigure();
    ASSERT_EQ(records.size(), 2);

    const PlistModuleListModel &bare = records[0];
    EXPECT_EQ(bare.moduleIdStr(), QStringLiteral("5"));
    EXPECT_EQ(bare.columnIdStr(), QStringLiteral("9"));
    EXPECT_TRUE(bare.nameStr().isNull());
    EXPECT_TRUE(bare.navBarBgColorDic().isEmpty());
    EXPECT_TRUE(bare.navBarTitleStr().isNull());
    EXPECT_TRUE(bare.navLeftComponent().isUndefined());
    EXPECT_EQ(json::integerValue(bare.navRightComponent()), 0);
    EXPECT_FALSE(bare.navBarIsBlur());
    EXPECT_EQ(bare.icon_bgStr(), QStringLiteral("000000"));
    EXPECT_EQ(bare.is_sub(), QJsonValue(1));

    const PlistModuleListModel &full = records[1];
    EXPECT_EQ(full.nameStr(), QStringLiteral("新闻"));
    EXPECT_EQ(full.viewPaddingBottom(), 49.5);
    EXPECT_TRUE(full.navBarIsBlur());
    EXPECT_EQ(json::integerValue(full.navLeftComponent()), 1);
    EXPECT_EQ(json::integerValue(full.navRightComponent()), 2);
    EXPECT_EQ(full.navBarTitleStr(), QStringLiteral("标题"));
    EXPECT_EQ(full.navBarTitleImageName(), QStringLiteral("logo"));
    EXPECT_EQ(full.navBarBackgroundStr(), QStringLiteral("d0021b"));
    // The alpha of 0.8 passes through a float, so the expected value is double(0.8f) rather than
    // 0.8.
    EXPECT_EQ(full.navBarAlpha(), double(0.8f));
    EXPECT_EQ(full.viewBackgroundColor().value(QLatin1String("color")).toString(), QStringLiteral("f5f5f5"));
    EXPECT_EQ(full.modelInitDic().value(QLatin1String("id")).toString(), QStringLiteral("x"));
}

// Editing a returned record's entry, or a returned main_ui object, must not change what the next
// lookup returns.
TEST_F(JsonDecoder, EveryLookupGetsItsOwnCopy)
{
    writeModules("[{\"id\": 1, \"tplId\": \"a\"}]");
    PlistModuleListModel record = Json_Decoder::get_modulesConfigure().first();
    QJsonObject entry = record.modelInitDic();
    entry.insert(QStringLiteral("tplId"), QStringLiteral("changed"));
    record.setModelInitDic(entry);
    EXPECT_EQ(Json_Decoder::get_modulesConfigure().first().modelInitDic().value(QLatin1String("tplId")).toString(),
              QStringLiteral("a"));

    QJsonObject menu = Json_Decoder::get_mainuiConfigure();
    menu.insert(QStringLiteral("tabType"), 2);
    EXPECT_FALSE(Json_Decoder::get_mainuiConfigure().contains(QLatin1String("tabType")));
}

// Each lookup must reflect the latest write, not an earlier parse of the same file.
TEST_F(JsonDecoder, LookupsSeeTheFileAsItIsNow)
{
    writeSystem("{\"id\": 1}");
    EXPECT_EQ(Json_Decoder::get_systemAppId(), QJsonValue(1));
    writeSystem("{\"id\": 20}");
    EXPECT_EQ(Json_Decoder::get_systemAppId(), QJsonValue(20));
    // Same size, and most likely the same time stamp: only the contents differ.
    writeSystem("{\"id\": 30}");
    EXPECT_EQ(Json_Decoder::get_systemAppId(), QJsonValue(30));
}

// No system.json exists at first. Three lookups on it log exactly one line naming the file, and
// the version type still falls back to "release". A truncated main_ui and a system.json holding an
// array each log once with their own message, while every lookup that depends on them comes back
// empty.
TEST_F(JsonDecoder, MissingOrMalformedMainFilesAreReportedOnceAndGiveNoValue)
{
    EXPECT_TRUE(Json_Decoder::get_systemAppId().isUndefined());
    EXPECT_TRUE(Json_Decoder::get_systemConfigure().isEmpty());
    EXPECT_EQ(Json_Decoder::get_systemVersionType(), QStringLiteral("release"));
    EXPECT_EQ(linesContaining(QStringLiteral("ConfigureFiles/system.json")), 1);

    writeConfig(QStringLiteral("main_ui"), "{\"menu\": {\"tabType\": ");
    EXPECT_TRUE(Json_Decoder::get_mainuiConfigure().isEmpty());
    EXPECT_TRUE(Json_Decoder::get_modulesConfigure().isEmpty());
    EXPECT_FALSE(Json_Decoder::get_moduleWithId(QStringLiteral("1")).has_value());
    EXPECT_EQ(linesContaining(QStringLiteral("ConfigureFiles/main_ui.json is not valid JSON")), 1);

    writeConfig(QStringLiteral("system"), "[1, 2]");
    EXPECT_TRUE(Json_Decoder::get_systemConfigure().isEmpty());
    EXPECT_EQ(linesContaining(QStringLiteral("ConfigureFiles/system.json does not hold a JSON object")), 1);
}

// The per-module style file is optional, so its absence gives undefined without any log line,
// unlike the main files.
TEST_F(JsonDecoder, MissingListStyleFileIsSilent)
{
    EXPECT_TRUE(Json_Decoder::get_configureWithFileName(QStringLiteral("module_3_style")).isUndefined());
    EXPECT_TRUE(m_lines.isEmpty());
}

// outside.json sits one level above the configuration folder; a name containing "../" must be
// refused and logged instead of read.
TEST_F(JsonDecoder, FileNamesLeavingTheFolderAreRefused)
{
    writeFile(QStringLiteral("outside.json"), "{\"a\": 1}");
    EXPECT_TRUE(Json_Decoder::get_configureWithFileName(QStringLiteral("../outside")).isUndefined());
    EXPECT_EQ(linesContaining(QStringLiteral("refused")), 1);
}

// The truncated file holds a value under a secret-named key; the single parse-error line must not
// quote the file's text.
TEST_F(JsonDecoder, ParseErrorsNeverShowTheFileContents)
{
    writeConfig(QStringLiteral("system"), "{\"shareKey\": {\"wxAppSecret\": \"s3cr3t-value-42\"},");
    Json_Decoder::get_systemShareDic();
    ASSERT_EQ(m_lines.size(), 1);
    EXPECT_FALSE(m_lines.first().contains(QStringLiteral("s3cr3t-value-42")));
}

} // namespace
