/*
 * Tests how Navigator turns module ids, out-links and content types into screens, using a main_ui
 * configuration of twelve modules written in SetUp. Screens are identified by the name nameOf
 * reports. Web and module pages are inspected as NamedScreen for their address, id and flags. In
 * each table row, an empty expected name means the NoConnectModuleViewController placeholder or no
 * screen at all. Other tests cover the placeholder's notice label, the choice of web page by the
 * _bvtarget query, an emptied ScreenRegistry, and the weather and settings destinations.
 */
#include "RouterFixture.h"

#include "shell/Navigator.h"
#include "shell/NoConnectModuleViewController.h"

#include "platform/controls/Label.h"
#include "platform/storage/UserDefaults.h"

#include <memory>

using namespace shelltest;

namespace {

class NavigatorTest : public ShellPackageTest {
protected:
    void SetUp() override
    {
        ShellPackageTest::SetUp();
        // Modules 2 (ListUI77), 7 (seekHelp9), 9, 10 and 11 name no known screen. Module 12's
        // empty newsUI makes news links for it give nothing. The newsUI of modules 1 and 3 picks
        // NEWSUI2 and NEWSUI3.
        writeConfig(QStringLiteral("main_ui"), R"({
            "menu": {"tabHeight": 49},
            "moduleList": [
                {"id": 1, "name": "新闻", "uiType": "listUI", "ui": "ListUI1", "newsUI": "newsui2"},
                {"id": 2, "name": "未知", "uiType": "listUI", "ui": "ListUI77"},
                {"id": 3, "name": "活动", "uiType": "h5", "ui": "http://127.0.0.1/events", "newsUI": "newsui3"},
                {"id": 4, "uiType": "soli", "ui": "weatherIm"},
                {"id": 5, "uiType": "soli", "ui": "aboutUs"},
                {"id": 6, "uiType": "soli", "ui": "seekHelp2"},
                {"id": 7, "uiType": "soli", "ui": "seekHelp9"},
                {"id": 8, "uiType": "soli", "ui": "im"},
                {"id": 9, "uiType": "soli", "ui": "publish"},
                {"id": 10, "uiType": "soli", "ui": "somethingElse"},
                {"id": 11, "uiType": "grid", "ui": "ListUI1"},
                {"id": 12, "uiType": "listUI", "ui": "ListUI1", "newsUI": ""}
            ]})");
    }
};

struct ModuleCase {
    const char *moduleId;
    const char *screen; // "" for the placeholder
};

TEST_F(NavigatorTest, ModuleScreenFollowsUiTypeAndSubKind)
{
    // Every id yields a screen, even 404, which no module has. Unmatched ids fall to the
    // placeholder, and it still carries the id in idString.
    const ModuleCase cases[] = {
        { "1", "ListUI1" },
        { "2", "" },
        { "3", "OutLinkViewController" },
        { "4", "WeatherListViewController" },
        { "5", "AboutUsViewController" },
        { "6", "HelpEachViewController2" },
        { "7", "" },
        { "8", "BVMessageListViewController" },
        { "9", "" },
        { "10", "" },
        { "11", "" },
        { "404", "" },
    };
    for (const ModuleCase &c : cases) {
        std::unique_ptr<ui::ViewController> screen(Navigator::viewControllerWithModuleId(QString::fromLatin1(c.moduleId)));
        ASSERT_NE(screen, nullptr) << c.moduleId;
        EXPECT_EQ(nameOf(screen.get()), QString::fromLatin1(c.screen)) << c.moduleId;
        auto *common = dynamic_cast<QBCommonViewController *>(screen.get());
        ASSERT_NE(common, nullptr);
        EXPECT_EQ(common->idString(), QString::fromLatin1(c.moduleId)) << c.moduleId;
        // An empty expected name stands for the placeholder, so its type is confirmed as well.
        if (QByteArray(c.screen).isEmpty())
            EXPECT_NE(dynamic_cast<NoConnectModuleViewController *>(screen.get()), nullptr) << c.moduleId;
    }
}

TEST_F(NavigatorTest, H5ModuleIsAModulePageOfItsAddress)
{
    // The h5 module opens its ui address as a module view.
    std::unique_ptr<ui::ViewController> screen(Navigator::viewControllerWithModuleId(QStringLiteral("3")));
    auto *page = dynamic_cast<NamedScreen *>(screen.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_url, QStringLiteral("http://127.0.0.1/events"));
    EXPECT_EQ(page->m_isModuleView, std::optional<bool>(true));
}

TEST_F(NavigatorTest, PlaceholderShowsItsNotice)
{
    std::unique_ptr<ui::ViewController> screen(Navigator::viewControllerWithModuleId(QStringLiteral("9")));
    ui::View *root = screen->view();
    // The notice label is found by its tag once the view loads. It is 200 by 20, centred across
    // the root and with its middle at half the root's height. The tab item's tag is the module id
    // 9.
    auto *label = dynamic_cast<ui::Label *>(root->viewWithTag(NoConnectModuleViewController::kNoticeLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("该模块暂未绑定栏目"));
    EXPECT_EQ(label->frame(), QRectF((root->width() - 200) / 2, root->height() / 2 - 10, 200, 20));
    EXPECT_EQ(screen->tabBarItem().tag, 9);
}

struct LinkCase {
    const char *outLink;
    const char *type;
    const char *detailId; // nullptr: none
    const char *moduleId; // nullptr: none
    const char *screen;   // "" for no screen
    const char *wantDetailId;
    const char *wantModuleId; // nullptr: none
};

// Maps nullptr to a null QString, which the isNull check below tells apart from a given id.
QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

TEST_F(NavigatorTest, LinksAndTypesRouteToDetailAndWebScreens)
{
    // With no out-link, the type decides. news picks NEWSUI from the module's newsUI, NEWSUI1 for
    // no or unknown module, and nothing for module 12. An unknown type such as poll gives nothing.
    // Out-links are split at '#' into type, detail id and module id. "vote#1" gives no screen
    // while "tuji#512" opens without a module id, and four fields, a bare word or ftp give
    // nothing.
    const LinkCase cases[] = {
        { "", "news", "1234", "1", "NEWSUI2", "1234", "1" },
        { "", "news", "5", nullptr, "NEWSUI1", "5", nullptr },
        { "", "news", "5", "404", "NEWSUI1", "5", "404" },
        { "", "news", "5", "3", "NEWSUI3", "5", "3" },
        { "", "news", "5", "12", "", nullptr, nullptr },
        { "", "livmedia", "6", "2", "DetailsVodViewController", "6", "2" },
        { "", "tuji", "7", "2", "DetailsImageViewController", "7", "2" },
        { "", "vote", "8", "2", "DetailVoteViewController", "8", "2" },
        { "", "weather", "9", "2", "WeatherListViewController", nullptr, nullptr },
        { "", "poll", "9", "2", "", nullptr, nullptr },
        { "vote#88#12", "", nullptr, nullptr, "DetailVoteViewController", "88", "12" },
        { "tuji#512", "", nullptr, nullptr, "DetailsImageViewController", "512", nullptr },
        { "news#1234#3", "", nullptr, nullptr, "NEWSUI3", "1234", "3" },
        { "x#1#2#3", "", nullptr, nullptr, "", nullptr, nullptr },
        { "vote#1#2", "", nullptr, nullptr, "DetailVoteViewController", "1", "2" },
        { "vote#1", "", nullptr, nullptr, "", nullptr, nullptr },
        { "somewhere", "", nullptr, nullptr, "", nullptr, nullptr },
        { "ftp://127.0.0.1/a", "", nullptr, nullptr, "", nullptr, nullptr },
    };
    for (const LinkCase &c : cases) {
        std::unique_ptr<ui::ViewController> screen(Navigator::navigateToControllerWithOutLink(
            text(c.outLink), text(c.type), text(c.detailId), text(c.moduleId)));
        const QString want = QString::fromLatin1(c.screen);
        if (want.isEmpty()) {
            EXPECT_EQ(screen, nullptr) << c.outLink << " " << c.type;
            continue;
        }
        ASSERT_NE(screen, nullptr) << c.outLink << " " << c.type;
        EXPECT_EQ(nameOf(screen.get()), want) << c.outLink;
        // Ids are compared only on DetailCommonViewController screens. A null expected module id
        // must come back as a null string, not an empty one.
        if (auto *detail = dynamic_cast<DetailCommonViewController *>(screen.get())) {
            EXPECT_EQ(detail->detailIdStr(), text(c.wantDetailId)) << c.outLink;
            EXPECT_EQ(detail->moduleId(), text(c.wantModuleId)) << c.outLink;
            EXPECT_EQ(detail->moduleId().isNull(), c.wantModuleId == nullptr) << c.outLink;
        }
    }
}

struct WebCase {
    const char *outLink;
    const char *detailId;
    const char *screen;
};

TEST_F(NavigatorTest, WebLinksChooseThePushedPageOrThePlainPage)
{
    // A plain http or https link opens the pushed detail page. _bvtarget=blank opens the plain
    // OutLinkViewController unless a detail id is given. The scheme is matched regardless of case.
    const WebCase cases[] = {
        { "http://127.0.0.1/a", "", "OutLinkDetailViewController" },
        { "http://127.0.0.1/a?_bvtarget=blank", "", "OutLinkViewController" },
        { "http://127.0.0.1/a?_bvtarget=blank", "7", "OutLinkDetailViewController" },
        { "http://127.0.0.1/a?_bvtarget=self", "", "OutLinkDetailViewController" },
        { "https://127.0.0.1/a", "", "OutLinkDetailViewController" },
        { "HTTPS://127.0.0.1/a?_bvtarget=blank", "", "OutLinkViewController" },
    };
    for (const WebCase &c : cases) {
        std::unique_ptr<ui::ViewController> screen(Navigator::navigateToControllerWithOutLink(
            text(c.outLink), QStringLiteral("news"), text(c.detailId), QStringLiteral("1")));
        auto *page = dynamic_cast<NamedScreen *>(screen.get());
        ASSERT_NE(page, nullptr) << c.outLink;
        EXPECT_EQ(page->name(), QString::fromLatin1(c.screen)) << c.outLink;
        EXPECT_EQ(page->m_url, text(c.outLink));
        EXPECT_EQ(page->idString(), QStringLiteral("1"));
        // Only the plain page is checked to be opened as a non-module view.
        if (page->name() == QLatin1String("OutLinkViewController"))
            EXPECT_EQ(page->m_isModuleView, std::optional<bool>(false));
    }
}

TEST_F(NavigatorTest, UnregisteredDetailClassGivesNoScreen)
{
    // With the registry emptied, detail and web lookups return nullptr, while a module id still
    // falls back to the placeholder.
    ScreenRegistry::shared().resetForTesting();
    EXPECT_EQ(Navigator::getControllerWithModuleName(QStringLiteral("news"), QStringLiteral("1"), QString()), nullptr);
    EXPECT_EQ(Navigator::navigateToControllerWithOutLink(QStringLiteral("http://127.0.0.1/"), QString(), QString(),
                                                         QString()),
              nullptr);
    std::unique_ptr<ui::ViewController> screen(Navigator::viewControllerWithModuleId(QStringLiteral("1")));
    EXPECT_NE(dynamic_cast<NoConnectModuleViewController *>(screen.get()), nullptr);
}

TEST_F(NavigatorTest, WeatherDestinationOpensCitySearchWhenNoCityIsSaved)
{
    auto &defaults = platform::UserDefaults::standard();
    // An empty saved city list sends the weather destination to city search, marked as not coming
    // from weather. One saved city opens the weather list instead.
    defaults.setValue(QStringLiteral("weather_city"), QVariantList());
    std::unique_ptr<ui::ViewController> search(Navigator::navigateToWeatherControlle());
    ASSERT_EQ(nameOf(search.get()), QStringLiteral("SearchViewController"));
    EXPECT_TRUE(dynamic_cast<NamedScreen *>(search.get())->m_notFromWeather);

    defaults.setValue(QStringLiteral("weather_city"), QVariantList { QStringLiteral("杭州") });
    std::unique_ptr<ui::ViewController> weather(Navigator::navigateToWeatherControlle());
    EXPECT_EQ(nameOf(weather.get()), QStringLiteral("WeatherListViewController"));

    // The settings destination keeps the scale it is given.
    std::unique_ptr<ui::ViewController> settings(Navigator::navigateToSettingControlle(1.0));
    ASSERT_EQ(nameOf(settings.get()), QStringLiteral("SettingViewController"));
    EXPECT_EQ(dynamic_cast<NamedScreen *>(settings.get())->m_viewScale, 1.0);
}

} // namespace
