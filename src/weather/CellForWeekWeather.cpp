/*
 * Builds the week row's cell: a week scroll view at the top with no scroll indicators, and under
 * it a 27-point update bar; loadRoadData feeds the days to the strip and the first day's update
 * time to the bar.
 */
#include "weather/CellForWeekWeather.h"

#include "weather/WeatherCellSetup.h"
#include "weather/WeatherViewKit.h"

#include "platform/controls/Label.h"

CellForWeekWeather::CellForWeekWeather()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("CellForWeekWeather"))
{
    weather::setUpCell(this);
    const double w = weather::screenWidth();
    m_weatherWeekScrollView = new WeatherWeekScrollView(QRectF(0, 0, w, WeatherWeekScrollView::kHeight));
    m_weatherWeekScrollView->setShowsHorizontalScrollIndicator(false);
    m_weatherWeekScrollView->setShowsVerticalScrollIndicator(false);
    contentView()->addSubview(m_weatherWeekScrollView);
    // A small screen leaves a 10-point gap under the strip, other screens 34.
    const double gap = weather::isSmallScreen() ? 10 : 34;
    m_updateView = new WeatherUpdateView(QRectF(0, m_weatherWeekScrollView->frame().bottom() + gap, w, 27));
    contentView()->addSubview(m_updateView);
}

void CellForWeekWeather::loadRoadData(const QList<WeatherData> &days)
{
    if (days.size() > 1)
        m_updateView->contentLabel()->setText(QStringLiteral("更新于%1").arg(days.first().updateTime));
    m_weatherWeekScrollView->loadRoadData(days);
}
