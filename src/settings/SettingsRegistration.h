#pragma once

// Registers the settings screens ("SettingViewController" for a view scale, "BVReportViewController").
void registerSettingsScreens();
