#pragma once

// Registers the city search the router opens with the ScreenRegistry.
void registerWeatherRouteScreens();
