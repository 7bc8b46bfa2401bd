#include "shell/ModuleChrome.h"

#include "core/config/Json_Decoder.h"
#include "core/config/PlistModuleListModel.h"
#include "core/config/UIColorExtend.h"

#include "platform/Json.h"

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
    return !barBackground.isEmpty()
        && !(textOf(barBackground, QStringLiteral("color")).isEmpty()
             && textOf(barBackground, QStringLiteral("drawable")).isEmpty());
}

ModuleChrome ModuleChrome::forModule(const QString &moduleId)
{
    ModuleChrome chrome;
    chrome.moduleId = moduleId;
    const QJsonObject menu = Json_Decoder::get_mainuiConfigure();
    chrome.barBlur = Json_Decoder::isSystemNavIsBlur();
    chrome.themeBarBackground = platform::json::valueForKeyPath(menu, QStringLiteral("navBar.bg")).toObject();
    chrome.themeMainColor = menu.value(QStringLiteral("mainColor")).toObject();

    if (moduleId.isNull()) {
        chrome.found = true;
        const QJsonValue content = platform::json::valueForKeyPath(menu, QStringLiteral("navBar.titleContent"));
        const QJsonValue drawable = platform::json::valueForKeyPath(content, QStringLiteral("drawable"));
        if (presentNotEmpty(drawable))
            chrome.title.imageName = platform::json::textOrEmpty(drawable);
        else
            chrome.title.text = platform::json::textOrEmpty(platform::json::valueForKeyPath(content, QStringLiteral("text")));
        chrome.viewBackground = menu.value(QStringLiteral("uiBg"));
    } else if (const auto module = Json_Decoder::get_moduleWithId(moduleId)) {
        chrome.found = true;
        chrome.title.imageName = module->navBarTitleImageName();
        chrome.title.text = module->navBarTitleStr();
        chrome.left = leftButtonKindOf(module->navLeftComponent());
        chrome.right = rightButtonKindOf(module->navRightComponent());
        chrome.barBackground = module->navBarBgColorDic();
        chrome.viewBackground = module->viewBackgroundColor();
    }

    // The theme colour: the module's own bar colour, else the main UI's bar, else its main colour.
    const auto themeColour = [&chrome] {
        const QString bgColor = textOf(chrome.themeBarBackground, QStringLiteral("color"));
        if (bgColor.isEmpty()) {
            chrome.navColor = Json_Decoder::get_colorWithDic(chrome.themeMainColor).color;
            chrome.navColorString = textOf(chrome.themeMainColor, QStringLiteral("color"));
            return;
        }
        chrome.navColor = UIColorExtend::hexChangeFloat(bgColor, alphaOf(chrome.themeBarBackground));
        chrome.navColorString = bgColor;
    };
    if (chrome.hasOwnBarBackground()) {
        const QString color = textOf(chrome.barBackground, QStringLiteral("color"));
        chrome.navColor = UIColorExtend::hexChangeFloat(color, alphaOf(chrome.barBackground));
        chrome.navColorString = color;
        if (color.isEmpty())
            themeColour();
    } else {
        themeColour();
    }
    return chrome;
}
