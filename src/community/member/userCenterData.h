#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// One entry of a member's timeline day, or of a member's list of posts, comments or likes.
class userCenterData {
public:
    // Fills the entry of a member list of the type "seekhelp", "comment" or "joint"; any other
    // type leaves every field at its default.
    void pareseCheckMoreDataWithDict(const QJsonValue &entry, const QString &type);

    QJsonObject ucDataDic;
    QString ucMonthStr;
    QString ucDayStr;
    QString ucTextStr;
    QString ucImageStr;
    QString ucBrieafStr;
    QString ucImageCount { QStringLiteral("0") };
    QString ucType;
    QString ucMore;
    QString ucId;
};
