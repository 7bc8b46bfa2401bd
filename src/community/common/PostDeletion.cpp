/*
 * Sends one post's delete and turns every ending into a DeleteOutcome through outcomeOf. A failure
 * to make the address and a reply from the server are therefore reported to the caller the same
 * way.
 */
#include "community/common/PostDeletion.h"

#include "community/common/CommunityAddress.h"

#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"

#include "platform/runtime/Log.h"
#include "platform/storage/UserDefaults.h"

namespace community {

namespace {

DeleteOutcome outcomeOf(const ReplyEnvelope &reply, const HttpError &error)
{
    // A transport failure and a reply without a verdict both read as "网络错误" and are logged as
    // "删帖失败".
    if (error.isError() || !reply.hasVerdict()) {
        platform::Log::line(QStringLiteral("删帖失败"));
        return { false, QStringLiteral("网络错误") };
    }
    // A server refusal carries the server's own msg text to the HUD.
    if (reply.isServerError())
        return { false, reply.msg };
    return { true, QStringLiteral("删帖成功") };
}

} // namespace

RequestHandle sendPostDelete(const QString &textId, std::function<void(const DeleteOutcome &)> answered)
{
    const CommunityAddress::Result address = CommunityAddress::deletePost(
        textId, platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")));
    if (!address.isValid()) {
        // An empty envelope with an unknown-code network error goes through outcomeOf, so the
        // caller sees "网络错误". answered runs before this returns, and the empty handle means
        // nothing is in flight.
        answered(outcomeOf(ReplyEnvelope(), HttpError { HttpError::networkDomain(), HttpError::kUnknown, address.missing }));
        return {};
    }
    // A GET with no parameters; the member's token was already handed to
    // CommunityAddress::deletePost.
    return KWRequest::sharedRequestInstance().request(
        address.url, QStringLiteral("GET"), {}, ReplyRule::CodeOptional,
        [answered = std::move(answered)](const ReplyEnvelope &reply, const HttpError &error) {
            answered(outcomeOf(reply, error));
        });
}

} // namespace community
