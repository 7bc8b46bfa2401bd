#pragma once

// Installs the share panel for the base screens (ShellServices).
void registerShareServices();
