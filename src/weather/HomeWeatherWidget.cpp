/*
 * Builds the top-bar weather widget: an icon at the top left, the city beside it, the temperature
 * below, and a status label over the whole height, all centred white 13-point text on clear
 * ground.
 */
#include "weather/HomeWeatherWidget.h"

#include "platform/text/Font.h"

namespace {

ui::Label *widgetLabel(const QRectF &frame)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(HomeWeatherWidget::kFontSize));
    label->setTextColor(Qt::white);
    label->setBackgroundColor(Qt::transparent);
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

} // namespace

HomeWeatherWidget::HomeWeatherWidget() : ui::ImageView(QRectF(0, 0, 81, 44))
{
    setBackgroundColor(Qt::transparent);
    setUserInteractionEnabled(false);
    const double width = size().width();
    m_icon = new ui::ImageView(QRectF(7.5, 2, 25, 25));
    m_icon->setBackgroundColor(Qt::transparent);
    addSubview(m_icon);
    m_city = widgetLabel(QRectF(35, 2, width - 35, 20));
    addSubview(m_city);
    m_temperature = widgetLabel(QRectF(0, 26, width, 14));
    addSubview(m_temperature);
    // Added last, the full-height status label sits over the city and temperature labels.
    m_status = widgetLabel(QRectF(0, 2, width, 42));
    m_status->setText(QStringLiteral("获取天气"));
    addSubview(m_status);
}
