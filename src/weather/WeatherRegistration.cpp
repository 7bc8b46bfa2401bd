#include "weather/WeatherRegistration.h"

#include "weather/WeatherListViewController.h"
#include "weather/WeatherView.h"

#include "core/config/Json_Decoder.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellServices.h"

#include "platform/Json.h"
#include "platform/UserDefaults.h"

void registerWeatherServices()
{
    ScreenRegistry::shared().registerScreen(QStringLiteral("WeatherListViewController"),
                                            [] { return new WeatherListViewController; });
    auto &services = ShellServices::shared();
    // No location source yet: location services count as disabled.
    services.startLocating = [] { return false; };
    services.requestLocationPermission = [] {};
    services.makeWeatherView = []() -> ui::View * {
        auto *widget = new WeatherView;
        const QVariantList cities = platform::UserDefaults::standard().arrayForKey(QStringLiteral("weather_city"));
        widget->setCityName(cities.isEmpty() ? platform::json::textOrEmpty(Json_Decoder::get_systemDefaultCity())
                                             : cities.first().toString());
        return widget;
    };
}
