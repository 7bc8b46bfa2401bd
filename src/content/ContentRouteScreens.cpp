/*
 * Registers route factories for the web-page screens and plain factories for the four text-detail
 * styles with the shared ScreenRegistry. The web-page factories build the screen, apply the
 * generic route and then copy the route's address and options onto it.
 */
#include "content/ContentRouteScreens.h"

#include "content/OutLinkViewController.h"
#include "content/OutLinkDetailViewController.h"
#include "content/NEWSUI1.h"
#include "content/NEWSUI2.h"
#include "content/NEWSUI3.h"
#include "content/NEWSUI4.h"

#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

void registerContentRouteScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen(QStringLiteral("OutLinkViewController"), [](const ScreenRoute &route) {
        auto screen = std::make_unique<OutLinkViewController>();
        // The generic route is applied first; the address and module flag set after it are the
        // last word on those fields.
        ScreenRegistry::applyRoute(*screen, route);
        // Without an address the screen keeps its own default link.
        if (route.address)
            screen->set_outlinkUrl(*route.address);
        // The module flag is set only when the parameters are an OutLinkScreen and the flag is
        // given.
        if (const auto *page = route.parametersAs<OutLinkScreen>(); page && page->isModuleView)
            screen->setIsModuleView(*page->isModuleView);
        return std::unique_ptr<ui::ViewController>(std::move(screen));
    });
    registry.registerScreen(QStringLiteral("OutLinkDetailViewController"), [](const ScreenRoute &route) {
        auto screen = std::make_unique<OutLinkDetailViewController>();
        ScreenRegistry::applyRoute(*screen, route);
        if (route.address)
            screen->set_outlinkUrl(*route.address);
        return std::unique_ptr<ui::ViewController>(std::move(screen));
    });
    // These styles take nothing from the route.
    registry.registerScreen(QStringLiteral("NEWSUI1"), [] { return new NEWSUI1; });
    registry.registerScreen(QStringLiteral("NEWSUI2"), [] { return new NEWSUI2; });
    registry.registerScreen(QStringLiteral("NEWSUI3"), [] { return new NEWSUI3; });
    registry.registerScreen(QStringLiteral("NEWSUI4"), [] { return new NEWSUI4; });
}
