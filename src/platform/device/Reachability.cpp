/*
 * Keeps one process-wide network status and reports its changes. startMonitoring defers
 * followSystem to the scheduler's next turn. followSystem loads Qt's network-information backend,
 * connects its reachability and medium signals to updateFromSystem, and reads it once.
 * updateFromSystem maps the system's answer onto setStatus, which posts only on a real change.
 * Deferred and connected callbacks hold weak copies of m_alive, so dropping it in resetForTesting
 * silences them.
 */
#include "platform/device/Reachability.h"

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QObject>
#include <QtNetwork/QNetworkInformation>

namespace platform {

Reachability &Reachability::shared()
{
    static Reachability s_reachability;
    return s_reachability;
}

void Reachability::setStatus(Status status)
{
    // Equal reports post nothing, so repeated system signals stay silent.
    if (status == m_status)
        return;
    m_status = status;
    NotificationCenter::defaultCenter().post(changedNotification, this,
                                             { { QStringLiteral("status"), int(status) } });
}

void Reachability::startMonitoring()
{
    if (m_monitoring)
        return;
    m_monitoring = true;
    // A fresh token is made for each start, so callbacks from before a resetForTesting keep their
    // expired copy and stay inert after a restart.
    m_alive = std::make_shared<int>(0);
    // The system's first report comes in a later turn, as the device's does: loading the backend
    // and asking the system bus take milliseconds that the turn which started monitoring (the
    // launch's, up to the main screen's first frame) does not wait for.
    const std::weak_ptr<int> alive = m_alive;
    Scheduler::instance().post([this, alive] {
        if (!alive.expired())
            followSystem();
    });
}

void Reachability::followSystem()
{
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        // With no backend, the network is taken to be reachable over Wi-Fi rather than left
        // Unknown.
        setStatus(Status::ViaWiFi);
        return;
    }
    QNetworkInformation *info = QNetworkInformation::instance();
    const std::weak_ptr<int> alive = m_alive;
    auto update = [this, alive] {
        if (!alive.expired())
            updateFromSystem();
    };
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, info, update);
    QObject::connect(info, &QNetworkInformation::transportMediumChanged, info, update);
    updateFromSystem();
}

void Reachability::updateFromSystem()
{
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
        setStatus(Status::NotReachable);
        return;
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        break;
    }
    // For example, Online over Cellular gives ViaWWAN, and Online over Ethernet gives ViaWiFi; an
    // Unknown reachability is handled like Online.
    setStatus(info->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? Status::ViaWWAN
                                                                                        : Status::ViaWiFi);
}

void Reachability::resetForTesting()
{
    m_alive.reset();
    m_monitoring = false;
    m_status = Status::Unknown;
}

} // namespace platform
