#pragma once

#include "weather/WeatherAirQualityInfo.h"
#include "weather/WeatherData.h"

#include "platform/tables/TableViewCell.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

// A row of a city's weather page (WeatherView), made once per page and kept for the page's
// life; it hosts one weather view at x 0 across the screen's width and hands what
// loadRoadData() is given to that view. Clear ground, no accessory, no selection style; the
// reuse identifier is the class name.
//
// Row 3: the air-quality gauge and the pollutant tiles.
class CellForWeatherAirQualityInfo : public ui::TableViewCell {
    Q_OBJECT
public:
    CellForWeatherAirQualityInfo();
    QString className() const override { return QStringLiteral("CellForWeatherAirQualityInfo"); }
    void loadRoadData(const WeatherData &day);
    void circleViewStartAnimationWithAngel(float value);
    WeatherAirQualityInfo *weatherAirQualityInfo() const { return m_weatherAirQualityInfo.data(); }

private:
    QPointer<WeatherAirQualityInfo> m_weatherAirQualityInfo;
};
