#include "account/AccountRouteScreens.h"

#include "account/LoginViewController.h"

#include "shell/ScreenRegistry.h"

void registerAccountRouteScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen(QStringLiteral("LoginViewController"), [] { return new LoginViewController; });
}
