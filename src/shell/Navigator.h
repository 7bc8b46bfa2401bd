#pragma once

#include "shell/ScreenRoute.h"

#include "platform/navigation/ViewController.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class PlistModuleListModel;

class KWNavigationController;

namespace ui {
class NavigationController;
} // namespace ui

// The one place that knows where screens go. A screen opens by its registered name through
// open(route, from); show() takes a screen a flow had to make itself (or one the router's named
// roads below made). The stack queries and moves work on the stack `from` is on (its own
// navigation controller, else the one navigationFor gives). Screens compare
// by identity or by registered name (ScreenRegistry::screenName, or the class name for a
// screen made without the registry), never by hand.
//
// The router's named roads turn module ids, content links and content types into new screens,
// ready to show (the caller owns them). Screens come only from the ScreenRegistry; what a name
// without a factory gives depends on the road: a module's screen falls back to the
// placeholder, the other roads give nullptr. Module ids follow the base screen's rule: a null
// QString is "no id".
class Navigator {
public:
    // Builds the route's screen and shows it from `from`: pushed on the navigation it belongs
    // to (navigationFor), or presented by `from`. The screen, or nullptr when the name has no
    // factory or there is nowhere to push it.
    static ui::ViewController *open(const ScreenRoute &route, ui::ViewController *from);
    // Pushes (or presents) a screen already made; false, and the screen deleted, when there
    // is nowhere to push it (or nullptr was given).
    static bool show(ui::ViewController *screen, ui::ViewController *from,
                     ScreenRoute::Presentation presentation = ScreenRoute::Presentation::Push);
    // Where screens opened from `from` are pushed: the root navigation controller, else the
    // one `from` is on, else the one holding the tab bar controller.
    static ui::NavigationController *navigationFor(const ui::ViewController *from);
    // The application's root navigation controller (AppDelegate::bvAppNavigation), or nullptr
    // before the application has one.
    static KWNavigationController *appNavigation();

    // Stack queries.
    // The screens of the stack `from` is on, bottom first.
    static QList<ui::ViewController *> stack(const ui::ViewController *from = nullptr);
    // Whether `screen` is on the navigation stack it was pushed on.
    static bool isOnStack(const ui::ViewController *screen);
    // Whether `screen` is the one registered as `name` (or, made without the registry, of that
    // class).
    static bool isScreen(const ui::ViewController *screen, const QString &name);
    // The lowest screen on the stack that is `name` (isScreen), or nullptr.
    static ui::ViewController *findOnStack(const QString &name, const ui::ViewController *from = nullptr);
    // The lowest screen on the stack of that class (or a subclass), or nullptr.
    template <class Screen>
    static Screen *findOnStack(const ui::ViewController *from = nullptr)
    {
        for (ui::ViewController *screen : stack(from)) {
            if (auto *found = qobject_cast<Screen *>(screen))
                return found;
        }
        return nullptr;
    }
    // The screen just below `screen` on its stack, or nullptr.
    static ui::ViewController *screenBelow(const ui::ViewController *screen);

    // Stack moves.
    // Pops the top screen of the stack `from` is on.
    static void pop(const ui::ViewController *from, bool animated = true);
    // Pops back to `screen` (it stays on top); false when it is on no stack.
    static bool popTo(ui::ViewController *screen, bool animated = true);
    static void popToRoot(const ui::ViewController *from, bool animated = true);
    // Takes `screen` off its stack by identity: whatever lies above it goes at once, then it
    // pops (animated when asked) back to the screen below it. False when it is on no stack or
    // is the stack's root.
    static bool remove(ui::ViewController *screen, bool animated = true);
    // Takes `screen` off its stack at once, leaving the screens above it where they are. False
    // when it is on no stack.
    static bool takeOut(ui::ViewController *screen);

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
