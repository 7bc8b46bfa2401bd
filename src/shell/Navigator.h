#pragma once

#include "shell/ScreenRoute.h"

#include <QtCore/QString>

#include <functional>

class PlistModuleListModel;

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

// Turns module ids, content links and content types into new screens, ready to push (the
// caller owns them). Screens come only from the ScreenRegistry; what a name without a factory
// gives depends on the road: a module's screen falls back to the placeholder, the other roads
// give nullptr. Module ids follow the base screen's rule: a null QString is "no id".
class Navigator {
public:
    // Builds the route's screen and shows it from `from`: pushed on the navigation it belongs
    // to (navigationFor), or presented by `from`. The screen, or nullptr when the name has no
    // factory or there is nowhere to push it.
    static ui::ViewController *open(const ScreenRoute &route, ui::ViewController *from);
    // Pushes (or presents) a screen already made; false, and the screen deleted, when there
    // is nowhere to push it.
    static bool show(ui::ViewController *screen, ui::ViewController *from,
                     ScreenRoute::Presentation presentation = ScreenRoute::Presentation::Push);
    // Where screens opened from `from` are pushed: the root navigation controller, else the
    // one `from` is on, else the one holding the tab bar controller.
    static ui::NavigationController *navigationFor(const ui::ViewController *from);

    // What a link or content type routes to, before any screen is made.
    struct Route {
        enum class Kind { None, WebDetail, WebPage, Detail };
        Kind kind { Kind::None };
        QString url;
        QString type;
        QString detailId;
        QString moduleId;
    };

    // The screen of a module; the placeholder stands in, so never nullptr.
    static ui::ViewController *viewControllerWithModuleId(const QString &moduleId);
    // A list item, pushed notification or page link: outlink, content type, detail id and
    // module id. nullptr when nothing matches.
    static ui::ViewController *navigateToControllerWithOutLink(const QString &outLink, const QString &type,
                                                                const QString &detailsId, const QString &moduleId);
    static ui::ViewController *getControllerWithModuleName(const QString &type, const QString &detailsId,
                                                            const QString &moduleId);
    static ui::ViewController *navigateToSettingControlle(double viewScale);
    static ui::ViewController *navigateToVipLoginControlleWithBlock(std::function<void()> block);
    static ui::ViewController *navigateToVipCenterControlle();
    // The weather screen, or the city search when no city is saved.
    static ui::ViewController *navigateToWeatherControlle();
    static ui::ViewController *navigateToSubscibeControlle();
    static ui::ViewController *navigateToAboutUsControlle();
    static ui::ViewController *navigateToCollectControlle();

    // The class a module's screen is made from ("" for the placeholder).
    static QString moduleScreenClass(const PlistModuleListModel &module);
    static Route routeForLink(const QString &outLink, const QString &type, const QString &detailsId,
                              const QString &moduleId);
    // The class of a content type's detail screen ("" for none).
    static QString detailScreenClass(const QString &type, const QString &moduleId);
    // An address the web screens open: http or https, in any case.
    static bool isWebLink(const QString &link);
};
