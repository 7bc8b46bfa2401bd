#include "account/AccountRegistration.h"

#include "account/BVSignInViewController.h"
#include "account/BVUserCenterViewController.h"
#include "shell/ScreenRegistry.h"

void registerAccountScreens()
{
    ScreenRegistry::shared().registerScreen(QStringLiteral("BVUserCenterViewController"),
                                            [] { return new BVUserCenterViewController; });
    ScreenRegistry::shared().registerScreen(QStringLiteral("BVSignInViewController"),
                                            [] { return new BVSignInViewController; });
}
