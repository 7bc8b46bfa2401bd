/*
 * Fills a zanModel from one entry of a post's "joint" list: the liker's avatar, parsed and kept
 * raw when it is an object, then six text fields.
 */
#include "community/detail/zanModel.h"

#include "community/common/RecordFields.h"

using namespace community::fields;

void zanModel::modelWithDictionary(const QJsonObject &like)
{
    const QJsonValue avatar = like.value(QStringLiteral("memberAvatar"));
    // Otherwise both avatar fields keep their previous values.
    if (avatar.isObject()) {
        mdlMemberAvatar.modelWithDictionary(avatar.toObject());
        mdlMemberAvatarDic = avatar.toObject();
    }
    copyText(like, QStringLiteral("id"), mdlId);
    copyText(like, QStringLiteral("cid"), mdlCid);
    copyText(like, QStringLiteral("jointType"), mdlJointType);
    copyText(like, QStringLiteral("createTime"), mdlCreateTime);
    copyText(like, QStringLiteral("memberId"), mdlMemberId);
    copyText(like, QStringLiteral("memberName"), mdlMemberName);
}
