/*
 * Builds the header row's cell: shared cell setup, then one 225-point-high weather view across the
 * screen width, to which loadRoadData hands each day.
 */
#include "weather/CellForWeather.h"

#include "weather/WeatherCellSetup.h"
#include "weather/WeatherViewKit.h"

CellForWeather::CellForWeather() : ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("CellForWeather"))
{
    weather::setUpCell(this);
    m_weatherTitleview = new WeatherSubView(QRectF(0, 0, weather::screenWidth(), 225));
    contentView()->addSubview(m_weatherTitleview);
}

void CellForWeather::loadRoadData(const WeatherData &day)
{
    m_weatherTitleview->loadRoadData(day);
}
