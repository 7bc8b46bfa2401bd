#include "RouteRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>

namespace server {
namespace {

// The weather service's fixtures live in data/weather/:
//   cities.json     the city list, [{"name": ...}]
//   forecast.json   seven days of a forecast, varied per city by forecastFor()
// Its replies are bare JSON (no envelope); errors are {"ErrorCode", "ErrorText"}. The state
// area "weather" → "mode" switches the service: "upgrading" answers every forecast with the
// upgrade error, "upgrading-bare" the same without "ErrorText".
const QString kStateArea = QStringLiteral("weather");

struct Sky {
    const char *report;
    int symbol; // the variant of the generated weather picture
};

const Sky kSkies[] = { { "晴", 0 }, { "多云", 1 }, { "阴", 2 }, { "小雨", 3 }, { "小雪", 4 } };

QJsonArray cityList(const ServerRequest &request)
{
    return request.fixture(QStringLiteral("weather/cities.json")).toArray();
}

qsizetype cityIndex(const ServerRequest &request, const QString &name)
{
    const QJsonArray cities = cityList(request);
    for (qsizetype i = 0; i < cities.size(); ++i) {
        if (cities.at(i).toObject().value(QStringLiteral("name")).toString() == name)
            return i;
    }
    return -1;
}

QJsonObject withIconVariant(QJsonObject picture, int symbol)
{
    picture.insert(QStringLiteral("filename"), QStringLiteral("weather-64x64-%1.png").arg(symbol));
    return picture;
}

// The template's days for the city at position k of the list: temperatures, skies, air quality
// and dates differ from city to city; day 0 keeps its numbers as numbers.
QJsonArray forecastFor(const ServerRequest &request, const QString &name, qsizetype k)
{
    const QJsonArray days = request.fixture(QStringLiteral("weather/forecast.json")).toArray();
    const QDate today = QDate::currentDate();
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QJsonArray result;
    for (qsizetype i = 0; i < days.size(); ++i) {
        QJsonObject day = days.at(i).toObject();
        const double shift = double((k * 3) % 14);
        const Sky &sky = kSkies[(k + i) % 4];
        day.insert(QStringLiteral("name"), name);
        day.insert(QStringLiteral("w_date"), today.addDays(i).toString(QStringLiteral("yyyy-MM-dd")));
        day.insert(QStringLiteral("format_date"), chinese.toString(today.addDays(i), QStringLiteral("M月d日")));
        day.insert(QStringLiteral("report"), QString::fromUtf8(sky.report));
        QJsonArray icons = day.value(QStringLiteral("icon")).toArray();
        if (!icons.isEmpty())
            icons.replace(0, withIconVariant(icons.first().toObject(), sky.symbol));
        day.insert(QStringLiteral("icon"), icons);
        if (i == 0) {
            const double temperature = day.value(QStringLiteral("temp")).toDouble() - shift;
            day.insert(QStringLiteral("temp"), temperature);
            day.insert(QStringLiteral("high"), day.value(QStringLiteral("high")).toDouble() - shift);
            day.insert(QStringLiteral("low"), day.value(QStringLiteral("low")).toDouble() - shift);
            day.insert(QStringLiteral("show"), k % 5 == 4 ? QStringLiteral("0") : QStringLiteral("1"));
            QJsonObject realtime = day.value(QStringLiteral("realtime")).toObject();
            realtime.insert(QStringLiteral("temperature"), temperature);
            day.insert(QStringLiteral("realtime"), realtime);
            QJsonObject pm25 = day.value(QStringLiteral("pm25_data")).toObject();
            QJsonObject avg = pm25.value(QStringLiteral("avg")).toObject();
            avg.insert(QStringLiteral("aqi"), avg.value(QStringLiteral("aqi")).toDouble() + double((k * 37) % 240));
            pm25.insert(QStringLiteral("avg"), avg);
            day.insert(QStringLiteral("pm25_data"), pm25);
        } else {
            const int low = 20 - int(shift) + int(i % 3);
            day.insert(QStringLiteral("temp"), QStringLiteral("%1~%2℃").arg(low).arg(low + 8));
            day.insert(QStringLiteral("high"), QString::number(low + 8));
            day.insert(QStringLiteral("low"), QString::number(low));
        }
        result.append(day);
    }
    return result;
}

QJsonObject errorObject(const QString &code, const QString &text)
{
    QJsonObject error { { QStringLiteral("ErrorCode"), code } };
    if (!text.isNull())
        error.insert(QStringLiteral("ErrorText"), text);
    return error;
}

} // namespace

// The city list; "keywords" keeps the names that contain it.
BV_ROUTE("GET", "/weather/cities")(ServerRequest &request, ServerState &)
{
    const QString keywords = request.param(QStringLiteral("keywords"));
    QJsonArray cities;
    for (const QJsonValue &city : cityList(request)) {
        if (city.toObject().value(QStringLiteral("name")).toString().contains(keywords))
            cities.append(city);
    }
    return ServerReply::json(cities);
}

// Seven days of one city's forecast by its name.
BV_ROUTE("GET", "/weather/detail")(ServerRequest &request, ServerState &state)
{
    const QString mode = state.value(kStateArea, QStringLiteral("mode")).toString();
    if (mode == QLatin1String("upgrading"))
        return ServerReply::json(errorObject(QStringLiteral("UPGRADING"), QStringLiteral("天气服务升级中，请稍后再试")));
    if (mode == QLatin1String("upgrading-bare"))
        return ServerReply::json(errorObject(QStringLiteral("UPGRADING"), QString()));
    const QString name = request.param(QStringLiteral("name"));
    const qsizetype k = cityIndex(request, name);
    if (k < 0)
        return ServerReply::json(errorObject(QStringLiteral("CITY_NOT_FOUND"), QStringLiteral("没有找到该城市")));
    return ServerReply::json(forecastFor(request, name, k));
}

// Switches the service's state: mode=upgrading|upgrading-bare|normal.
BV_ROUTE("POST", "/weather/__state")(ServerRequest &request, ServerState &state)
{
    const QString mode = request.param(QStringLiteral("mode"));
    state.setValue(kStateArea, QStringLiteral("mode"), mode == QLatin1String("normal") ? QString() : mode);
    return ok(QJsonObject { { QStringLiteral("mode"), mode } });
}

} // namespace server
