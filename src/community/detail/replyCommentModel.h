/*
 * Declares the reply model that commentModel lists and whose name and content the more-replies
 * cell shows.
 */
#pragma once

#include "community/common/ImageModel.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// A reply to a comment.
class replyCommentModel {
public:
    void modelWithDictionary(const QJsonObject &reply);

    QJsonObject ReplyImageDic;
    ImageModel rcMemberAvatar;
    QString rcCid;
    QString rcId;
    QString rcCommentType;
    QString rcContent;
    QString rcMemberId;
    QString rcMemberName;
    QString rcSortId;
    QString rcCommentFid;
};
