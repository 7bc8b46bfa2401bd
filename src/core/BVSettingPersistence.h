#pragma once

#include "core/BVPersistenceBase.h"

// The settings store on Documents/userInformation.plist. Its four properties live in memory only.
class BVSettingPersistence : public BVPersistenceBase {
public:
    static BVSettingPersistence &sharedInstance();
    // Forgets the properties and reads the current home's file again.
    static void resetForTesting();

    bool isFirstBoot() const { return true; }
    void isBooted() {}

    double longitude() const { return m_longitude; }
    void setLongitude(double value) { m_longitude = value; }
    double latgitude() const { return m_latgitude; }
    void setLatgitude(double value) { m_latgitude = value; }
    QVariant weatherCitys() const { return m_weatherCitys; }
    void setWeatherCitys(const QVariant &value) { m_weatherCitys = value; }
    QVariant subscribeModules() const { return m_subscribeModules; }
    void setSubscribeModules(const QVariant &value) { m_subscribeModules = value; }

private:
    BVSettingPersistence();

    double m_longitude { 0 };
    double m_latgitude { 0 };
    QVariant m_weatherCitys;
    QVariant m_subscribeModules;
};
