/*
 * Runs the sample server's weather routes over real HTTP. SetUp starts the server. get sends one
 * request through the fixture's network manager and blocks on a local event loop until the reply
 * finishes. forecast and forecastError parse that body as a JSON array or a JSON object. The tests
 * cover the city list and its keyword filter, one city's seven-day forecast and its icon image,
 * and the error bodies, including the modes set through the server's shared state.
 */
#include "SampleServer.h"

#include "platform/location/Geocoder.h"

#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>
#include <QtGui/QImage>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

namespace {

class WeatherRoutesTest : public ::testing::Test {
protected:
    // The test stops here if start returns 0. Every later request builds its address from
    // server.url.
    void SetUp() override { ASSERT_NE(server.start(0), 0); }

    // Builds the address from the server's base URL plus path and query. It then waits in a nested
    // event loop that quits on finished, so the call returns only with the complete body. The body
    // is read before deleteLater, which frees the reply once control is back in an event loop.
    QByteArray get(const QString &path, const QUrlQuery &query = {})
    {
        QUrl url(server.url(path));
        url.setQuery(query);
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }

    QJsonValue forecast(const QString &city)
    {
        // With format=json the route answers with an array of days. A body that is not an array
        // gives an empty array, so the callers' size checks fail instead of reading past the end.
        return QJsonDocument::fromJson(get("/weather/detail", QUrlQuery { { "format", "json" }, { "name", city } })).array();
    }

    QJsonObject forecastError(const QString &city)
    {
        // The same route without format is expected to answer as an object carrying ErrorCode and
        // ErrorText.
        return QJsonDocument::fromJson(get("/weather/detail", QUrlQuery { { "name", city } })).object();
    }

    // gtest builds a new fixture for each test, so each test gets its own server, and state set
    // through it does not carry over.
    server::SampleServer server;
    QNetworkAccessManager manager;
};

TEST_F(WeatherRoutesTest, CityListHoldsTheForecastCitiesAndEachHasAPlace)
{
    // An empty keyword lists every city.
    const QJsonArray cities = QJsonDocument::fromJson(get("/weather/cities", QUrlQuery { { "keywords", "" } })).array();
    ASSERT_GE(cities.size(), 20);
    QStringList names;
    for (const QJsonValue &city : cities)
        names << city.toObject().value("name").toString();
    for (const char *needed : { "长沙", "长春", "厦门", "重庆", "乐清", "杭州", "上海", "香港" })
        EXPECT_TRUE(names.contains(QString::fromUtf8(needed))) << needed;

    // Every city but Beijing (whose placemark names no city) is where the device's places say.
    for (const platform::Geocoder::Place &place : platform::Geocoder::places()) {
        if (place.city.isEmpty())
            continue;
        // section keeps the text before the first 市, so "长沙市" becomes "长沙". A name without 市 is
        // kept whole.
        EXPECT_TRUE(names.contains(place.city.section(QStringLiteral("市"), 0, 0))) << place.city.toStdString();
    }
    // The keyword 长 must match exactly two cities.
    const QJsonArray some = QJsonDocument::fromJson(get("/weather/cities", QUrlQuery { { "keywords", "长" } })).array();
    EXPECT_EQ(some.size(), 2);
}

TEST_F(WeatherRoutesTest, ForecastOfAListedCity)
{
    const QJsonArray days = forecast(QStringLiteral("长沙")).toArray();
    ASSERT_EQ(days.size(), 7);
    const QJsonObject today = days.first().toObject();
    EXPECT_EQ(today.value("name").toString(), QStringLiteral("长沙"));
    // Day 0 carries a numeric temperature, while the later days carry strings (checked below).
    EXPECT_TRUE(today.value("temp").isDouble()) << "day 0 sends its temperature as a number";
    EXPECT_TRUE(today.value("pm25_data").toObject().value("avg").toObject().value("aqi").isDouble());
    EXPECT_TRUE(today.value("realtime").isObject());
    EXPECT_EQ(today.value("bg_image").toArray().size(), 1);
    EXPECT_EQ(today.value("zs").toArray().size(), 6);
    for (const QJsonValue &index : today.value("zs").toArray())
        EXPECT_TRUE(index.toObject().value("img").isObject());
    // Starts at 1 because only day 0 has the background image and the numeric temperature.
    for (qsizetype i = 1; i < days.size(); ++i) {
        const QJsonObject day = days.at(i).toObject();
        EXPECT_FALSE(day.contains("bg_image"));
        EXPECT_TRUE(day.value("temp").isString());
        EXPECT_EQ(day.value("icon").toArray().size(), 1);
    }
    // A second city's day-0 temperature must differ, so the answer depends on the name sent.
    EXPECT_NE(forecast(QStringLiteral("长春")).toArray().first().toObject().value("temp"), today.value("temp"))
        << "cities differ";

    const QJsonObject icon = today.value("icon").toArray().first().toObject();
    const QString address = icon.value("host").toString() + icon.value("dir").toString() + QStringLiteral("50x50/")
        + icon.value("filepath").toString() + icon.value("filename").toString();
    // Only the path is sent, because get puts the test server's own address in front of it.
    const QImage picture = QImage::fromData(get(QUrl(address).path()));
    EXPECT_EQ(picture.size(), QSize(50, 50));
}

TEST_F(WeatherRoutesTest, ErrorsOfTheService)
{
    const QJsonObject unknown = forecastError(QStringLiteral("火星"));
    EXPECT_TRUE(unknown.value("ErrorCode").isString());
    EXPECT_TRUE(unknown.value("ErrorText").isString());
    // An empty name is answered with an error as well.
    EXPECT_TRUE(forecastError(QString()).contains("ErrorCode"));

    // The mode stays set in the server state for the rest of this test.
    server.state().setValue("weather", "mode", "upgrading");
    const QJsonObject upgrading = forecastError(QStringLiteral("杭州"));
    EXPECT_EQ(upgrading.value("ErrorCode").toString(), QStringLiteral("UPGRADING"));
    EXPECT_FALSE(upgrading.value("ErrorText").toString().isEmpty());

    // In this mode the code is kept but ErrorText is left out.
    server.state().setValue("weather", "mode", "upgrading-bare");
    const QJsonObject bare = forecastError(QStringLiteral("杭州"));
    EXPECT_EQ(bare.value("ErrorCode").toString(), QStringLiteral("UPGRADING"));
    EXPECT_FALSE(bare.contains("ErrorText"));
}

} // namespace
