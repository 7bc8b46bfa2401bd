/*
 * Builds and places every screen the shell opens. Each screen comes from the ScreenRegistry
 * through the local create helpers, and show() puts it on the root navigation controller, else on
 * the caller's own stack, else on the tab container's stack. Stack queries and moves go through
 * stackOf instead, which looks at the caller's own stack before anything else. The routing half
 * turns module ids, outlinks and content types into ScreenRoutes: routeForLink classifies a link
 * without building anything, and navigateToControllerWithOutLink builds the screen that
 * classification names. The router's screens come back unshown, and the caller owns them.
 */
#include "shell/Navigator.h"

#include "shell/AppDelegate.h"
#include "shell/CMTabBarController.h"
#include "shell/KWNavigationController.h"
#include "shell/NoConnectModuleViewController.h"
#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

#include "core/config/Json_Decoder.h"
#include "core/config/PlistModuleListModel.h"

#include "platform/storage/UserDefaults.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

namespace {

// This marker in a web link chooses how the link opens. A detail id, no marker, or
// "_bvtarget=self" gives the pushed detail page; any other target gives the plain page.
const QString kBvTarget = QStringLiteral("_bvtarget=");

// An empty screen name never reaches the registry and yields nullptr; otherwise release() hands
// the new screen to the caller.
ui::ViewController *create(const ScreenRoute &route)
{
    if (route.screen.isEmpty())
        return nullptr;
    return ScreenRegistry::shared().create(route).release();
}

ui::ViewController *create(const QString &className)
{
    return create(ScreenRoute(className));
}

// The stack `from` is on: its own navigation controller, else where it would push.
ui::NavigationController *stackOf(const ui::ViewController *from)
{
    // Unlike navigationFor, the caller's own stack wins over the root one, so queries and pops act
    // on the stack `from` actually sits on.
    if (from) {
        if (ui::NavigationController *own = from->navigationController())
            return own;
    }
    return Navigator::navigationFor(from);
}

ui::ViewController *detailScreen(const QString &type, const QString &detailsId, const QString &moduleId)
{
    // Weather detail screens take no item or module. Every other type carries both in its route,
    // even when the class name came back empty, in which case create returns nullptr.
    ScreenRoute route(Navigator::detailScreenClass(type, moduleId));
    if (type != QLatin1String("weather"))
        route.withItem(detailsId).withModule(moduleId);
    return create(route);
}

} // namespace

KWNavigationController *Navigator::appNavigation()
{
    AppDelegate *app = AppDelegate::shared();
    return app ? app->bvAppNavigation() : nullptr;
}

ui::NavigationController *Navigator::navigationFor(const ui::ViewController *from)
{
    // The root stack wins even when `from` sits on another navigation controller, so opened
    // screens land on one app-wide stack.
    if (KWNavigationController *root = appNavigation())
        return root;
    if (from) {
        if (ui::NavigationController *own = from->navigationController())
            return own;
    }
    // Tab screens are not children of the tab container; it is the one on the root stack.
    CMTabBarController *tabs = CMTabBarController::sharedTabBarController();
    return tabs ? tabs->navigationController() : nullptr;
}

bool Navigator::show(ui::ViewController *screen, ui::ViewController *from, ScreenRoute::Presentation presentation)
{
    if (!screen)
        return false;
    // Presenting needs a presenter; with no `from`, a Present request falls through to pushing.
    if (presentation == ScreenRoute::Presentation::Present && from) {
        from->presentViewController(screen, true);
        return true;
    }
    ui::NavigationController *navigation = navigationFor(from);
    if (auto *root = qobject_cast<KWNavigationController *>(navigation)) {
        root->pushViewController(screen, true);
        return true;
    }
    if (navigation) {
        navigation->pushViewController(screen, true);
        return true;
    }
    // With nowhere to put the screen it is deleted later, so a caller must not keep a screen that
    // show() rejected.
    screen->deleteLater();
    return false;
}

ui::ViewController *Navigator::open(const ScreenRoute &route, ui::ViewController *from)
{
    ui::ViewController *screen = create(route);
    // When show fails, the screen is already queued for deletion, so open reports nullptr rather
    // than a dying pointer.
    return show(screen, from, route.presentation) ? screen : nullptr;
}

QList<ui::ViewController *> Navigator::stack(const ui::ViewController *from)
{
    const ui::NavigationController *navigation = stackOf(from);
    return navigation ? navigation->viewControllers() : QList<ui::ViewController *>();
}

bool Navigator::isOnStack(const ui::ViewController *screen)
{
    const ui::NavigationController *navigation = screen ? screen->navigationController() : nullptr;
    // A screen counts as on a stack only while its navigation controller still lists it; the
    // const_cast only serves contains().
    return navigation && navigation->viewControllers().contains(const_cast<ui::ViewController *>(screen));
}

bool Navigator::isScreen(const ui::ViewController *screen, const QString &name)
{
    if (!screen || name.isEmpty())
        return false;
    // A registered name decides alone; the class name is compared only for screens the registry
    // did not name.
    const QString registered = ScreenRegistry::screenName(*screen);
    if (!registered.isEmpty())
        return registered == name;
    return QLatin1String(screen->metaObject()->className()) == name;
}

ui::ViewController *Navigator::findOnStack(const QString &name, const ui::ViewController *from)
{
    // The walk runs bottom first, so the lowest match wins.
    for (ui::ViewController *screen : stack(from)) {
        if (isScreen(screen, name))
            return screen;
    }
    return nullptr;
}

ui::ViewController *Navigator::screenBelow(const ui::ViewController *screen)
{
    if (!isOnStack(screen))
        return nullptr;
    const QList<ui::ViewController *> screens = screen->navigationController()->viewControllers();
    const qsizetype index = screens.indexOf(const_cast<ui::ViewController *>(screen));
    // Index 0 is the root, which has nothing below it.
    return index > 0 ? screens.at(index - 1) : nullptr;
}

void Navigator::pop(const ui::ViewController *from, bool animated)
{
    if (ui::NavigationController *navigation = stackOf(from))
        navigation->popViewController(animated);
}

bool Navigator::popTo(ui::ViewController *screen, bool animated)
{
    if (!isOnStack(screen))
        return false;
    screen->navigationController()->popToViewController(screen, animated);
    return true;
}

void Navigator::popToRoot(const ui::ViewController *from, bool animated)
{
    if (ui::NavigationController *navigation = stackOf(from))
        navigation->popToRootViewController(animated);
}

bool Navigator::remove(ui::ViewController *screen, bool animated)
{
    // screenBelow also rejects a screen on no stack and a root screen; both leave the stack
    // untouched.
    ui::ViewController *below = screenBelow(screen);
    if (!below)
        return false;
    ui::NavigationController *navigation = screen->navigationController();
    QList<ui::ViewController *> screens = navigation->viewControllers();
    const qsizetype index = screens.indexOf(screen);
    // For the stack [A, B, C, D], remove(B) finds index 1 < 3. The stack is cut to [A, B] without
    // animation, then it pops to A, leaving [A].
    if (index < screens.size() - 1) {
        // What lies above the screen goes with it, at once (the stack deletes what it drops).
        navigation->setViewControllers(screens.mid(0, index + 1), false);
    }
    navigation->popToViewController(below, animated);
    return true;
}

bool Navigator::takeOut(ui::ViewController *screen)
{
    ui::NavigationController *navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation)
        return false;
    QList<ui::ViewController *> screens = navigation->viewControllers();
    // Removal is by identity, and a screen the stack does not list leaves it untouched. Unlike
    // remove, this may take out the root.
    if (!screens.removeOne(screen))
        return false;
    navigation->setViewControllers(screens, false);
    return true;
}

bool Navigator::isWebLink(const QString &link)
{
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString Navigator::moduleScreenClass(const PlistModuleListModel &module)
{
    const QString uiType = module.uiType();
    // For list modules, uiStr is itself the class name.
    if (uiType == QLatin1String("listUI"))
        return module.uiStr();
    if (uiType == QLatin1String("h5"))
        return QStringLiteral("OutLinkViewController");
    // Any other uiType gives "", which viewControllerWithModuleId turns into the placeholder.
    if (uiType != QLatin1String("soli"))
        return QString();
    // The substring checks run in order on the lowercased kind, and the first match wins.
    // "seekhelp2" gives "HelpEachViewController2", because whatever remains after removing
    // "seekhelp" is appended.
    const QString kind = module.uiStr().toLower();
    if (kind.contains(QLatin1String("weather")))
        return QStringLiteral("WeatherListViewController");
    if (kind.contains(QLatin1String("aboutus")))
        return QStringLiteral("AboutUsViewController");
    if (kind.contains(QLatin1String("seekhelp")))
        return QStringLiteral("HelpEachViewController") + QString(kind).remove(QLatin1String("seekhelp"));
    if (kind.contains(QLatin1String("im")))
        return QStringLiteral("BVMessageListViewController");
    if (kind.contains(QLatin1String("publish")))
        return QStringLiteral("BVPublishViewController");
    return QString();
}

ui::ViewController *Navigator::viewControllerWithModuleId(const QString &moduleId)
{
    const std::optional<PlistModuleListModel> module = Json_Decoder::get_moduleWithId(moduleId);
    ui::ViewController *screen = nullptr;
    if (module) {
        ScreenRoute route(moduleScreenClass(*module));
        route.withModule(module->moduleIdStr());
        // Web modules open their uiStr as the address, with OutLinkScreen { true }.
        if (module->uiType() == QLatin1String("h5"))
            route.withAddress(module->uiStr()).withParameters(OutLinkScreen { true });
        screen = create(route);
    }
    // An unknown id, an empty class name and a name with no factory all end in the placeholder,
    // which keeps the id for its top bar and tab icon.
    if (!screen) {
        auto *placeholder = new NoConnectModuleViewController;
        placeholder->setIdString(moduleId);
        screen = placeholder;
    }
    return screen;
}

Navigator::Route Navigator::routeForLink(const QString &outLink, const QString &type, const QString &detailsId,
                                         const QString &moduleId)
{
    Route route;
    // Without an outlink, the route comes straight from the given type and ids.
    if (outLink.isEmpty()) {
        route.kind = Route::Kind::Detail;
        route.type = type;
        route.detailId = detailsId;
        route.moduleId = moduleId;
        return route;
    }
    if (isWebLink(outLink)) {
        route.url = outLink;
        route.moduleId = moduleId;
        const bool pushedPage = !detailsId.isEmpty() || !outLink.contains(kBvTarget)
            || outLink.contains(kBvTarget + QLatin1String("self"));
        route.kind = pushedPage ? Route::Kind::WebDetail : Route::Kind::WebPage;
        return route;
    }
    const QStringList parts = outLink.split(QLatin1Char('#'));
    // Short links route only in their three-part form; the first part alone is no content type.
    const bool routes = outLink.size() >= 7 ? (parts.size() == 2 || parts.size() == 3) : parts.size() >= 3;
    // Anything that does not route returns Kind::None with every field empty.
    if (!routes)
        return route;
    route.kind = Route::Kind::Detail;
    route.type = parts.at(0);
    route.detailId = parts.at(1);
    // With no third part, moduleId stays a null QString, the "no id" that detailScreenClass maps
    // to NEWSUI1 for news.
    if (parts.size() >= 3)
        route.moduleId = parts.at(2);
    return route;
}

ui::ViewController *Navigator::navigateToControllerWithOutLink(const QString &outLink, const QString &type,
                                                               const QString &detailsId, const QString &moduleId)
{
    const Route route = routeForLink(outLink, type, detailsId, moduleId);
    switch (route.kind) {
    case Route::Kind::None:
        return nullptr;
    case Route::Kind::Detail:
        return detailScreen(route.type, route.detailId, route.moduleId);
    case Route::Kind::WebDetail:
    case Route::Kind::WebPage: {
        const bool page = route.kind == Route::Kind::WebPage;
        ScreenRoute screen(page ? QStringLiteral("OutLinkViewController") : QStringLiteral("OutLinkDetailViewController"));
        screen.withModule(route.moduleId).withAddress(route.url);
        // WebPage opens OutLinkViewController with OutLinkScreen { false }, while WebDetail opens
        // OutLinkDetailViewController with a default OutLinkScreen.
        screen.withParameters(page ? OutLinkScreen { false } : OutLinkScreen {});
        return create(screen);
    }
    }
    // This is reached only if kind holds a value outside the enum.
    return nullptr;
}

QString Navigator::detailScreenClass(const QString &type, const QString &moduleId)
{
    if (type == QLatin1String("news")) {
        // Only a null id means "no id"; an empty but non-null id still goes to the module lookup.
        if (moduleId.isNull())
            return QStringLiteral("NEWSUI1");
        const std::optional<PlistModuleListModel> module = Json_Decoder::get_moduleWithId(moduleId);
        if (!module)
            return QStringLiteral("NEWSUI1");
        // The module's detail UI name, uppercased, is the class name, so "newsui2" gives
        // "NEWSUI2".
        return module->detailUIStr().toUpper();
    }
    if (type == QLatin1String("livmedia"))
        return QStringLiteral("DetailsVodViewController");
    if (type == QLatin1String("tuji"))
        return QStringLiteral("DetailsImageViewController");
    if (type == QLatin1String("vote"))
        return QStringLiteral("DetailVoteViewController");
    if (type == QLatin1String("weather"))
        return QStringLiteral("WeatherListViewController");
    return QString();
}

ui::ViewController *Navigator::getControllerWithModuleName(const QString &type, const QString &detailsId,
                                                           const QString &moduleId)
{
    return detailScreen(type, detailsId, moduleId);
}

ui::ViewController *Navigator::navigateToSettingControlle(double viewScale)
{
    return create(ScreenRoute(QStringLiteral("SettingViewController")).withParameters(ViewScaleScreen { viewScale }));
}

ui::ViewController *Navigator::navigateToVipLoginControlleWithBlock(std::function<void()> block)
{
    ScreenRoute route(QStringLiteral("LoginViewController"));
    // The block is copied into the route before being moved into LoginScreen, so both hold it;
    // swapping these steps would leave the completion empty.
    route.completion = block;
    return create(route.withParameters(LoginScreen { std::move(block) }));
}

ui::ViewController *Navigator::navigateToVipCenterControlle()
{
    return create(QStringLiteral("BVUserCenterViewController"));
}

ui::ViewController *Navigator::navigateToWeatherControlle()
{
    const QVariant cities = platform::UserDefaults::standard().value(QStringLiteral("weather_city"));
    // A saved "weather_city" list with at least one entry opens the weather list. A missing, null
    // or empty value opens the city search with CitySearchScreen { true }.
    if (cities.isValid() && !cities.isNull() && !cities.toList().isEmpty())
        return create(QStringLiteral("WeatherListViewController"));
    return create(ScreenRoute(QStringLiteral("SearchViewController")).withParameters(CitySearchScreen { true }));
}

ui::ViewController *Navigator::navigateToSubscibeControlle()
{
    return create(QStringLiteral("SubscibeViewController"));
}

ui::ViewController *Navigator::navigateToAboutUsControlle()
{
    return create(QStringLiteral("AboutUsViewController"));
}

ui::ViewController *Navigator::navigateToCollectControlle()
{
    return create(QStringLiteral("CollectViewController"));
}
