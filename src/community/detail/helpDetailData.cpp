/*
 * Fills a helpDetailData from one post object of the detail reply. The likes ("joint"), comments
 * ("comment") and content pictures ("contentImage") are each rebuilt as a list, and each element
 * is filled by its own model from one entry, so each comment in turn builds its replies. The
 * author's avatar is parsed when it is an object. The remaining keys become text fields, and the
 * three counts go through integerText.
 */
#include "community/detail/helpDetailData.h"

#include "community/common/RecordFields.h"

using namespace community::fields;

void helpDetailData::detailModelWithDictionary(const QJsonObject &post)
{
    rebuildList<zanModel>(post, QStringLiteral("joint"), mdlJointArray,
                          [](zanModel &like, const QJsonObject &entry) { like.modelWithDictionary(entry); });
    rebuildList<commentModel>(post, QStringLiteral("comment"), mdlCommentArray,
                              [](commentModel &comment, const QJsonObject &entry) {
                                  comment.modelWithDictionary(entry);
                              });
    rebuildList<ImageModel>(post, QStringLiteral("contentImage"), mdlContentImageArray,
                            [](ImageModel &picture, const QJsonObject &entry) {
                                picture.modelWithDictionary(entry);
                            });
    const QJsonValue avatar = post.value(QStringLiteral("memberAvatar"));
    // Unlike commentModel, no raw copy of the avatar is kept here; a missing or non-object avatar
    // leaves mdlMemberAvatar unchanged.
    if (avatar.isObject())
        mdlMemberAvatar.modelWithDictionary(avatar.toObject());
    copyText(post, QStringLiteral("id"), mdlId);
    copyText(post, QStringLiteral("content"), mdlContent);
    copyText(post, QStringLiteral("sectionName"), mdlSectionName);
    integerText(post, QStringLiteral("commentNum"), mdlCommentNum);
    integerText(post, QStringLiteral("shareNum"), mdlShareNum);
    copyText(post, QStringLiteral("location"), mdlLocation);
    copyText(post, QStringLiteral("is_joint"), mdlIsJoint);
    // The server's "createTime" lands in mdlCreatTime.
    copyText(post, QStringLiteral("createTime"), mdlCreatTime);
    copyText(post, QStringLiteral("memberId"), mdlMemberId);
    copyText(post, QStringLiteral("memberName"), mdlMemberName);
    integerText(post, QStringLiteral("jointNum"), mdlJointNum);
    copyText(post, QStringLiteral("sectionId"), mdlSectionId);
}
