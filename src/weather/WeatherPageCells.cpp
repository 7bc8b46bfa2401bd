/*
 * Builds the four table cells of a city page. Each constructor clears the cell's look through
 * setUpCell and adds one weather view at the top left, as wide as the screen with a fixed height,
 * and each loadRoadData passes its data straight to that view.
 */
#include "weather/WeatherPageCells.h"

#include "weather/WeatherAirQualityInfo.h"
#include "weather/WeatherSubView.h"
#include "weather/WeatherTodayIndex.h"
#include "weather/WeatherUpdateView.h"
#include "weather/WeatherViewKit.h"
#include "weather/WeatherWeekScrollView.h"

#include "platform/Label.h"

namespace {

// Clear backgrounds on the cell and its content view, no accessory and no selection highlight, so
// only the hosted view shows and taps do not mark the row.
void setUpCell(ui::TableViewCell *cell)
{
    cell->setBackgroundColor(Qt::transparent);
    cell->contentView()->setBackgroundColor(Qt::transparent);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

} // namespace

CellForWeather::CellForWeather() : ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("CellForWeather"))
{
    setUpCell(this);
    // A fixed 225-high header across the screen's width.
    m_weatherTitleview = new WeatherSubView(QRectF(0, 0, weather::screenWidth(), 225));
    contentView()->addSubview(m_weatherTitleview);
}

void CellForWeather::loadRoadData(const WeatherData &day)
{
    m_weatherTitleview->loadRoadData(day);
}

CellForWeekWeather::CellForWeekWeather()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("CellForWeekWeather"))
{
    setUpCell(this);
    const double w = weather::screenWidth();
    m_weatherWeekScrollView = new WeatherWeekScrollView(QRectF(0, 0, w, WeatherWeekScrollView::kHeight));
    m_weatherWeekScrollView->setShowsHorizontalScrollIndicator(false);
    m_weatherWeekScrollView->setShowsVerticalScrollIndicator(false);
    contentView()->addSubview(m_weatherWeekScrollView);
    // The update bar sits below the week strip, 10 apart on small screens and 34 otherwise, and is
    // 27 high.
    const double gap = weather::isSmallScreen() ? 10 : 34;
    m_updateView = new WeatherUpdateView(QRectF(0, m_weatherWeekScrollView->frame().bottom() + gap, w, 27));
    contentView()->addSubview(m_updateView);
}

void CellForWeekWeather::loadRoadData(const QList<WeatherData> &days)
{
    // The text uses the first day's update time only when two or more days are given; with fewer
    // the bar keeps what it showed, while the strip still takes the days.
    if (days.size() > 1)
        m_updateView->contentLabel()->setText(QStringLiteral("更新于%1").arg(days.first().updateTime));
    m_weatherWeekScrollView->loadRoadData(days);
}

CellForWeatherTodayIndex::CellForWeatherTodayIndex()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("CellForWeatherTodayIndex"))
{
    setUpCell(this);
    m_weatherTodayIndex = new WeatherTodayIndex(QRectF(0, 0, weather::screenWidth(), 278));
    contentView()->addSubview(m_weatherTodayIndex);
}

void CellForWeatherTodayIndex::loadRoadData(const QList<TodayData> &indices)
{
    m_weatherTodayIndex->loadRoadData(indices);
}

CellForWeatherAirQualityInfo::CellForWeatherAirQualityInfo()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("CellForWeatherAirQualityInfo"))
{
    setUpCell(this);
    m_weatherAirQualityInfo = new WeatherAirQualityInfo(QRectF(0, 0, weather::screenWidth(), 470));
    contentView()->addSubview(m_weatherAirQualityInfo);
}

void CellForWeatherAirQualityInfo::loadRoadData(const WeatherData &day)
{
    m_weatherAirQualityInfo->loadRoadData(day);
}

// Hands the value straight to the air-quality view's gauge animation.
void CellForWeatherAirQualityInfo::circleViewStartAnimationWithAngel(float value)
{
    m_weatherAirQualityInfo->circleViewStartAnimationWithAngel(value);
}
