#pragma once

#include "weather/HomeWeatherWidget.h"

#include "shell/HomeWeatherService.h"

#include "core/net/RequestHandle.h"

#include "platform/location/Geocoder.h"
#include "platform/location/LocationManager.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>

class AppDelegate;

namespace platform {
class Timer;
} // namespace platform

// The application delegate's location and home-city weather: one location pass on request,
// the fix reverse-geocoded into a place text and a city, every located city moved to the front
// of the saved cities and made the home city, the home city's forecast read into the top-bar
// widget. Its fields live on the delegate; everything runs on the main thread.
class LocationWeatherService : public QObject, public HomeWeatherService {
    Q_OBJECT
public:
    // Fixes arriving this long after a handled fix or a failure are ignored.
    static constexpr double kLocatingGuardSeconds = 2.0;

    explicit LocationWeatherService(AppDelegate &app);
    ~LocationWeatherService() override;

    bool startLocating() override;
    void ios8StartLocatingRequest() override;
    void stopLocating() override;
    void refreshWeatherView() override;
    void postCityForcastRequest(const QString &city) override;
    void pareseWeatherData(const QJsonValue &reply) override;
    void initWeatherView() override;

    // The location manager's delegate.
    void didChangeAuthorizationStatus(platform::LocationManager::AuthorizationStatus status);
    void didUpdateToLocation(const platform::Location &location);
    void didFailWithError(platform::LocationManager::Error error);
    void didTimerFinished();

    platform::LocationManager *locationManager() const { return m_locationManager.get(); }
    bool isLocatingGuarded() const { return m_locatingTimer != nullptr; }
    HomeWeatherWidget *widget() const { return m_widget.data(); }

private:
    void geocodeStep(const QList<platform::Placemark> &placemarks);
    void startGuard();

    AppDelegate &m_app;
    std::unique_ptr<platform::LocationManager> m_locationManager;
    std::shared_ptr<platform::Timer> m_locatingTimer;
    platform::Geocoder m_geocoder;
    QPointer<HomeWeatherWidget> m_widget;
    RequestHandle m_forecastRequest;
};
