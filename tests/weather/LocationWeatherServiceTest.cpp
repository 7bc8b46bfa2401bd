/*
 * Tests how a located fix becomes the home weather: a replayed NMEA log or a point written by
 * logAt yields a place name, a city and a coordinate, the city is saved and asked for at
 * /weather/detail, and the reply fills the top-bar widget. Each test starts the program through
 * the fixture, steers location through LocationManager's device settings and logs, and reads
 * results from the posted notifications, the sample server's recorded requests and the delegate's
 * accessors. Locating passes are spaced by a guard: tests advance the Scheduler by
 * kLocatingGuardSeconds between passes, or the next fix is dropped. Hostile forecast replies must
 * leave the widget showing what it last showed.
 */
#include "WeatherTestSupport.h"

#include "weather/HomeWeatherWidget.h"

#include "platform/controls/Label.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace weathertest {
namespace {

using platform::LocationManager;

using LocationWeatherTest = WeatherServiceTest;

// Reaches the widget through the delegate's own accessor; the cast yields nullptr if that view is
// not a HomeWeatherWidget, so callers assert before use.
HomeWeatherWidget *widgetOf(AppDelegate &app)
{
    return qobject_cast<HomeWeatherWidget *>(app.returnWeatherView());
}

TEST_F(LocationWeatherTest, FirstLaunch_FixInHangzhouMakesItTheHomeCityAndFillsTheWidget)
{
    LocationManager::useNmeaLog(kSampleLog);
    bool sentBeforeCompleted = false;
    // The observer runs while the completed notification is posted, so it sees the state at that
    // moment: the city is already 杭州 but no forecast has been taken in yet.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        HomeWeatherService::kLocatingCompletedNotification, [this, &sentBeforeCompleted](const platform::Notification &) {
            sentBeforeCompleted = app->appWeatherCity() == QStringLiteral("杭州") && !app->isWeatherDataOK();
        });
    AppDelegate &delegate = start();
    HomeWeatherWidget *widget = widgetOf(delegate);
    ASSERT_NE(widget, nullptr);
    // The city label's frame ends at the widget's right edge (35 + 46 = 81), while the status and
    // temperature labels span the full width of 81.
    EXPECT_EQ(widget->size(), QSizeF(81, 44));
    EXPECT_FALSE(widget->isUserInteractionEnabled());
    EXPECT_EQ(widget->getWeatherLabel()->text(), QStringLiteral("获取天气"));
    EXPECT_EQ(widget->getWeatherLabel()->frame(), QRectF(0, 2, 81, 42));
    EXPECT_EQ(widget->weatherCityNameLabel()->frame(), QRectF(35, 2, 46, 20));
    EXPECT_EQ(widget->weatherTempLabel()->frame(), QRectF(0, 26, 81, 14));
    EXPECT_EQ(widget->weatherIconImageView()->frame(), QRectF(7.5, 2, 25, 25));
    EXPECT_TRUE(widget->weatherCityNameLabel()->text().isEmpty());
    EXPECT_EQ(delegate.returnWeatherTemperature(), QString());
    // Before any fix the delegate reports (-200, -200), which lies outside every valid latitude
    // and longitude.
    EXPECT_EQ(delegate.locationCoordinate(), QPointF(-200, -200));
    // On a first launch no city is saved, so start-up sends no forecast request.
    EXPECT_TRUE(forecastRequests().isEmpty()) << "no city yet, nothing to ask";

    ASSERT_TRUE(waitFor([this] { return !posted.isEmpty(); }));
    EXPECT_EQ(posted.first(), HomeWeatherService::kLocatingCompletedNotification);
    EXPECT_TRUE(sentBeforeCompleted);
    EXPECT_EQ(savedCities(), QStringList { "杭州" });
    EXPECT_EQ(delegate.locationName(), QStringLiteral("浙江省，杭州市，文三路"));
    EXPECT_EQ(delegate.locationCity(), QStringLiteral("杭州"));
    // x holds the latitude and y the longitude of the fix.
    EXPECT_NEAR(delegate.locationCoordinate().x(), 30.278, 1e-4);
    EXPECT_NEAR(delegate.locationCoordinate().y(), 120.138, 1e-4);
    // The same coordinate is stored under kLastLocateKey, so it outlives the run.
    EXPECT_EQ(platform::UserDefaults::standard().pointForKey(HomeWeatherService::kLastLocateKey), delegate.locationCoordinate());

    ASSERT_TRUE(waitFor([this] { return posted.contains(HomeWeatherService::kWeatherViewNotification); }));
    ASSERT_EQ(forecastRequests().size(), 1);
    // The forecast is asked for by city name, in the query's "name" parameter.
    EXPECT_EQ(forecastRequests().first().query.value("name"), QStringLiteral("杭州"));
    EXPECT_TRUE(delegate.isWeatherDataOK());
    EXPECT_EQ(widget->weatherCityNameLabel()->text(), QStringLiteral("杭州"));
    EXPECT_EQ(widget->weatherTempLabel()->text(), QStringLiteral("26"));
    EXPECT_EQ(widget->getWeatherLabel()->text(), QString());
    EXPECT_EQ(delegate.returnWeatherTemperature(), QStringLiteral("26"));
    // The address is checked by its end only; the streamed text shows the full address if it
    // differs.
    EXPECT_TRUE(delegate.image_weather().endsWith(QStringLiteral("/images/generated/50x50/weather-64x64-0.png")))
        << delegate.image_weather().toStdString();
    ASSERT_TRUE(waitFor([widget] { return !widget->weatherIconImageView()->image().isNull(); }));
    EXPECT_EQ(widget->weatherIconImageView()->image().image().size(), QSize(50, 50));
}

TEST_F(LocationWeatherTest, LocatedCityMovesToTheFrontOfTheSavedCities)
{
    platform::UserDefaults::standard().setValue(HomeWeatherService::kWeatherCityKey, QVariantList { "上海", "杭州" });
    LocationManager::useNmeaLog(kSampleLog);
    AppDelegate &delegate = start();
    // Start-up asks for the first saved city before any fix arrives.
    EXPECT_EQ(delegate.appWeatherCity(), QStringLiteral("上海")) << "start-up fetches the first saved city";
    delegate.startLocating();
    delegate.ios8StartLocatingRequest();
    ASSERT_TRUE(waitFor([this] { return posted.contains(HomeWeatherService::kLocatingCompletedNotification); }));
    // The located city moves to the front and is not added twice: 上海, 杭州 becomes 杭州, 上海.
    EXPECT_EQ(savedCities(), (QStringList { "杭州", "上海" }));
    EXPECT_EQ(delegate.appWeatherCity(), QStringLiteral("杭州"));
    // Once every transfer has ended, the shown city is still the located one.
    ASSERT_TRUE(finishRequests());
    EXPECT_EQ(delegate.returnWeatherCityName(), QStringLiteral("杭州"));
}

TEST_F(LocationWeatherTest, ALateForecastOfTheFormerCityLeavesTheLocatedOne)
{
    platform::UserDefaults::standard().setValue(HomeWeatherService::kWeatherCityKey, QVariantList { "上海" });
    LocationManager::useNmeaLog(kSampleLog);
    // The start-up forecast (上海) is answered late; the one for the located city at once.
    server::RouteSwitches late = server.switches(QStringLiteral("/weather/detail"));
    // Only the first request on this route is delayed, by 0.3 s; later ones are answered at once.
    late.delaySeconds = 0.3;
    late.times = 1;
    server.setSwitches(QStringLiteral("/weather/detail"), late);
    AppDelegate &delegate = start();
    // The located city's request goes out once the late one has reached the server: two
    // requests on two connections could otherwise arrive in either order.
    ASSERT_TRUE(waitFor([this] { return forecastRequests().size() == 1; }));
    delegate.startLocating();
    delegate.ios8StartLocatingRequest();
    ASSERT_TRUE(waitFor([this] { return forecastRequests().size() == 2; }));
    ASSERT_TRUE(finishRequests());
    // The first request recorded was the late one for 上海, yet the shown city stays 杭州: the late
    // reply does not overwrite the located city.
    EXPECT_EQ(forecastRequests().first().query.value("name"), QStringLiteral("上海"));
    EXPECT_EQ(delegate.returnWeatherCityName(), QStringLiteral("杭州"));
    EXPECT_EQ(widgetOf(delegate)->weatherCityNameLabel()->text(), QStringLiteral("杭州"));
}

TEST_F(LocationWeatherTest, PlaceTextsFromPlacemarksWithAndWithoutCity)
{
    struct Step {
        double latitude, longitude;
        QString name, city;
        QStringList saved;
    };
    // Beijing's placemark has no city: before any city it leaves the saved cities alone, after
    // Hong Kong (a city without "市", used whole) it keeps Hong Kong.
    const QList<Step> steps {
        { 39.9075, 116.3972, "北京市，长安街", "", {} },
        { 22.2820, 114.1580, "香港特别行政区，香港，皇后大道中", "香港", { "香港" } },
        { 39.9075, 116.3972, "北京市，长安街", "香港", { "香港" } },
    };
    // Permission is granted up front, so each startLocating goes straight to the log without
    // asking.
    LocationManager::deviceSettings().authorization = LocationManager::AuthorizationStatus::AuthorizedWhenInUse;
    AppDelegate &delegate = start();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name.toStdString());
        // Pending tasks run first, then the clock moves past the guard, so each step's fix is
        // handled rather than ignored.
        platform::Scheduler::instance().runPending();
        platform::Scheduler::instance().advance(LocationWeatherService::kLocatingGuardSeconds);
        posted.clear();
        LocationManager::useNmeaLog(logAt(step.latitude, step.longitude));
        delegate.startLocating();
        ASSERT_TRUE(waitFor([this] { return posted.contains(HomeWeatherService::kLocatingCompletedNotification); }));
        EXPECT_EQ(delegate.locationName(), step.name);
        EXPECT_EQ(delegate.locationCity(), step.city);
        // Beijing's placemark has no city, so the saved list is left as it was: empty at the first
        // step, still 香港 at the third.
        EXPECT_EQ(savedCities(), step.saved);
        ASSERT_TRUE(finishRequests());
    }
}

TEST_F(LocationWeatherTest, SecondFixWithinTheGuardIsIgnored)
{
    LocationManager::deviceSettings().authorization = LocationManager::AuthorizationStatus::AuthorizedWhenInUse;
    LocationManager::useNmeaLog(logAt(22.2820, 114.1580));
    AppDelegate &delegate = start();
    ASSERT_TRUE(waitFor([this] { return posted.contains(HomeWeatherService::kLocatingCompletedNotification); }));
    // A completed pass arms the guard at once.
    ASSERT_TRUE(service()->isLocatingGuarded());

    // A fix in Beijing reaches the manager within the 2 s and changes nothing.
    posted.clear();
    LocationManager::useNmeaLog(logAt(39.9075, 116.3972));
    delegate.startLocating();
    // Waits until the manager itself holds the Beijing fix (latitude above 39, where Hong Kong's
    // is 22.28), which proves the fix arrived and was then discarded.
    ASSERT_TRUE(waitFor([this] {
        const auto fix = service()->locationManager()->location();
        return fix && fix->coordinate.latitude > 39;
    }));
    // Any handling still queued runs here, so an empty list means the fix was truly ignored, not
    // merely late.
    platform::Scheduler::instance().runPending();
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(delegate.locationCity(), QStringLiteral("香港"));
    EXPECT_NEAR(delegate.locationCoordinate().x(), 22.282, 1e-4);

    // After the guard the next pass is handled.
    delegate.stopLocating();
    platform::Scheduler::instance().advance(LocationWeatherService::kLocatingGuardSeconds);
    EXPECT_FALSE(service()->isLocatingGuarded());
    delegate.startLocating();
    ASSERT_TRUE(waitFor([this] { return posted.contains(HomeWeatherService::kLocatingCompletedNotification); }));
    EXPECT_EQ(delegate.locationName(), QStringLiteral("北京市，长安街"));
}

TEST_F(LocationWeatherTest, FailuresAndInvalidFixesPostTheFailure)
{
    struct Case {
        const char *name;
        std::function<void(AppDelegate &)> act;
    };
    const QList<Case> cases {
        { "location services off", [](AppDelegate &delegate) { EXPECT_FALSE(delegate.startLocating()); } },
        { "permission refused",
          [](AppDelegate &delegate) {
              LocationManager::useNmeaLog(kSampleLog);
              LocationManager::deviceSettings().authorization = LocationManager::AuthorizationStatus::Denied;
              // Here startLocating returns true; the refusal comes later, through the failure
              // notification.
              EXPECT_TRUE(delegate.startLocating());
          } },
        { "a log with no fix times out",
          [](AppDelegate &delegate) {
              LocationManager::useNmeaLog(testsupport::writeNmeaLog({}));
              LocationManager::deviceSettings().authorization = LocationManager::AuthorizationStatus::AuthorizedWhenInUse;
              LocationManager::deviceSettings().requestTimeout = 0.3;
              delegate.startLocating();
          } },
        { "a fix outside every place",
          [](AppDelegate &delegate) {
              LocationManager::useNmeaLog(logAt(10.0, 150.0));
              LocationManager::deviceSettings().authorization = LocationManager::AuthorizationStatus::AuthorizedWhenInUse;
              delegate.startLocating();
          } },
        { "an invalid fix",
          [this](AppDelegate &) { service()->didUpdateToLocation(platform::Location {}); } },
    };
    platform::UserDefaults::standard().setValue(HomeWeatherService::kWeatherCityKey, QVariantList { "上海" });
    AppDelegate &delegate = start();
    ASSERT_TRUE(finishRequests());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Device settings are reset for each case so that one case's authorization, log or
        // time-out cannot leak into the next.
        LocationManager::resetDeviceSettingsForTesting();
        platform::Scheduler::instance().runPending();
        platform::Scheduler::instance().advance(LocationWeatherService::kLocatingGuardSeconds);
        posted.clear();
        c.act(delegate);
        // The engine's own update time-out (for a log without a fix) is real time.
        ASSERT_TRUE(waitFor([this] { return !posted.isEmpty(); }));
        EXPECT_EQ(posted, QStringList { HomeWeatherService::kLocatingFailedNotification });
        // A failure arms the guard just as a success does.
        EXPECT_TRUE(service()->isLocatingGuarded());
        // Failures never touch the saved cities or set a located city.
        EXPECT_EQ(savedCities(), QStringList { "上海" });
        EXPECT_EQ(delegate.locationCity(), QString());
    }
}

TEST_F(LocationWeatherTest, HostileForecastRepliesKeepWhatTheWidgetShows)
{
    struct Case {
        const char *name;
        std::function<void(server::SampleServer &)> arrange;
        QStringList posts;
        // Each case asks for 杭州 unless it names another city; the last one asks for 火星.
        QString city { QStringLiteral("杭州") };
    };
    const QList<Case> cases {
        { "empty array", [](server::SampleServer &s) { s.setEmptyData("/weather/detail", server::EmptyData::EmptyArray); }, {} },
        { "null", [](server::SampleServer &s) { s.setEmptyData("/weather/detail", server::EmptyData::Null); },
          { HomeWeatherService::kWeatherViewNotification } },
        { "upgrading", [](server::SampleServer &s) { s.state().setValue("weather", "mode", "upgrading"); }, {} },
        { "upgrading without text", [](server::SampleServer &s) { s.state().setValue("weather", "mode", "upgrading-bare"); }, {} },
        { "malformed", [](server::SampleServer &s) { s.setMalformedBody("/weather/detail"); }, {} },
        { "cut short", [](server::SampleServer &s) { s.setCutBody("/weather/detail", 40); }, {} },
        { "dropped", [](server::SampleServer &s) { s.setDropConnection("/weather/detail"); }, {} },
        { "server error", [](server::SampleServer &s) { s.setFailureStatus("/weather/detail", 500); }, {} },
        { "error object of an unknown city", [](server::SampleServer &) {}, {}, QStringLiteral("火星") },
    };
    platform::UserDefaults::standard().setValue(HomeWeatherService::kWeatherCityKey, QVariantList { "杭州" });
    AppDelegate &delegate = start();
    ASSERT_TRUE(waitFor([this] { return posted.contains(HomeWeatherService::kWeatherViewNotification); }));
    HomeWeatherWidget *widget = widgetOf(delegate);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.resetSwitches();
        // resetSwitches does not clear the weather mode in the server state, so it is cleared here
        // or an "upgrading" case would carry over into the next.
        server.state().setValue("weather", "mode", QString());
        c.arrange(server);
        posted.clear();
        delegate.postCityForcastRequest(c.city);
        ASSERT_TRUE(finishRequests());
        // Of these cases, only the null reply posts the weather-view notification.
        EXPECT_EQ(posted, c.posts);
        // Every failed reply marks the data not OK, even though the widget keeps showing 26.
        EXPECT_FALSE(delegate.isWeatherDataOK());
        EXPECT_EQ(widget->weatherCityNameLabel()->text(), QStringLiteral("杭州"));
        EXPECT_EQ(widget->weatherTempLabel()->text(), QStringLiteral("26"));
        EXPECT_EQ(widget->getWeatherLabel()->text(), QString());
    }
    // The null reply also leaves this message among the captured log lines.
    EXPECT_TRUE(lines.contains(QStringLiteral("返回了null对象")));
}

TEST_F(LocationWeatherTest, ReplyWithoutIconFetchesThePreviousIconAgain)
{
    platform::UserDefaults::standard().setValue(HomeWeatherService::kWeatherCityKey, QVariantList { "杭州" });
    AppDelegate &delegate = start();
    ASSERT_TRUE(waitFor([this] { return posted.contains(HomeWeatherService::kWeatherViewNotification); }));
    const QString icon = delegate.image_weather();
    // Only the path is kept, because the server records its requests by path.
    const QString iconPath = QUrl(icon).path();
    HomeWeatherWidget *widget = widgetOf(delegate);
    ASSERT_TRUE(waitFor([widget] { return !widget->weatherIconImageView()->image().isNull(); }));
    ASSERT_EQ(server.requests(iconPath).size(), 1);
    // The cached picture is gone, so the fetch reaches the server.
    QDir(platform::Paths::caches() + QStringLiteral("/ImageCache")).removeRecursively();

    posted.clear();
    // A day without an icon keeps the previous icon address and fetches that picture again,
    // raising the server's count to 2.
    delegate.pareseWeatherData(QJsonDocument::fromJson(R"([{"name": "杭州", "temp": "31"}])").array());
    EXPECT_EQ(posted, QStringList { HomeWeatherService::kWeatherViewNotification });
    EXPECT_EQ(delegate.image_weather(), icon);
    EXPECT_EQ(delegate.returnWeatherTemperature(), QStringLiteral("31"));
    EXPECT_TRUE(waitFor([this, &iconPath] { return server.requests(iconPath).size() == 2; }));

    // Day 0's name and temperature as numbers become text by the scalar rule; a null temperature
    // keeps the last one.
    delegate.pareseWeatherData(QJsonDocument::fromJson(R"([{"name": 42, "temp": 1e12}])").array());
    // The number 42 becomes the text "42", and 1e12 is beyond the int range, so it is clamped to
    // 2147483647.
    EXPECT_EQ(delegate.returnWeatherCityName(), QStringLiteral("42"));
    EXPECT_EQ(delegate.returnWeatherTemperature(), QStringLiteral("2147483647"));
    delegate.pareseWeatherData(QJsonDocument::fromJson(R"([{"temp": null}, 5])").array());
    // With no name in day 0, the city name becomes a null string, while the null temperature keeps
    // 2147483647.
    EXPECT_TRUE(delegate.returnWeatherCityName().isNull());
    EXPECT_EQ(delegate.returnWeatherTemperature(), QStringLiteral("2147483647"));
    ASSERT_TRUE(finishRequests());
}

TEST_F(LocationWeatherTest, SecondInitWeatherViewSendsNothing)
{
    platform::UserDefaults::standard().setValue(HomeWeatherService::kWeatherCityKey, QVariantList { "杭州" });
    AppDelegate &delegate = start();
    ASSERT_TRUE(finishRequests());
    ui::View *widget = delegate.returnWeatherView();
    ASSERT_EQ(forecastRequests().size(), 1);
    // A second initWeatherView sends no new forecast request and keeps the same view.
    delegate.initWeatherView();
    ASSERT_TRUE(finishRequests());
    EXPECT_EQ(forecastRequests().size(), 1);
    EXPECT_EQ(delegate.returnWeatherView(), widget);
}

TEST_F(LocationWeatherTest, CityNamesReachTheServiceIntact)
{
    AppDelegate &delegate = start();
    // Each name holds a character that is special in a URL query (&, #, +, =, space, ?), so each
    // must be encoded to arrive whole.
    const QStringList names { "A&B", "C#D", "E+F", "G=H", "长 沙?" };
    // One at a time: asking for another city drops the request before.
    for (const QString &name : names) {
        delegate.postCityForcastRequest(name);
        ASSERT_TRUE(finishRequests());
    }
    QStringList arrived;
    for (const server::ServerRequest &request : forecastRequests()) {
        arrived << request.query.value("name");
        // The name is added alongside the "format" parameter already in the configured address,
        // and does not replace it.
        EXPECT_EQ(request.query.value("format"), QStringLiteral("json")) << "the configured address is kept";
    }
    // Both lists are sorted, so the check compares the names sent and received regardless of their
    // order.
    arrived.sort();
    QStringList sent = names;
    sent.sort();
    EXPECT_EQ(arrived, sent);
}

} // namespace
} // namespace weathertest
