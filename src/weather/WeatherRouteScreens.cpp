#include "weather/WeatherRouteScreens.h"

#include "weather/SearchViewController.h"

#include "shell/ScreenRegistry.h"

void registerWeatherRouteScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen(QStringLiteral("SearchViewController"), [] { return new SearchViewController; });
}
