#include "weather/LocationWeatherService.h"

#include "weather/HomeWeatherWidget.h"
#include "weather/WeatherScalar.h"

#include "shell/AppDelegate.h"

#include "core/image/KWImageDownloader.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/UrlCoding.h"

#include "platform/images/Image.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

using platform::LocationManager;

namespace {

void postNotification(const QString &name)
{
    platform::NotificationCenter::defaultCenter().post(name);
}

// A value of the address dictionary that is present, not null and not empty.
QString addressPart(const QVariantMap &address, const QString &key)
{
    const QVariant value = address.value(key);
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString();
}

} // namespace

LocationWeatherService::LocationWeatherService(AppDelegate &app) : m_app(app) {}

LocationWeatherService::~LocationWeatherService()
{
    if (m_locatingTimer)
        m_locatingTimer->invalidate();
    // A widget that no top bar holds is still ours.
    if (m_widget && !m_widget->superview())
        delete m_widget.data();
}

bool LocationWeatherService::startLocating()
{
    if (!m_locationManager) {
        m_locationManager = std::make_unique<LocationManager>();
        m_locationManager->didUpdateLocation = [this](const platform::Location &location) { didUpdateToLocation(location); };
        m_locationManager->didFail = [this](LocationManager::Error error) { didFailWithError(error); };
        m_locationManager->didChangeAuthorization = [this](LocationManager::AuthorizationStatus status) {
            didChangeAuthorizationStatus(status);
        };
        m_app.setLocationCoordinate(QPointF(-200, -200));
        m_app.setLocationName(QString(""));
        m_app.setLocationCity(QString(""));
    }
    // One pass is the engine's one-shot update: a source that gives no fix within the device's
    // time-out fails, so nobody waiting for a place waits for ever.
    m_locationManager->requestLocation();
    return LocationManager::locationServicesEnabled();
}

void LocationWeatherService::ios8StartLocatingRequest()
{
    if (m_locationManager && LocationManager::offersAuthorizationRequest())
        m_locationManager->requestWhenInUseAuthorization();
}

void LocationWeatherService::didChangeAuthorizationStatus(LocationManager::AuthorizationStatus status)
{
    if (status == LocationManager::AuthorizationStatus::NotDetermined && m_locationManager
        && LocationManager::offersAuthorizationRequest())
        m_locationManager->requestWhenInUseAuthorization();
}

void LocationWeatherService::stopLocating()
{
    if (m_locationManager)
        m_locationManager->stopUpdatingLocation();
}

void LocationWeatherService::startGuard()
{
    if (m_locatingTimer)
        m_locatingTimer->invalidate();
    m_locatingTimer = platform::Timer::scheduled(kLocatingGuardSeconds, false,
                                                 [self = QPointer<LocationWeatherService>(this)](platform::Timer &) {
                                                     if (self)
                                                         self->didTimerFinished();
                                                 });
}

void LocationWeatherService::didTimerFinished()
{
    if (m_locatingTimer)
        m_locatingTimer->invalidate();
    m_locatingTimer.reset();
}

void LocationWeatherService::didUpdateToLocation(const platform::Location &location)
{
    if (m_locatingTimer)
        return;
    startGuard();
    stopLocating();
    if (!location.coordinate.isValid()) {
        // Those waiting for a place (the city picker, the post form) hear that none comes.
        postNotification(kLocatingFailedNotification);
        return;
    }
    const QPointF point(location.coordinate.latitude, location.coordinate.longitude);
    m_app.setLocationCoordinate(point);
    platform::UserDefaults::standard().setPoint(kLastLocateKey, point);
    m_geocoder.reverseGeocodeLocation(location, [self = QPointer<LocationWeatherService>(this)](
                                                    const QList<platform::Placemark> &placemarks) {
        if (self)
            self->geocodeStep(placemarks);
    });
}

void LocationWeatherService::didFailWithError(LocationManager::Error error)
{
    Q_UNUSED(error);
    startGuard();
    stopLocating();
    postNotification(kLocatingFailedNotification);
}

void LocationWeatherService::geocodeStep(const QList<platform::Placemark> &placemarks)
{
    if (placemarks.isEmpty()) {
        postNotification(kLocatingFailedNotification);
        return;
    }
    const QVariantMap address = placemarks.first().addressDictionary;
    QString name;
    const QString state = addressPart(address, QStringLiteral("State"));
    const QString city = addressPart(address, QStringLiteral("City"));
    const QString street = addressPart(address, QStringLiteral("Street"));
    if (!state.isEmpty())
        name += state + QStringLiteral("，");
    if (!city.isEmpty())
        name += city + QStringLiteral("，");
    if (!street.isEmpty())
        name += street + QStringLiteral(".");
    if (!name.isEmpty())
        name.chop(1);
    m_app.setLocationName(name);
    if (!city.isEmpty())
        m_app.setLocationCity(city.section(QStringLiteral("市"), 0, 0));

    // An empty name never becomes the home city (a placemark without a city before any city
    // was located).
    const QString located = m_app.locationCity();
    if (!located.isEmpty()) {
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        QVariantList cities = defaults.arrayForKey(kWeatherCityKey);
        cities.removeIf([&located](const QVariant &entry) { return entry.toString() == located; });
        cities.prepend(located);
        defaults.setValue(kWeatherCityKey, cities);
    }
    refreshWeatherView();
    postNotification(kLocatingCompletedNotification);
}

void LocationWeatherService::refreshWeatherView()
{
    const QVariantList cities = platform::UserDefaults::standard().arrayForKey(kWeatherCityKey);
    m_app.setIsWeatherDataOK(false);
    if (cities.isEmpty()) {
        m_app.setAppWeatherCity(QString());
        return;
    }
    m_app.setAppWeatherCity(cities.first().toString());
    postCityForcastRequest(m_app.appWeatherCity());
}

void LocationWeatherService::postCityForcastRequest(const QString &city)
{
    m_app.setIsWeatherDataOK(false);
    if (city.isEmpty())
        return;
    // The city is one query value, escaped here once; the configured address stays as it is.
    const QString address = BVHttp::getHttpUrlWithUrlType(QStringLiteral("weather"), QStringLiteral("detailUrl"))
        + QStringLiteral("&name=") + QString::fromLatin1(UrlCoding::encodeComponent(city));
    // Only the latest city's forecast counts: the reply for a city asked before (the first saved
    // city at start-up, then the located one) may arrive last and would show the former city, so
    // asking again drops the request before. The weather service's replies carry no envelope:
    // the forecast is read from the whole reply.
    m_forecastRequest = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("GET"), {}, ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            if (!error.isError())
                pareseWeatherData(reply.reply);
        });
}

void LocationWeatherService::pareseWeatherData(const QJsonValue &reply)
{
    if (reply.isNull() || reply.isUndefined()) {
        platform::Log::line(QStringLiteral("返回了null对象"));
        postNotification(kWeatherViewNotification);
        return;
    }
    // An error object, an empty list, or a list whose first day is no day (numbers, texts,
    // lists): no forecast, so the widget keeps what it shows and nothing is posted.
    if (!reply.isArray() || reply.toArray().isEmpty() || !reply.toArray().first().isObject())
        return;
    m_app.setIsWeatherDataOK(true);
    const QJsonObject today = reply.toArray().first().toObject();
    // By the scalar rule; an absent name leaves no home city, one of another type (null, a
    // list) keeps the home city the request was for.
    QString name = today.contains(QStringLiteral("name")) ? m_app.appWeatherCity() : QString();
    weather::readScalar(today, QStringLiteral("name"), name);
    m_app.setAppWeatherCity(name);
    const QJsonValue icons = today.value(QStringLiteral("icon"));
    if (icons.isArray() && !icons.toArray().isEmpty() && icons.toArray().first().isObject()) {
        const QJsonObject icon = icons.toArray().first().toObject();
        QString host, dir, filepath, filename;
        weather::readScalar(icon, QStringLiteral("host"), host);
        weather::readScalar(icon, QStringLiteral("dir"), dir);
        weather::readScalar(icon, QStringLiteral("filepath"), filepath);
        weather::readScalar(icon, QStringLiteral("filename"), filename);
        m_app.setImage_weather(host + dir + QStringLiteral("50x50/") + filepath + filename);
    }
    QString temperature = m_app.temp_weather();
    weather::readScalar(today, QStringLiteral("temp"), temperature);
    m_app.setTemp_weather(temperature);
    if (KWImageDownloader *downloader = m_app.imageDownloader(); downloader && !m_app.image_weather().isEmpty()) {
        downloader->downloadImage(m_app.image_weather(),
                                  [widget = m_widget](const QImage &image, HttpError *, bool) {
                                      if (widget && !image.isNull())
                                          widget->weatherIconImageView()->setImage(ui::Image(image));
                                  });
    }
    if (m_widget) {
        m_widget->weatherCityNameLabel()->setText(m_app.appWeatherCity());
        m_widget->weatherTempLabel()->setText(m_app.temp_weather());
        m_widget->getWeatherLabel()->setText(QString());
    }
    postNotification(kWeatherViewNotification);
}

void LocationWeatherService::initWeatherView()
{
    if (m_widget)
        return;
    m_widget = new HomeWeatherWidget;
    m_app.setWeatherView(m_widget);
    refreshWeatherView();
}
