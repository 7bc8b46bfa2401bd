/*
 * Answers the messaging service's requests for names and portraits. It is a singleton that
 * registers itself as the service's user and group source when it is built. A member lookup asks
 * BVUserManager and then overrides the name from the group nickname map. A group lookup tries
 * RCDataBaseManager first; on a miss it sends one HTTP request per group, collects every
 * completion that asks meanwhile in m_waiting, stores the result and then answers them all. The
 * nickname map is guarded by m_mutex, while m_waiting and m_groupRequests are touched only on the
 * main thread, where calls from other threads are reposted.
 */
#include "chat/RCDRCIMDataSource.h"

#include "chat/RCDataBaseManager.h"
#include "core/common/CommonFun.h"
#include "core/member/BVUserManager.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/UrlCoding.h"
#include "platform/im/RCIM.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"

#include <QtCore/QSizeF>

using platform::im::RCGroup;
using platform::im::RCUserInfo;

RCDRCIMDataSource &RCDRCIMDataSource::shareInstance()
{
    // The instance is never deleted, so its registration with RCIM lasts for the whole process.
    static RCDRCIMDataSource *s_shared = new RCDRCIMDataSource();
    return *s_shared;
}

RCDRCIMDataSource::RCDRCIMDataSource()
{
    // The first shareInstance call is the one that installs this object as both data sources.
    platform::im::RCIM::sharedRCIM().setUserInfoDataSource(this);
    platform::im::RCIM::sharedRCIM().setGroupInfoDataSource(this);
}

std::optional<RCDRCIMDataSource::GroupUsers> RCDRCIMDataSource::groupUsers() const
{
    // The caller gets a copy taken under the lock, not a view of the live map.
    std::lock_guard lock(m_mutex);
    return m_groupUsers;
}

void RCDRCIMDataSource::setGroupUsers(const std::optional<GroupUsers> &users)
{
    std::lock_guard lock(m_mutex);
    m_groupUsers = users;
}

void RCDRCIMDataSource::getUserInfoWithUserId(const QString &userId, std::function<void(const RCUserInfo &)> completion)
{
    // An empty id or a missing completion means the completion never runs.
    if (userId.isEmpty() || !completion)
        return;
    if (!platform::Scheduler::isMainThread()) {
        // The same call is repeated on the main thread, with the id and completion copied into the
        // task.
        platform::Scheduler::instance().postFromAnyThread(
            [userId, completion] { shareInstance().getUserInfoWithUserId(userId, completion); });
        return;
    }
    BVUserManager::shareInstance().getUserById(userId, [userId, completion](const std::optional<BVUserCacheModel> &member) {
        // A member the cache cannot find gets no answer at all.
        if (!member)
            return;
        RCUserInfo user { member->memberId(), member->getShowName(), member->avatar() };
        // The map is read when the answer comes in, not when the question was asked. With {"7":
        // "Ann"}, member 7 is shown as Ann; a name made only of spaces keeps the shown name.
        if (const std::optional<GroupUsers> users = shareInstance().groupUsers()) {
            const QString inGroup = users->value(userId);
            if (!inGroup.trimmed().isEmpty())
                user.name = inGroup;
        }
        completion(user);
    });
}

void RCDRCIMDataSource::getGroupInfoWithGroupId(const QString &groupId, std::function<void(const RCGroup &)> completion)
{
    if (!completion)
        return;
    // The stored record is answered as the base RCGroup.
    getGroupRecord(groupId, [completion](const RCDGroupInfo &group) { completion(group); });
}

void RCDRCIMDataSource::getGroupRecord(const QString &groupId, std::function<void(const RCDGroupInfo &)> completion)
{
    if (groupId.isEmpty() || !completion)
        return;
    if (!platform::Scheduler::isMainThread()) {
        platform::Scheduler::instance().postFromAnyThread(
            [groupId, completion] { shareInstance().getGroupRecord(groupId, completion); });
        return;
    }
    // A cached group is answered at once, before this call returns.
    if (std::optional<RCDGroupInfo> cached = RCDataBaseManager::shareInstance().getGroupByGroupId(groupId)) {
        completion(*cached);
        return;
    }
    // The completion is queued before the in-flight check, so a second ask made during a request
    // only waits for it.
    m_waiting[groupId].append(std::move(completion));
    // A request that has finished no longer blocks; the next miss sends a new one.
    if (const auto asked = m_groupRequests.find(groupId); asked != m_groupRequests.end() && asked->second.isActive())
        return;
    const QString url = BVHttp::clientApiBase() + QStringLiteral("/group/getgroupinfo/")
        + QString::fromLatin1(UrlCoding::encodeComponent(groupId));
    // Reply rule: an object whose code reads 0 (an absent code too) with an object as data; any
    // other reply or a transport failure answers nobody.
    auto finish = [groupId](std::optional<RCDGroupInfo> group) {
        RCDRCIMDataSource &source = shareInstance();
        // The waiters are taken out even when the request fails, so a failure drops them without
        // an answer, and the next ask starts again.
        const QList<std::function<void(const RCDGroupInfo &)>> waiting = source.m_waiting.take(groupId);
        if (!group)
            return;
        // The cache is filled first, then each waiter is answered in the order they asked.
        RCDataBaseManager::shareInstance().insertGroupToDB(*group);
        for (const auto &answer : waiting)
            answer(*group);
    };
    // This replaces the handle of the group's finished request, if there is one.
    m_groupRequests.insert_or_assign(groupId,
                           KWRequest::sharedRequestInstance().request(
                               url, QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
                               [groupId, finish](const ReplyEnvelope &reply, const HttpError &) {
                                   // The HttpError is not read: a transport failure shows up as a
                                   // reply that is not a success.
                                   if (!reply.isSuccess() || !reply.data.isObject()) {
                                       finish(std::nullopt);
                                       return;
                                   }
                                   const QJsonObject data = reply.data.toObject();
                                   QString id = platform::json::textOrEmpty(data.value(QStringLiteral("groupId")));
                                   // If the reply has no groupId, the asked id is used, so the
                                   // cache row and the waiters keep the key they were asked under.
                                   if (id.isEmpty())
                                       id = groupId;
                                   finish(RCDGroupInfo(id, platform::json::textOrEmpty(data.value(QStringLiteral("groupName"))),
                                                       CommonFun::setImageUrl(data.value(QStringLiteral("avatar")), QSizeF(100, 100)),
                                                       platform::json::textOrEmpty(data.value(QStringLiteral("isSystem"))),
                                                       QString()));
                               }));
}

// Waiters that are still queued are dropped here without ever being called.
void RCDRCIMDataSource::resetForTesting()
{
    m_groupRequests.clear();
    m_waiting.clear();
    setGroupUsers(std::nullopt);
}
