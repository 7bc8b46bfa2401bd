#include "shell/ShellRegistration.h"

#include "shell/MainViewController.h"
#include "shell/ScreenRegistry.h"

void registerShellScreens()
{
    ScreenRegistry::shared().registerScreen(QStringLiteral("MainViewController"),
                                            [] { return new MainViewController; });
}
