#pragma once

// Registers the web pages and text details the router opens with the ScreenRegistry.
void registerContentRouteScreens();
