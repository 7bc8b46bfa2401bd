#pragma once

#include "weather/WeatherData.h"
#include "weather/WeatherSubView.h"

#include "platform/tables/TableViewCell.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

// A row of a city's weather page (WeatherView), made once per page and kept for the page's
// life; it hosts one weather view at x 0 across the screen's width and hands what
// loadRoadData() is given to that view. Clear ground, no accessory, no selection style; the
// reuse identifier is the class name.
//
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
