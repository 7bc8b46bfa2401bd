#pragma once

#include "weather/TodayData.h"
#include "weather/WeatherAirQualityInfo.h"
#include "weather/WeatherData.h"
#include "weather/WeatherSubView.h"
#include "weather/WeatherTodayIndex.h"
#include "weather/WeatherUpdateView.h"
#include "weather/WeatherWeekScrollView.h"

#include "platform/TableViewCell.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

// The four rows of a city's weather page. Each cell is made once per page and kept for the
// page's life; it hosts one weather view at x 0 across the screen's width and hands what
// loadRoadData() is given to that view. Clear ground, no accessory, no selection style.
// The reuse identifier of each is its class name.

// Row 0: today's header.
class CellForWeather : public ui::TableViewCell {
    Q_OBJECT
public:
    CellForWeather();
    QString className() const override { return QStringLiteral("CellForWeather"); }
    void loadRoadData(const WeatherData &day);
    WeatherSubView *weatherTitleview() const { return m_weatherTitleview.data(); }

private:
    QPointer<WeatherSubView> m_weatherTitleview;
};

// Row 1: the week strip and, under it, the "updated" bar.
class CellForWeekWeather : public ui::TableViewCell {
    Q_OBJECT
public:
    CellForWeekWeather();
    QString className() const override { return QStringLiteral("CellForWeekWeather"); }
    // The strip always takes the days; the bar's text changes only when there are two or more.
    void loadRoadData(const QList<WeatherData> &days);
    WeatherWeekScrollView *weatherWeekScrollView() const { return m_weatherWeekScrollView.data(); }
    WeatherUpdateView *updateView() const { return m_updateView.data(); }

private:
    QPointer<WeatherWeekScrollView> m_weatherWeekScrollView;
    QPointer<WeatherUpdateView> m_updateView;
};

// Row 2: the six life indices.
class CellForWeatherTodayIndex : public ui::TableViewCell {
    Q_OBJECT
public:
    CellForWeatherTodayIndex();
    QString className() const override { return QStringLiteral("CellForWeatherTodayIndex"); }
    void loadRoadData(const QList<TodayData> &indices);
    WeatherTodayIndex *weatherTodayIndex() const { return m_weatherTodayIndex.data(); }

private:
    QPointer<WeatherTodayIndex> m_weatherTodayIndex;
};

// Row 3: the air-quality gauge and the pollutant tiles.
class CellForWeatherAirQualityInfo : public ui::TableViewCell {
    Q_OBJECT
public:
    CellForWeatherAirQualityInfo();
    QString className() const override { return QStringLiteral("CellForWeatherAirQualityInfo"); }
    void loadRoadData(const WeatherData &day);
    void circleViewStartAnimationWithAngel(float value);
    WeatherAirQualityInfo *weatherAirQualityInfo() const { return m_weatherAirQualityInfo.data(); }

private:
    QPointer<WeatherAirQualityInfo> m_weatherAirQualityInfo;
};
