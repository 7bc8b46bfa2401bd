#pragma once

#include <QtCore/QString>

// A horoscope day: a record with its defaults; nothing fills it.
class HoroscopeData {
public:
    double AllLuck { 0 };
    double loveTrend { 0 };
    double workStatus { 0 };
    double finAndInvest { 0 };
    QString healthValue;
    QString talkValue;
    QString luckColor;
    QString luckNumber;
    QString adaptCons;
    QString describe;
    qint32 horoscopeIndex { 0 };
    bool isTodayData { true };
};
