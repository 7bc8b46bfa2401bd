// The weather page's blocks (header, week strip, index grid and air-quality gauge, filled from
// the sample forecast) stack up, show the forecast and settle their layout (the screen tour shows
// them on the weather page).
#include "weather/WeatherAirQualityInfo.h"
#include "weather/WeatherData.h"
#include "weather/WeatherSubView.h"
#include "weather/WeatherTodayIndex.h"
#include "weather/WeatherUpdateView.h"
#include "weather/WeatherWeekScrollView.h"

#include "platform/device/Device.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Reads the sample forecast into one WeatherData per array element, passing each element's
// position as its index. If the file cannot be opened the result is an empty list, and the test's
// size check then fails.
QList<WeatherData> sampleForecast()
{
    QFile file(QStringLiteral(BV_SOURCE_DIR "/server/data/weather/forecast.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray days = QJsonDocument::fromJson(file.readAll()).array();
    QList<WeatherData> forecast;
    for (qsizetype i = 0; i < days.size(); ++i) {
        WeatherData day;
        day.modelWithDict(days.at(i).toObject(), qint32(i));
        // Overwrites whatever modelWithDict set for the week name, choosing it by position
        // instead: day 0 gets getWeekWith(1), day 6 gets getWeekWith(7), and a day 7 would wrap
        // back to 1. The labels therefore do not depend on the scheduler's time zone.
        day.weekString = WeatherData::getWeekWith(i % 7 + 1);
        forecast << day;
    }
    return forecast;
}

TEST(WeatherBlocks, HeaderStripGridAndGauge)
{
    // The scheduler, device and log sink are process-wide, so they are set up here and put back at
    // the end of the test.
    platform::Scheduler::instance().reset();
    platform::Device::current().setScreenSize(QSizeF(320, 568));
    platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
    platform::Log::setSink([](const QString &) {});
    const QList<WeatherData> forecast = sampleForecast();
    ASSERT_EQ(forecast.size(), 7);

    // The blocks stack down the root: 225 for the header, a 20 gap, then 206, 278 and 470. That
    // gives 1199 in all, so the air-quality block at 729 ends exactly at the bottom.
    const double height = 225 + 20 + 206 + 278 + 470;
    ui::Window window(QSizeF(320, height));
    auto *root = new ui::View(QRectF(0, 0, 320, height));
    root->setBackgroundColor(QColor(0x3a, 0x7b, 0xc8));
    window.setRootView(root);

    auto *header = new WeatherSubView(QRectF(0, 0, 320, 225));
    header->loadRoadData(forecast.first());
    root->addSubview(header);
    auto *week = new ui::View(QRectF(0, 245, 320, 206));
    auto *strip = new WeatherWeekScrollView(QRectF(0, 0, 320, 145));
    strip->loadRoadData(forecast);
    week->addSubview(strip);
    // Sits at 179 with height 27, inside the week block's 206, below the 145-high strip.
    auto *bar = new WeatherUpdateView(QRectF(0, 179, 320, 27));
    bar->contentLabel()->setText(QStringLiteral("更新于%1").arg(forecast.first().updateTime));
    week->addSubview(bar);
    root->addSubview(week);
    auto *grid = new WeatherTodayIndex(QRectF(0, 451, 320, 278));
    grid->loadRoadData(forecast.first().todayArray);
    root->addSubview(grid);
    auto *air = new WeatherAirQualityInfo(QRectF(0, 729, 320, 470));
    air->loadRoadData(forecast.first());
    root->addSubview(air);
    // The gauge counts up to the air-quality value on the virtual clock; advancing 3.5 s lets it
    // finish so its number reads 57.
    air->circleViewStartAnimationWithAngel(forecast.first().airQuality.toFloat());
    platform::Scheduler::instance().advance(3.5);

    window.layoutIfNeeded();
    // Caps the layout passes that the stacked blocks may need before they settle.
    EXPECT_LE(window.lastLayoutPassCount(), 8);
    EXPECT_EQ(air->weatherCircleView()->circleNum()->text(), QStringLiteral("57"));
    EXPECT_EQ(grid->dressingIndex()->indexLabel()->text(), QStringLiteral("穿衣指数"));
    EXPECT_EQ(header->temprature()->text(), QStringLiteral("26"));

    platform::Log::setSink(nullptr);
    platform::Device::current().resetForTesting();
    platform::Scheduler::instance().reset();
}

} // namespace
