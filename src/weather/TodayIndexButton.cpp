/*
 * Builds one life-index cell: a 51 by 64 icon at the left edge with two right-aligned 14-point
 * labels beside it, on the index background.
 */
#include "weather/TodayIndexButton.h"

#include "weather/WeatherViewKit.h"

#include "shell/QBCommonViewController.h"

#include "platform/images/Image.h"

TodayIndexButton::TodayIndexButton(const QRectF &frame) : ui::Button(frame)
{
    setBackgroundImage(TopBar::packagedImage(QStringLiteral("weather_index_bg.png")));
    m_imageView = new ui::ImageView(QRectF(0, 0, 51, 64));
    m_imageView->setBackgroundColor(Qt::transparent);
    // The icon takes no touches, so taps on it reach the button.
    m_imageView->setUserInteractionEnabled(false);
    addSubview(m_imageView);
    // The labels start at x 54 and end 8 points short of the right edge: a 160-wide frame gives
    // width 98, ending at 152.
    const double width = frame.width() - 62;
    m_indexLabel = weather::makeLabel(QRectF(54, 12, width, 14), 14, ui::TextAlignment::Right);
    addSubview(m_indexLabel);
    m_subLabel = weather::makeLabel(QRectF(54, 36, width, 14), 14, ui::TextAlignment::Right);
    addSubview(m_subLabel);
}
