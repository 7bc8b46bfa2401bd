#include "weather/WeatherRegistration.h"

#include "weather/LocationWeatherService.h"
#include "weather/WeatherListViewController.h"

#include "shell/ScreenRegistry.h"
#include "shell/ShellServices.h"

void registerWeatherServices()
{
    ScreenRegistry::shared().registerScreen(QStringLiteral("WeatherListViewController"),
                                            [] { return new WeatherListViewController; });
    ShellServices::shared().makeWeatherService = [](AppDelegate &app) -> std::unique_ptr<HomeWeatherService> {
        return std::make_unique<LocationWeatherService>(app);
    };
}
