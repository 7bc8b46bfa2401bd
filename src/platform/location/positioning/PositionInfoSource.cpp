// platform::PositionSource over Qt Positioning's QGeoPositionInfoSource (by plugin name; the NMEA
// plugin replays a recorded log).
#include "platform/location/PositionSource.h"

#include <QtCore/QPointer>
#include <QtPositioning/QGeoPositionInfo>
#include <QtPositioning/QGeoPositionInfoSource>

namespace positioning {
namespace {

using platform::PositionSourceClient;

PositionSourceClient::Error errorOf(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return PositionSourceClient::Error::Access;
    case QGeoPositionInfoSource::ClosedError:
        return PositionSourceClient::Error::Closed;
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return PositionSourceClient::Error::UpdateTimeout;
    default:
        return PositionSourceClient::Error::Other;
    }
}

class PositionInfoSource : public platform::PositionSource {
public:
    PositionInfoSource(QGeoPositionInfoSource *source, PositionSourceClient *client) : m_source(source)
    {
        // The client may delete this source from inside its call: nothing of this object is
        // touched after it.
        QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, &m_context, [client](const QGeoPositionInfo &info) {
            client->sourcePositionUpdated(info.coordinate().latitude(), info.coordinate().longitude(), info.timestamp());
        });
        QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, &m_context,
                         [client](QGeoPositionInfoSource::Error error) { client->sourceError(errorOf(error)); });
    }

    // Possibly inside one of the source's own signals: the Qt source goes on the next turn, and
    // the connections go with m_context now.
    ~PositionInfoSource() override
    {
        if (!m_source)
            return;
        QObject::disconnect(m_source, nullptr, &m_context, nullptr);
        m_source->stopUpdates();
        m_source->deleteLater();
    }

    void startUpdates() override { m_source->startUpdates(); }
    void requestUpdate(int timeoutMilliseconds) override { m_source->requestUpdate(timeoutMilliseconds); }

private:
    QPointer<QGeoPositionInfoSource> m_source;
    QObject m_context;
};

} // namespace
} // namespace positioning

extern "C" Q_DECL_EXPORT platform::PositionSource *bvPositioningCreateSource(const QString &name, const QVariantMap &parameters,
                                                                            platform::PositionSourceClient *client)
{
    QGeoPositionInfoSource *source = QGeoPositionInfoSource::createSource(name, parameters, nullptr);
    if (!source)
        return nullptr;
    return new positioning::PositionInfoSource(source, client);
}
