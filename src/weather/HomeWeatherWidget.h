#pragma once

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"

#include <QtCore/QPointer>

// The app-wide weather widget of the top bar, 81 x 44: the home city's weather icon, city and
// temperature, and the status text "获取天气" until the first good reply. It takes no touches, so
// a tap reaches the top-bar button that holds it.
class HomeWeatherWidget : public ui::ImageView {
    Q_OBJECT
public:
    HomeWeatherWidget();

    QString className() const override { return QStringLiteral("HomeWeatherWidget"); }

    ui::ImageView *weatherIconImageView() const { return m_icon.data(); }
    ui::Label *weatherCityNameLabel() const { return m_city.data(); }
    ui::Label *weatherTempLabel() const { return m_temperature.data(); }
    ui::Label *getWeatherLabel() const { return m_status.data(); }

    static constexpr double kFontSize = 13;

private:
    QPointer<ui::ImageView> m_icon;
    QPointer<ui::Label> m_city;
    QPointer<ui::Label> m_temperature;
    QPointer<ui::Label> m_status;
};
