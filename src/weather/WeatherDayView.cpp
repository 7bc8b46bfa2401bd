/*
 * Lays out one day column from top to bottom, placing each element below the previous one's
 * bottom, and fills it from a forecast day using only that day's first icon.
 */
#include "weather/WeatherDayView.h"

#include "weather/WeatherData.h"
#include "weather/WeatherViewKit.h"

using weather::makeLabel;
using weather::orDash;

WeatherDayView::WeatherDayView(const QRectF &frame) : ui::View(frame)
{
    // With the fixed heights, the icon starts at 29, the temperature at 79, the weather text at
    // 109 and the wind at 126, ending at 140.
    const double w = frame.width();
    m_weekLabel = makeLabel(QRectF(0, 0, w, 14), 14, ui::TextAlignment::Center);
    addSubview(m_weekLabel);
    // The 32 × 32 icon is centred across the column's width.
    m_weatherImageView = new ui::ImageView(QRectF((w - 32) / 2, m_weekLabel->frame().bottom() + 15, 32, 32));
    m_weatherImageView->setBackgroundColor(Qt::transparent);
    m_weatherImageView->setUserInteractionEnabled(false);
    addSubview(m_weatherImageView);
    m_tempratureLabel = makeLabel(QRectF(0, m_weatherImageView->frame().bottom() + 18, w, 16), 14, ui::TextAlignment::Center);
    addSubview(m_tempratureLabel);
    m_weatherLabel = makeLabel(QRectF(0, m_tempratureLabel->frame().bottom() + 14, w, 14), 14, ui::TextAlignment::Center);
    addSubview(m_weatherLabel);
    m_windLabel = makeLabel(QRectF(0, m_weatherLabel->frame().bottom() + 3, w, 14), 14, ui::TextAlignment::Center);
    addSubview(m_windLabel);
}

void WeatherDayView::loadRoadData(const WeatherData &day)
{
    m_weekLabel->setText(orDash(day.weekString));
    m_tempratureLabel->setText(orDash(day.tempString));
    m_weatherLabel->setText(orDash(day.weather));
    m_windLabel->setText(orDash(day.windLevel));
    // The four texts are set before this check, so a day without icons still updates them.
    if (day.iconArray.isEmpty())
        return;
    const WeatherIconData &icon = day.iconArray.first();
    // The address is built from the first icon's parts and the icon view's current size.
    weather::showForecastPicture(m_weatherImageView,
                                 weather::pictureAddress(icon.iconHost, icon.iconDir, m_weatherImageView->size(),
                                                         icon.iconFilePath, icon.iconFileName));
}
