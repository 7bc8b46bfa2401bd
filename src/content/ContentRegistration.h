#pragma once

// Registers the comment list screen and installs the comment sheet for the base screens.
void registerContentScreens();
