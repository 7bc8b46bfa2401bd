#include "content/ContentRouteScreens.h"

#include "content/OutLinkViewController.h"
#include "content/OutLinkDetailViewController.h"
#include "content/NEWSUI1.h"
#include "content/NEWSUI2.h"
#include "content/NEWSUI3.h"
#include "content/NEWSUI4.h"

#include "shell/ScreenRegistry.h"

void registerContentRouteScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen(QStringLiteral("OutLinkViewController"), [] { return new OutLinkViewController; });
    registry.registerScreen(QStringLiteral("OutLinkDetailViewController"), [] { return new OutLinkDetailViewController; });
    registry.registerScreen(QStringLiteral("NEWSUI1"), [] { return new NEWSUI1; });
    registry.registerScreen(QStringLiteral("NEWSUI2"), [] { return new NEWSUI2; });
    registry.registerScreen(QStringLiteral("NEWSUI3"), [] { return new NEWSUI3; });
    registry.registerScreen(QStringLiteral("NEWSUI4"), [] { return new NEWSUI4; });
}
