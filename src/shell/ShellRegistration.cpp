/*
 * Registers the shell's two screens with the shared registry. Neither takes a parameter set.
 */
#include "shell/ShellRegistration.h"

#include "shell/GuidanceViewController.h"
#include "shell/MainViewController.h"
#include "shell/ScreenRegistry.h"

void registerShellScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen<MainViewController>(QStringLiteral("MainViewController"));
    registry.registerScreen<GuidanceViewController>(QStringLiteral("GuidanceViewController"));
}
