/*
 * Builds the life-index row's cell: shared cell setup, then one 278-point-high index view across
 * the screen width that receives the whole index list from loadRoadData.
 */
#include "weather/CellForWeatherTodayIndex.h"

#include "weather/WeatherCellSetup.h"
#include "weather/WeatherViewKit.h"

CellForWeatherTodayIndex::CellForWeatherTodayIndex()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("CellForWeatherTodayIndex"))
{
    weather::setUpCell(this);
    m_weatherTodayIndex = new WeatherTodayIndex(QRectF(0, 0, weather::screenWidth(), 278));
    contentView()->addSubview(m_weatherTodayIndex);
}

void CellForWeatherTodayIndex::loadRoadData(const QList<TodayData> &indices)
{
    m_weatherTodayIndex->loadRoadData(indices);
}
