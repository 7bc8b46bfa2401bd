/*
 * Holds the service's app-wide settings and hands connection work to the shared RCIMClient. The
 * app key, avatar style and group cache share one mutex, and each lock covers only its own fields,
 * never a call into the client. The two information sources live in delegate holders of their own.
 * Connect, logout, disconnect and the delegates go straight to the client singleton.
 */
#include "platform/im/RCIM.h"

#include "platform/runtime/Log.h"

namespace platform::im {

RCIM &RCIM::sharedRCIM()
{
    // Created on first use and never deleted, so the instance still exists for anything that runs
    // during static destruction.
    static RCIM *s_shared = new RCIM();
    return *s_shared;
}

void RCIM::initWithAppKey(const QString &appKey, const QString &)
{
    {
        std::lock_guard lock(m_mutex);
        m_appKey = appKey;
    }
    // An empty key is only logged: the server settings are still read, and the device token is
    // ignored.
    if (appKey.isEmpty())
        Log::line(QStringLiteral("im: no app key"));
    RCIMClient::sharedRCIMClient().setServerSettings(ImServerSettings::fromPackage());
}

QString RCIM::appKey() const
{
    std::lock_guard lock(m_mutex);
    return m_appKey;
}

void RCIM::setUserInfoDataSource(RCIMUserInfoDataSource *source)
{
    m_userSource.set(source);
}

RCIMUserInfoDataSource *RCIM::userInfoDataSource() const
{
    return m_userSource.get();
}

void RCIM::setGroupInfoDataSource(RCIMGroupInfoDataSource *source)
{
    m_groupSource.set(source);
}

RCIMGroupInfoDataSource *RCIM::groupInfoDataSource() const
{
    return m_groupSource.get();
}

void RCIM::setGlobalMessageAvatarStyle(int style)
{
    std::lock_guard lock(m_mutex);
    m_avatarStyle = style;
}

int RCIM::globalMessageAvatarStyle() const
{
    std::lock_guard lock(m_mutex);
    return m_avatarStyle;
}

void RCIM::connectWithToken(const QString &token, RCIMClient::ConnectSuccess success, RCIMClient::ConnectFailure error,
                            RCIMClient::TokenIncorrect tokenIncorrect)
{
    RCIMClient::sharedRCIMClient().connectWithToken(token, std::move(success), std::move(error), std::move(tokenIncorrect));
}

void RCIM::logout()
{
    RCIMClient::sharedRCIMClient().logout();
}

void RCIM::disconnect()
{
    RCIMClient::sharedRCIMClient().disconnect();
}

void RCIM::setReceiveMessageDelegate(RCIMReceiveMessageDelegate *delegate)
{
    RCIMClient::sharedRCIMClient().setReceiveMessageDelegate(delegate);
}

void RCIM::setConnectionStatusDelegate(RCIMConnectionStatusDelegate *delegate)
{
    RCIMClient::sharedRCIMClient().setConnectionStatusDelegate(delegate);
}

void RCIM::refreshGroupInfoCache(const RCGroup &group, const QString &groupId)
{
    std::lock_guard lock(m_mutex);
    // Keyed by the groupId argument, not by group.groupId(). The stored value is a plain RCGroup
    // rebuilt from the three fields, so a subclass passed in keeps only those fields.
    m_groups.insert(groupId, RCGroup(group.groupId(), group.groupName(), group.portraitUri()));
}

std::optional<RCGroup> RCIM::getGroupInfoCache(const QString &groupId) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_groups.constFind(groupId);
    if (it == m_groups.constEnd())
        return std::nullopt;
    return it.value();
}

void RCIM::resetForTesting()
{
    // The client is reset first, which logs it out, before this object's sources and fields are
    // cleared.
    RCIMClient::sharedRCIMClient().resetForTesting();
    m_userSource.set(nullptr);
    m_groupSource.set(nullptr);
    std::lock_guard lock(m_mutex);
    m_appKey.clear();
    m_avatarStyle = 0;
    m_groups.clear();
}

} // namespace platform::im
