#pragma once

#include <QtCore/QString>

#include <memory>

namespace platform {

// Whether the network can be reached, and how. A change of status posts changedNotification
// through NotificationCenter, with the sender &Reachability::shared() and the user info
// {"status": int(Status)}.
class Reachability {
public:
    enum class Status { Unknown, NotReachable, ViaWWAN, ViaWiFi };

    static inline const QString changedNotification = QStringLiteral("kNetworkReachabilityChangedNotification");

    static Reachability &shared();

    Status status() const { return m_status; }
    bool isReachable() const { return m_status == Status::ViaWWAN || m_status == Status::ViaWiFi; }

    // Follows the system's network information when Qt has a backend for it; otherwise the
    // network is taken to be Wi-Fi. The first report comes in the scheduler's next turn: until
    // then the status stays Unknown (not yet determined).
    void startMonitoring();
    bool isMonitoring() const { return m_monitoring; }

    // Sets the status as a change from the system would (posting when it changes).
    void setStatusForTesting(Status status) { setStatus(status); }
    // Back to Unknown, not monitoring, without posting.
    void resetForTesting();

private:
    Reachability() = default;
    void setStatus(Status status);
    void followSystem();
    void updateFromSystem();

    Status m_status { Status::Unknown };
    bool m_monitoring { false };
    std::shared_ptr<int> m_alive;
};

} // namespace platform
