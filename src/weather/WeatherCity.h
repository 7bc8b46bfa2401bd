#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include "weather/WeatherData.h"

// A city's forecast as the weather screen once kept it; filled per accepted day, read by nothing.
class WeatherCity {
public:
    qint32 index { 0 };
    QString cityName;
    qint64 localID { 0 };
    QList<WeatherData> weatherList;
};
