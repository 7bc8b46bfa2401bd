/*
 * Registers a factory for the city search with the shared screen registry. Each route builds a new
 * SearchViewController and applies the route's common settings. When the route carries
 * CitySearchScreen parameters, their notFromWeather flag is passed on.
 */
#include "weather/WeatherRouteScreens.h"

#include "weather/SearchViewController.h"

#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"

void registerWeatherRouteScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen(QStringLiteral("SearchViewController"), [](const ScreenRoute &route) {
        auto screen = std::make_unique<SearchViewController>();
        ScreenRegistry::applyRoute(*screen, route);
        if (const auto *search = route.parametersAs<CitySearchScreen>())
            screen->setNotFromWeather(search->notFromWeather);
        return std::unique_ptr<ui::ViewController>(std::move(screen));
    });
}
