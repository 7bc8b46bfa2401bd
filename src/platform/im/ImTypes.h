#pragma once

#include <QtCore/QString>

namespace platform::im {

// The conversation kinds the service keeps. The numbers are the service's own.
enum class ConversationType {
    Private = 1,
    Group = 3,
};

// The connection's state as the status delegate hears it.
enum class ConnectionStatus {
    Connected = 0,
    // The connection dropped; the service is connecting again by itself.
    NetworkUnavailable = 1,
    // Another connection of the same user took over; the service stopped for good.
    SignedInElsewhere = 6,
    Connecting = 10,
    Unconnected = 11,
    SignedOut = 12,
    // The server refused the token while reconnecting; the service stopped for good.
    TokenRefused = 15,
};

// Why a connection by token failed (the error callback of connectWithToken).
enum class ConnectError {
    ServerUnreachable = 1,
    Timeout = 2,
    // The package names no usable chat server ("imServer").
    NoServerSetting = 3,
    // Logged out or disconnected before the connection was made.
    Cancelled = 4,
    // TLS was required and the server offered none, or its certificate did not verify: the
    // connection ended before the token was sent.
    InsecureServer = 5,
};

// Why a message was not sent.
enum class SendError {
    NotConnected = 1,
    UploadFailed = 2,
    RejectedByServer = 3,
    InvalidTarget = 4,
};

// Why a blacklist change failed.
enum class BlacklistError {
    NotConnected = 1,
    RejectedByServer = 2,
};

enum class MessageDirection {
    Send = 1,
    Receive = 2,
};

enum class SentStatus {
    Sending = 10,
    Failed = 20,
    Sent = 30,
};

// A member as the service shows it.
struct RCUserInfo {
    QString userId;
    QString name;
    QString portraitUri;
};

// A group as the service shows it. A record of the app's own can stand in for one.
class RCGroup {
public:
    RCGroup() = default;
    RCGroup(QString groupId, QString groupName, QString portraitUri)
        : m_groupId(std::move(groupId)), m_groupName(std::move(groupName)), m_portraitUri(std::move(portraitUri))
    {
    }
    virtual ~RCGroup() = default;
    RCGroup(const RCGroup &) = default;
    RCGroup &operator=(const RCGroup &) = default;

    QString groupId() const { return m_groupId; }
    void setGroupId(const QString &value) { m_groupId = value; }
    QString groupName() const { return m_groupName; }
    void setGroupName(const QString &value) { m_groupName = value; }
    QString portraitUri() const { return m_portraitUri; }
    void setPortraitUri(const QString &value) { m_portraitUri = value; }

private:
    QString m_groupId;
    QString m_groupName;
    QString m_portraitUri;
};

} // namespace platform::im
