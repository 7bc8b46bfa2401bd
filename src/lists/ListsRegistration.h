#pragma once

// Registers the lists library's screens with the ScreenRegistry and installs its page
// indicator for the guide pages.
void registerListsScreens();
