#pragma once

#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/View.h"

#include <QtCore/QPointer>

// The app-wide weather widget of the top bar: icon, city name and temperature in 81 x 44
// points. Until the forecast arrives it shows the configured city and no temperature.
class WeatherView : public ui::View {
    Q_OBJECT
public:
    WeatherView();

    QString className() const override { return QStringLiteral("WeatherView"); }

    void setCityName(const QString &name);
    void setTemperature(const QString &text);
    ui::Label *cityNameLabel() const { return m_city.data(); }
    ui::Label *temperatureLabel() const { return m_temperature.data(); }

private:
    QPointer<ui::ImageView> m_icon;
    QPointer<ui::Label> m_city;
    QPointer<ui::Label> m_temperature;
};
