/*
 * Declares the air-quality block. It owns a caption, the gauge and six tiles, all held through
 * QPointer, so a getter returns null once its view has been destroyed.
 */
#pragma once

#include "weather/WeatherAirInfo.h"
#include "weather/WeatherCircleView.h"

#include "platform/controls/Label.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

class WeatherData;

// The air-quality block of a city's weather page: the caption "空气质量指数", the gauge and six
// pollutant tiles (PM2.5, NO2, CO, PM10, SO2, O3).
class WeatherAirQualityInfo : public ui::View {
    Q_OBJECT
public:
    explicit WeatherAirQualityInfo(const QRectF &frame);

    QString className() const override { return QStringLiteral("WeatherAirQualityInfo"); }

    void loadRoadData(const WeatherData &day);
    // Passes straight to the gauge, which starts the count that sets the centre number;
    // loadRoadData sets that number only for a day without an index.
    void circleViewStartAnimationWithAngel(float v) { m_weatherCircleView->circleViewStartAnimationWithAngel(v); }

    ui::Label *nameLabel() const { return m_nameLabel.data(); }
    WeatherCircleView *weatherCircleView() const { return m_weatherCircleView.data(); }
    // Tile getters index m_tiles in table order: 0 PM2.5, 1 NO2, 2 CO, 3 PM10, 4 SO2, 5 O3.
    WeatherAirInfo *pm2Info() const { return m_tiles[0].data(); }
    WeatherAirInfo *nO2Info() const { return m_tiles[1].data(); }
    WeatherAirInfo *cOInfo() const { return m_tiles[2].data(); }
    WeatherAirInfo *pM10Info() const { return m_tiles[3].data(); }
    WeatherAirInfo *sO2Info() const { return m_tiles[4].data(); }
    WeatherAirInfo *q3Info() const { return m_tiles[5].data(); }

private:
    QPointer<ui::Label> m_nameLabel;
    QPointer<WeatherCircleView> m_weatherCircleView;
    QPointer<WeatherAirInfo> m_tiles[6];
};
