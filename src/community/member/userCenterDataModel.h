#pragma once

#include "community/member/userCenterData.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

// One day of a member's timeline: the day's likes, posts and comments.
class userCenterDataModel {
public:
    // Fills the lists from the day's "data" object; a group that is present replaces its list.
    void pareseDataWithDict(const QJsonObject &dayData);

    QList<userCenterData> zanArray;
    QList<userCenterData> seekArray;
    QList<userCenterData> commentArray;
    // Set by the member page from the day's "formatTime".
    QString monthStr;
    QString dayStr;
    QString yearStr;
};
