// The home-city weather as a person meets it: the program started as it starts, the 新闻 tab's
// top bar with the weather widget, the device's location replayed from a recorded log, the
// weather service of the in-process sample server, and taps through the window.

#include "weather/HomeWeatherWidget.h"
#include "weather/WeatherListViewController.h"
#include "weather/WeatherRegistration.h"

#include "lists/ListsRegistration.h"

#include "shell/AppDelegate.h"
#include "shell/HomeWeatherService.h"
#include "shell/ShellRegistration.h"

#include "core/net/HttpTransfer.h"

#include "platform/device/AppInfo.h"
#include "platform/controls/Button.h"
#include "platform/location/LocationManager.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/storage/UserDefaults.h"

#include "support/NmeaLog.h"
#include "support/screen/ScreenTest.h"

#include <QtCore/QJsonArray>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <algorithm>

#include <memory>
#include <vector>

namespace {

using platform::LocationManager;

const QString kSampleLog = QStringLiteral(BV_SOURCE_DIR "/tools/location/hangzhou-wensanlu.nmea");
const QString kForecastPath = QStringLiteral("/weather/detail");

class HomeWeatherScreenTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        screentest::addReset(QStringLiteral("location"), [] { LocationManager::resetDeviceSettingsForTesting(); });
        ScreenTest::SetUp();
        // Not the first start of this version: no guide pages over the tabs.
        platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"),
                                                     platform::AppInfo::current().buildVersion());
        auto &center = platform::NotificationCenter::defaultCenter();
        for (const QString &name : { HomeWeatherService::kLocatingCompletedNotification,
                                     HomeWeatherService::kLocatingFailedNotification,
                                     HomeWeatherService::kWeatherViewNotification }) {
            m_observers.push_back(center.addObserver(name, [this](const platform::Notification &n) { m_posted << n.name; }));
        }
    }

    void TearDown() override
    {
        m_observers.clear();
        ScreenTest::TearDown();
    }

    void registerScreens() override
    {
        ScreenTest::registerScreens();
        registerListsScreens();
        registerWeatherServices();
    }

    // Starts the program and lets the splash go.
    AppDelegate &start()
    {
        AppDelegate &delegate = launchApp();
        advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 0.1);
        return delegate;
    }

    // The widget in the shown top bar, or nullptr.
    HomeWeatherWidget *widget() const { return findView<HomeWeatherWidget>(); }

    // The shown widget shows this city and temperature (and no status text).
    bool topBarShows(const QString &city, const QString &temperature) const
    {
        HomeWeatherWidget *shown = widget();
        if (!shown)
            return false;
        const QList<ui::View *> views = shownViews();
        return shown->weatherCityNameLabel()->text() == city && views.contains(shown->weatherCityNameLabel())
            && shown->weatherTempLabel()->text() == temperature && views.contains(shown->weatherTempLabel())
            && shown->getWeatherLabel()->text().isEmpty();
    }

    QStringList savedCities() const
    {
        QStringList cities;
        for (const QVariant &city : platform::UserDefaults::standard().arrayForKey(HomeWeatherService::kWeatherCityKey))
            cities << city.toString();
        return cities;
    }

    // From now on the weather service answers every forecast with `body` (the server's switches
    // still apply over it).
    void answerForecastsWith(const QByteArray &body)
    {
        if (!m_forecastBody) {
            m_forecastBody = std::make_shared<QByteArray>();
            m_server->addRoute(QStringLiteral("GET"), kForecastPath,
                               [body = m_forecastBody](server::ServerRequest &, server::ServerState &) {
                                   return server::ServerReply::raw(*body, QStringLiteral("application/json"));
                               });
        }
        *m_forecastBody = body;
    }

    int forecastRequests() const { return int(m_server->requests(kForecastPath).size()); }

    QStringList m_posted;

private:
    std::vector<platform::ObserverToken> m_observers;
    std::shared_ptr<QByteArray> m_forecastBody;
};

TEST_F(HomeWeatherScreenTest, FirstStart_TopBarShowsTheLocatedCityAndATapOpensTheWeather)
{
    LocationManager::useNmeaLog(kSampleLog);
    start();
    HomeWeatherWidget *shown = widget();
    ASSERT_NE(shown, nullptr) << "the 新闻 tab's top bar carries the widget";
    auto *button = qobject_cast<ui::Button *>(shown->superview());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(findText(QStringLiteral("获取天气")), shown->getWeatherLabel());

    // The fix on 文三路 makes 杭州 the home city; its forecast fills the widget.
    ASSERT_TRUE(waitFor([this] { return topBarShows(QStringLiteral("杭州"), QStringLiteral("26")); }));
    EXPECT_EQ(findText(QStringLiteral("获取天气")), nullptr);
    EXPECT_EQ(savedCities(), QStringList { "杭州" });
    EXPECT_EQ(m_posted, (QStringList { HomeWeatherService::kLocatingCompletedNotification,
                                       HomeWeatherService::kWeatherViewNotification }));
    EXPECT_EQ(forecastRequests(), 1);
    ASSERT_TRUE(waitFor([shown] { return !shown->weatherIconImageView()->image().isNull(); }));

    // The widget takes no touches: a tap on it is a tap on its button, which opens the weather.
    EXPECT_FALSE(tap(shown));
    ASSERT_TRUE(tap(button));
    advance(1);
    EXPECT_NE(qobject_cast<WeatherListViewController *>(topScreen()), nullptr);
    EXPECT_EQ(widget(), nullptr) << "the weather screen never carries the widget";
}

// A location that never comes, or is refused: the widget keeps asking for the weather, nothing
// is saved or fetched, and those waiting hear of the failure once.
struct LocationCase {
    const char *name;
    std::function<void()> arrange;
};

void PrintTo(const LocationCase &c, std::ostream *os)
{
    *os << c.name;
}

class NoLocationTest : public HomeWeatherScreenTest, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(NoLocationTest, TopBarKeepsAskingForTheWeather)
{
    GetParam().arrange();
    AppDelegate &delegate = start();
    ASSERT_NE(widget(), nullptr);
    ASSERT_TRUE(waitFor([this] { return !m_posted.isEmpty(); }));
    drain();
    EXPECT_EQ(m_posted, QStringList { HomeWeatherService::kLocatingFailedNotification });
    EXPECT_NE(findText(QStringLiteral("获取天气")), nullptr);
    EXPECT_FALSE(platform::UserDefaults::standard().value(HomeWeatherService::kWeatherCityKey).isValid());
    EXPECT_EQ(forecastRequests(), 0);
    EXPECT_EQ(delegate.locationCity(), QString());
    EXPECT_FALSE(delegate.isWeatherDataOK());
    EXPECT_EQ(delegate.returnWeatherTemperature(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoLocationTest,
    ::testing::Values(
        LocationCase { "ServicesOff", [] {} },
        LocationCase { "RefusedWhenAsked",
                       [] {
                           LocationManager::useNmeaLog(kSampleLog);
                           LocationManager::deviceSettings().answerWhenAsked = LocationManager::AuthorizationStatus::Denied;
                       } },
        LocationCase { "RefusedBefore",
                       [] {
                           LocationManager::useNmeaLog(kSampleLog);
                           LocationManager::deviceSettings().authorization = LocationManager::AuthorizationStatus::Denied;
                       } },
        // The engine's update time-out is real time.
        LocationCase { "NeverComes",
                       [] {
                           LocationManager::useNmeaLog(testsupport::writeNmeaLog({}));
                           LocationManager::deviceSettings().requestTimeout = 0.3;
                       } },
        LocationCase { "OutsideEveryPlace", [] { LocationManager::useNmeaLog(testsupport::writeNmeaLog({ { 10.0, 150.0 }, { 10.00001, 150.00001 } })); } }),
    [](const ::testing::TestParamInfo<LocationCase> &info) { return std::string(info.param.name); });

// Every transfer started so far has ended.
bool allAnswered()
{
    const QList<QNetworkReply *> replies = HttpTransfer::shared().manager()->findChildren<QNetworkReply *>();
    return std::all_of(replies.begin(), replies.end(), [](const QNetworkReply *reply) { return reply->isFinished(); });
}

struct ReplyCase {
    const char *name;
    QByteArray body;
    std::function<void(server::SampleServer &)> arrange;
    // Whether "WeatherViewNotification" is posted (a null reply).
    bool posts { false };
    // No answer comes before the transfer's time-out.
    bool stalls { false };
};

const QList<ReplyCase> &hostileReplies()
{
    static const QList<ReplyCase> cases {
        { "not JSON", "<html><body>天气服务维护中</body></html>", {} },
        { "malformed", R"([{"name": "杭州", "temp": 26)", {} },
        { "an error object", R"({"ErrorCode": "UPGRADING", "ErrorText": "升级中"})", {} },
        { "an object instead of days", R"({"name": "杭州", "temp": 30})", {} },
        { "a list of numbers and texts", R"([1, "杭州", 30])", {} },
        { "a list of lists", R"([[{"name": "杭州", "temp": 30}]])", {} },
        { "a null first day", R"([null, {"name": "杭州", "temp": 30}])", {} },
        { "a text", R"("杭州 30")", {} },
        { "empty array", "[]", {} },
        { "empty body", "", {}, true },
        { "null", "null", {}, true },
        { "cut short", R"([{"name": "杭州", "temp": 30}])", [](server::SampleServer &s) { s.setCutBody(kForecastPath, 12); } },
        { "dropped connection", R"([{"name": "杭州", "temp": 30}])", [](server::SampleServer &s) { s.setDropConnection(kForecastPath); } },
        { "server error", R"([{"name": "杭州", "temp": 30}])", [](server::SampleServer &s) { s.setFailureStatus(kForecastPath, 500); } },
        { "huge", "[" + QByteArray("\"雨\",").repeated(800000) + "0]", {} },
        // Answered long after the transfer's time-out on the clock.
        { "stalled", R"([{"name": "杭州", "temp": 30}])", [](server::SampleServer &s) { s.setDelay(kForecastPath, 30); },
          false, true },
    };
    return cases;
}

TEST_F(HomeWeatherScreenTest, HostileRepliesBeforeTheFirstGoodOne_TopBarKeepsAskingForTheWeather)
{
    platform::UserDefaults::standard().setValue(HomeWeatherService::kWeatherCityKey, QVariantList { "杭州" });
    answerForecastsWith(hostileReplies().first().body);
    AppDelegate &delegate = start();
    ASSERT_NE(widget(), nullptr);
    int asked = 0;
    for (const ReplyCase &reply : hostileReplies()) {
        SCOPED_TRACE(reply.name);
        if (asked > 0) { // the first was asked at start
            m_posted.clear();
            m_server->resetSwitches();
            answerForecastsWith(reply.body);
            if (reply.arrange)
                reply.arrange(*m_server);
            delegate.refreshWeatherView();
        }
        // A dropped connection may be tried again by the network layer: at least one more.
        ASSERT_TRUE(waitFor([this, asked] { return forecastRequests() > asked; }));
        if (reply.stalls)
            advance(HttpTransfer::timeout());
        ASSERT_TRUE(waitFor(allAnswered));
        drain();
        asked = forecastRequests();
        EXPECT_EQ(m_posted, reply.posts ? QStringList { HomeWeatherService::kWeatherViewNotification } : QStringList {});
        EXPECT_NE(findText(QStringLiteral("获取天气")), nullptr);
        EXPECT_EQ(widget()->weatherCityNameLabel()->text(), QString());
        EXPECT_EQ(widget()->weatherTempLabel()->text(), QString());
        EXPECT_FALSE(delegate.isWeatherDataOK());
        EXPECT_EQ(savedCities(), QStringList { "杭州" });
    }

    // The service recovers: the next good reply fills the widget.
    m_server->resetSwitches();
    answerForecastsWith(R"([{"name": "杭州", "temp": "18"}])");
    delegate.refreshWeatherView();
    ASSERT_TRUE(waitFor([this] { return topBarShows(QStringLiteral("杭州"), QStringLiteral("18")); }));
    EXPECT_EQ(findText(QStringLiteral("获取天气")), nullptr);
    EXPECT_TRUE(delegate.isWeatherDataOK());
}

TEST_F(HomeWeatherScreenTest, HostileRepliesAfterAGoodOne_TopBarKeepsTheLastWeather)
{
    platform::UserDefaults::standard().setValue(HomeWeatherService::kWeatherCityKey, QVariantList { "杭州" });
    AppDelegate &delegate = start();
    ASSERT_TRUE(waitFor([this] { return topBarShows(QStringLiteral("杭州"), QStringLiteral("26")); }));
    const QString icon = delegate.image_weather();
    ASSERT_FALSE(icon.isEmpty());
    ASSERT_TRUE(waitFor([this] { return !widget()->weatherIconImageView()->image().isNull(); }));

    QList<ReplyCase> cases = hostileReplies();
    // Days of the wrong types: the name and temperature keep what was shown, the icon its address.
    cases << ReplyCase { "a name and temperature of other types", R"([{"name": {"zh": "杭州"}, "temp": [26], "icon": "晴"}])", {} }
          << ReplyCase { "null name and temperature", R"([{"name": null, "temp": null, "icon": [null, 5]}])", {} }
          << ReplyCase { "true and false", R"([{"name": true, "temp": false, "icon": {}}])", {} };
    int asked = forecastRequests();
    for (const ReplyCase &reply : cases) {
        SCOPED_TRACE(reply.name);
        m_posted.clear();
        m_server->resetSwitches();
        answerForecastsWith(reply.body);
        if (reply.arrange)
            reply.arrange(*m_server);
        delegate.refreshWeatherView();
        // A dropped connection may be tried again by the network layer: at least one more.
        ASSERT_TRUE(waitFor([this, asked] { return forecastRequests() > asked; }));
        if (reply.stalls)
            advance(HttpTransfer::timeout());
        ASSERT_TRUE(waitFor(allAnswered));
        drain();
        asked = forecastRequests();
        EXPECT_TRUE(topBarShows(QStringLiteral("杭州"), QStringLiteral("26")));
        EXPECT_EQ(delegate.returnWeatherCityName(), QStringLiteral("杭州"));
        EXPECT_EQ(delegate.returnWeatherTemperature(), QStringLiteral("26"));
        EXPECT_EQ(delegate.image_weather(), icon);
        EXPECT_FALSE(widget()->weatherIconImageView()->image().isNull());
    }
}

} // namespace
