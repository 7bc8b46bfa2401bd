/*
 * Lays out one forecast column per day in a paged horizontal scroll view. Columns are found again
 * by tag, kFirstDayTag plus the day's index, so a refill updates existing columns in place. It
 * creates only the missing columns and then removes those past the new day count.
 */
#include "weather/WeatherWeekScrollView.h"

#include "weather/WeatherData.h"
#include "weather/WeatherDayView.h"
#include "weather/WeatherViewKit.h"

#include <cmath>

WeatherWeekScrollView::WeatherWeekScrollView(const QRectF &frame) : ui::ScrollView(frame)
{
    setBackgroundColor(Qt::transparent);
    setPagingEnabled(true);
    setScrollEnabled(true);
}

void WeatherWeekScrollView::loadRoadData(const QList<WeatherData> &days)
{
    const int count = int(days.size());
    // Three days per page: 7 days give ceil(7/3) = 3 pages, and 0 days give 0 pages, so the
    // content width is 0.
    const double pages = std::ceil(float(count) / 3.0f);
    setContentSize(QSizeF(pages * width(), kHeight));
    const double third = weather::screenWidth() / 3;
    for (int i = 0; i < count; ++i) {
        auto *column = qobject_cast<WeatherDayView *>(viewWithTag(kFirstDayTag + i));
        if (!column) {
            // The step is a third of the screen width, not of the view: on a 375-point screen day
            // 4 sits at x = 5 + 4 * 125 = 505, and each column is 108 wide.
            column = new WeatherDayView(QRectF(5 + i * third, 0, 108, kHeight));
            column->setTag(kFirstDayTag + i);
            addSubview(column);
        }
        column->loadRoadData(days.at(i));
    }
    removeColumnsFrom(count);
}

void WeatherWeekScrollView::removeColumnsFrom(int index)
{
    // Removal stops at the first missing tag, so it relies on the tags running without gaps from
    // kFirstDayTag.
    for (int tag = kFirstDayTag + index;; ++tag) {
        ui::View *column = viewWithTag(tag);
        // The loop also stops when the lookup returns the scroll view itself, so the view never
        // removes itself.
        if (!column || column == this)
            return;
        column->removeFromSuperview();
        column->deleteLater();
    }
}
