/*
 * Builds the PM2.5 button from its frame: early-warning background, a 12-point centred caption and
 * a 36-point centred number label, both as wide as the frame.
 */
#include "weather/PMStatus.h"

#include "weather/WeatherViewKit.h"

#include "shell/QBCommonViewController.h"

#include "platform/images/Image.h"

PMStatus::PMStatus(const QRectF &frame) : ui::Button(frame)
{
    setBackgroundColor(Qt::transparent);
    setBackgroundImage(TopBar::packagedImage(QStringLiteral("weather_early_warning_bg.png")));
    const double width = frame.width();
    m_title = weather::makeLabel(QRectF(0, 9, width, 12), 12, ui::TextAlignment::Center, QStringLiteral("PM2.5"));
    addSubview(m_title);
    // The number spans y 18 to 56, so it overlaps the caption's band of 9 to 21 by three points.
    m_number = weather::makeLabel(QRectF(0, 18, width, 38), 36, ui::TextAlignment::Center);
    addSubview(m_number);
}
