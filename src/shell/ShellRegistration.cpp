#include "shell/ShellRegistration.h"

#include "shell/GuidanceViewController.h"
#include "shell/MainViewController.h"
#include "shell/ScreenRegistry.h"

void registerShellScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen(QStringLiteral("MainViewController"), [] { return new MainViewController; });
    registry.registerScreen(QStringLiteral("GuidanceViewController"), [] { return new GuidanceViewController; });
}
