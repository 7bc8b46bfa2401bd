#pragma once

#include "weather/TodayData.h"
#include "weather/WeatherIconData.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

// One day of the weather service's forecast reply (element 0 is today), with its air quality,
// life indices and icons. Numbers of the reply are held as decimal text.
class WeatherData {
public:
    void modelWithDict(const QJsonObject &dict, qint32 index);

    // 1 ("星期日") to 7 ("星期六"); an empty text for any other number.
    static QString getWeekWith(qint64 weekday);
    // The weekday name of a "yyyy-MM-dd" date in the scheduler's time zone; empty when it does
    // not parse.
    static QString compareTime(const QString &date);

    QString tempString;
    QString maxTemperature;
    QString minTemperature;
    QString showString { QStringLiteral("1") };
    QString updateDate;
    QString dateUseToSort;
    QString weekString;
    QString updateTime;
    QString weather;
    QString light;
    QString windLevel;
    QList<TodayData> todayArray;
    QString airQuality;
    QString qualityLev;
    QString pm2Point5;
    QString pm10;
    QString no2;
    QString so2;
    QString co;
    QString o3;
    QString airUpdateTime;
    QString realTemperature;
    QString humidity;
    QList<WeatherIconData> iconArray;
    QString bgImageHost;
    QString bgImageDir;
    QString bgImageFilePath;
    QString bgImageFileName;
    double num_index { 0 };
};
