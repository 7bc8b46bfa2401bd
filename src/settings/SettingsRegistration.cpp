#include "settings/SettingsRegistration.h"

#include "settings/SettingViewController.h"
#include "shell/ScreenRegistry.h"

void registerSettingsScreens()
{
    ScreenRegistry::shared().registerScreen(QStringLiteral("SettingViewController"),
                                            [] { return new SettingViewController(1.0); });
}
