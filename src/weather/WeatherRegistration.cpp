/*
 * Puts the weather list and the city search into the shared screen registry, the search bound to
 * CitySearchScreen parameters. It also sets the shell's weather-service factory, so each call
 * builds a new LocationWeatherService over the AppDelegate it is given.
 */
#include "weather/WeatherRegistration.h"

#include "weather/LocationWeatherService.h"
#include "weather/SearchViewController.h"
#include "weather/WeatherListViewController.h"

#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellServices.h"

void registerWeatherServices()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen<WeatherListViewController>(QStringLiteral("WeatherListViewController"));
    registry.registerScreen<SearchViewController, CitySearchScreen>(QStringLiteral("SearchViewController"));
    ShellServices::shared().makeWeatherService = [](AppDelegate &app) -> std::unique_ptr<HomeWeatherService> {
        return std::make_unique<LocationWeatherService>(app);
    };
}
