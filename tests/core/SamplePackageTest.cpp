/*
 * Checks the sample configuration package that ships with the build. It covers four things: the
 * package loads with no error and no logged line, the system file carries each expected key, the
 * modules and list styles cover every screen and cell kind, and every image the configuration
 * names resolves at each tested screen size. Each test runs after SetUp has pointed the package
 * directory at the sample package and cleared the configuration-file cache. Log lines captured
 * during a test are checked through the inherited m_lines.
 */
#include "ConfigFixture.h"

#include "core/config/BVConfig.h"
#include "core/config/BVListConfig.h"
#include "core/config/ConfigurationFiles.h"
#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"

#include "platform/device/Device.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/Paths.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

namespace {

namespace json = platform::json;

// The sample package itself, read-only.
class SamplePackage : public configtest::TempPackageTest {
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first. The package directory is then replaced, and the
        // cache is cleared last, so later reads go to the sample package and not to files cached
        // under an earlier directory.
        TempPackageTest::SetUp();
        platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
        ConfigurationFiles::clearCache();
    }

    // Every packaged image name a colour object ("drawable") or a list style ("icon") names.
    static void collectImageNames(const QJsonValue &value, QSet<QString> &names)
    {
        // An array holds no keys of its own, so each element is searched in turn.
        if (value.isArray()) {
            for (const QJsonValue &element : value.toArray())
                collectImageNames(element, names);
            return;
        }
        // Strings, numbers, booleans and null can hold no nested names and end the walk.
        if (!value.isObject())
            return;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Only string values longer than one character are taken, so an empty or one-character
            // value under these keys adds nothing.
            if ((it.key() == QLatin1String("drawable") || it.key() == QLatin1String("icon")) && it->isString()
                && it->toString().size() > 1)
                names.insert(it->toString());
            // Every value is walked further, including drawable and icon values themselves, so
            // names nested at any depth are found.
            collectImageNames(*it, names);
        }
    }
};

TEST_F(SamplePackage, LoadsWithoutAConsoleLine)
{
    const BVConfig &config = BVConfig::shareInstance();
    // The error text and, below, the captured lines are streamed into the failure messages, so a
    // failing run shows what went wrong.
    EXPECT_TRUE(config.configurationError().isEmpty()) << qPrintable(config.configurationError());
    ASSERT_TRUE(config.appConfig());
    ASSERT_TRUE(config.menu());
    EXPECT_GE(config.moduleList().size(), 7);
    EXPECT_TRUE(config.getThemeUIColor().has_value());
    EXPECT_TRUE(m_lines.isEmpty()) << qPrintable(m_lines.join(u'\n'));
}

TEST_F(SamplePackage, SystemFileCarriesEveryKey)
{
    const QJsonObject system = Json_Decoder::get_systemConfigure();
    // Each entry is a dotted key path: "api.weather.cityListUrl" walks api, then weather, then
    // cityListUrl.
    const char *const keys[] = {
        "appInfo.id", "appInfo.guid", "appInfo.name", "appInfo.debug", "appInfo.clientType", "appInfo.bvVersion",
        "appInfo.mainUI", "appInfo.shareUrl", "appInfo.updateUrl", "appInfo.siteId", "appInfo.sortId",
        "appInfo.newSortId", "appInfo.city", "appInfo.copyright", "appInfo.rcAppKey",
        "splash.splashFinishAnim", "splash.splashCopyRightText", "splash.splashCopyRightTextSize",
        "splash.splashCopyRightTextColor", "guide.guideIndexContent", "guide.guideIndexNorColor",
        "guide.guideIndexCurColor", "guide.guideType", "guide.guideForgroundAnim", "push.avAppId", "push.avAppKey",
        "shareKey.wxAppId", "shareKey.wxAppSecret", "shareKey.wxLogin", "shareKey.qAppId", "shareKey.qAppKey",
        "shareKey.tencentWeiboAppKey", "shareKey.tencentWeiboAppSecret", "shareKey.sinaWeiboAppKey",
        "shareKey.sinaWeiboAppSecret", "shareKey.redirectUrl", "extras.weatherInSetting", "extras.uCenterInSetting",
        "extras.favoritesInSetting", "extras.bgManagerInSetting", "extras.uCenterInMenu", "extras.favoritesInMenu",
        "api.clientApi", "api.weather.cityListUrl", "api.weather.detailUrl",
    };
    for (const char *key : keys)
        EXPECT_TRUE(json::hasValue(json::valueForKeyPath(system, QString::fromLatin1(key)))) << key;

    const QString base = json::textOrEmpty(json::valueForKeyPath(system, QStringLiteral("api.clientApi")));
    EXPECT_EQ(base, QStringLiteral("http://127.0.0.1:8765"));

    const QJsonObject seekHelp = json::valueForKeyPath(system, QStringLiteral("api.seekHelp")).toObject();
    // The seekHelp group must hold exactly 14 entries, so an added or dropped URL fails here.
    EXPECT_EQ(seekHelp.size(), 14);
    const QJsonObject weather = json::valueForKeyPath(system, QStringLiteral("api.weather")).toObject();
    // Each URL in both groups must already carry a '?'. A non-string value converts to an empty
    // string and fails too.
    for (const QJsonObject &group : { seekHelp, weather }) {
        for (auto it = group.begin(); it != group.end(); ++it)
            EXPECT_TRUE(it->toString().contains(u'?')) << qPrintable(it.key());
    }
}

TEST_F(SamplePackage, ModulesCoverEveryScreenKind)
{
    const QList<PlistModuleListModel> modules = Json_Decoder::get_modulesConfigure();
    QSet<QString> kinds;
    QSet<QString> ids;
    for (const PlistModuleListModel &module : modules) {
        EXPECT_FALSE(module.nameStr().isEmpty());
        // Module ids must be unique, so the check runs before the id is recorded.
        EXPECT_FALSE(ids.contains(module.moduleIdStr())) << qPrintable(module.moduleIdStr());
        ids.insert(module.moduleIdStr());
        const QString ui = module.uiStr().toLower();
        // Soli modules are told apart by the first listed word in their lowercased ui name. A ui
        // name containing both "weather" and "im" counts only as weather, and one containing none
        // of the words adds no kind, so the equality check below cannot catch it.
        if (module.uiType() == QLatin1String("soli")) {
            for (const char *word : { "weather", "aboutus", "seekhelp", "im" }) {
                if (ui.contains(QLatin1String(word))) {
                    kinds.insert(QStringLiteral("soli:") + QLatin1String(word));
                    break;
                }
            }
        } else {
            kinds.insert(module.uiType());
        }
        // Every listed id must be found again by id lookup. ASSERT ends the test at the first id
        // that is not.
        ASSERT_TRUE(Json_Decoder::get_moduleWithId(module.moduleIdStr()).has_value());
    }
    // Exact equality: any extra non-soli uiType fails as well as any missing kind.
    const QSet<QString> expected { "listUI", "h5", "soli:weather", "soli:aboutus", "soli:seekhelp", "soli:im" };
    EXPECT_EQ(kinds, expected);
    EXPECT_GE(modules.size(), 7);
}

TEST_F(SamplePackage, ListStylesCoverEveryCellStyle)
{
    QSet<QString> marks;
    QSet<qint64> listUI1Styles, listUI2Styles;
    int cornerSets = 0, extensionLayouts = 0;
    for (const PlistModuleListModel &module : Json_Decoder::get_modulesConfigure()) {
        if (module.uiType() != QLatin1String("listUI"))
            continue;
        // Each listUI module's style lives in a file named module_<id>_style, e.g. id 3 gives
        // module_3_style.
        const QJsonValue style =
            Json_Decoder::get_configureWithFileName(QStringLiteral("module_%1_style").arg(module.moduleIdStr()));
        ASSERT_TRUE(style.isObject()) << qPrintable(module.moduleIdStr());
        const auto typed = BVJsonModel::fromJson<BVListConfig>(style);
        ASSERT_TRUE(typed);
        // The top-level style goes into the same set as ListUI1 component styles, so any of 0 to 3
        // may come from either source.
        listUI1Styles.insert(typed->style());
        // Corner sets are counted both on the whole style and on each component that has a corners
        // entry.
        cornerSets += typed->corners() ? 1 : 0;
        extensionLayouts += typed->extendLayout() ? 1 : 0;
        for (const QJsonValue &component : style.toObject().value(QLatin1String("components")).toArray()) {
            const QJsonObject entry = component.toObject();
            const QString mark = entry.value(QLatin1String("itemName")).toString();
            marks.insert(mark);
            EXPECT_TRUE(json::hasValue(entry.value(QLatin1String("id"))));
            if (mark == QLatin1String("ListUI2"))
                listUI2Styles.insert(json::integerValue(entry.value(QLatin1String("style"))));
            if (mark == QLatin1String("ListUI1"))
                listUI1Styles.insert(json::integerValue(entry.value(QLatin1String("style"))));
            if (mark == QLatin1String("Slider"))
                EXPECT_GT(json::doubleValue(json::valueForKeyPath(entry, QStringLiteral("slide.whScale"))), 0);
            cornerSets += entry.contains(QLatin1String("corners")) ? 1 : 0;
        }
    }
    // Exact sets: an unknown itemName or style value fails as well as a missing one.
    EXPECT_EQ(marks, (QSet<QString> { "Slider", "ListUI1", "ListUI2", "ListUI7" }));
    EXPECT_EQ(listUI1Styles, (QSet<qint64> { 0, 1, 2, 3 }));
    EXPECT_EQ(listUI2Styles, (QSet<qint64> { 1, 2, 3 }));
    EXPECT_GE(cornerSets, 3);
    EXPECT_GE(extensionLayouts, 3);
}

TEST_F(SamplePackage, EveryNamedImageIsPackagedForEveryScreen)
{
    // Names without an extension are looked up exactly as given.
    QSet<QString> names { "100x100.png", "400x250.png", "model_default.png", "module_0.png", "module_0_press.png",
                          "picflow_title_bg.png", "quorbel_loading.png", "bv_loading_empty.png",
                          "bv_loading_fail.png", "bv_sh_lock", "black_tip_pander", "guide_bg.png" };
    // Four nav kinds give eight names, normal and pressed, e.g. bv_nav_back_nor.png and
    // bv_nav_back_pre.png.
    for (const char *kind : { "back", "menu", "user", "setting" }) {
        names.insert(QStringLiteral("bv_nav_%1_nor.png").arg(QLatin1String(kind)));
        names.insert(QStringLiteral("bv_nav_%1_pre.png").arg(QLatin1String(kind)));
    }
    for (int page = 1; page <= 4; ++page) {
        names.insert(QStringLiteral("guide_%1.png").arg(page));
        names.insert(QStringLiteral("guide_bg_%1.png").arg(page));
    }
    // Every module adds its icon pair plus each image its style file names.
    for (const PlistModuleListModel &module : Json_Decoder::get_modulesConfigure()) {
        names.insert(QStringLiteral("module_%1.png").arg(module.moduleIdStr()));
        names.insert(QStringLiteral("module_%1_press.png").arg(module.moduleIdStr()));
        collectImageNames(Json_Decoder::get_configureWithFileName(
                              QStringLiteral("module_%1_style").arg(module.moduleIdStr())), names);
    }
    collectImageNames(Json_Decoder::get_mainuiConfigure(), names);
    // The main_ui file is also read raw, so names are collected from both the decoded main UI and
    // the file's own JSON.
    collectImageNames(QJsonValue(ConfigurationFiles::read(QStringLiteral("main_ui"))), names);

    // Every name must resolve at width 375 for each height, along with that height's splash, e.g.
    // 568.0 gives Default-568h.png.
    for (qreal height : { 568.0, 667.0, 736.0 }) {
        platform::Device::current().setScreenSize(QSizeF(375, height));
        for (const QString &name : std::as_const(names))
            EXPECT_FALSE(UIImageExtend::imageFromContentWithFileName(name).isNull())
                << qPrintable(name) << " at " << height;
        const QString splash = QStringLiteral("Default-%1h.png").arg(int(height));
        EXPECT_FALSE(UIImageExtend::imageFromContentWithFileName(splash).isNull()) << qPrintable(splash);
    }
}

} // namespace
