#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

// The seam between platform::LocationManager and Qt Positioning, which lives in the
// bv_positioning module (src/platform/location/positioning), loaded when the first position
// source is started so that start-up never loads Qt Positioning. Header only: the module
// implements it without linking the platform library.
namespace platform {

// What a source tells its manager, on the main thread. The manager may delete the source from
// inside either call.
class PositionSourceClient {
public:
    enum class Error { Access, Closed, UpdateTimeout, Other };

    virtual ~PositionSourceClient() = default;
    virtual void sourcePositionUpdated(double latitude, double longitude, const QDateTime &timestamp) = 0;
    virtual void sourceError(Error error) = 0;
};

// One Qt position source; deleting it stops it.
class PositionSource {
public:
    virtual ~PositionSource() = default;
    virtual void startUpdates() = 0;
    // One fix, or an UpdateTimeout error after that many milliseconds.
    virtual void requestUpdate(int timeoutMilliseconds) = 0;
};

} // namespace platform

// The module's one entry: the source of that plugin name and parameters, reporting to `client`;
// nullptr when Qt has no such source.
using BvPositioningCreateSource = platform::PositionSource *(*)(const QString &name, const QVariantMap &parameters,
                                                                  platform::PositionSourceClient *client);
