#pragma once

// Registers the about, subscription and favourites screens the router opens with the ScreenRegistry.
void registerSettingsRouteScreens();
