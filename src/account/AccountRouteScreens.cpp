#include "account/AccountRouteScreens.h"

#include "account/LoginViewController.h"

#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

void registerAccountRouteScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen(QStringLiteral("LoginViewController"), [](const ScreenRoute &route) {
        auto screen = std::make_unique<LoginViewController>();
        ScreenRegistry::applyRoute(*screen, route);
        if (const auto *login = route.parametersAs<LoginScreen>()) {
            screen->setLoginCompletedBlock(login->loginCompletedBlock);
            screen->setOnlyPush(login->onlyPush);
        }
        return std::unique_ptr<ui::ViewController>(std::move(screen));
    });
}
