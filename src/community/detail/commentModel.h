/*
 * Declares the comment model that helpDetailData lists and replyTableViewCell lays out; one call
 * to modelWithDictionary fills it from a comment object.
 */
#pragma once

#include "community/common/ImageModel.h"
#include "community/detail/replyCommentModel.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

// A comment on a post, with its replies in order.
class commentModel {
public:
    void modelWithDictionary(const QJsonObject &comment);

    // The avatar object as received, beside its parsed form in mdlMemberAvatar.
    QJsonObject imageDic;
    QList<replyCommentModel> mdlReplyDataArray;
    ImageModel mdlMemberAvatar;
    QString mdlCid;
    QString mdlId;
    // Counts are held as text, like every scalar field here.
    QString mdlCommentNum;
    QString mdlCommentType;
    QString mdlContent;
    QString mdlCreateTime;
    QString mdlIsJoint;
    QString mdlJointNum;
    QString mdlLocation;
    QString mdlMemberId;
    QString mdlMemberName;
    QString mdlSortId;
};
