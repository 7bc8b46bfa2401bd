/*
 * Reads one module's top bar and theme from the main-UI configuration into a ModuleChrome value.
 * forModule first loads the theme bar and main colour that every module shares. It then reads the
 * title, button kinds and backgrounds of either the main UI (a null id) or the named module, and
 * last picks the theme colour from these. The chromejson readers only forward to platform::json.
 */
#include "shell/ModuleChrome.h"

#include "core/config/Json_Decoder.h"
#include "core/config/PlistModuleListModel.h"
#include "core/config/UIColorExtend.h"

#include "platform/storage/Json.h"

namespace chromejson {

QString textOf(const QJsonObject &dic, const QString &key)
{
    return platform::json::textOrEmpty(dic, key);
}

double alphaOf(const QJsonObject &dic)
{
    return platform::json::number(dic, QStringLiteral("alpha"), 1.0);
}

bool presentNotEmpty(const QJsonValue &value)
{
    return platform::json::hasText(value);
}

} // namespace chromejson

using namespace chromejson;

LeftButtonKind leftButtonKindOf(const QJsonValue &value)
{
    // The configured integer maps to a kind; any value other than 0 to 3, such as 7, gives Other.
    switch (int(platform::json::integerValue(value))) {
    case 0:
        return LeftButtonKind::None;
    case 1:
        return LeftButtonKind::Weather;
    case 2:
        return LeftButtonKind::Menu;
    case 3:
        return LeftButtonKind::Back;
    default:
        return LeftButtonKind::Other;
    }
}

RightButtonKind rightButtonKindOf(const QJsonValue &value)
{
    // Like the left side, but with 0 to 2; any other value gives Other.
    switch (int(platform::json::integerValue(value))) {
    case 0:
        return RightButtonKind::None;
    case 1:
        return RightButtonKind::UserCenter;
    case 2:
        return RightButtonKind::Settings;
    default:
        return RightButtonKind::Other;
    }
}

bool ModuleChrome::hasOwnBarBackground() const
{
    return !barBackground.isEmpty();
}

ModuleChrome ModuleChrome::forModule(const QString &moduleId)
{
    ModuleChrome chrome;
    chrome.moduleId = moduleId;
    const QJsonObject menu = Json_Decoder::get_mainuiConfigure();
    chrome.barBlur = Json_Decoder::isSystemNavIsBlur();
    const QJsonObject themeBar = platform::json::valueForKeyPath(menu, QStringLiteral("navBar.bg")).toObject();
    const QJsonObject themeMain = menu.value(QStringLiteral("mainColor")).toObject();
    chrome.themeBarBackground = ConfiguredBackground::fromDictionary(themeBar);
    chrome.themeMainColor = ConfiguredBackground::fromDictionary(themeMain);

    QJsonObject ownBar;
    // Only a null id, not merely an empty one, means the main UI. Its title comes from
    // navBar.titleContent, where a non-empty drawable wins over the text, and it sets no own bar
    // background or button kinds.
    if (moduleId.isNull()) {
        chrome.found = true;
        const QJsonValue content = platform::json::valueForKeyPath(menu, QStringLiteral("navBar.titleContent"));
        const QJsonValue drawable = platform::json::valueForKeyPath(content, QStringLiteral("drawable"));
        if (presentNotEmpty(drawable))
            chrome.title.imageName = platform::json::textOrEmpty(drawable);
        else
            chrome.title.text = platform::json::textOrEmpty(platform::json::valueForKeyPath(content, QStringLiteral("text")));
        chrome.viewBackground = ConfiguredBackground::fromDictionary(menu.value(QStringLiteral("uiBg")));
    } else if (const auto module = Json_Decoder::get_moduleWithId(moduleId)) {
        chrome.found = true;
        chrome.title.imageName = module->navBarTitleImageName();
        chrome.title.text = module->navBarTitleStr();
        chrome.left = leftButtonKindOf(module->navLeftComponent());
        chrome.right = rightButtonKindOf(module->navRightComponent());
        ownBar = module->navBarBgColorDic();
        chrome.barBackground = ConfiguredBackground::fromDictionary(ownBar);
        chrome.viewBackground = ConfiguredBackground::fromDictionary(module->viewBackgroundColor());
    }

    // The theme colour: the module's own bar colour, else the main UI's bar, else its main colour.
    const auto themeColour = [&] {
        if (!chrome.themeBarBackground.hasColour) {
            chrome.navColor = chrome.themeMainColor.colour;
            chrome.navColorString = textOf(themeMain, QStringLiteral("color"));
            return;
        }
        chrome.navColor = chrome.themeBarBackground.colour;
        chrome.navColorString = textOf(themeBar, QStringLiteral("color"));
    };
    // An own bar background without a colour (hasColour false) falls back to the theme's colour.
    // The hex text is read from the same dictionary as the chosen colour, so the two always agree.
    if (chrome.hasOwnBarBackground() && chrome.barBackground.hasColour) {
        chrome.navColor = chrome.barBackground.colour;
        chrome.navColorString = textOf(ownBar, QStringLiteral("color"));
    } else {
        themeColour();
    }
    return chrome;
}
