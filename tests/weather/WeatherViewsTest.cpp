/*
 * Tests the weather screen's views in isolation: the header, the air-quality gauge and its
 * count-up, the index grid and its detail sheet, the week strip and the update bar. Each is
 * checked through frames, label texts and the fake scheduler clock rather than a server.
 * WeatherViewsTest fixes the device at a 320 by 568 screen, uses the source package and discards
 * log output, and day() turns a JSON literal into a WeatherData. The last test reuses the server
 * fixture so an index icon is really downloaded through the application's image downloader.
 */
#include "WeatherTestSupport.h"

#include "weather/WeatherAirQualityInfo.h"
#include "weather/WeatherData.h"
#include "weather/WeatherDayView.h"
#include "weather/WeatherDetailInfo.h"
#include "weather/WeatherSubView.h"
#include "weather/WeatherTodayIndex.h"
#include "weather/WeatherUpdateView.h"
#include "weather/WeatherWeekScrollView.h"

#include "platform/controls/ImageView.h"
#include "platform/device/Device.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>

namespace weathertest {
namespace {

// The views on a 320-point screen, without a server.
class WeatherViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Scheduler::instance().reset();
        // The frames asserted below assume this 320-point width; TearDown resets the device so the
        // size does not leak into other tests.
        platform::Device::current().setScreenSize(QSizeF(320, 568));
        platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
        // An empty sink swallows log output.
        platform::Log::setSink([](const QString &) {});
    }
    void TearDown() override
    {
        platform::Log::setSink(nullptr);
        platform::Scheduler::instance().reset();
        platform::Device::current().resetForTesting();
    }

    static WeatherData day(const char *json)
    {
        WeatherData data;
        // Invalid JSON yields an empty object, so a malformed literal silently becomes a
        // WeatherData built from {} rather than a failing test.
        data.modelWithDict(QJsonDocument::fromJson(QByteArray(json)).object(), 0);
        return data;
    }
};

TEST_F(WeatherViewsTest, Header_FieldsAndTheirPlaces)
{
    WeatherSubView header(QRectF(0, 0, 320, 225));
    // The PM button ends 16 points from the right edge (224 + 80 = 304) and the road button sits
    // 10 points to its left (134 + 80 = 214).
    EXPECT_EQ(header.pMButton()->frame(), QRectF(224, 0, 80, 60));
    EXPECT_EQ(header.roadButton()->frame(), QRectF(134, 0, 80, 60));
    // Tags tell the two buttons apart: 0 for the road button, 1 for PM.
    EXPECT_EQ(header.roadButton()->tag(), 0);
    EXPECT_EQ(header.pMButton()->tag(), 1);
    EXPECT_EQ(header.weatherImageView()->frame(), QRectF(26, 100, 82, 68));
    EXPECT_EQ(header.temprature()->frame(), QRectF(262, 102, 130, 45));
    EXPECT_EQ(header.ultravioletLevel()->frame(), QRectF(204, 222, 85, 15));
    EXPECT_EQ(header.pMButton()->pmTitleLabel()->text(), QStringLiteral("PM2.5"));
    EXPECT_EQ(header.pMButton()->pmNumLabel()->text(), QStringLiteral("--"));

    struct Case {
        const char *show;
        bool hidden;
    };
    // Only an explicit "0" or an empty "show" hides the road button; "1" or a missing key leaves
    // it visible.
    for (const Case &c : { Case { R"({"show": "0"})", true }, Case { R"({"show": ""})", true },
                           Case { R"({"show": "1"})", false }, Case { R"({})", false } }) {
        SCOPED_TRACE(c.show);
        header.loadRoadData(day(c.show));
        EXPECT_EQ(header.roadButton()->isHidden(), c.hidden);
    }

    // An empty temperature shows "--" in a label widened to 175 points whose right edge stays at
    // 304 (129 + 175), and the icon moves from x 26 to 47.
    header.loadRoadData(day(R"({"temp": "", "pm25_data": {"avg": {"aqi": 57, "pm2_5": ""}}, "w_date": "2015-03-01"})"));
    EXPECT_EQ(header.temprature()->text(), QStringLiteral("--"));
    EXPECT_EQ(header.temprature()->frame(), QRectF(320 - 191, 102, 175, 45));
    EXPECT_EQ(header.weatherImageView()->frame().x(), 47);
    // The PM badge shows the aqi only when pm2_5 has a value: here pm2_5 is empty, so it reads
    // "--" although aqi is 57.
    EXPECT_EQ(header.pMButton()->pmNumLabel()->text(), QStringLiteral("--"));
    EXPECT_EQ(header.weekLabel()->text(), QStringLiteral("今天 星期日"));
    EXPECT_EQ(header.humidityNumLabel()->text(), QStringLiteral("--"));
    EXPECT_EQ(header.humidityLabel()->text(), QStringLiteral("湿度"));
    EXPECT_EQ(header.humidityNumLabel()->frame(), QRectF(244, 201, 60, 15));
    EXPECT_EQ(header.humidityLabel()->frame(), QRectF(184, 201, 60, 15));
    EXPECT_EQ(header.ultravioletRays()->text(), QStringLiteral("紫外线"));

    // With pm2_5 present, the same aqi 57 now appears in the badge.
    header.loadRoadData(day(R"({"temp": "26", "fl": "东风3-4级", "report": "多云",
                                "pm25_data": {"avg": {"aqi": 57, "pm2_5": 35}}})"));
    EXPECT_EQ(header.pMButton()->pmNumLabel()->text(), QStringLiteral("57"));
    // The temperature label stays right-aligned 16 points from the edge whatever its text.
    EXPECT_DOUBLE_EQ(header.temprature()->frame().right(), 320 - 16);
    EXPECT_EQ(header.weatherImageView()->frame().x(), 47) << "a short temperature leaves the icon at 47";
    // The wind label is right-anchored at 304 too: a shorter text gives a narrower label that
    // starts further right.
    const QRectF longWind = header.windLabel()->frame();
    EXPECT_DOUBLE_EQ(longWind.right(), 320 - 16);
    header.loadRoadData(day(R"({"fl": "微风"})"));
    const QRectF shortWind = header.windLabel()->frame();
    EXPECT_LT(shortWind.width(), longWind.width());
    EXPECT_GT(shortWind.x(), longWind.x());
    EXPECT_DOUBLE_EQ(shortWind.right(), 320 - 16);
    // The previous load set a report but this one has none, so the weather label falls back to
    // "--" instead of keeping the earlier text.
    EXPECT_EQ(header.weatherLabel()->text(), QStringLiteral("--"));
}

// The "资讯" and PM2.5 badges and the air-quality dial stretch their package pictures over
// themselves: the platform picks the picture for the screen's scale (@2x up to a 667-point-high
// screen, @3x above), and the picture is as large as the view in points, so it is never scaled
// up on the screen.
TEST_F(WeatherViewsTest, BadgesAndDialPicturesSuitTheScreensScale)
{
    struct Case {
        QSizeF screen;
        qreal scale;
    };
    for (const Case &c : { Case { QSizeF(375, 667), 2 }, Case { QSizeF(414, 736), 3 } }) {
        SCOPED_TRACE(c.scale);
        platform::Device::current().setScreenSize(c.screen);
        WeatherSubView header(QRectF(0, 0, c.screen.width(), 225));
        WeatherAirQualityInfo block(QRectF(0, 0, c.screen.width(), 400));
        const QList<std::pair<ui::Image, QSizeF>> pictures {
            { header.roadButton()->backgroundImage(), header.roadButton()->frame().size() },
            { header.pMButton()->backgroundImage(), header.pMButton()->frame().size() },
            { block.weatherCircleView()->circelmageView()->image(),
              block.weatherCircleView()->circelmageView()->frame().size() },
        };
        for (const auto &[picture, viewSize] : pictures) {
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.scale(), c.scale);
            // The bitmap's pixel width is its point width times the scale, rounded; for example, a
            // 40-point picture at @3x is 120 pixels wide.
            EXPECT_EQ(picture.image().width(), qRound(picture.size().width() * c.scale));
            EXPECT_GE(picture.size().width(), viewSize.width());
            EXPECT_GE(picture.size().height(), viewSize.height());
        }
    }
}

TEST_F(WeatherViewsTest, Gauge_CountsAndTurnsOnTheClock)
{
    WeatherAirQualityInfo block(QRectF(0, 0, 320, 470));
    WeatherCircleView *gauge = block.weatherCircleView();
    // The gauge sits 36 points below the block's top; the pollutant cells form rows at y 296 and
    // 356.
    EXPECT_EQ(gauge->frame(), QRectF(0, 36, 320, 225));
    EXPECT_EQ(block.pm2Info()->frame().topLeft(), QPointF(21, 296));
    EXPECT_EQ(block.nO2Info()->frame().topLeft(), QPointF(134, 296));
    EXPECT_EQ(block.cOInfo()->frame().topLeft(), QPointF(237, 296));
    EXPECT_EQ(block.q3Info()->frame().topLeft(), QPointF(237, 356));
    EXPECT_EQ(block.q3Info()->status()->text(), QStringLiteral("臭氧1小时平均"));
    EXPECT_EQ(block.pM10Info()->numLabel()->text(), QStringLiteral("--"));

    // A float aqi, a quality text and a numeric pm10 fill their labels, the empty o3 keeps "--",
    // and the centre number is left to the count-up.
    block.loadRoadData(day(R"({"pm25_data": {"avg": {"aqi": 57.6, "quality": "良", "pm10": 62, "o3": ""}}})"));
    EXPECT_EQ(block.pM10Info()->numLabel()->text(), QStringLiteral("62"));
    EXPECT_EQ(block.q3Info()->numLabel()->text(), QStringLiteral("--"));
    EXPECT_EQ(block.q3Info()->nameLabel()->text(), QStringLiteral("O3"));
    EXPECT_EQ(gauge->circleStatus()->text(), QStringLiteral("良"));
    EXPECT_TRUE(gauge->circleFrom()->text().startsWith(QStringLiteral("数据来源:")));
    EXPECT_EQ(gauge->circleNum()->text(), QStringLiteral("--"));

    auto &clock = platform::Scheduler::instance();
    // The pointer angle is proportional to the value, reaching -345 degrees at 600: 57.6 / 600 ×
    // 345 = 33.12.
    block.circleViewStartAnimationWithAngel(57.6f);
    // The value is the float printed with six decimals, so 57.6 shows its float rounding as
    // 57.599998.
    EXPECT_EQ(gauge->airQuarity(), QStringLiteral("57.599998"));
    EXPECT_NEAR(gauge->pointerDegrees(), -33.12, 1e-4);
    const QTransform turned = gauge->circleView()->transform();
    // The angle is read back from the view's transform as atan2(m12, m11), so the rotation must
    // really be applied, not just stored.
    EXPECT_NEAR(std::atan2(turned.m12(), turned.m11()) * 180 / M_PI, -33.12, 1e-4);
    // Still counting at 1.5 s and finished by 3.1 s, leaving the integer part, 57.
    clock.advance(1.5);
    EXPECT_TRUE(gauge->isCounting());
    clock.advance(1.6);
    EXPECT_FALSE(gauge->isCounting());
    EXPECT_EQ(gauge->circleNum()->text(), QStringLiteral("57"));

    // 600 and above: 601 ticks 5 ms apart, the pointer at the end of the dial.
    for (float value : { 600.0f, 1000.0f }) {
        SCOPED_TRACE(value);
        block.circleViewStartAnimationWithAngel(value);
        EXPECT_NEAR(gauge->pointerDegrees(), -345, 1e-9);
        // One tick is 3 / 600 s = 5 ms, computed in float; after 600.5 ticks the count is still
        // running, and one more tick ends it, so no advance lands exactly on a tick.
        const double tick = double(3.0f / 600.0f);
        clock.advance(600 * tick + tick / 2);
        EXPECT_TRUE(gauge->isCounting());
        // Values of 600 and above still count up to their own integer, 1000 here, while the
        // pointer stops at the dial's end.
        EXPECT_NE(gauge->circleNum()->text(), QString::number(int(value)));
        clock.advance(tick);
        EXPECT_FALSE(gauge->isCounting());
        EXPECT_EQ(gauge->circleNum()->text(), QString::number(int(value)));
    }

    // Nothing to count: no count, the pointer stays where it is.
    WeatherCircleView idle(QRectF(0, 0, 320, 225));
    // Zero, negative, NaN and infinite values neither start a count nor turn the pointer, and the
    // number stays "--" after the clock runs on.
    for (float value : { 0.0f, -4.0f, float(NAN), float(INFINITY) }) {
        idle.circleViewStartAnimationWithAngel(value);
        EXPECT_FALSE(idle.isCounting());
        EXPECT_TRUE(idle.circleView()->transform().isIdentity());
    }
    clock.advance(4);
    EXPECT_EQ(idle.circleNum()->text(), QStringLiteral("--"));

    // A refill keeps a running count; a new start replaces it.
    block.circleViewStartAnimationWithAngel(100);
    clock.advance(1);
    // Loading data mid-count updates the status text, but the running count is left going.
    block.loadRoadData(day(R"({"pm25_data": {"avg": {"aqi": 80, "quality": "优"}}})"));
    EXPECT_TRUE(gauge->isCounting());
    EXPECT_EQ(gauge->circleStatus()->text(), QStringLiteral("优"));
    // Starting at 50 replaces the count towards 100, so the number ends at 50 within 3.1 s.
    block.circleViewStartAnimationWithAngel(50);
    clock.advance(3.1);
    EXPECT_FALSE(gauge->isCounting());
    EXPECT_EQ(gauge->circleNum()->text(), QStringLiteral("50"));
}

TEST_F(WeatherViewsTest, IndexGrid_FillsButtonsByPosition)
{
    WeatherTodayIndex grid(QRectF(0, 0, 320, 278));
    EXPECT_EQ(grid.nameLabel()->text(), QStringLiteral("今日指数"));
    // Two columns of 145-point buttons with 10-point margins: x 10 and 165 (10 + 145 + 10).
    EXPECT_EQ(grid.dressingIndex()->frame(), QRectF(10, 35, 145, 64));
    EXPECT_EQ(grid.carWashIndex()->frame(), QRectF(165, 35, 145, 64));
    // The third row starts at 35 + 2 × 74 = 183.
    EXPECT_EQ(grid.UltravioletIndex()->frame(), QRectF(165, 183, 145, 64));
    EXPECT_EQ(grid.dryingIndex()->indexLabel()->frame(), QRectF(54, 12, 83, 14));

    // Each entry is named 指数i with level 等级i, so a button's text shows which list position it
    // received.
    auto indices = [](int count) {
        QList<TodayData> list;
        for (int i = 0; i < count; ++i) {
            TodayData index;
            index.todayName = QStringLiteral("指数%1").arg(i);
            index.todayLev = QStringLiteral("等级%1").arg(i);
            list << index;
        }
        return list;
    };
    // Buttons beyond the third get no model and show "--", so buttons are filled by position in
    // the list.
    grid.loadRoadData(indices(3));
    for (int i = 0; i < WeatherTodayIndex::kButtonCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grid.button(i)->model().has_value(), i < 3);
        EXPECT_EQ(grid.button(i)->indexLabel()->text(), i < 3 ? QStringLiteral("指数%1").arg(i) : QStringLiteral("--"));
    }
    // Entries beyond the button count are ignored.
    grid.loadRoadData(indices(8));
    for (int i = 0; i < WeatherTodayIndex::kButtonCount; ++i)
        EXPECT_EQ(grid.button(i)->subLabel()->text(), QStringLiteral("等级%1").arg(i));
    // An empty list changes nothing: the button at position 5 keeps 等级5 from the previous load.
    grid.loadRoadData({});
    EXPECT_EQ(grid.UltravioletIndex()->subLabel()->text(), QStringLiteral("等级5"));
}

TEST_F(WeatherViewsTest, IndexSheet_ShowsOnceScrollsLongAdviceAndHidesOnADimTap)
{
    ui::Window window(QSizeF(320, 568));
    auto *root = new ui::View(QRectF(0, 0, 320, 568));
    window.setRootView(root);
    ui::View *sheetLayer = window.overlay(QStringLiteral("sheet"));
    // The sheet sits in the window's "sheet" overlay rather than under root, so root can be scaled
    // down behind it.
    WeatherDetailInfo sheet(root->bounds(), root, sheetLayer);
    // Hidden at first: the 284-point panel waits 200 points below the screen's bottom (568 + 200).
    EXPECT_EQ(sheet.subBgImageView()->frame(), QRectF(0, 568 + 200, 320, 284));
    EXPECT_EQ(sheet.scroView()->frame(), QRectF(15, 192, 290, 72));

    TodayData index;
    index.todayName = QStringLiteral("穿衣指数");
    index.todayLev = QStringLiteral("舒适");
    index.todayAdvice = QStringLiteral("建议着薄外套。");
    sheet.loadRoadData(index);
    EXPECT_EQ(sheet.titleLabel()->text(), QStringLiteral("穿衣指数"));
    // Short advice fits the 72-point scroll view, so scrolling stays off; advice taller than
    // kScrollingAdviceHeight turns it on.
    EXPECT_FALSE(sheet.scroView()->isScrollEnabled());
    index.todayAdvice = QString(QStringLiteral("建议着薄外套、开衫牛仔衫裤等服装，年老体弱者应适当添加衣物。")).repeated(4);
    sheet.loadRoadData(index);
    EXPECT_GT(sheet.briefLabel()->height(), WeatherDetailInfo::kScrollingAdviceHeight);
    EXPECT_TRUE(sheet.scroView()->isScrollEnabled());
    EXPECT_TRUE(sheet.scroView()->showsHorizontalScrollIndicator());
    // An empty TodayData puts "--" in both the status and the advice.
    sheet.loadRoadData(TodayData {});
    EXPECT_EQ(sheet.status()->text(), QStringLiteral("--"));
    EXPECT_EQ(sheet.briefLabel()->text(), QStringLiteral("--"));

    auto &clock = platform::Scheduler::instance();
    sheet.showView();
    // A second showView during the first adds no second copy to the layer.
    sheet.showView();
    clock.advance(WeatherDetailInfo::kAnimationSeconds);
    EXPECT_TRUE(sheet.isShow());
    EXPECT_EQ(sheet.superview(), sheetLayer);
    EXPECT_EQ(sheetLayer->subviews().size(), 1);
    // Once shown, the panel's bottom meets the screen's (568 − 284 = 284) and the root behind is
    // shrunk to 0.95 by 0.94.
    EXPECT_EQ(sheet.subBgImageView()->frame().y(), 568 - 284);
    EXPECT_NEAR(root->transform().m11(), 0.95, 1e-6);
    EXPECT_NEAR(root->transform().m22(), 0.94, 1e-6);

    // Only a tap on the dimmed background closes the sheet; a tap on the panel does not.
    ui::test::tap(sheet.subBgImageView());
    clock.advance(1);
    EXPECT_TRUE(sheet.isShow()) << "a tap on the panel keeps the sheet";
    EXPECT_EQ(sheet.superview(), sheetLayer);

    ui::test::tap(sheet.bgImageView(), QPointF(160, 100));
    clock.advance(WeatherDetailInfo::kAnimationSeconds);
    EXPECT_FALSE(sheet.isShow());
    // Dismissal takes the sheet out of the overlay and returns the root's transform to identity.
    EXPECT_EQ(sheet.superview(), nullptr);
    EXPECT_TRUE(root->transform().isIdentity());
}

TEST_F(WeatherViewsTest, WeekStrip_ColumnsByTagAcrossRefills)
{
    WeatherWeekScrollView strip(QRectF(0, 0, 320, 145));
    // Day i has temperature 20 + i, and the second day's wind is left empty to exercise the "--"
    // fallback.
    auto week = [](int count) {
        QList<WeatherData> days;
        for (int i = 0; i < count; ++i)
            days << day(QStringLiteral(R"({"temp": "%1", "fl": "%2"})").arg(20 + i).arg(i == 1 ? QString() : QStringLiteral("微风")).toUtf8().constData());
        return days;
    };
    strip.loadRoadData(week(7));
    // The content width is whole 320-point pages of three columns each: 7 days need 3 pages (960),
    // 4 days 2 pages (640), no days 0.
    EXPECT_EQ(strip.contentSize(), QSizeF(960, 145));
    for (int i = 0; i < 7; ++i) {
        // Each column is found by tag 10000 plus its day index.
        auto *column = qobject_cast<WeatherDayView *>(strip.viewWithTag(10000 + i));
        ASSERT_NE(column, nullptr) << i;
        // Columns step a third of the screen, about 106.67 points, from x 5, and each is 108 wide.
        EXPECT_NEAR(column->frame().x(), 5 + i * 320.0 / 3, 1e-9);
        EXPECT_EQ(column->frame().size(), QSizeF(108, 145));
        EXPECT_EQ(column->tempratureLabel()->text(), QString::number(20 + i));
    }
    auto *second = qobject_cast<WeatherDayView *>(strip.viewWithTag(10001));
    EXPECT_EQ(second->windLabel()->text(), QStringLiteral("--"));
    // The 32-point icon is centred in the 108-point column: (108 − 32) / 2 = 38.
    EXPECT_EQ(second->weatherImageView()->frame(), QRectF(38, 29, 32, 32));
    EXPECT_EQ(second->windLabel()->frame(), QRectF(0, 126, 108, 14));

    // Scrolled to the second page before a shorter refill, to check the offset survives it.
    strip.setContentOffset(QPointF(320, 0));
    strip.loadRoadData(week(4));
    EXPECT_EQ(strip.contentSize(), QSizeF(640, 145));
    EXPECT_EQ(strip.viewWithTag(10001), second) << "columns are reused";
    // Columns past the new day count can no longer be found by tag.
    for (int tag : { 10004, 10005, 10006 })
        EXPECT_EQ(strip.viewWithTag(tag), nullptr) << tag;
    EXPECT_EQ(strip.contentOffset(), QPointF(320, 0));

    // An empty week drops every column and zeroes the width, while the height stays 145.
    strip.loadRoadData({});
    EXPECT_EQ(strip.contentSize(), QSizeF(0, 145));
    EXPECT_EQ(strip.viewWithTag(10000), nullptr);

    // The update bar's label is 10 points tall at the top of its 27-point background and starts
    // out empty.
    WeatherUpdateView bar(QRectF(0, 179, 320, 27));
    EXPECT_EQ(bar.contentLabel()->frame(), QRectF(0, 0, 320, 10));
    EXPECT_EQ(bar.bgView()->frame(), QRectF(0, 0, 320, 27));
    EXPECT_TRUE(bar.contentLabel()->text().isEmpty());
}

// The downloads of the views go through the application's image downloader to the sample server.
using WeatherViewPicturesTest = WeatherServiceTest;

TEST_F(WeatherViewPicturesTest, DryingIconLandsOnItsOwnButtonOnly)
{
    AppDelegate &delegate = start();
    // Installed as the application's delegate so the grid's downloads reach its image downloader;
    // it is unset at the end because TearDown destroys the delegate.
    platform::Application::shared().setDelegate(&delegate);
    WeatherTodayIndex grid(QRectF(0, 0, 375, 278));
    // A snapshot of every button's icon, so the test can show that only the drying button changes.
    QList<QImage> before;
    for (int i = 0; i < WeatherTodayIndex::kButtonCount; ++i)
        before << grid.button(i)->iconView()->image().image();
    // Three entries, only the third carrying a picture, which by position goes to the third
    // button, dryingIndex.
    QList<TodayData> indices(3);
    indices[2].modelWithDict(QJsonObject {
        { "name", "晾晒指数" },
        { "hint", "适宜" },
        { "img", QJsonObject { { "host", server.baseUrl() }, { "dir", "/images/generated/" }, { "filepath", "" },
                               { "filename", "icon-102x128-2.png" } } } });
    grid.loadRoadData(indices);
    // Runs the real event loop until the drying icon differs from its snapshot.
    ASSERT_TRUE(waitFor([&grid, &before] { return grid.dryingIndex()->iconView()->image().image() != before[2]; }));
    EXPECT_EQ(grid.dryingIndex()->iconView()->image().image().size(), QSize(102, 128));
    // Setting the downloaded image also adds an animation under the key "animation".
    EXPECT_TRUE(grid.dryingIndex()->iconView()->animationKeys().contains(QStringLiteral("animation")));
    for (int i : { 0, 1, 3, 4, 5 })
        EXPECT_EQ(grid.button(i)->iconView()->image().image(), before[i]) << i;
    // Exactly one request reached the server for the icon, under a 102x128 folder inside dir.
    EXPECT_EQ(server.requests(QStringLiteral("/images/generated/102x128/icon-102x128-2.png")).size(), 1);
    platform::Application::shared().setDelegate(nullptr);
}

} // namespace
} // namespace weathertest
