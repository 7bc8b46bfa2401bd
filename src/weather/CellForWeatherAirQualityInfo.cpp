/*
 * Builds the air-quality row's cell: shared cell setup, then one 470-point-high air-quality view
 * across the screen width; loading data and starting the gauge's animation both pass straight to
 * that view.
 */
#include "weather/CellForWeatherAirQualityInfo.h"

#include "weather/WeatherCellSetup.h"
#include "weather/WeatherViewKit.h"

CellForWeatherAirQualityInfo::CellForWeatherAirQualityInfo()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("CellForWeatherAirQualityInfo"))
{
    weather::setUpCell(this);
    m_weatherAirQualityInfo = new WeatherAirQualityInfo(QRectF(0, 0, weather::screenWidth(), 470));
    contentView()->addSubview(m_weatherAirQualityInfo);
}

void CellForWeatherAirQualityInfo::loadRoadData(const WeatherData &day)
{
    m_weatherAirQualityInfo->loadRoadData(day);
}

void CellForWeatherAirQualityInfo::circleViewStartAnimationWithAngel(float value)
{
    m_weatherAirQualityInfo->circleViewStartAnimationWithAngel(value);
}
