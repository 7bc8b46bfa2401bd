#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// One life index of a forecast day (dressing, car washing, drying, ...): name, verdict, advice
// and its picture.
class TodayData {
public:
    void modelWithDict(const QJsonObject &dict);

    QString todayName;
    QString todayLev;
    QString todayAdvice;
    QString host;
    QString dir;
    QString filePath;
    QString fileName;
    // Set only when "img" is a dictionary.
    QString todayImgUrl;
    qint64 dataIndex { 0 };
};
