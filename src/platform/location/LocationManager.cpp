/*
 * Drives a position source for the device's location. m_wanted records whether continuous updates,
 * one fix or nothing is wanted. begin checks the device settings (services enabled, permission)
 * and then creates a fresh source through the dynamically loaded module. The source's callbacks
 * become Location or Error values, delivered through the scheduler behind a QPointer, so nothing
 * runs on a destroyed manager. The device settings are one static shared by every manager.
 */
#include "platform/location/LocationManager.h"

#include "platform/device/Device.h"
#include "platform/runtime/LoadableModule.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"

#include <cmath>

namespace platform {

namespace {

// Parameter key shared by useNmeaLog and locationServicesEnabled.
const QString kNmeaSource = QStringLiteral("nmea.source");

// Other, and any value not listed, falls out of the switch to Unknown.
LocationManager::Error errorOf(PositionSourceClient::Error error)
{
    switch (error) {
    case PositionSourceClient::Error::Access:
        return LocationManager::Error::Denied;
    case PositionSourceClient::Error::Closed:
        return LocationManager::Error::Closed;
    case PositionSourceClient::Error::UpdateTimeout:
        return LocationManager::Error::TimedOut;
    case PositionSourceClient::Error::Other:
        break;
    }
    return LocationManager::Error::Unknown;
}

// A source from the module, loaded on the first call; nullptr without the module or the plugin.
std::unique_ptr<PositionSource> makeSource(const QString &name, const QVariantMap &parameters, PositionSourceClient *client)
{
    // Constructed once, on the first call, and reused by every later source.
    static LoadableModule module(QStringLiteral("libbv_positioning.so"), QStringLiteral("BRIMVALE_POSITIONING_MODULE"),
#ifdef BV_POSITIONING_MODULE_PATH
                                 QStringLiteral(BV_POSITIONING_MODULE_PATH),
#else
                                 QString(),
#endif
                                 QStringLiteral("positioning"));
    // If the module or its entry can't be loaded, the result is nullptr, which begin reports as
    // Error::Unknown with a log line.
    if (!module.load("bvPositioningCreateSource"))
        return nullptr;
    auto create = reinterpret_cast<BvPositioningCreateSource>(module.resolve("bvPositioningCreateSource"));
    // The unique_ptr takes ownership of the created source; a nullptr from create (no such plugin)
    // gives an empty pointer.
    return std::unique_ptr<PositionSource>(create(name, parameters, client));
}

} // namespace

bool Coordinate::isValid() const
{
    // The default (-200, -200) fails the range checks, so it counts as "no fix".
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
    // Replaces the whole struct. sourceName goes back to "nmea" with no log, so
    // locationServicesEnabled becomes false again.
    deviceSettings() = DeviceSettings();
}

void LocationManager::useNmeaLog(const QString &file)
{
    DeviceSettings &settings = deviceSettings();
    settings.sourceName = QStringLiteral("nmea");
    // Replaces every earlier parameter rather than merging with them.
    settings.sourceParameters = { { kNmeaSource, file } };
}

bool LocationManager::locationServicesEnabled()
{
    const DeviceSettings &settings = deviceSettings();
    // An empty plugin name means location services are off.
    if (settings.sourceName.isEmpty())
        return false;
    // Without a log the NMEA plugin would go looking for serial devices.
    if (settings.sourceName == QLatin1String("nmea"))
        return !settings.sourceParameters.value(kNmeaSource).toString().isEmpty();
    return true;
}

bool LocationManager::offersAuthorizationRequest()
{
    // Only the part before the first dot counts: "7.1.2" gives 7 (false), "10.0" gives 10 (true),
    // and a non-numeric version gives 0 (false).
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
    // m_wanted is set before begin because begin reads it to choose between startUpdates and
    // requestUpdate.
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
    // Deleting the source stops it. A fix that was already posted is still delivered, because that
    // lambda only checks that the manager exists.
    dropSource();
}

void LocationManager::requestWhenInUseAuthorization()
{
    DeviceSettings &settings = deviceSettings();
    // Asks only once: after an answer, later calls do nothing and post no callback.
    if (settings.authorization != AuthorizationStatus::NotDetermined)
        return;
    // The answer comes from answerWhenAsked and is stored at once, so authorizationStatus()
    // changes before didChangeAuthorization fires.
    settings.authorization = settings.answerWhenAsked;
    const AuthorizationStatus status = settings.authorization;
    Scheduler::instance().post([self = QPointer<LocationManager>(this), status] {
        if (!self)
            return;
        if (self->didChangeAuthorization)
            self->didChangeAuthorization(status);
        // Resumes a start that was waiting for permission; if the answer was a refusal, begin
        // turns it into Error::Denied.
        if (self->m_wanted != Wanted::Nothing && !self->m_source)
            self->begin();
    });
}

// Starts the source for what is wanted. Each start makes a new source, so a recorded log plays
// from its beginning again.
void LocationManager::begin()
{
    const DeviceSettings &settings = deviceSettings();
    // Services off, Denied or Restricted: the request is dropped and fails with Error::Denied.
    if (!locationServicesEnabled() || settings.authorization == AuthorizationStatus::Denied
        || settings.authorization == AuthorizationStatus::Restricted) {
        m_wanted = Wanted::Nothing;
        deliverError(Error::Denied);
        return;
    }
    // Still NotDetermined: m_wanted is kept so the authorization callback can call begin again.
    if (!isAuthorized(settings.authorization))
        return; // waits for the user's answer
    // One source per manager; the old one is deleted before the new one is made.
    dropSource();
    m_source = makeSource(settings.sourceName, settings.sourceParameters, this);
    if (!m_source) {
        Log::line(QStringLiteral("No location source \"%1\"").arg(settings.sourceName));
        m_wanted = Wanted::Nothing;
        deliverError(Error::Unknown);
        return;
    }
    // requestTimeout is in seconds and the source takes milliseconds: 30.0 gives 30000, and int()
    // truncates (2.0005 gives 2000).
    if (m_wanted == Wanted::OneFix)
        m_source->requestUpdate(int(settings.requestTimeout * 1000));
    else
        m_source->startUpdates();
}

void LocationManager::dropSource()
{
    m_source.reset();
}

void LocationManager::sourceError(PositionSourceClient::Error error)
{
    // Errors that arrive after a stop, or after a one-shot fix, are ignored.
    if (m_wanted == Wanted::Nothing)
        return;
    // The source may be calling from inside its own signal; deleting it here is allowed by the
    // client contract, and m_wanted is cleared first.
    m_wanted = Wanted::Nothing;
    dropSource();
    deliverError(errorOf(error));
}

void LocationManager::sourcePositionUpdated(double latitude, double longitude, const QDateTime &timestamp)
{
    if (m_wanted == Wanted::Nothing)
        return;
    // For a single fix the source is dropped right away, so any later report is ignored by the
    // check above.
    if (m_wanted == Wanted::OneFix) {
        m_wanted = Wanted::Nothing;
        dropSource();
    }
    Location location;
    location.coordinate = { latitude, longitude };
    location.timestamp = timestamp;
    Scheduler::instance().post([self = QPointer<LocationManager>(this), location] {
        if (!self)
            return;
        // location() changes only when the posted update runs, not when the source reports.
        self->m_location = location;
        if (self->didUpdateLocation)
            self->didUpdateLocation(location);
    });
}

void LocationManager::deliverError(Error error)
{
    Scheduler::instance().post([self = QPointer<LocationManager>(this), error] {
        // Skipped if the manager is gone or no didFail handler is set.
        if (self && self->didFail)
            self->didFail(error);
    });
}

} // namespace platform
