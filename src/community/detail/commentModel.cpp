/*
 * Fills a commentModel from one comment object of a reply: the poster's avatar is kept both as raw
 * JSON and parsed, the replies become a list of replyCommentModel built one per entry of "reply",
 * and the remaining keys become text fields through the community::fields helpers. Both counts go
 * through integerText, and the other scalars go through copyText.
 */
#include "community/detail/commentModel.h"

#include "community/common/RecordFields.h"

using namespace community::fields;

void commentModel::modelWithDictionary(const QJsonObject &comment)
{
    const QJsonValue avatar = comment.value(QStringLiteral("memberAvatar"));
    // A memberAvatar that is missing or not an object leaves imageDic and mdlMemberAvatar as they
    // were.
    if (avatar.isObject()) {
        imageDic = avatar.toObject();
        mdlMemberAvatar.modelWithDictionary(avatar.toObject());
    }
    // The lambda fills one reply from one entry of "reply", so each reply parses its own avatar
    // and fields.
    rebuildList<replyCommentModel>(comment, QStringLiteral("reply"), mdlReplyDataArray,
                                   [](replyCommentModel &reply, const QJsonObject &entry) {
                                       reply.modelWithDictionary(entry);
                                   });
    copyText(comment, QStringLiteral("cid"), mdlCid);
    copyText(comment, QStringLiteral("id"), mdlId);
    integerText(comment, QStringLiteral("commentNum"), mdlCommentNum);
    copyText(comment, QStringLiteral("commentType"), mdlCommentType);
    copyText(comment, QStringLiteral("content"), mdlContent);
    copyText(comment, QStringLiteral("createTime"), mdlCreateTime);
    copyText(comment, QStringLiteral("is_joint"), mdlIsJoint);
    integerText(comment, QStringLiteral("jointNum"), mdlJointNum);
    copyText(comment, QStringLiteral("location"), mdlLocation);
    copyText(comment, QStringLiteral("memberId"), mdlMemberId);
    copyText(comment, QStringLiteral("memberName"), mdlMemberName);
    copyText(comment, QStringLiteral("sortId"), mdlSortId);
}
