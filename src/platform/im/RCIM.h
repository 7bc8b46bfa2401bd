#pragma once

#include "platform/im/RCIMClient.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <mutex>
#include <optional>

namespace platform::im {

// The service's set-up and its app-facing side: the app key, the information sources the app
// supplies, the message avatar style, the service's group information cache, and the
// connection of the app's client (RCIMClient::sharedRCIMClient()).
class RCIM {
public:
    static RCIM &sharedRCIM();

    // Sets the service up for the app key; reads the chat server's address from the package
    // ("imServer"). The device token is for pushes, which the service here does not send.
    void initWithAppKey(const QString &appKey, const QString &deviceToken);
    QString appKey() const;

    void setUserInfoDataSource(RCIMUserInfoDataSource *source);
    RCIMUserInfoDataSource *userInfoDataSource() const;
    void setGroupInfoDataSource(RCIMGroupInfoDataSource *source);
    RCIMGroupInfoDataSource *groupInfoDataSource() const;
    // 0 rectangular, 1 round portraits in message cells.
    void setGlobalMessageAvatarStyle(int style);
    int globalMessageAvatarStyle() const;

    void connectWithToken(const QString &token, RCIMClient::ConnectSuccess success, RCIMClient::ConnectFailure error,
                          RCIMClient::TokenIncorrect tokenIncorrect);
    void logout();
    void disconnect();

    void setReceiveMessageDelegate(RCIMReceiveMessageDelegate *delegate);
    void setConnectionStatusDelegate(RCIMConnectionStatusDelegate *delegate);

    // Replaces the service's cached information of a group.
    void refreshGroupInfoCache(const RCGroup &group, const QString &groupId);
    std::optional<RCGroup> getGroupInfoCache(const QString &groupId) const;

    void resetForTesting();

private:
    RCIM() = default;

    mutable std::mutex m_mutex;
    QString m_appKey;
    int m_avatarStyle { 0 };
    QHash<QString, RCGroup> m_groups;
    detail::DelegateHolder<RCIMUserInfoDataSource> m_userSource;
    detail::DelegateHolder<RCIMGroupInfoDataSource> m_groupSource;
};

} // namespace platform::im
