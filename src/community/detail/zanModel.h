#pragma once

#include "community/common/ImageModel.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// A like ("joint") of a post ("main") or of a comment ("vice").
class zanModel {
public:
    void modelWithDictionary(const QJsonObject &like);

    ImageModel mdlMemberAvatar;
    QString mdlId;
    QString mdlCid;
    QString mdlJointType;
    QString mdlCreateTime;
    QString mdlMemberId;
    QString mdlMemberName;
    QJsonObject mdlMemberAvatarDic;
};
