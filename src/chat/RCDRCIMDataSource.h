#pragma once

#include "chat/RCDGroupInfo.h"
#include "core/net/RequestHandle.h"
#include "platform/im/RCIMDelegates.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <mutex>
#include <optional>

// The one source of members' and groups' names and portraits, for the instant-messaging service
// and the chat screens: members from the member cache (BVUserManager, the shown name), groups
// from the chat group cache, else from the content server ("/group/getgroupinfo/<id>"), which
// fills the cache. While a group's nickname map (groupUsers) is set, a member it names with a
// name that is not blank is given that name.
//
// A completion runs once with the answer, or never when there is none. Asked on the main thread,
// an answer from a local table comes before the call returns and one from the server when it
// arrives; asked on another thread (the service's), the question moves to the main thread and
// is answered there, since the caches follow the session kept there.
class RCDRCIMDataSource : public platform::im::RCIMUserInfoDataSource, public platform::im::RCIMGroupInfoDataSource {
public:
    using GroupUsers = QHash<QString, QString>;

    static RCDRCIMDataSource &shareInstance();

    void getUserInfoWithUserId(const QString &userId,
                               std::function<void(const platform::im::RCUserInfo &)> completion) override;
    void getGroupInfoWithGroupId(const QString &groupId,
                                 std::function<void(const platform::im::RCGroup &)> completion) override;
    // The same answer as the cache's record (system group and show-nicknames setting included).
    void getGroupRecord(const QString &groupId, std::function<void(const RCDGroupInfo &)> completion);

    // Member id -> name in the open group; safe to read and replace from any thread.
    std::optional<GroupUsers> groupUsers() const;
    void setGroupUsers(const std::optional<GroupUsers> &users);

    // Cancels the group requests in flight and forgets the nickname map.
    void resetForTesting();

private:
    RCDRCIMDataSource();

    mutable std::mutex m_mutex;
    std::optional<GroupUsers> m_groupUsers;
    // The latest request of each group; while one is on its way, those who ask meanwhile wait for it.
    std::map<QString, RequestHandle> m_groupRequests;
    QHash<QString, QList<std::function<void(const RCDGroupInfo &)>>> m_waiting;
};
