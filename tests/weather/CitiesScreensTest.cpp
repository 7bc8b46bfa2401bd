// The saved cities manager and the city picker as a person uses them: from the weather screen's
// add button, with the delete controls, reorder handles and index bar of the table, against
// the weather service of the in-process sample server.

#include "weather/CitiesManageViewController.h"
#include "weather/HomeWeatherWidget.h"
#include "weather/SearchViewController.h"
#include "weather/WeatherListViewController.h"
#include "weather/WeatherRegistration.h"
#include "weather/WeatherView.h"

#include "lists/ListsRegistration.h"

#include "shell/AppDelegate.h"
#include "shell/HomeWeatherService.h"
#include "shell/KWNavigationController.h"

#include "core/net/HttpTransfer.h"

#include "platform/device/AppInfo.h"
#include "platform/controls/Button.h"
#include "platform/overlays/HUD.h"
#include "platform/controls/Label.h"
#include "platform/location/LocationManager.h"
#include "platform/tables/TableViewCell.h"
#include "platform/input/TestInput.h"
#include "platform/storage/UserDefaults.h"

#include "support/NmeaLog.h"
#include "support/screen/ScreenTest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <algorithm>
#include <memory>

namespace {

using platform::LocationManager;

// Routes of the in-process sample server; the tests read the forecast log by its "name" parameter
// and replace the city-list body.
const QString kForecastPath = QStringLiteral("/weather/detail");
const QString kCitiesPath = QStringLiteral("/weather/cities");
// A recorded position log; played back as the device location, it resolves to 杭州, as the
// located-city tests expect.
const QString kSampleLog = QStringLiteral(BV_SOURCE_DIR "/tools/location/hangzhou-wensanlu.nmea");

// True when every QNetworkReply still parented to the shared manager has finished, and also when
// there are none; replies already deleted are not counted.
bool allAnswered()
{
    const QList<QNetworkReply *> replies = HttpTransfer::shared().manager()->findChildren<QNetworkReply *>();
    return std::all_of(replies.begin(), replies.end(), [](const QNetworkReply *reply) { return reply->isFinished(); });
}

class CitiesScreensTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        // Registered under the "location" key before the base SetUp runs, so any log chosen by an
        // earlier test's useNmeaLog does not carry over.
        screentest::addReset(QStringLiteral("location"), [] { LocationManager::resetDeviceSettingsForTesting(); });
        ScreenTest::SetUp();
        platform::UserDefaults::standard().setString(QStringLiteral("APP_VERSION"),
                                                     platform::AppInfo::current().buildVersion());
    }

    // Outstanding replies are awaited before the base teardown, so no reply finishes into a screen
    // or server that is already gone.
    void TearDown() override
    {
        waitFor(allAnswered);
        advance(0);
        ScreenTest::TearDown();
    }

    void registerScreens() override
    {
        ScreenTest::registerScreens();
        registerListsScreens();
        registerWeatherServices();
    }

    // An empty list leaves the stored cities as the reset left them, which the first-city test
    // relies on. After the splash has passed and the launch requests are answered, the server log
    // is cleared, so askedCities sees only what the test itself causes.
    AppDelegate &start(const QStringList &cities)
    {
        if (!cities.isEmpty())
            platform::UserDefaults::standard().setValue(HomeWeatherService::kWeatherCityKey, QVariantList(cities.begin(), cities.end()));
        AppDelegate &delegate = launchApp();
        advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds + 0.1);
        EXPECT_TRUE(waitFor(allAnswered));
        advance(1);
        m_server->clearLog();
        return delegate;
    }

    // The widget sits inside the tapped button, so its superview is tapped. The screen returned is
    // the weather list when cities are saved, and the picker in first-city mode when none are.
    ui::ViewController *tapWeatherButton()
    {
        auto *widget = findView<HomeWeatherWidget>();
        EXPECT_NE(widget, nullptr);
        if (!widget)
            return nullptr;
        EXPECT_TRUE(tap(qobject_cast<ui::View *>(widget->superview())));
        advance(1);
        return topScreen();
    }

    // The weather screen with its first reply in.
    WeatherListViewController *openWeather()
    {
        auto *screen = qobject_cast<WeatherListViewController *>(tapWeatherButton());
        EXPECT_NE(screen, nullptr);
        answer();
        return screen;
    }

    // The top screen's add (right) button, tapped; the screen it opens.
    ui::ViewController *tapAdd()
    {
        // Only a QBCommonViewController has the top bar whose right button is tapped; any other
        // top screen fails the check and gives null.
        auto *screen = qobject_cast<QBCommonViewController *>(topScreen());
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        // A notice takes touches until it goes.
        advance(NoticeHUD::kSeconds + 1);
        EXPECT_TRUE(tap(screen->topBar().rightButton()));
        advance(1);
        return topScreen();
    }

    // ASSERT_TRUE inside a void helper returns only from the helper; the calling test carries on
    // after a failed wait.
    void answer()
    {
        ASSERT_TRUE(waitFor(allAnswered));
        advance(1);
    }

    QStringList savedCities() const
    {
        QStringList cities;
        for (const QVariant &city : platform::UserDefaults::standard().arrayForKey(HomeWeatherService::kWeatherCityKey))
            cities << city.toString();
        return cities;
    }

    // The "name" parameter of each logged forecast request, in the order the requests were made,
    // since the last clearLog.
    QStringList askedCities() const
    {
        QStringList cities;
        for (const server::ServerRequest &request : m_server->requests(kForecastPath))
            cities << request.param(QStringLiteral("name"));
        return cities;
    }

    // Reads section 0 only; a row the table has no cell for, or a cell without the tag-1001 label,
    // gives an empty string, so a missing row still shows up in the comparison.
    static QStringList shownNames(CitiesManageViewController *manager)
    {
        QStringList names;
        ui::TableView *table = manager->cityTableView();
        for (int row = 0; row < table->numberOfRows(0); ++row) {
            ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
            auto *label = cell ? qobject_cast<ui::Label *>(cell->contentView()->viewWithTag(1001)) : nullptr;
            names << (label ? label->text() : QString());
        }
        return names;
    }

    static bool offersDelete(ui::TableViewCell *cell)
    {
        ui::View *control = cell ? cell->editingControl() : nullptr;
        // A control that exists but is hidden or fully transparent is not offered, so only one the
        // person could see counts.
        return control && !control->isHidden() && control->alpha() > 0;
    }

    // Drags a row's reorder handle by `rows` rows (negative: up).
    void dragRow(CitiesManageViewController *manager, int row, int rows)
    {
        ui::TableViewCell *cell = manager->cityTableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ASSERT_NE(cell, nullptr);
        ui::View *handle = cell->reorderControl();
        ASSERT_NE(handle, nullptr);
        // The grip is taken in window coordinates and moved by rows × kRowHeight; for example,
        // rows = -2 from row 2 moves the handle up two row heights, to row 0. With rows = 0 the
        // handle is pressed and released in place.
        const QPointF grip = handle->convertRectTo(handle->bounds(), nullptr).center();
        ui::test::drag(manager->view(), grip, grip + QPointF(0, rows * CitiesManageViewController::kRowHeight));
        advance(1);
    }

    // Taps a row's delete control, then the delete button it reveals.
    void deleteRow(CitiesManageViewController *manager, int row)
    {
        ui::TableViewCell *cell = manager->cityTableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ASSERT_TRUE(offersDelete(cell));
        // The first tap only reveals the confirmation button; half a second lets it appear before
        // the second tap deletes the row.
        ASSERT_TRUE(tap(cell->editingControl()));
        advance(0.5);
        ASSERT_TRUE(tap(cell->deleteConfirmationButton()));
        advance(1);
    }

    QString notice(QBCommonViewController *screen) const
    {
        ui::HUD *hud = screen->notice().hud();
        // Gives "label|details", such as "提示|当前城市已存在", only while the HUD is among the shown
        // views; a HUD that exists but is off screen gives an empty string.
        return hud && shownViews().contains(hud) ? hud->labelText() + u'|' + hud->detailsLabelText() : QString();
    }

    // From now on the city list is this body.
    void answerCitiesWith(const QByteArray &body)
    {
        // The route is added once; it captures the shared buffer, so later calls only replace the
        // body and never stack a second route for the same path.
        if (!m_citiesBody) {
            m_citiesBody = std::make_shared<QByteArray>();
            m_server->addRoute(QStringLiteral("GET"), kCitiesPath,
                               [body = m_citiesBody](server::ServerRequest &, server::ServerState &) {
                                   return server::ServerReply::raw(*body, QStringLiteral("application/json"));
                               });
        }
        *m_citiesBody = body;
    }
    std::shared_ptr<QByteArray> m_citiesBody;
    // For example, { "a", "b" } gives [{"name":"a"},{"name":"b"}] with no whitespace.
    static QByteArray namesBody(const QStringList &names)
    {
        QJsonArray list;
        for (const QString &name : names)
            list.append(QJsonObject { { QStringLiteral("name"), name } });
        return QJsonDocument(list).toJson(QJsonDocument::Compact);
    }

    // The rows of each section of the picker, as "letter: name name".
    static QStringList sections(SearchViewController *picker)
    {
        QStringList result;
        ui::TableView *table = picker->theTableView();
        for (int s = 0; s < table->numberOfSections(); ++s) {
            QStringList names;
            for (int row = 0; row < table->numberOfRows(s); ++row) {
                // Cells come straight from the picker's data source, so rows outside the visible
                // area are read too; the result looks like "B: beijing Boston".
                ui::TableViewCell *cell = picker->cellForRow(*table, ui::IndexPath(s, row));
                names << cell->textLabel()->text();
                // Asked for outside the table: the table does not hold it.
                if (!cell->superview())
                    delete cell;
            }
            result << picker->titleForHeader(*table, s) + QStringLiteral(": ") + names.join(u' ');
        }
        return result;
    }

    // A point of the index bar (its own coordinates) on a title.
    static std::optional<QPointF> indexTitlePoint(ui::TableViewIndexBar *bar, int index)
    {
        // Scans down the bar's vertical centre line in 0.5-point steps and returns the first point
        // that maps to the index; it gives nullopt if no point does.
        for (double y = 0; y < bar->height(); y += 0.5) {
            const QPointF point(bar->width() / 2, y);
            if (bar->titleIndexAt(point) == index)
                return point;
        }
        return std::nullopt;
    }

    // Where a manager row's name starts on the screen.
    static double nameLeftOnScreen(CitiesManageViewController *manager, int row)
    {
        ui::TableViewCell *cell = manager->cityTableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ui::View *name = cell ? cell->contentView()->viewWithTag(1001) : nullptr;
        // NaN when the row has no cell or no name label, so any equality check against it fails
        // instead of matching by chance.
        return name ? name->convertRectTo(name->bounds(), manager->view()).left() : qQNaN();
    }

    SearchViewController *openPickerFromManager()
    {
        auto *picker = qobject_cast<SearchViewController *>(tapAdd());
        EXPECT_NE(picker, nullptr);
        if (picker) {
            // The picker asks for its city list when it opens; the list must be in before rows can
            // be found by name.
            EXPECT_TRUE(waitFor(allAnswered));
            advance(0.5);
        }
        return picker;
    }

    // Taps the picker's row showing `name`.
    bool tapCity(SearchViewController *picker, const QString &name)
    {
        // A notice on the screen (a location failure, say) takes touches until it goes.
        advance(NoticeHUD::kSeconds + 1);
        ui::TableView *table = picker->theTableView();
        for (int s = 0; s < table->numberOfSections(); ++s) {
            for (int row = 0; row < table->numberOfRows(s); ++row) {
                ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(s, row));
                if (!cell) {
                    table->scrollToRow(ui::IndexPath(s, row), ui::TableViewScrollPosition::Middle, false);
                    table->layoutIfNeeded();
                    cell = table->cellForRowAtIndexPath(ui::IndexPath(s, row));
                }
                if (cell && cell->textLabel()->text() == name) {
                    // The matching row is scrolled to the middle again and its cell fetched once
                    // more, because the earlier scrolls may have reused it, before the tap. If no
                    // row has the name, the method returns false without tapping.
                    table->scrollToRow(ui::IndexPath(s, row), ui::TableViewScrollPosition::Middle, false);
                    table->layoutIfNeeded();
                    cell = table->cellForRowAtIndexPath(ui::IndexPath(s, row));
                    const bool tapped = tap(cell);
                    advance(1);
                    return tapped;
                }
            }
        }
        return false;
    }
};

TEST_F(CitiesScreensTest, Manager_OneCityHasNoDeleteControlAndMovingItOntoItselfChangesNothing)
{
    start({ "杭州" });
    openWeather();
    auto *manager = qobject_cast<CitiesManageViewController *>(tapAdd());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(findText(QStringLiteral("当前城市")) != nullptr, true);
    EXPECT_EQ(shownNames(manager), QStringList { "杭州" });
    ui::TableViewCell *cell = manager->cityTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    EXPECT_FALSE(offersDelete(cell));
    ASSERT_NE(manager->firstLabel(), nullptr);
    // With a single city, the label moves 20 points left into the room the delete control would
    // have used, so the whole name is still visible.
    EXPECT_EQ(manager->firstLabel()->frame().x(), -20);
    // The row keeps the delete control's room, into which the name moves: all of it shows.
    EXPECT_EQ(nameLeftOnScreen(manager, 0), ui::TableViewCell::EditingIndent - 20);
    // A drag of zero rows must leave both the screen's list and the stored list unchanged.
    dragRow(manager, 0, 0);
    EXPECT_EQ(manager->currentCityArray(), QStringList { "杭州" });
    EXPECT_EQ(savedCities(), QStringList { "杭州" });
}

TEST_F(CitiesScreensTest, Manager_DeletingTheFirstCityMakesTheNextTheHomeCityAndKeepsItsDays)
{
    AppDelegate &app = start({ "杭州", "上海" });
    WeatherListViewController *weather = openWeather();
    ASSERT_NE(weather, nullptr);
    // 上海's days are fetched before the manager opens.
    const double w = weather->view()->width();
    // A swipe from the right edge to the left moves to page 1, so that 上海's forecast is fetched
    // and answered before the manager opens.
    ui::test::drag(weather->view(), QPointF(w - 60, 200), QPointF(60, 200));
    advance(1);
    answer();
    ASSERT_FALSE(weather->columnArray().at(1).mdlNews.isEmpty());
    auto *manager = qobject_cast<CitiesManageViewController *>(tapAdd());
    ASSERT_NE(manager, nullptr);
    ui::TableViewCell *first = manager->cityTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    EXPECT_TRUE(offersDelete(first));
    EXPECT_EQ(manager->firstLabel()->frame().x(), 0);
    // With two cities, the first row shows its delete control, so the label stays at x = 0 and the
    // name starts at the editing indent.
    EXPECT_EQ(nameLeftOnScreen(manager, 0), ui::TableViewCell::EditingIndent);

    m_server->clearLog();
    deleteRow(manager, 0);
    EXPECT_EQ(manager->currentCityArray(), QStringList { "上海" });
    EXPECT_EQ(shownNames(manager), QStringList { "上海" });
    ui::TableViewCell *remaining = manager->cityTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_NE(remaining, nullptr);
    EXPECT_FALSE(offersDelete(remaining));
    // Once only one row is left, it loses its delete control, and its label shifts to the one-city
    // position of -20.
    EXPECT_EQ(remaining->contentView()->viewWithTag(1001)->frame().x(), -20);
    EXPECT_EQ(nameLeftOnScreen(manager, 0), ui::TableViewCell::EditingIndent - 20);
    EXPECT_EQ(savedCities(), QStringList { "上海" });
    answer();
    EXPECT_EQ(app.appWeatherCity(), QStringLiteral("上海")) << "the new first city is the home city";

    ASSERT_TRUE(tap(manager->topBar().leftButton()));
    advance(1);
    ASSERT_EQ(topScreen(), weather);
    ASSERT_EQ(weather->columnArray().size(), 1);
    EXPECT_FALSE(weather->columnArray().at(0).mdlNews.isEmpty()) << "the fetched days stay";
    ASSERT_NE(weather->visiblePage(0), nullptr);
    // The fetched days are shown as four rows on the page that is left.
    EXPECT_EQ(weather->visiblePage(0)->weatherTbList()->numberOfRows(0), 4);
}

TEST_F(CitiesScreensTest, Manager_ReturningUnchangedAsksNothingAtOnceThenEachPageAgain)
{
    start({ "杭州", "上海" });
    WeatherListViewController *weather = openWeather();
    ASSERT_NE(weather, nullptr);
    auto *manager = qobject_cast<CitiesManageViewController *>(tapAdd());
    ASSERT_NE(manager, nullptr);
    m_server->clearLog();
    ASSERT_TRUE(tap(manager->topBar().leftButton()));
    advance(1);
    ASSERT_EQ(topScreen(), weather);
    drain();
    // Returning with the list unchanged must trigger no forecast request right away.
    EXPECT_TRUE(askedCities().isEmpty());

    const double w = weather->view()->width();
    ui::test::drag(weather->view(), QPointF(w - 60, 200), QPointF(60, 200));
    advance(1);
    // Swiping to page 1 and back to page 0 asks for each page again, in that order: 上海, then 杭州.
    ui::test::drag(weather->view(), QPointF(60, 200), QPointF(w - 60, 200));
    advance(1);
    ASSERT_TRUE(waitFor([this] { return askedCities().size() >= 2; }));
    EXPECT_EQ(askedCities(), (QStringList { "上海", "杭州" }));
}

TEST_F(CitiesScreensTest, Manager_AddThroughThePicker_ADuplicateIsRefused_DraggingTheLastToTheTopMakesItHome)
{
    AppDelegate &app = start({ "杭州", "上海" });
    WeatherListViewController *weather = openWeather();
    ASSERT_NE(weather, nullptr);
    auto *manager = qobject_cast<CitiesManageViewController *>(tapAdd());
    ASSERT_NE(manager, nullptr);

    SearchViewController *picker = openPickerFromManager();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->notFromWeather());
    ASSERT_TRUE(tapCity(picker, QStringLiteral("杭州")));
    ASSERT_EQ(topScreen(), manager);
    // Choosing a city already in the list returns to the manager with this notice, and both the
    // shown and the stored lists stay the same.
    EXPECT_EQ(notice(manager), QStringLiteral("提示|当前城市已存在"));
    EXPECT_EQ(manager->currentCityArray(), (QStringList { "杭州", "上海" }));
    EXPECT_EQ(savedCities(), (QStringList { "杭州", "上海" }));

    picker = openPickerFromManager();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(tapCity(picker, QStringLiteral("北京")));
    ASSERT_EQ(topScreen(), manager);
    EXPECT_EQ(shownNames(manager), (QStringList { "杭州", "上海", "北京" }));
    EXPECT_EQ(savedCities(), (QStringList { "杭州", "上海", "北京" }));
    // The weather screen beneath the manager already has a page for the added city.
    EXPECT_EQ(weather->pageControl()->numberOfPages(), 3);

    // Dragging the last row up two rows puts 北京 first, which then becomes the home city.
    dragRow(manager, 2, -2);
    EXPECT_EQ(manager->currentCityArray(), (QStringList { "北京", "杭州", "上海" }));
    EXPECT_EQ(shownNames(manager), (QStringList { "北京", "杭州", "上海" }));
    EXPECT_EQ(savedCities(), (QStringList { "北京", "杭州", "上海" }));
    answer();
    EXPECT_EQ(app.appWeatherCity(), QStringLiteral("北京"));
}

// Forecasts on a slow network: held while the person swipes on, deletes a city whose forecast is
// on its way, comes back and leaves during a pull. Each page shows its own city, and a forecast
// of a city no longer listed goes nowhere.
TEST_F(CitiesScreensTest, SlowForecasts_SwipedDeletedAndLeftWhileOnTheirWay)
{
    constexpr double kHold = 10;
    start({ "杭州", "上海", "北京" });
    QPointer<WeatherListViewController> weather = openWeather();
    ASSERT_NE(weather, nullptr);
    // From here on, each forecast reply is held for ten seconds; the initial page's reply has
    // already been answered.
    holdReplies(kForecastPath, kHold);
    const double w = weather->view()->width();
    // Each swipe to the next page adds exactly one held forecast request: one after page 1, two
    // after page 2.
    for (int page = 1; page <= 2; ++page) {
        ui::test::drag(weather->view(), QPointF(w - 60, 200), QPointF(60, 200));
        advance(1);
        // The page's forecast is held from now on.
        ASSERT_TRUE(waitFor([&] { return heldReplies() == page; }));
        drain();
    }
    EXPECT_EQ(weather->pageControl()->currentPage(), 2);

    auto *manager = qobject_cast<CitiesManageViewController *>(tapAdd());
    ASSERT_NE(manager, nullptr);
    m_server->clearLog();
    // Deletes 上海, the middle row, while its forecast is still held.
    deleteRow(manager, 1);
    EXPECT_EQ(manager->currentCityArray(), (QStringList { "杭州", "北京" }));
    EXPECT_EQ(shownNames(manager), (QStringList { "杭州", "北京" }));
    // The changed cities ask the forecast of the page shown, 北京's, again: held too, while the
    // request it replaced stays held on the server.
    ASSERT_TRUE(waitFor([&] { return heldReplies() == 3; }));
    drain();
    EXPECT_EQ(askedCities(), QStringList { "北京" });
    ASSERT_TRUE(tap(manager->topBar().leftButton()));
    advance(1);
    ASSERT_EQ(topScreen(), weather);

    advance(kHold);
    drain();
    // After the held replies are released, the extra kReloadSeconds gives the screen time to act
    // on them before the pages are checked.
    advance(WeatherListViewController::kReloadSeconds + 0.1);
    EXPECT_EQ(heldReplies(), 0);
    ASSERT_EQ(weather->columnArray().size(), 2);
    EXPECT_EQ(weather->columnArray().at(0).mdlName, QStringLiteral("杭州"));
    EXPECT_EQ(weather->columnArray().at(1).mdlName, QStringLiteral("北京"));
    EXPECT_FALSE(weather->columnArray().at(1).mdlNews.isEmpty()) << "北京's held forecast reached 北京";
    for (int page = 0; page < 2; ++page) {
        if (WeatherView *shown = weather->visiblePage(page)) {
            EXPECT_EQ(shown->cityName(), weather->columnArray().at(page).mdlName);
            // Only pages that are currently shown are checked: four rows when their city has days,
            // otherwise none.
            EXPECT_EQ(shown->weatherTbList()->numberOfRows(0), weather->columnArray().at(page).mdlNews.isEmpty() ? 0 : 4);
        }
    }

    // A pull on the page shown, and the screen left while its forecast is on its way.
    const int current = weather->pageControl()->currentPage();
    WeatherView *shown = weather->visiblePage(current);
    ASSERT_NE(shown, nullptr);
    // The table is pulled down by 90 points and released to start a reload; exactly one forecast
    // request is then held.
    shown->weatherTbList()->dragTo(QPointF(0, -90));
    shown->weatherTbList()->releaseDrag();
    advance(0.5);
    ASSERT_TRUE(waitFor([&] { return heldReplies() == 1; }));
    drain();
    navigation()->popViewController(false);
    advance(1);
    drain();
    // Popping the weather screen destroys it, so the QPointer turns null while its reply is still
    // held.
    EXPECT_TRUE(weather.isNull());
    advance(kHold);
    drain();
    advance(1);
    // The held reply still completes and is counted off, even though its screen no longer exists.
    EXPECT_EQ(heldReplies(), 0);
}

// The picker's city list on a slow network: a drag over the empty list while it is on its way,
// then either it arrives, every section showing its names, or the person has left.
TEST_F(CitiesScreensTest, SlowCityList_DraggedOverAndLeftWhileOnItsWay)
{
    // The city list is held for four seconds. The first pass stays on the picker until the list
    // arrives; the second pass leaves the picker before it does.
    constexpr double kHold = 4;
    start({ "上海" });
    holdReplies(kCitiesPath, kHold);
    for (const bool leave : { false, true }) {
        SCOPED_TRACE(leave ? "left" : "stayed");
        QPointer<SearchViewController> picker = new SearchViewController;
        navigation()->pushViewController(picker, false);
        advance(0.5);
        drain();
        EXPECT_EQ(heldReplies(), 1);
        ui::TableView *table = picker->theTableView();
        table->dragTo(QPointF(0, 120));
        table->releaseDrag();
        advance(1);
        // The drag comes while the list is still held, so the table has no sections yet.
        EXPECT_EQ(table->numberOfSections(), 0);
        if (leave) {
            navigation()->popViewController(false);
            advance(1);
            drain();
            EXPECT_TRUE(picker.isNull());
        }
        advance(kHold);
        drain();
        advance(0.5);
        EXPECT_EQ(heldReplies(), 0);
        if (leave)
            continue;
        ASSERT_FALSE(picker->tableData().isEmpty());
        const QStringList letters = picker->sectionArray();
        ASSERT_EQ(table->numberOfSections(), letters.size());
        int rows = 0;
        for (int s = 0; s < letters.size(); ++s) {
            EXPECT_EQ(picker->titleForHeader(*table, s), letters.at(s));
            rows += table->numberOfRows(s);
        }
        // Each name of the list appears in exactly one section, and section titles follow
        // sectionArray in order.
        EXPECT_EQ(rows, picker->tableData().size());
        navigation()->popViewController(false);
        advance(1);
    }
}

TEST_F(CitiesScreensTest, Picker_SectionsIndexBarAndLetters)
{
    struct Case {
        const char *name;
        QStringList names;
        QStringList sections;
        bool indexBar;
    };
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QStringLiteral("City%1").arg(i, 2, 10, QLatin1Char('0'));
    // The index bar appears at 20 names and not at 19. Grouping is by initial letter regardless of
    // case, with pinyin initials for Chinese names, and digits and signs under "#". Within a
    // section, names keep the order they had in the list.
    const QList<Case> cases {
        { "19 names", twenty.mid(0, 19), { "C: " + twenty.mid(0, 19).join(u' ') }, false },
        { "20 names", twenty, { "C: " + twenty.join(u' ') }, true },
        { "letters, digits and signs",
          { "beijing", "Boston", "1st", "长沙", "长春", "厦门", "乐清", "重庆", "@home", "上海" },
          { "#: 1st @home", "B: beijing Boston", "C: 长沙 长春 重庆", "S: 上海", "X: 厦门", "Y: 乐清" }, false },
    };
    start({ "杭州" });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answerCitiesWith(namesBody(c.names));
        auto *picker = new SearchViewController;
        picker->setNotFromWeather(true);
        navigation()->pushViewController(picker, false);
        advance(0.5);
        ASSERT_TRUE(waitFor(allAnswered));
        advance(0.5);
        EXPECT_EQ(sections(picker), c.sections);
        EXPECT_EQ(picker->theTableView()->sectionIndexBar() != nullptr, c.indexBar);
        if (c.indexBar) {
            ui::TableViewIndexBar *bar = picker->theTableView()->sectionIndexBar();
            // The bar lists all 26 letters even when only the C section exists.
            EXPECT_EQ(bar->titles().size(), 26);
            EXPECT_EQ(bar->titles().first(), QStringLiteral("A"));
            advance(NoticeHUD::kSeconds + 1);
            picker->theTableView()->setContentOffset(QPointF(0, 200));
            const std::optional<QPointF> q = indexTitlePoint(bar, 16);
            ASSERT_TRUE(q.has_value());
            // Index 16 is Q when counting from A = 0; with no Q section, the table scrolls to the
            // top of the first section, away from the 200-point offset.
            ui::test::tap(bar, *q);
            advance(0.5);
            EXPECT_EQ(picker->theTableView()->contentOffset().y(), picker->theTableView()->rectForSection(0).top())
                << "no Q section: the first section";
        }
        navigation()->popViewController(false);
        advance(1);
    }
    // Popping each picker without a choice leaves the stored cities untouched.
    EXPECT_EQ(savedCities(), QStringList { "杭州" });
}

TEST_F(CitiesScreensTest, Picker_FirstCityModeStoresExactlyOneCityAndMakesItHome)
{
    // With no saved city, the weather button opens the picker in first-city mode.
    AppDelegate &app = start({});
    auto *picker = qobject_cast<SearchViewController *>(tapWeatherButton());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->notFromWeather());
    ASSERT_TRUE(waitFor(allAnswered));
    advance(0.5);
    // The sample list, in sections by initial.
    const QStringList shown = sections(picker);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.contains(QStringLiteral("C: 长沙 长春 重庆 成都"))) << shown.join(u'|').toStdString();
    // The sample list has 23 names, which is over the 20-name threshold for the index bar.
    EXPECT_EQ(picker->theTableView()->sectionIndexBar() != nullptr, true) << "23 names";
    // Two cities are stored right before the choice, to show that first-city mode replaces the
    // whole list with exactly one city.
    platform::UserDefaults::standard().setValue(HomeWeatherService::kWeatherCityKey, QVariantList { "北京", "上海" });
    ASSERT_TRUE(tapCity(picker, QStringLiteral("厦门")));
    EXPECT_NE(topScreen(), picker);
    EXPECT_EQ(savedCities(), QStringList { "厦门" });
    answer();
    EXPECT_EQ(app.appWeatherCity(), QStringLiteral("厦门"));
}

TEST_F(CitiesScreensTest, Picker_TheLocatedCityButton)
{
    // The position log is chosen before launch, so the picker's own location request resolves to
    // 杭州.
    LocationManager::useNmeaLog(kSampleLog);
    start({ "上海" });
    // The first fix of the program's start is not wanted here: the picker asks itself.
    auto *picker = new SearchViewController;
    picker->setNotFromWeather(true);
    navigation()->pushViewController(picker, false);
    advance(0.5);
    ASSERT_TRUE(waitFor([picker] { return picker->locationCityButton()->title() == QStringLiteral("定位城市:杭州"); }));
    EXPECT_FALSE(picker->activityView()->isAnimating());
    ASSERT_TRUE(tap(picker->locationCityButton()));
    advance(1);
    // A city chosen from this picker replaces the saved 上海, leaving only 杭州 stored.
    EXPECT_EQ(savedCities(), QStringList { "杭州" });
}

TEST_F(CitiesScreensTest, Picker_ALocationFailureShowsTheAlertAndOffersToLocateAgain)
{
    // No position log is set here, so locating fails and the picker shows its failure notice.
    start({ "上海" });
    auto *picker = new SearchViewController;
    picker->setNotFromWeather(true);
    navigation()->pushViewController(picker, false);
    advance(0.5);
    ASSERT_TRUE(waitFor([this, picker] { return notice(picker) == QStringLiteral("定位失败|"); }));
    EXPECT_EQ(picker->locationCityButton()->title(), SearchViewController::kLocateTitle);
    // Time passes so the first notice can clear before the button is tapped again.
    advance(3);
    ASSERT_TRUE(tap(picker->locationCityButton()));
    // Just after the tap, either the spinner runs or the failure has already come back; either
    // outcome is accepted.
    EXPECT_TRUE(picker->activityView()->isAnimating() || notice(picker) == QStringLiteral("定位失败|"));
    ASSERT_TRUE(waitFor([this, picker] { return notice(picker) == QStringLiteral("定位失败|"); }));
    EXPECT_FALSE(picker->activityView()->isAnimating());
    EXPECT_EQ(picker->locationCityButton()->title(), SearchViewController::kLocateTitle);
    EXPECT_EQ(savedCities(), QStringList { "上海" });
}

TEST_F(CitiesScreensTest, Picker_HostileCityListsShowTheFailureTextAndNeverCrash)
{
    struct Case {
        const char *name;
        QByteArray body;
        std::function<void(server::SampleServer &)> arrange;
        QString notice;
        QStringList sections;
    };
    const QString network = QStringLiteral("网络连接错误|请检查网络链接后重试");
    // Transport failures and bodies that are not JSON show the network notice. An error object
    // with a string or numeric code shows that code, while one without a code, or with an empty
    // code, and a bare string show the data-error notice. null and [] show nothing. Of the bad
    // elements, only the entry whose name is a non-empty string is kept.
    const QList<Case> cases {
        { "dropped connection", "[]", [](server::SampleServer &s) { s.setDropConnection(kCitiesPath); }, network, {} },
        { "server error", "[]", [](server::SampleServer &s) { s.setFailureStatus(kCitiesPath, 500); }, network, {} },
        { "not JSON", "<html>维护中</html>", {}, network, {} },
        { "cut short", R"([{"name": "杭州"}])", [](server::SampleServer &s) { s.setCutBody(kCitiesPath, 5); }, network, {} },
        { "an error object", R"({"ErrorCode": "LIMIT", "ErrorText": "x"})", {}, QStringLiteral("LIMIT|"), {} },
        { "a numeric error code", R"({"ErrorCode": 503})", {}, QStringLiteral("503|"), {} },
        { "an error object without code", R"({"ErrorText": "x"})", {}, QStringLiteral("数据有错误|"), {} },
        { "an empty code", R"({"ErrorCode": ""})", {}, QStringLiteral("数据有错误|"), {} },
        { "a text", R"("杭州")", {}, QStringLiteral("数据有错误|"), {} },
        { "null", "null", {}, QString(), {} },
        { "empty list", "[]", {}, QString(), {} },
        { "bad elements", R"([{"name": ""}, {"name": 3}, {"id": 1}, 7, null, [], {"name": "杭州"}])", {}, QString(), { "H: 杭州" } },
        { "huge", "[" + QByteArray(R"({"name": "雨城"},)").repeated(5000) + R"({"name": "晴城"}])", {}, QString(), {} },
    };
    LocationManager::useNmeaLog(kSampleLog);
    start({ "上海" });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The drop, status and cut switches of the previous case are cleared before this case's
        // body and arrangement are applied.
        m_server->resetSwitches();
        answerCitiesWith(c.body);
        if (c.arrange)
            c.arrange(*m_server);
        auto *picker = new SearchViewController;
        navigation()->pushViewController(picker, false);
        advance(0.2);
        ASSERT_TRUE(waitFor(allAnswered));
        advance(0.2);
        // The huge list is checked by its counts only, since sections() would build one cell for
        // each of its 5001 names.
        if (QByteArray(c.name) == "huge") {
            EXPECT_EQ(picker->tableData().size(), 5001);
            EXPECT_EQ(picker->sectionArray(), (QStringList { "Q", "Y" }));
        } else {
            EXPECT_EQ(notice(picker), c.notice);
            EXPECT_EQ(sections(picker), c.sections);
        }
        advance(NoticeHUD::kSeconds + 1);
        // After each hostile list, locating still works and a tap on the located city chooses it
        // and leaves the picker.
        ASSERT_TRUE(waitFor([picker] { return picker->locationCityButton()->title() == QStringLiteral("定位城市:杭州"); }));
        EXPECT_TRUE(tap(picker->locationCityButton())) << "the located-city button keeps working";
        advance(1);
        EXPECT_NE(topScreen(), picker) << "the located city was chosen";
        // Pops the picker only if the choice did not leave it, so the next case starts from the
        // same screen.
        if (topScreen() == picker)
            navigation()->popViewController(false);
        advance(1);
    }
}

} // namespace
