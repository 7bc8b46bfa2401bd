#pragma once

#include "weather/PMStatus.h"
#include "weather/RoadStatus.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

class WeatherData;

// The top block of a city's weather page: weekday, icon, temperature in large type, weather
// text, wind, humidity, ultraviolet level, the PM2.5 button with the air-quality number and the
// "资讯" button when the day asks for it. Hosts wire the two buttons (road tag 0, PM tag 1).
class WeatherSubView : public ui::View {
    Q_OBJECT
public:
    explicit WeatherSubView(const QRectF &frame);

    QString className() const override { return QStringLiteral("WeatherSubView"); }

    // Fills the header from a day; each call overwrites what the last one set, except the icon,
    // which keeps its picture when the day has none.
    void loadRoadData(const WeatherData &day);

    ui::ImageView *weatherImageView() const { return m_weatherImageView.data(); }
    RoadStatus *roadButton() const { return m_roadButton.data(); }
    PMStatus *pMButton() const { return m_pMButton.data(); }
    ui::Label *weekLabel() const { return m_weekLabel.data(); }
    ui::Label *temprature() const { return m_temprature.data(); }
    ui::Label *weatherLabel() const { return m_weatherLabel.data(); }
    ui::Label *humidityLabel() const { return m_humidityLabel.data(); }
    ui::Label *ultravioletRays() const { return m_ultravioletRays.data(); }
    ui::Label *windLabel() const { return m_windLabel.data(); }
    ui::Label *humidityNumLabel() const { return m_humidityNumLabel.data(); }
    ui::Label *ultravioletLevel() const { return m_ultravioletLevel.data(); }

private:
    void fitToRightEdge(ui::Label *label, const QString &text);
    void placeCaptionPair(ui::Label *caption, const QString &captionText, ui::Label *value, const QString &valueText);

    QPointer<ui::ImageView> m_weatherImageView;
    QPointer<RoadStatus> m_roadButton;
    QPointer<PMStatus> m_pMButton;
    QPointer<ui::Label> m_weekLabel;
    QPointer<ui::Label> m_temprature;
    QPointer<ui::Label> m_weatherLabel;
    QPointer<ui::Label> m_humidityLabel;
    QPointer<ui::Label> m_ultravioletRays;
    QPointer<ui::Label> m_windLabel;
    QPointer<ui::Label> m_humidityNumLabel;
    QPointer<ui::Label> m_ultravioletLevel;
};
