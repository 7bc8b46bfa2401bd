/*
 * Checks the WeatherData parser and its sibling records against small inline JSON texts. It covers
 * the scalar rule that turns numbers into integer text, the index and icon arrays, the
 * air-quality, realtime and background fields, weekday names taken from the date in the
 * scheduler's time zone, and the records' defaults. The helpers object and day turn a literal into
 * a JSON object and run modelWithDict on it with a day index, so every check goes through the same
 * parsing path as a server reply.
 */
#include "weather/HoroscopeColumn.h"
#include "weather/WeatherCity.h"
#include "weather/WeatherColumn.h"
#include "weather/WeatherData.h"
#include "weather/WeatherScalar.h"

#include "platform/runtime/Scheduler.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace {

// A text that is not a JSON object gives an empty QJsonObject, because object() of a null or array
// document is empty.
QJsonObject object(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The index defaults to 0, the only day for which background fields are read.
WeatherData day(const char *text, qint32 index = 0)
{
    WeatherData data;
    data.modelWithDict(object(text), index);
    return data;
}

TEST(WeatherModelTest, ScalarRuleTurnsNumbersIntoTheirIntegerText)
{
    struct Case {
        const char *json;
        QString expected;
    };
    // These cases fix the rule. Numbers are cut toward zero (26.9 gives 26, -3.7 gives -3), and
    // numbers beyond 32 bits clamp to the limits (1e12 gives 2147483647). Texts, even empty ones,
    // are copied unchanged. Null, booleans, arrays, objects and a missing key leave the field as
    // it was, which the "kept" starting value shows.
    const QList<Case> cases {
        { R"({"temp": 26})", "26" },
        { R"({"temp": 26.9})", "26" },
        { R"({"temp": -3})", "-3" },
        { R"({"temp": -3.7})", "-3" },
        { R"({"temp": "18~25℃"})", "18~25℃" },
        { R"({"temp": ""})", "" },
        { R"({"temp": 1e12})", "2147483647" },
        { R"({"temp": -1e12})", "-2147483648" },
        { R"({"temp": null})", "kept" },
        { R"({"temp": true})", "kept" },
        { R"({"temp": [1]})", "kept" },
        { R"({"temp": {"v": 1}})", "kept" },
        { R"({})", "kept" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        QString field = QStringLiteral("kept");
        weather::readScalar(object(c.json), QStringLiteral("temp"), field);
        EXPECT_EQ(field, c.expected);
    }
    // Through modelWithDict a null temp leaves tempString at its empty default, while showString
    // starts at "1" and only an explicit value replaces it.
    EXPECT_EQ(day(R"({"temp": null})").tempString, QString());
    EXPECT_EQ(day(R"({})").showString, QStringLiteral("1"));
    EXPECT_EQ(day(R"({"show": 0})").showString, QStringLiteral("0"));
}

TEST(WeatherModelTest, IndicesKeepTheirPositionsAndSkipWhatIsNoDictionary)
{
    // The null at position 1 is skipped, yet the entries keep their source positions 0 and 2. The
    // picture address joins host, dir, filepath and filename; a numeric hint becomes "3" by the
    // scalar rule.
    const WeatherData data = day(R"({"zs": [
        {"name": "穿衣指数", "hint": "舒适", "des": "薄外套", "img": {"host": "h/", "dir": "d/", "filepath": "p/", "filename": "f.png"}},
        null,
        {"name": "晾晒指数", "hint": 3, "img": "f.png"}
    ]})");
    ASSERT_EQ(data.todayArray.size(), 2);
    EXPECT_EQ(data.todayArray[0].dataIndex, 0);
    EXPECT_EQ(data.todayArray[1].dataIndex, 2);
    EXPECT_EQ(data.todayArray[0].todayImgUrl, QStringLiteral("h/d/p/f.png"));
    EXPECT_EQ(data.todayArray[0].todayAdvice, QStringLiteral("薄外套"));
    EXPECT_EQ(data.todayArray[1].todayLev, QStringLiteral("3"));
    EXPECT_EQ(data.todayArray[1].todayImgUrl, QString()) << "an \"img\" text leaves no address";

    // The number at position 0 is skipped and the object keeps index 1. A zs or icon value that is
    // not an array gives no entries at all.
    const WeatherData icons = day(R"({"icon": [7, {"host": "h", "dir": "d", "filepath": "p", "filename": "f"}]})");
    ASSERT_EQ(icons.iconArray.size(), 1);
    EXPECT_EQ(icons.iconArray[0].iconIndex, 1);
    EXPECT_EQ(icons.iconArray[0].iconFileName, QStringLiteral("f"));
    EXPECT_TRUE(day(R"({"zs": {"name": "x"}, "icon": "x"})").todayArray.isEmpty());
}

TEST(WeatherModelTest, AirQualityRealtimeAndBackground)
{
    // The aqi 57.6 becomes "57" and the realtime 26.9 becomes "26", while texts such as "0.6" and
    // "65%" are copied. Only the first bg_image element is read.
    const WeatherData full = day(R"({
        "pm25_data": {"avg": {"aqi": 57.6, "quality": "良", "pm2_5": 35, "pm10": "62", "no2": 21, "so2": "8",
                               "co": "0.6", "o3": 96, "update_time": "08:00"}},
        "realtime": {"temperature": 26.9, "humidity": "65%"},
        "bg_image": [{"host": "h", "dir": "d", "filepath": "p", "filename": "bg.jpg"}, {"host": "other"}]
    })");
    EXPECT_EQ(full.airQuality, QStringLiteral("57"));
    EXPECT_EQ(full.qualityLev, QStringLiteral("良"));
    EXPECT_EQ(full.pm2Point5, QStringLiteral("35"));
    EXPECT_EQ(full.co, QStringLiteral("0.6"));
    EXPECT_EQ(full.airUpdateTime, QStringLiteral("08:00"));
    EXPECT_EQ(full.realTemperature, QStringLiteral("26"));
    EXPECT_EQ(full.humidity, QStringLiteral("65%"));
    EXPECT_EQ(full.bgImageHost, QStringLiteral("h"));
    EXPECT_EQ(full.bgImageFileName, QStringLiteral("bg.jpg"));

    // Whether avg is empty, null or missing because pm25_data is an array, all nine air fields
    // stay empty.
    for (const char *text : { R"({"pm25_data": {"avg": {}}})", R"({"pm25_data": {"avg": null}})", R"({"pm25_data": []})" }) {
        SCOPED_TRACE(text);
        const WeatherData empty = day(text);
        for (const QString &field : { empty.airQuality, empty.qualityLev, empty.pm2Point5, empty.pm10, empty.no2,
                                      empty.so2, empty.co, empty.o3, empty.airUpdateTime })
            EXPECT_TRUE(field.isEmpty());
    }
    const char *background = R"({"bg_image": [{"host": "h", "filename": "bg.jpg"}]})";
    EXPECT_EQ(day(background, 1).bgImageHost, QString()) << "only day 0 carries a background";
    // The first element alone decides: without a host it gives an empty host even though the
    // second has one.
    EXPECT_EQ(day(R"({"bg_image": [{}, {"host": "h"}]})").bgImageHost, QString());
    EXPECT_EQ(day(R"({"bg_image": []})").bgImageHost, QString());
}

TEST(WeatherModelTest, WeekdayOfTheDateInTheSchedulersZone)
{
    platform::Scheduler &scheduler = platform::Scheduler::instance();
    const QTimeZone previous = scheduler.timeZone();
    // The zone is fixed so each date maps to the same weekday on any machine, and it is restored
    // before the plain getWeekWith checks.
    scheduler.setTimeZone(QTimeZone("Asia/Shanghai"));
    struct Case {
        const char *date;
        QString expected;
    };
    // 2015-03-01 was a Sunday. An impossible date, a non-date word or an empty text gives an empty
    // name.
    const QList<Case> cases {
        { "2015-03-01", "星期日" }, { "2015-03-02", "星期一" }, { "2015-03-07", "星期六" },
        { "2015-02-30", "" },       { "tomorrow", "" },         { "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        const WeatherData data = day(QStringLiteral(R"({"w_date": "%1"})").arg(QLatin1String(c.date)).toUtf8().constData());
        EXPECT_EQ(data.weekString, c.expected);
    }
    EXPECT_EQ(day(R"({})").weekString, QString());
    scheduler.setTimeZone(previous);
    // getWeekWith takes 1 to 7 with 1 as Sunday, so 4 is 星期三; 0 and 8 give an empty text.
    EXPECT_EQ(WeatherData::getWeekWith(0), QString());
    EXPECT_EQ(WeatherData::getWeekWith(8), QString());
    EXPECT_EQ(WeatherData::getWeekWith(4), QStringLiteral("星期三"));
}

TEST(WeatherModelTest, RecordsStartWithTheirDefaults)
{
    // Default-built records: empty texts and lists, index 0, and mdlShouldLoad, isTodayData and
    // showString set.
    const WeatherColumn column;
    EXPECT_TRUE(column.mdlName.isEmpty());
    EXPECT_TRUE(column.mdlId.isEmpty());
    EXPECT_TRUE(column.mdlNews.isEmpty());
    EXPECT_EQ(column.mdlIndex, 0);
    EXPECT_TRUE(column.mdlShouldLoad);
    const WeatherCity city;
    EXPECT_EQ(city.index, 0);
    EXPECT_TRUE(city.weatherList.isEmpty());
    const HoroscopeColumn horoscope;
    EXPECT_TRUE(horoscope.HoroscopeDataArray.isEmpty());
    EXPECT_TRUE(HoroscopeData().isTodayData);
    const WeatherData fresh;
    EXPECT_EQ(fresh.showString, QStringLiteral("1"));
    EXPECT_EQ(fresh.num_index, 0);
}

} // namespace
