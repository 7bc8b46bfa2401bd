/*
 * Sends like and unlike requests one at a time, in the order they were asked for. send appends to
 * the queue and starts sendNext only when nothing else is waiting. sendNext sends the entry at the
 * front and keeps it there until its reply arrives. The reply callback removes that entry, passes
 * the outcome to answered, which reports it through the hooks, and then moves on to the next
 * entry.
 */
#include "community/LikeQueue.h"

#include "community/CommunityAddress.h"

#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QtCore/QJsonObject>

void LikeQueue::send(const Like &like)
{
    m_queue.push_back(like);
    // The entry being sent stays at the front until its reply arrives, so a size of 1 means no
    // request is pending.
    if (m_queue.size() == 1)
        sendNext();
}

void LikeQueue::sendNext()
{
    while (!m_queue.empty()) {
        const Like like = m_queue.front();
        const CommunityAddress::Result address = like.add ? CommunityAddress::jointCreate() : CommunityAddress::jointDelete();
        // An entry without a usable address is dropped without a request and without calling any
        // hook.
        if (!address.isValid()) {
            m_queue.pop_front();
            continue;
        }
        const QJsonObject parameters { { QStringLiteral("contentId"), like.contentId },
                                       { QStringLiteral("jointType"), like.onComment ? QStringLiteral("vice") : QStringLiteral("main") },
                                       { QStringLiteral("accessToken"), platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")) } };
        m_request = KWRequest::sharedRequestInstance().request(
            address.url, QStringLiteral("POST"), parameters, ReplyRule::CodeOptional,
            [this, like](const ReplyEnvelope &reply, const HttpError &error) {
                m_request.release();
                // The answered entry is removed before it is reported, and the next entry is sent
                // only after that.
                m_queue.pop_front();
                answered(like, reply, error);
                sendNext();
            });
        return;
    }
}

void LikeQueue::answered(const Like &like, const ReplyEnvelope &reply, const HttpError &error)
{
    // Only a successful reply reaches accepted, and accepted is optional. An empty or malformed
    // reply is just logged.
    if (error.isError()) {
        m_hooks.networkError();
        return;
    }
    if (reply.kind == ReplyEnvelope::Kind::Absent) {
        platform::Log::line(QStringLiteral("返回空数据"));
        return;
    }
    if (!reply.hasVerdict()) {
        platform::Log::line(QStringLiteral("返回数据格式错误"));
        return;
    }
    if (reply.isServerError()) {
        m_hooks.refused(reply.msg);
        return;
    }
    platform::Log::line(like.add ? QStringLiteral("赞成功") : QStringLiteral("取消赞成功"));
    if (m_hooks.accepted)
        m_hooks.accepted(like, reply.data);
}
