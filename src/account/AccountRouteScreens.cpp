/*
 * Registers LoginViewController with the shared ScreenRegistry under its own class name, as a
 * LoginScreen.
 */
#include "account/AccountRouteScreens.h"

#include "account/LoginViewController.h"

#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

void registerAccountRouteScreens()
{
    ScreenRegistry::shared().registerScreen<LoginViewController, LoginScreen>(QStringLiteral("LoginViewController"));
}
