#pragma once

#include "weather/TodayData.h"
#include "weather/WeatherTodayIndex.h"

#include "platform/tables/TableViewCell.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

// A row of a city's weather page (WeatherView), made once per page and kept for the page's
// life; it hosts one weather view at x 0 across the screen's width and hands what
// loadRoadData() is given to that view. Clear ground, no accessory, no selection style; the
// reuse identifier is the class name.
//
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
