// The weather screen as a person meets it: the program started with saved cities, the weather
// button of the 新闻 tab's top bar, the weather service of the in-process sample server, swipes,
// pulls and taps through the window, time on the virtual clock.

#include "weather/CitiesManageViewController.h"
#include "weather/HomeWeatherWidget.h"
#include "weather/SearchViewController.h"
#include "weather/TodayIndexButton.h"
#include "weather/WeatherBackgroundQueue.h"
#include "weather/WeatherDayView.h"
#include "weather/WeatherDetailInfo.h"
#include "weather/WeatherListViewController.h"
#include "weather/CellForWeather.h"
#include "weather/CellForWeatherAirQualityInfo.h"
#include "weather/CellForWeatherTodayIndex.h"
#include "weather/CellForWeekWeather.h"
#include "weather/WeatherRegistration.h"
#include "weather/WeatherView.h"

#include "lists/ListsRegistration.h"

#include "shell/AppDelegate.h"
#include "shell/HomeWeatherService.h"
#include "shell/KWNavigationController.h"
#include "shell/ShellRegistration.h"

#include "core/config/UIImageExtend.h"
#include "core/image/KWImageCache.h"
#include "core/net/HttpTransfer.h"

#include "platform/device/AppInfo.h"
#include "platform/controls/Button.h"
#include "platform/overlays/HUD.h"
#include "platform/location/LocationManager.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/input/TestInput.h"
#include "platform/storage/UserDefaults.h"

#include "support/screen/ScreenTest.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QThread>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <algorithm>
#include <memory>

namespace {

using platform::LocationManager;

// The forecast route of the sample server; askedCities and the fault switches refer to it.
const QString kForecastPath = QStringLiteral("/weather/detail");
const QStringList kThreeCities { "杭州", "上海", "北京" };

// True when every QNetworkReply under the shared manager has finished. No replies at all also
// counts as true, as all_of over an empty range is true.
bool allAnswered()
{
    const QList<QNetworkReply *> replies = HttpTransfer::shared().manager()->findChildren<QNetworkReply *>();
    return std::all_of(replies.begin(), replies.end(), [](const QNetworkReply *reply) { return reply->isFinished(); });
}

class WeatherScreenTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        screentest::addReset(QStringLiteral("location"), [] { LocationManager::resetDeviceSettingsForTesting(); });
        ScreenTest::SetUp();
        platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"),
                                                     platform::AppInfo::current().buildVersion());
        // Counts the home-weather notices; start sets the count back to 0.
        m_observer = platform::NotificationCenter::defaultCenter().addObserver(
            HomeWeatherService::kWeatherViewNotification, [this](const platform::Notification &) { ++m_weatherPosts; });
    }

    void TearDown() override
    {
        // Background loaders (for up to 20000 ms) and open replies must end before the base
        // teardown, so none of them runs into the next test.
        EXPECT_TRUE(waitFor([] { return WeatherBackgroundQueue::runningCount() == 0; }, 20000));
        waitFor(allAnswered);
        advance(0);
        m_observer.reset();
        ScreenTest::TearDown();
    }

    void registerScreens() override
    {
        ScreenTest::registerScreens();
        registerListsScreens();
        registerWeatherServices();
    }

    // Starts the program with these saved cities and lets the home city's own request end; the
    // server's log starts empty after it.
    AppDelegate &start(const QStringList &cities)
    {
        // An empty list leaves the defaults untouched, which gives the no-saved-city cases.
        if (!cities.isEmpty())
            platform::UserDefaults::standard().setValue(HomeWeatherService::kWeatherCityKey, QVariantList(cities.begin(), cities.end()));
        AppDelegate &delegate = launchApp();
        // Runs the clock past the splash and its finish, plus 0.1 s, before waiting for the home
        // city's reply.
        advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 0.1);
        EXPECT_TRUE(waitFor([] { return allAnswered(); }));
        advance(0);
        // The log and the post count are cleared so tests only see what happens after start.
        m_server->clearLog();
        m_weatherPosts = 0;
        return delegate;
    }

    // Taps the top bar's weather button and lets the push end.
    ui::ViewController *tapWeatherButton()
    {
        auto *widget = findView<HomeWeatherWidget>();
        EXPECT_NE(widget, nullptr);
        if (!widget)
            return nullptr;
        // The widget sits inside the button, so the tap goes to its superview.
        EXPECT_TRUE(tap(qobject_cast<ui::View *>(widget->superview())));
        advance(1);
        return topScreen();
    }

    WeatherListViewController *openWeather()
    {
        auto *screen = qobject_cast<WeatherListViewController *>(tapWeatherButton());
        EXPECT_NE(screen, nullptr);

        return screen;
    }

    // The cities asked for, in order.
    QStringList askedCities() const
    {
        QStringList cities;
        for (const server::ServerRequest &request : m_server->requests(kForecastPath))
            cities << request.param(QStringLiteral("name"));
        return cities;
    }

    // Waits until the service has been asked this many times in all.
    bool asked(int count) const
    {
        // The count is cumulative since start, and waitFor polls until it is reached or times out.
        return waitFor([this, count] { return askedCities().size() >= count; });
    }

    // Lets the replies of the requests made so far arrive, then the screen's timers run.
    void answer()
    {
        // The ASSERT works here because the helper returns void. The extra second then lets the
        // screen's timers act on the replies.
        ASSERT_TRUE(waitFor([] { return allAnswered(); }));
        advance(1);
    }

    // A finger swipe across the middle of the screen, to the next page or back.
    void swipe(WeatherListViewController *screen, bool toNext)
    {
        // Over today's header: the week strip further down pages its own days.
        const QRectF shown = windowRect(screen->view());
        // Both ends of the drag stay 60 points inside the screen's edges.
        const double y = shown.top() + 200;
        if (toNext)
            ui::test::drag(screen->view(), QPointF(shown.right() - 60, y), QPointF(shown.left() + 60, y));
        else
            ui::test::drag(screen->view(), QPointF(shown.left() + 60, y), QPointF(shown.right() - 60, y));
        advance(1);
    }

    // A finger pulls the current page down past the refresh threshold; the reply is let in.
    void pullAndAnswer(WeatherListViewController *screen)
    {
        WeatherView *page = screen->visiblePage(screen->pageControl()->currentPage());
        ASSERT_NE(page, nullptr);
        KWCoveredTableView *table = page->weatherTbList();
        // The table is first scrolled to its top. The drag then starts 40 points below the table's
        // top edge and moves 260 down, well past the threshold.
        table->setContentOffset(QPointF(0, 0));
        const QPointF top = windowRect(table).center() - QPointF(0, table->height() / 2 - 40);
        ui::test::drag(screen->view(), top, top + QPointF(0, 260));
        advance(0);
        ASSERT_TRUE(table->topReloading());
        answer();
    }

    // A view's bounds in window coordinates.
    static QRectF windowRect(ui::View *view) { return view->convertRectTo(view->bounds(), nullptr); }

    // The title in the screen's top bar.
    static QString title(WeatherListViewController *screen)
    {
        auto *label = qobject_cast<ui::Label *>(screen->topBar().titleSlot());
        return label ? label->text() : QString();
    }

    // From now on the weather service answers every forecast with `body`.
    void answerForecastsWith(const QByteArray &body)
    {
        // The route is added once and reads through a shared pointer. Later calls swap the body in
        // place, so the route serves the newest body without being added again.
        if (!m_forecastBody) {
            m_forecastBody = std::make_shared<QByteArray>();
            m_server->addRoute(QStringLiteral("GET"), kForecastPath,
                               [body = m_forecastBody](server::ServerRequest &, server::ServerState &) {
                                   return server::ServerReply::raw(*body, QStringLiteral("application/json"));
                               });
        }
        *m_forecastBody = body;
    }

    // The sample forecast's first `count` days for a city, as the service writes them.
    QByteArray forecastBody(const QString &city, int count, const std::function<void(QJsonObject &)> &edit = {}) const
    {
        QFile file(QStringLiteral(BV_SOURCE_DIR "/server/data/weather/forecast.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // {{base}} becomes the sample server's address, so picture addresses in the days point at
        // it.
        const QByteArray text =
            file.readAll().replace("{{base}}", m_server->baseUrl().toUtf8()).replace("{{city}}", city.toUtf8());
        const QJsonArray days = QJsonDocument::fromJson(text).array();
        QJsonArray result;
        for (int i = 0; i < count && i < days.size(); ++i) {
            QJsonObject day = days.at(i).toObject();
            // Only the first day is edited, and it is the one the checks read.
            if (edit && i == 0)
                edit(day);
            result.append(day);
        }
        return QJsonDocument(result).toJson(QJsonDocument::Compact);
    }

    static bool sameImage(const ui::Image &shown, const QImage &expected)
    {
        // A null image on either side never matches.
        return !expected.isNull() && !shown.isNull()
            && shown.image().convertToFormat(QImage::Format_ARGB32) == expected.convertToFormat(QImage::Format_ARGB32);
    }

    // The notice text shown over the screen, or an empty text.
    QString notice(WeatherListViewController *screen) const
    {
        ui::HUD *hud = screen->notice().hud();
        // The HUD counts only while it is among the shown views.
        return hud && shownViews().contains(hud) ? hud->labelText() : QString();
    }

    int m_weatherPosts { 0 };

private:
    platform::ObserverToken m_observer;
    std::shared_ptr<QByteArray> m_forecastBody;
};

TEST_F(WeatherScreenTest, ThreeCities_EachPageAskedOnceWhenItFirstComesToRest_APullAsksAgain)
{
    start(kThreeCities);
    WeatherListViewController *screen = openWeather();
    ASSERT_NE(screen, nullptr);
    // At load only the first page is asked for; the others wait until they are shown.
    ASSERT_TRUE(asked(1));
    EXPECT_EQ(askedCities(), QStringList { "杭州" }) << "the first page at load";
    answer();
    EXPECT_EQ(title(screen), QStringLiteral("杭州"));
    EXPECT_EQ(screen->pageControl()->numberOfPages(), 3);
    EXPECT_TRUE(screen->pageControl()->isShowingDots());
    EXPECT_FALSE(screen->loadActivity()->isAnimating());
    WeatherView *first = screen->visiblePage(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->cityName(), QStringLiteral("杭州"));
    EXPECT_EQ(first->weatherTbList()->numberOfRows(0), 4);
    // The page's table sits 10 below the screen's table position.
    EXPECT_EQ(first->weatherTbList()->frame().y(), screen->tableY() + 10);
    // The forecast's pictures arrive in today's block and in each day of the week strip.
    const QList<ui::View *> days = findViews([first](ui::View *view) {
        return qobject_cast<WeatherDayView *>(view) && view->isDescendantOfView(first);
    });
    ASSERT_FALSE(days.isEmpty());
    const auto pictured = [&days] {
        return std::all_of(days.begin(), days.end(), [](ui::View *view) {
            return !qobject_cast<WeatherDayView *>(view)->weatherImageView()->image().isNull();
        });
    };
    EXPECT_TRUE(waitFor(pictured));

    swipe(screen, true);
    EXPECT_EQ(screen->pageControl()->currentPage(), 1);
    EXPECT_EQ(title(screen), QStringLiteral("上海"));
    ASSERT_TRUE(asked(2));
    EXPECT_EQ(askedCities(), (QStringList { "杭州", "上海" }));
    answer();
    ASSERT_NE(screen->visiblePage(1), nullptr);
    EXPECT_EQ(screen->visiblePage(1)->weatherTbList()->numberOfRows(0), 4);

    swipe(screen, false);
    EXPECT_EQ(screen->pageControl()->currentPage(), 0);
    EXPECT_EQ(title(screen), QStringLiteral("杭州"));
    // Coming back to a page that already has its data sends no new request, even once all pending
    // work has run.
    drain();
    EXPECT_EQ(askedCities(), (QStringList { "杭州", "上海" })) << "coming back asks nothing";

    // A pull on the first page asks again and ends with the reply.
    first = screen->visiblePage(0);
    ASSERT_NE(first, nullptr);
    KWCoveredTableView *table = first->weatherTbList();
    // The same pull as pullAndAnswer, written out so the current page and the reload can be
    // checked before the reply arrives.
    const QPointF top = windowRect(table).center() - QPointF(0, table->height() / 2 - 40);
    ui::test::drag(screen->view(), top, top + QPointF(0, 260));
    advance(0);
    EXPECT_EQ(screen->currentWeatherView(), first);
    EXPECT_TRUE(table->topReloading());
    ASSERT_TRUE(asked(3));
    EXPECT_EQ(askedCities(), (QStringList { "杭州", "上海", "杭州" }));
    answer();
    EXPECT_FALSE(table->topReloading());
    // After the reply the refresh header returns to its normal state.
    EXPECT_EQ(table->viewTopRefresh()->state(), KWRefreshTableHeaderView::Normal);
}

TEST_F(WeatherScreenTest, PagingOnBeforeTheReply_EachCityKeepsItsOwnDays)
{
    start(kThreeCities);
    // The service answers 杭州 late, and 上海 later still.
    QHash<QString, QByteArray> bodies;
    for (const QString &city : kThreeCities)
        bodies.insert(city, forecastBody(city, 7, [&city](QJsonObject &day) { day.insert("temp", city == "杭州" ? 31 : 12); }));
    m_server->addRoute(QStringLiteral("GET"), kForecastPath, [bodies](server::ServerRequest &request, server::ServerState &) {
        const QString city = request.param(QStringLiteral("name"));
        // The route sleeps on the server's side: 400 ms for 杭州 and 1500 ms for the rest, so 杭州's
        // reply lands while 上海 is on screen.
        QThread::msleep(city == QStringLiteral("杭州") ? 400 : 1500);
        return server::ServerReply::raw(bodies.value(city), QStringLiteral("application/json"));
    });
    WeatherListViewController *screen = openWeather();
    ASSERT_NE(screen, nullptr);
    swipe(screen, true);
    ASSERT_EQ(screen->pageControl()->currentPage(), 1);
    // 杭州's reply arrives while 上海 is shown.
    ASSERT_TRUE(waitFor([screen] { return !screen->columnArray().at(0).mdlNews.isEmpty(); }));
    EXPECT_TRUE(screen->columnArray().at(1).mdlNews.isEmpty());
    advance(1);
    ASSERT_NE(screen->visiblePage(1), nullptr);
    EXPECT_EQ(screen->visiblePage(1)->cityName(), QStringLiteral("上海"));
    // The 杭州 reply must not fill the 上海 page, which stays without rows until its own reply.
    EXPECT_EQ(screen->visiblePage(1)->weatherTbList()->numberOfRows(0), 0) << "no days of 杭州 under 上海";
    answer();
    EXPECT_EQ(screen->visiblePage(1)->weatherTbList()->numberOfRows(0), 4);
    EXPECT_EQ(screen->columnArray().at(0).mdlNews.first().tempString, QStringLiteral("31"));
    EXPECT_EQ(screen->columnArray().at(1).mdlNews.first().tempString, QStringLiteral("12"));
}

TEST_F(WeatherScreenTest, AReplyForACityNoLongerListedIsDropped)
{
    start({ "杭州", "上海" });
    WeatherListViewController *screen = openWeather();
    ASSERT_NE(screen, nullptr);
    answer();
    const QList<WeatherColumn> before = screen->columnArray();
    ASSERT_FALSE(before.at(0).mdlNews.isEmpty());
    // Parsing a reply for 广州, a city not in the list, leaves both columns as they were: two of
    // them, the first unchanged and the second still empty.
    screen->parseList(QJsonDocument::fromJson(forecastBody(QStringLiteral("广州"), 7)).array(), QStringLiteral("广州"));
    ASSERT_EQ(screen->columnArray().size(), 2);
    EXPECT_EQ(screen->columnArray().at(0).mdlNews.size(), before.at(0).mdlNews.size());
    EXPECT_EQ(screen->columnArray().at(0).mdlNews.first().tempString, before.at(0).mdlNews.first().tempString);
    EXPECT_TRUE(screen->columnArray().at(1).mdlNews.isEmpty());
}

TEST_F(WeatherScreenTest, AReplyForTheHomeCity_RefreshesTheWidgetAndTellsTheApp)
{
    AppDelegate &delegate = start({ "杭州" });
    ASSERT_EQ(delegate.appWeatherCity(), QStringLiteral("杭州"));
    // Every reply gives the home city a temperature of 11. That reply must post the home-weather
    // notice once and reach the app delegate.
    answerForecastsWith(forecastBody(QStringLiteral("杭州"), 7, [](QJsonObject &day) { day.insert("temp", 11); }));
    WeatherListViewController *screen = openWeather();
    ASSERT_NE(screen, nullptr);
    answer();
    EXPECT_EQ(m_weatherPosts, 1);
    EXPECT_EQ(delegate.returnWeatherTemperature(), QStringLiteral("11"));
    EXPECT_FALSE(screen->pageControl()->isShowingDots()) << "one page: no indicator";
}

TEST_F(WeatherScreenTest, OneDay_NoBackgroundAddress_AndTheUpgradeNotice)
{
    start({ "杭州" });
    // Even with one day the page has its four rows. No background address means the packaged
    // picture, no loader and no picture request.
    answerForecastsWith(forecastBody(QStringLiteral("杭州"), 1));
    WeatherListViewController *screen = openWeather();
    ASSERT_NE(screen, nullptr);
    answer();
    WeatherView *page = screen->visiblePage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->weatherTbList()->numberOfRows(0), 4);
    EXPECT_TRUE(sameImage(page->backgroundPhoto()->image(), WeatherView::packagedBackground()));
    EXPECT_EQ(WeatherBackgroundQueue::runningCount(), 0);
    EXPECT_TRUE(m_server->requests(QStringLiteral("/images/generated/750x1334/photo-750x1334-2.jpg")).isEmpty());

    struct Case {
        const char *name;
        QByteArray body;
        QString notice;
    };
    // With UPGRADING a missing or empty ErrorText gives 升级中, otherwise the ErrorText is shown.
    // Another error code shows no notice. In every case the page keeps its days.
    for (const Case &c : { Case { "without ErrorText", R"({"ErrorCode": "UPGRADING"})", QStringLiteral("升级中") },
                           Case { "empty ErrorText", R"({"ErrorCode": "UPGRADING", "ErrorText": ""})", QStringLiteral("升级中") },
                           Case { "with ErrorText", R"({"ErrorCode": "UPGRADING", "ErrorText": "维护中"})", QStringLiteral("维护中") },
                           Case { "another error", R"({"ErrorCode": "CITY_NOT_FOUND", "ErrorText": "没有"})", QString() } }) {
        SCOPED_TRACE(c.name);
        advance(5);
        answerForecastsWith(c.body);
        pullAndAnswer(screen);
        EXPECT_EQ(notice(screen), c.notice);
        EXPECT_EQ(page->weatherTbList()->numberOfRows(0), 4) << "the page keeps its days";
    }
}

TEST_F(WeatherScreenTest, BackgroundPicture_StoredUnderBothKeysAndDissolvedIn_AFailureFadesToTheDefault)
{
    start({ "杭州", "上海" });
    // Each city has a picture of its own.
    QHash<QString, QByteArray> bodies;
    // 杭州 gets photo-750x1334-2.jpg and 上海 photo-750x1334-3.jpg.
    for (int k = 0; k < 2; ++k) {
        const QString city = k == 0 ? QStringLiteral("杭州") : QStringLiteral("上海");
        bodies.insert(city, forecastBody(city, 7, [k](QJsonObject &day) {
            QJsonArray pictures = day.value("bg_image").toArray();
            QJsonObject picture = pictures.at(0).toObject();
            picture.insert("filename", QStringLiteral("photo-750x1334-%1.jpg").arg(k + 2));
            pictures.replace(0, picture);
            day.insert("bg_image", pictures);
        }));
    }
    m_server->addRoute(QStringLiteral("GET"), kForecastPath, [bodies](server::ServerRequest &request, server::ServerState &) {
        return server::ServerReply::raw(bodies.value(request.param(QStringLiteral("name"))), QStringLiteral("application/json"));
    });
    WeatherListViewController *screen = openWeather();
    ASSERT_NE(screen, nullptr);
    answer();
    // The reload after the reply shows the page with its address: the worker loads it.
    ASSERT_TRUE(waitFor([] { return WeatherBackgroundQueue::runningCount() == 0; }));
    const QString address = m_server->baseUrl() + QStringLiteral("/images/generated/750x1334/photo-750x1334-2.jpg");
    ASSERT_EQ(m_server->requests(QStringLiteral("/images/generated/750x1334/photo-750x1334-2.jpg")).size(), 1);
    advance(0);
    EXPECT_FALSE(screen->isProgress());
    const KWImageCache cache = KWImageCache::initImageCache();
    ASSERT_TRUE(cache.dataWithLink(address).has_value());
    // The picture is stored under both its address and the blur-suffixed key, and the second entry
    // decodes as an image.
    ASSERT_TRUE(cache.dataWithLink(address + WeatherView::kBlurSuffix).has_value());
    EXPECT_FALSE(QImage::fromData(*cache.dataWithLink(address + WeatherView::kBlurSuffix)).isNull());
    WeatherView *page = screen->visiblePage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->backgroundPhoto()->isTransitioning()) << "the picture dissolves in";
    // Halfway through the dissolve it is still running. After the rest plus 0.1 s it has ended,
    // and the page shows the loaded picture rescaled to the screen's size.
    advance(WeatherListViewController::kDissolveSeconds / 2);
    EXPECT_TRUE(page->backgroundPhoto()->isTransitioning());
    advance(WeatherListViewController::kDissolveSeconds / 2 + 0.1);
    EXPECT_FALSE(page->backgroundPhoto()->isTransitioning());
    const QImage loaded = UIImageExtend::rescaleImageToSize(QImage::fromData(*cache.dataWithLink(address)), screen->view()->size());
    EXPECT_TRUE(sameImage(page->backgroundPhoto()->image(), loaded));

    // The next city's picture cannot be had: its page fades to the packaged background.
    m_server->setFailureStatus(QStringLiteral("/images/generated/750x1334/photo-750x1334-3.jpg"), 404);
    swipe(screen, true);
    answer();
    ASSERT_TRUE(waitFor([] { return WeatherBackgroundQueue::runningCount() == 0; }));
    advance(WeatherListViewController::kDissolveSeconds + 0.1);
    WeatherView *second = screen->visiblePage(1);
    ASSERT_NE(second, nullptr);
    const QImage fallback = UIImageExtend::rescaleImageToSize(
        UIImageExtend::imageFromContentWithFileName(QStringLiteral("bv_weather_bg.png")), screen->view()->size());
    EXPECT_TRUE(sameImage(second->backgroundPhoto()->image(), fallback));
    EXPECT_FALSE(cache.dataWithLink(m_server->baseUrl() + QStringLiteral("/images/generated/750x1334/photo-750x1334-3.jpg")).has_value());
    EXPECT_FALSE(screen->isProgress());
}

TEST_F(WeatherScreenTest, NoSavedCity_TheWeatherTabShowsNoPageAsksNothingAndKeepsTurning)
{
    start({});
    ui::View *tab = findText(QStringLiteral("天气"));
    // Climbs from the 天气 text up to the button that holds it.
    while (tab && !qobject_cast<ui::Button *>(tab))
        tab = tab->superview();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tap(tab));
    advance(1);
    // No city page is built. After all pending work and 5 s more nothing has been asked for, and a
    // spinner still animates.
    EXPECT_NE(findView<ui::HorizontalListView>(), nullptr) << "the weather tab is shown";
    auto *screen = findView<WeatherView>();
    EXPECT_EQ(screen, nullptr);
    drain();
    advance(5);
    EXPECT_TRUE(askedCities().isEmpty());
    auto *spinner = findView<ui::ActivityIndicator>([](ui::ActivityIndicator *a) { return a->isAnimating(); });
    EXPECT_NE(spinner, nullptr);
}

TEST_F(WeatherScreenTest, NoSavedCity_TheWeatherButtonOpensThePicker)
{
    start({});
    // With no saved city the button opens the city picker, marked as not coming from the weather
    // screen.
    auto *picker = qobject_cast<SearchViewController *>(tapWeatherButton());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->notFromWeather());
}

TEST_F(WeatherScreenTest, IndexButtons_AnEmptyLevelDoesNothing_DressingOpensItsSheet)
{
    start({ "杭州" });
    // Empties the hint of the second index entry, the one the test later taps as the car-wash
    // button.
    answerForecastsWith(forecastBody(QStringLiteral("杭州"), 7, [](QJsonObject &day) {
        QJsonArray indices = day.value("zs").toArray();
        QJsonObject car = indices.at(1).toObject();
        car.insert("hint", "");
        indices.replace(1, car);
        day.insert("zs", indices);
    }));
    WeatherListViewController *screen = openWeather();
    ASSERT_NE(screen, nullptr);
    answer();
    WeatherView *page = screen->visiblePage(0);
    ASSERT_NE(page, nullptr);
    // The 资讯 button leaves the same screen on top.
    ASSERT_TRUE(tap(page->titleCell()->weatherTitleview()->roadButton()));
    advance(1);
    EXPECT_EQ(topScreen(), screen) << "资讯 does nothing";
    KWCoveredTableView *table = page->weatherTbList();
    // Row 2 holds the index grid; it is scrolled to the middle without animation so its buttons
    // can be tapped.
    table->scrollToRow(ui::IndexPath(0, 2), ui::TableViewScrollPosition::Middle, false);
    advance(0.5);
    WeatherTodayIndex *indices = page->indexCell()->weatherTodayIndex();

    ASSERT_TRUE(tap(indices->carWashIndex()));
    advance(1);
    EXPECT_FALSE(screen->weatherDetailInfo()->isShow());


    ASSERT_TRUE(tap(indices->dressingIndex()));
    advance(1);
    EXPECT_TRUE(screen->weatherDetailInfo()->isShow());
    EXPECT_EQ(screen->weatherDetailInfo()->titleLabel()->text(), QStringLiteral("穿衣指数"));
    EXPECT_TRUE(sameImage(screen->weatherDetailInfo()->imageView()->image(),
                          UIImageExtend::imageFromContentWithFileName(QStringLiteral("weather_index_dress_popup.png"))));
}

// Replies no forecast: the screen stops its spinner, keeps the page's days and says nothing.
struct HostileCase {
    // Case label used in SCOPED_TRACE.
    const char *name;
    QByteArray body;
    // Sets a fault on the sample server, such as a cut body, a dropped connection or a failure
    // status. It is empty for cases that only send a body.
    std::function<void(server::SampleServer &)> arrange;
};

TEST_F(WeatherScreenTest, HostileReplies_ThePageKeepsItsDaysAndNothingBreaks)
{
    start({ "杭州" });
    WeatherListViewController *screen = openWeather();
    ASSERT_NE(screen, nullptr);
    answer();
    WeatherView *page = screen->visiblePage(0);
    ASSERT_NE(page, nullptr);
    const QString temperature = screen->columnArray().at(0).mdlNews.first().tempString;
    // The "huge" body repeats "\"雨\"," 800000 times; at 6 UTF-8 bytes each that is 4,800,000
    // bytes, followed by a final 0.
    const QList<HostileCase> cases {
        { "not JSON", "<html><body>天气服务维护中</body></html>", {} },
        { "malformed", R"([{"name": "杭州", "temp": 26)", {} },
        { "an object instead of days", R"({"name": "杭州", "temp": 30})", {} },
        { "a list of numbers and texts", R"([1, "杭州", 30])", {} },
        { "a text", R"("杭州 30")", {} },
        { "empty array", "[]", {} },
        { "empty body", "", {} },
        { "null", "null", {} },
        { "cut short", R"([{"name": "杭州", "temp": 30}])", [](server::SampleServer &s) { s.setCutBody(kForecastPath, 12); } },
        { "dropped connection", R"([{"name": "杭州", "temp": 30}])", [](server::SampleServer &s) { s.setDropConnection(kForecastPath); } },
        { "server error", R"([{"name": "杭州", "temp": 30}])", [](server::SampleServer &s) { s.setFailureStatus(kForecastPath, 500); } },
        { "huge", "[" + QByteArray("\"雨\",").repeated(800000) + "0]", {} },
    };
    for (const HostileCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's faults before this case's body and fault are set.
        m_server->resetSwitches();
        answerForecastsWith(c.body);
        if (c.arrange)
            c.arrange(*m_server);
        // Three seconds pass between pulls.
        advance(3);
        pullAndAnswer(screen);
        EXPECT_FALSE(page->weatherTbList()->topReloading());
        EXPECT_EQ(notice(screen), QString());
        ASSERT_EQ(page->weatherTbList()->numberOfRows(0), 4);
        // The first day's temperature is still the one from the good reply.
        EXPECT_EQ(screen->columnArray().at(0).mdlNews.first().tempString, temperature);
    }
}

} // namespace
