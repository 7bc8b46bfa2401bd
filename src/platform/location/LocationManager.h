#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include "platform/location/PositionSource.h"

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Latitude and longitude in degrees; (-200, -200) is the program's "no fix yet".
struct Coordinate {
    double latitude { -200 };
    double longitude { -200 };

    // Both within range (latitude -90 ... 90, longitude -180 ... 180).
    bool isValid() const;
    bool operator==(const Coordinate &other) const = default;
};

struct Location {
    Coordinate coordinate;
    QDateTime timestamp;
};

// The device's location over Qt Positioning. The position source is made by name from the
// device settings (by default the NMEA plugin, which replays a recorded NMEA log named by
// "nmea.source" as a simulated device); with no source the device's location services are off.
// Qt Positioning is in the bv_positioning module, loaded when the first source starts; without
// it (or without the named plugin) a start fails with Error::Unknown and a log line.
//
// Results reach the callbacks on the main thread, a turn after the source reported them,
// through the scheduler; none arrives after the manager is gone.
class LocationManager : public QObject, private PositionSourceClient {
    Q_OBJECT
public:
    enum class AuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };
    enum class Error {
        Denied,    // location services off, or the user refused
        Closed,    // the source closed (a log that ended, a device that went away)
        TimedOut,  // no fix in time
        Unknown,   // anything else the source reports
    };

    // What the device holds for location: the source's plugin name and parameters, the user's
    // permission, and the answer the user gives when asked for it.
    struct DeviceSettings {
        QString sourceName { QStringLiteral("nmea") };
        QVariantMap sourceParameters;
        AuthorizationStatus authorization { AuthorizationStatus::NotDetermined };
        AuthorizationStatus answerWhenAsked { AuthorizationStatus::AuthorizedWhenInUse };
        // Seconds a one-shot update waits for a fix.
        double requestTimeout { 30.0 };
    };
    static DeviceSettings &deviceSettings();
    static void resetDeviceSettingsForTesting();
    // The NMEA plugin replaying the log file.
    static void useNmeaLog(const QString &file);

    // A source is configured (for the NMEA plugin: a log is named).
    static bool locationServicesEnabled();
    static AuthorizationStatus authorizationStatus() { return deviceSettings().authorization; }

    LocationManager();
    ~LocationManager() override;

    std::function<void(const Location &)> didUpdateLocation;
    std::function<void(Error)> didFail;
    std::function<void(AuthorizationStatus)> didChangeAuthorization;

    // Continuous updates until stopped. While permission is undetermined they wait for it; with
    // services off or permission refused the manager fails with Error::Denied.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    // One fix (or a time-out failure), then the source rests.
    void requestLocation();
    bool isUpdating() const { return m_wanted != Wanted::Nothing; }

    // Asks the user once while undetermined; the answer arrives through didChangeAuthorization.
    void requestWhenInUseAuthorization();
    // The system can ask for permission (system version 8 or later).
    static bool offersAuthorizationRequest();

    // The last fix the manager delivered.
    std::optional<Location> location() const { return m_location; }

private:
    enum class Wanted { Nothing, Updates, OneFix };

    void begin();
    void dropSource();
    void sourcePositionUpdated(double latitude, double longitude, const QDateTime &timestamp) override;
    void sourceError(PositionSourceClient::Error error) override;
    void deliverError(Error error);
    static bool isAuthorized(AuthorizationStatus status);

    Wanted m_wanted { Wanted::Nothing };
    std::unique_ptr<PositionSource> m_source;
    std::optional<Location> m_location;
};

} // namespace platform
