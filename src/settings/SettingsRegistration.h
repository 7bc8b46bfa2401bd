#pragma once

// Registers the settings screens ("SettingViewController", view scale 1.0).
void registerSettingsScreens();
