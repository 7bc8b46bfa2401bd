/*
 * Fills a replyCommentModel from one entry of a comment's "reply" list: the avatar is kept raw and
 * parsed when it is an object, then eight text fields follow, among them "commentFid".
 */
#include "community/detail/replyCommentModel.h"

#include "community/common/RecordFields.h"

using namespace community::fields;

void replyCommentModel::modelWithDictionary(const QJsonObject &reply)
{
    const QJsonValue avatar = reply.value(QStringLiteral("memberAvatar"));
    // Otherwise both avatar fields keep what they held.
    if (avatar.isObject()) {
        ReplyImageDic = avatar.toObject();
        rcMemberAvatar.modelWithDictionary(avatar.toObject());
    }
    copyText(reply, QStringLiteral("cid"), rcCid);
    copyText(reply, QStringLiteral("id"), rcId);
    copyText(reply, QStringLiteral("commentType"), rcCommentType);
    copyText(reply, QStringLiteral("content"), rcContent);
    copyText(reply, QStringLiteral("memberId"), rcMemberId);
    copyText(reply, QStringLiteral("memberName"), rcMemberName);
    copyText(reply, QStringLiteral("sortId"), rcSortId);
    copyText(reply, QStringLiteral("commentFid"), rcCommentFid);
}
