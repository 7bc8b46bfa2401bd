#include "platform/location/LocationManager.h"

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

#include <QtPositioning/QGeoPositionInfo>
#include <QtPositioning/QGeoPositionInfoSource>

#include <cmath>

namespace platform {

namespace {

const QString kNmeaSource = QStringLiteral("nmea.source");

LocationManager::Error errorOf(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return LocationManager::Error::Denied;
    case QGeoPositionInfoSource::ClosedError:
        return LocationManager::Error::Closed;
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return LocationManager::Error::TimedOut;
    default:
        return LocationManager::Error::Unknown;
    }
}

} // namespace

bool Coordinate::isValid() const
{
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90
        && longitude >= -180 && longitude <= 180;
}

LocationManager::DeviceSettings &LocationManager::deviceSettings()
{
    static DeviceSettings settings;
    return settings;
}

void LocationManager::resetDeviceSettingsForTesting()
{
    deviceSettings() = DeviceSettings();
}

void LocationManager::useNmeaLog(const QString &file)
{
    DeviceSettings &settings = deviceSettings();
    settings.sourceName = QStringLiteral("nmea");
    settings.sourceParameters = { { kNmeaSource, file } };
}

bool LocationManager::locationServicesEnabled()
{
    const DeviceSettings &settings = deviceSettings();
    if (settings.sourceName.isEmpty())
        return false;
    // Without a log the NMEA plugin would go looking for serial devices.
    if (settings.sourceName == QLatin1String("nmea"))
        return !settings.sourceParameters.value(kNmeaSource).toString().isEmpty();
    return true;
}

bool LocationManager::offersAuthorizationRequest()
{
    return Device::current().systemVersion().section(QLatin1Char('.'), 0, 0).toInt() >= 8;
}

bool LocationManager::isAuthorized(AuthorizationStatus status)
{
    return status == AuthorizationStatus::AuthorizedAlways || status == AuthorizationStatus::AuthorizedWhenInUse;
}

LocationManager::LocationManager() = default;

LocationManager::~LocationManager()
{
    dropSource();
}

void LocationManager::startUpdatingLocation()
{
    m_wanted = Wanted::Updates;
    begin();
}

void LocationManager::requestLocation()
{
    m_wanted = Wanted::OneFix;
    begin();
}

void LocationManager::stopUpdatingLocation()
{
    m_wanted = Wanted::Nothing;
    dropSource();
}

void LocationManager::requestWhenInUseAuthorization()
{
    DeviceSettings &settings = deviceSettings();
    if (settings.authorization != AuthorizationStatus::NotDetermined)
        return;
    settings.authorization = settings.answerWhenAsked;
    const AuthorizationStatus status = settings.authorization;
    Scheduler::instance().post([self = QPointer<LocationManager>(this), status] {
        if (!self)
            return;
        if (self->didChangeAuthorization)
            self->didChangeAuthorization(status);
        if (self->m_wanted != Wanted::Nothing && !self->m_source)
            self->begin();
    });
}

// Starts the source for what is wanted. Each start makes a new source, so a recorded log plays
// from its beginning again.
void LocationManager::begin()
{
    const DeviceSettings &settings = deviceSettings();
    if (!locationServicesEnabled() || settings.authorization == AuthorizationStatus::Denied
        || settings.authorization == AuthorizationStatus::Restricted) {
        m_wanted = Wanted::Nothing;
        deliverError(Error::Denied);
        return;
    }
    if (!isAuthorized(settings.authorization))
        return; // waits for the user's answer
    dropSource();
    m_source = QGeoPositionInfoSource::createSource(settings.sourceName, settings.sourceParameters, this);
    if (!m_source) {
        Log::line(QStringLiteral("No location source \"%1\"").arg(settings.sourceName));
        m_wanted = Wanted::Nothing;
        deliverError(Error::Unknown);
        return;
    }
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, &LocationManager::deliverPosition);
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
        if (m_wanted == Wanted::Nothing)
            return;
        m_wanted = Wanted::Nothing;
        dropSource();
        deliverError(errorOf(error));
    });
    if (m_wanted == Wanted::OneFix)
        m_source->requestUpdate(int(settings.requestTimeout * 1000));
    else
        m_source->startUpdates();
}

void LocationManager::dropSource()
{
    if (!m_source)
        return;
    QGeoPositionInfoSource *source = m_source;
    m_source = nullptr;
    source->disconnect(this);
    source->stopUpdates();
    source->deleteLater();
}

void LocationManager::deliverPosition(const QGeoPositionInfo &info)
{
    if (m_wanted == Wanted::Nothing)
        return;
    if (m_wanted == Wanted::OneFix) {
        m_wanted = Wanted::Nothing;
        dropSource();
    }
    Location location;
    location.coordinate = { info.coordinate().latitude(), info.coordinate().longitude() };
    location.timestamp = info.timestamp();
    Scheduler::instance().post([self = QPointer<LocationManager>(this), location] {
        if (!self)
            return;
        self->m_location = location;
        if (self->didUpdateLocation)
            self->didUpdateLocation(location);
    });
}

void LocationManager::deliverError(Error error)
{
    Scheduler::instance().post([self = QPointer<LocationManager>(this), error] {
        if (self && self->didFail)
            self->didFail(error);
    });
}

} // namespace platform
