#pragma once

// Registers the shell's own screens ("MainViewController") with the ScreenRegistry.
void registerShellScreens();
