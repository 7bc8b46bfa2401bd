#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

// The app-wide location and home-city weather that the weather library provides. The
// application delegate owns the one instance and forwards its operations of the same names;
// the fields these operations keep live on the delegate.
class HomeWeatherService {
public:
    // Posted on the default centre with no sender and no user information.
    static inline const QString kLocatingCompletedNotification = QStringLiteral("LocatingCompletedNotification");
    static inline const QString kLocatingFailedNotification = QStringLiteral("LocatingFailedNotification");
    static inline const QString kWeatherViewNotification = QStringLiteral("WeatherViewNotification");
    // User defaults: the saved city names (index 0 the home city) and the last fix.
    static inline const QString kWeatherCityKey = QStringLiteral("weather_city");
    static inline const QString kLastLocateKey = QStringLiteral("lastLocateKey");

    virtual ~HomeWeatherService() = default;

    // Starts one location pass; whether the device's location services are enabled.
    virtual bool startLocating() = 0;
    // Asks for when-in-use permission where the system offers it.
    virtual void ios8StartLocatingRequest() = 0;
    virtual void stopLocating() = 0;
    // The first saved city becomes the home city and its forecast is requested.
    virtual void refreshWeatherView() = 0;
    virtual void postCityForcastRequest(const QString &city) = 0;
    // Reads a forecast reply (an array of days, day 0 first) into the widget.
    virtual void pareseWeatherData(const QJsonValue &reply) = 0;
    // Builds the widget once and requests the home city's forecast.
    virtual void initWeatherView() = 0;
};
