#pragma once

// Registers the shell's own screens ("MainViewController", "GuidanceViewController") with the
// ScreenRegistry.
void registerShellScreens();
