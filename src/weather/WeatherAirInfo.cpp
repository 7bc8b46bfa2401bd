/*
 * Builds one pollutant tile as three left-aligned labels, each 10 narrower than the tile: a
 * 25-point value at the top, then 9-point lines at 29 and 42; the owning block sets their text.
 */
#include "weather/WeatherAirInfo.h"

#include "weather/WeatherViewKit.h"

WeatherAirInfo::WeatherAirInfo(const QRectF &frame) : ui::View(frame)
{
    const double width = frame.width() - 10;
    m_numLabel = weather::makeLabel(QRectF(0, 0, width, 25), 25, ui::TextAlignment::Left);
    addSubview(m_numLabel);
    m_nameLabel = weather::makeLabel(QRectF(0, 29, width, 10), 9, ui::TextAlignment::Left);
    addSubview(m_nameLabel);
    m_status = weather::makeLabel(QRectF(0, 42, width, 10), 9, ui::TextAlignment::Left);
    addSubview(m_status);
}
