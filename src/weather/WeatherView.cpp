#include "weather/WeatherView.h"

#include "platform/Font.h"
#include "platform/ImageView.h"
#include "platform/Label.h"

WeatherView::WeatherView() : ui::View(QRectF(0, 0, 81, 44))
{
    m_icon = new ui::ImageView(QRectF(8, 10, 24, 24));
    addSubview(m_icon);
    m_city = new ui::Label(QRectF(36, 8, 45, 14));
    m_city->setFont(ui::Font::systemFont(11));
    m_city->setTextColor(Qt::white);
    addSubview(m_city);
    m_temperature = new ui::Label(QRectF(36, 23, 45, 14));
    m_temperature->setFont(ui::Font::systemFont(11));
    m_temperature->setTextColor(Qt::white);
    addSubview(m_temperature);
    setUserInteractionEnabled(false);
}

void WeatherView::setCityName(const QString &name)
{
    m_city->setText(name);
}

void WeatherView::setTemperature(const QString &text)
{
    m_temperature->setText(text);
}
