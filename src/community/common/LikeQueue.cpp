/*
 * Sends likes and their withdrawals one at a time. send appends to m_queue and calls sendNext only
 * when the queue was empty before, so the front entry is always the one in flight. Each reply
 * callback pops that front entry, hands the result to answered, then sends the next one. answered
 * reads the reply through accepted and passes an accepted like to the screen's hooks.
 */
#include "community/common/LikeQueue.h"

#include "community/common/CommunityAddress.h"

#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"

#include "platform/runtime/Log.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QJsonObject>

void LikeQueue::send(const Like &like)
{
    m_queue.push_back(like);
    // A size of 1 after the push means nothing was in flight; otherwise the pending reply's
    // sendNext reaches this like in turn.
    if (m_queue.size() == 1)
        sendNext();
}

void LikeQueue::sendNext()
{
    while (!m_queue.empty()) {
        const Like like = m_queue.front();
        const CommunityAddress::Result address = like.add ? CommunityAddress::jointCreate() : CommunityAddress::jointDelete();
        // A like whose address cannot be made is dropped without any hook being told, and the loop
        // goes on to the next.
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
                m_queue.pop_front();
                answered(like, reply, error);
                sendNext();
            });
        // Only one request is started per call; the reply callback drives the rest of the queue.
        return;
    }
}

bool LikeQueue::accepted(const ReplyEnvelope &reply, const HttpError &error, const std::function<void()> &failed,
                         const std::function<void(const QString &message)> &refused)
{
    // The checks run in order: transport failure, absent reply, reply without a verdict, server
    // refusal. The first one that matches decides the result.
    if (error.isError()) {
        failed();
        return false;
    }
    if (reply.kind == ReplyEnvelope::Kind::Absent) {
        platform::Log::line(QStringLiteral("返回空数据"));
        return false;
    }
    if (!reply.hasVerdict()) {
        platform::Log::line(QStringLiteral("返回数据格式错误"));
        return false;
    }
    if (reply.isServerError()) {
        refused(reply.msg);
        return false;
    }
    return true;
}

void LikeQueue::answered(const Like &like, const ReplyEnvelope &reply, const HttpError &error)
{
    if (!accepted(reply, error, m_hooks.networkError, m_hooks.refused))
        return;
    platform::Log::line(like.add ? QStringLiteral("赞成功") : QStringLiteral("取消赞成功"));
    // The accepted hook is optional, so it is checked before the call.
    if (m_hooks.accepted)
        m_hooks.accepted(like, reply.data);
}
