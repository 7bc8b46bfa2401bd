#pragma once

#include "settings/SettingsRegistration.h"

#include "shell/KWNavigationController.h"
#include "shell/ShellRegistration.h"

#include "platform/Button.h"
#include "platform/HUD.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/TableViewCell.h"

#include "support/screen/ScreenTest.h"

namespace settingstest {

// The settings screens (with the shell's) registered for the screen harness.
class SettingsScreenTest : public screentest::ScreenTest {
protected:
    void registerScreens() override
    {
        registerShellScreens();
        registerSettingsScreens();
    }
};

} // namespace settingstest
