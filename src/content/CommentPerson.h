#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

// One comment of a content item as the comment list shows it. The publication time is kept as
// its relative text ("3小时前"), not as the raw time.
class CommentPerson {
public:
    QString id_;
    QString tableName;
    QString nickName;
    QString content;
    QString memberId;
    QString memberType;
    QString publishTime;
    QString userName;
    QString avatarHost;
    QString avatarDir;
    QString avatarFilePath;
    QString avatarFileName;

    // Fills the fields from one comment object. A key that is absent or null leaves its field as
    // it was; the avatar parts are read only when "avatar" is an object.
    void loadModelWithDic(const QJsonValue &record);

    // The relative text of a "yyyy-MM-dd HH:mm:ss" time in the scheduler's time zone, measured
    // on the scheduler's clock. A time that does not parse, or one in the future, reads
    // "0分钟前".
    static QString compareTime(const QString &time);

    // The avatar address: the four parts joined as they stand.
    QString avatarAddress() const { return avatarHost + avatarDir + avatarFilePath + avatarFileName; }
};
