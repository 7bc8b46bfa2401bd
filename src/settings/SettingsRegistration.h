#pragma once

// Registers the settings screens, each with its parameter set where it takes one
// ("SettingViewController" a view scale, "BVReportViewController" what is reported).
void registerSettingsScreens();
