#pragma once

#include "settings/SettingsRegistration.h"

#include "shell/KWNavigationController.h"
#include "shell/ShellRegistration.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/navigation/NavigationController.h"
#include "platform/overlays/HUD.h"
#include "platform/tables/TableViewCell.h"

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
