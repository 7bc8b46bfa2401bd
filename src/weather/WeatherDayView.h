#pragma once

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

class WeatherData;

// One day of the week strip: weekday, icon, temperature, weather text and wind, centred.
class WeatherDayView : public ui::View {
    Q_OBJECT
public:
    explicit WeatherDayView(const QRectF &frame);

    QString className() const override { return QStringLiteral("WeatherDayView"); }

    // A day without icons keeps the icon it showed.
    void loadRoadData(const WeatherData &day);

    ui::Label *weekLabel() const { return m_weekLabel.data(); }
    ui::ImageView *weatherImageView() const { return m_weatherImageView.data(); }
    ui::Label *tempratureLabel() const { return m_tempratureLabel.data(); }
    ui::Label *weatherLabel() const { return m_weatherLabel.data(); }
    ui::Label *windLabel() const { return m_windLabel.data(); }

private:
    QPointer<ui::Label> m_weekLabel;
    QPointer<ui::ImageView> m_weatherImageView;
    QPointer<ui::Label> m_tempratureLabel;
    QPointer<ui::Label> m_weatherLabel;
    QPointer<ui::Label> m_windLabel;
};
