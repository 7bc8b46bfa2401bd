/*
 * Lays a full-size background image view under a centred 10-point label that stops 17 pt above the
 * bottom; the host fills both.
 */
#include "weather/WeatherUpdateView.h"

#include "weather/WeatherViewKit.h"

WeatherUpdateView::WeatherUpdateView(const QRectF &frame) : ui::View(frame)
{
    m_bgView = new ui::ImageView(QRectF(QPointF(0, 0), frame.size()));
    addSubview(m_bgView);
    m_contentLabel = weather::makeLabel(QRectF(0, 0, frame.width(), frame.height() - 17), 10, ui::TextAlignment::Center,
                                        QString());
    addSubview(m_contentLabel);
}
