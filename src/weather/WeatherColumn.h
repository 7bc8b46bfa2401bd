#pragma once

#include "weather/WeatherData.h"

#include <QtCore/QList>
#include <QtCore/QString>

// One page of the weather screen: a saved city and its forecast days, day 0 (today) first.
class WeatherColumn {
public:
    QString mdlId;
    QString mdlName;
    qint64 mdlIndex { 0 };
    QList<WeatherData> mdlNews;
    bool mdlShouldLoad { true };
};
