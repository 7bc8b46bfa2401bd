#pragma once

// Registers the sign-in screen the router opens with the ScreenRegistry.
void registerAccountRouteScreens();
