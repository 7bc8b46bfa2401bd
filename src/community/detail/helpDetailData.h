/*
 * Declares the post-detail model: three nested lists, the author's parsed avatar and the post's
 * scalar fields as text, all filled by one call to detailModelWithDictionary.
 */
#pragma once

#include "community/common/ImageModel.h"
#include "community/detail/commentModel.h"
#include "community/detail/zanModel.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

// A post opened in detail, with its pictures, comments and likes.
class helpDetailData {
public:
    void detailModelWithDictionary(const QJsonObject &post);

    // The post's likes, one zanModel per entry of "joint".
    QList<zanModel> mdlJointArray;
    QList<commentModel> mdlCommentArray;
    QList<ImageModel> mdlContentImageArray;
    ImageModel mdlMemberAvatar;
    QString mdlId;
    QString mdlContent;
    QString mdlSectionName;
    QString mdlCommentNum;
    QString mdlShareNum;
    QString mdlLocation;
    QString mdlIsJoint;
    QString mdlCreatTime;
    QString mdlMemberId;
    QString mdlMemberName;
    QString mdlJointNum;
    QString mdlSectionId;
};
