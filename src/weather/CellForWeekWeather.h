#pragma once

#include "weather/WeatherData.h"
#include "weather/WeatherUpdateView.h"
#include "weather/WeatherWeekScrollView.h"

#include "platform/tables/TableViewCell.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

// A row of a city's weather page (WeatherView), made once per page and kept for the page's
// life; it hosts one weather view at x 0 across the screen's width and hands what
// loadRoadData() is given to that view. Clear ground, no accessory, no selection style; the
// reuse identifier is the class name.
//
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
