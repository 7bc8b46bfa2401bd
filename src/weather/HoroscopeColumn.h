#pragma once

#include "weather/HoroscopeData.h"

#include <QtCore/QList>
#include <QtCore/QString>

// The horoscope days of one update: a record with its defaults; nothing fills it.
class HoroscopeColumn {
public:
    QString updateDate;
    QList<HoroscopeData> HoroscopeDataArray;
};
