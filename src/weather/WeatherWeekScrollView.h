#pragma once

#include "platform/views/ScrollView.h"

#include <QtCore/QList>

#include "weather/WeatherData.h"

// The week strip: one column per forecast day, three to a page, paged sideways. The column of
// day i carries the tag 10000 + i; a refill reuses columns, adds missing ones and removes
// surplus ones, and keeps the scroll position.
class WeatherWeekScrollView : public ui::ScrollView {
    Q_OBJECT
public:
    static constexpr int kFirstDayTag = 10000;
    static constexpr double kHeight = 145;

    explicit WeatherWeekScrollView(const QRectF &frame);

    QString className() const override { return QStringLiteral("WeatherWeekScrollView"); }

    void loadRoadData(const QList<WeatherData> &days);

private:
    void removeColumnsFrom(int index);
};
