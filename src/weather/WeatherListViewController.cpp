/*
 * Runs the weather screen: each city name saved in user defaults becomes one WeatherColumn, shown
 * as a full-width page of a paging horizontal list with a page indicator and the current city as
 * the title. Forecasts are requested per city through KWRequest, and each reply is parsed into the
 * record of the city whose name went out with it; the list reloads shortly after. m_touchArray
 * holds the pages already requested, so a page that comes to rest asks only once, while the
 * refresh notification asks again for the indicator's page. Background pictures load one at a time
 * through WeatherBackgroundQueue and are dissolved into whichever page is at that index then. The
 * cities manager hands back a new list, which is stored and rebuilt into records that keep the
 * days already fetched.
 */
#include "weather/WeatherListViewController.h"

#include "weather/CitiesManageViewController.h"
#include "weather/RoadStatus.h"
#include "weather/TodayIndexButton.h"
#include "weather/WeatherBackgroundQueue.h"
#include "weather/WeatherDetailInfo.h"
#include "weather/CellForWeather.h"
#include "weather/CellForWeatherAirQualityInfo.h"
#include "weather/CellForWeatherTodayIndex.h"
#include "weather/CellForWeekWeather.h"
#include "weather/WeatherScalar.h"
#include "weather/WeatherSubView.h"
#include "weather/WeatherTodayIndex.h"

#include "widgets/KWCoveredTableView.h"

#include "shell/AppDelegate.h"
#include "shell/HomeWeatherService.h"
#include "shell/Navigator.h"

#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"
#include "core/image/KWImageCache.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/net/UrlCoding.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/PageControl.h"
#include "platform/device/Device.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <cmath>

namespace {

// A null image gives an empty ui::Image; any other image is passed along with its own device pixel
// ratio.
ui::Image pictureOf(const QImage &image)
{
    return image.isNull() ? ui::Image() : ui::Image(image, image.devicePixelRatio());
}

} // namespace

WeatherListViewController::WeatherListViewController() = default;

WeatherListViewController::~WeatherListViewController()
{
    // The index sheet belongs to the window while it shows; put away, it is the screen's.
    if (m_weatherDetailInfo && !m_weatherDetailInfo->superview())
        delete m_weatherDetailInfo.data();
}

void WeatherListViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    configureTopBar(TopBar::Kind::PlainView);
    applyChromeButtons(ModuleChrome::forModule(idString()));
    // Loading starts from empty lists, so records from an earlier load of the view are not kept.
    m_columnArray.clear();
    m_weatherCityArray.clear();
    m_cityArray.clear();
    m_dataArray.clear();
    m_touchArray.clear();
    // The ground is the packaged picture scaled to the view's current size; if the file cannot be
    // read, no pattern is set.
    const QImage ground = UIImageExtend::imageFromContentWithFileName(QStringLiteral("bv_weather_bg.png"));
    if (!ground.isNull())
        view()->setBackgroundPattern(ui::Image(UIImageExtend::rescaleImageToSize(ground, view()->size())));
    configureWeatherView();
}

void WeatherListViewController::configureWeatherView()
{
    ui::View *v = view();
    ui::View *top = topBar().view();
    // The add button's images are set on a later scheduler turn, through platform::guard like
    // every deferred call in this file.
    platform::Scheduler::instance().after(0.0001, platform::guard(this, [this] {
        topBar().resetButton(TopBar::Side::Right, TopBar::packagedImage(QStringLiteral("bv_nav_add_nor.png")),
                            TopBar::packagedImage(QStringLiteral("bv_nav_add_pre.png")));
    }));
    // The index sheet is made at the view's full size but not added here; showIndex fills and
    // shows it, and the destructor deletes it only while it has no superview.
    m_weatherDetailInfo = new WeatherDetailInfo(v->bounds());
    if (top)
        top->setBackgroundColor(Qt::transparent);

    // Two clear full-height strips, kEdgeStripWidth (20) wide, cover the left and right edges; the
    // left goes under the top bar, the right under the left, and the list under the right, giving
    // top bar, left strip, right strip, list from the top down.
    m_touchView = new ui::View(QRectF(0, 0, kEdgeStripWidth, v->height()));
    m_touchView->setBackgroundColor(Qt::transparent);
    if (top)
        v->insertSubviewBelow(m_touchView, top);
    else
        v->addSubview(m_touchView);
    m_touchView1 = new ui::View(QRectF(v->width() - kEdgeStripWidth, 0, kEdgeStripWidth, v->height()));
    m_touchView1->setBackgroundColor(Qt::transparent);
    v->insertSubviewBelow(m_touchView1, m_touchView);

    // The module's bottom padding, when the id is set and the module is found, shortens the list
    // so it ends above it; otherwise the list takes the whole height.
    double paddingBottom = 0;
    if (!idString().isNull()) {
        if (const std::optional<PlistModuleListModel> module = Json_Decoder::get_moduleWithId(idString()))
            paddingBottom = module->viewPaddingBottom();
    }
    m_weatherScrollView = new ui::HorizontalListView(QRectF(0, 0, v->width(), v->height() - paddingBottom));
    m_weatherScrollView->setCellSpacing(0);
    m_weatherScrollView->setBounces(false);
    m_weatherScrollView->setScrollsToTop(false);
    m_weatherScrollView->setShowsHorizontalScrollIndicator(false);
    m_weatherScrollView->setPagingEnabled(true);
    m_weatherScrollView->setContentSize(QSizeF(v->width(), 1));
    m_weatherScrollView->setDelegate(static_cast<ui::ScrollViewDelegate *>(this));
    m_weatherScrollView->setDataSource(this);

    const double topHeight = top ? top->height() : 0;
    // The indicator is 20 high, centred on the screen's width with its centre 3 below the top bar:
    // with a 64-high bar its frame spans y 57 to 77. It takes no touches and only mirrors the
    // scrolling.
    m_pageControl = new ui::PageControl(QRectF(0, topHeight + 8, v->width(), 20));
    QRectF indicator = m_pageControl->frame();
    indicator.moveCenter(QPointF(platform::Device::current().screenSize().width() * 0.5, topHeight + 3));
    m_pageControl->setFrame(indicator);
    m_pageControl->setHidesForSinglePage(true);
    m_pageControl->setCurrentPage(0);
    m_pageControl->setUserInteractionEnabled(false);
    v->addSubview(m_pageControl);

    // Each page's table starts 10 below this height (see cellForColumnAtIndex).
    m_tableY = topHeight;
    v->insertSubviewBelow(m_weatherScrollView, m_touchView1);

    // The records must exist before the page count is read; loadLocalData also sends the first
    // city's request.
    loadLocalData();
    m_pageControl->setNumberOfPages(int(m_columnArray.size()));

    // The spinner runs from load on; it is stopped 0.5 s after any forecast reply, or when
    // postCurrentWeatherViewDataRequest finds no city.
    m_loadActivity = new ui::ActivityIndicator(ui::ActivityIndicator::Style::White);
    QRectF spinner = m_loadActivity->frame();
    spinner.moveCenter(v->bounds().center());
    m_loadActivity->setFrame(spinner);
    m_loadActivity->setHidesWhenStopped(true);
    m_loadActivity->startAnimating();
    v->addSubview(m_loadActivity);
    // Nothing is loading a background yet, so the first page that needs one may start the loader.
    m_isProgress = false;
}

void WeatherListViewController::loadLocalData()
{
    // Each stored entry, read as a string, becomes a record with a name and no days; a stored list
    // of "A", "B" gives two pages in that order.
    m_weatherCityArray.clear();
    m_columnArray.clear();
    const QVariantList cities = platform::UserDefaults::standard().arrayForKey(HomeWeatherService::kWeatherCityKey);
    for (const QVariant &city : cities) {
        m_weatherCityArray << city.toString();
        WeatherColumn column;
        column.mdlName = city.toString();
        m_columnArray << column;
    }
    m_weatherScrollView->reloadData();
    // Only the first city is requested now, and page 0 is marked as asked so coming to rest on it
    // does not ask again; other pages ask when first reached. With no cities, no request is sent
    // and the title is left as it is.
    if (!m_columnArray.isEmpty()) {
        postCityForcastRequest(m_columnArray.first().mdlName);
        m_touchArray << 0;
        topBar().setTitle(m_columnArray.first().mdlName);
    }
}

void WeatherListViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    // Only while the screen shows, the refresh notification asks again for the indicator's city;
    // the token is reset when the screen goes away.
    m_refreshObserver = platform::NotificationCenter::defaultCenter().addObserver(
        WeatherView::kRefreshWeatherViewNotification,
        platform::guard(this, [this](const platform::Notification &) { postCurrentWeatherViewDataRequest(); }));
}

void WeatherListViewController::viewWillDisappear(bool animated)
{
    QBCommonViewController::viewWillDisappear(animated);
    // A pull still spinning is ended on leaving, on a later turn like every pull end.
    endPullLater(m_currentWeatherView);
    m_refreshObserver.reset();
}

// Only remembers the page whose pull the next reply should end; no request is sent from here.
bool WeatherListViewController::refreshWeatherView(WeatherView *view)
{
    m_currentWeatherView = view;
    return true;
}

// Ending a pull is deferred, so the page is checked both now and when the call runs; its table is
// checked too before doneLoadingTableViewData is called with its top refresh view.
void WeatherListViewController::endPullLater(const QPointer<WeatherView> &page)
{
    if (!page)
        return;
    platform::Scheduler::instance().post(platform::guard(this, [page] {
        if (page && page->weatherTbList())
            page->doneLoadingTableViewData(page->weatherTbList()->viewTopRefresh());
    }));
}

// The indicator's page is the current page; with no indicator it is 0.
int WeatherListViewController::currentPage() const
{
    return m_pageControl ? m_pageControl->currentPage() : 0;
}

WeatherColumn *WeatherListViewController::currentColumn()
{
    // Out of range, as with no cities or an indicator ahead of the records, gives nullptr.
    const int page = currentPage();
    if (page < 0 || page >= m_columnArray.size())
        return nullptr;
    return &m_columnArray[page];
}

void WeatherListViewController::postCityForcastRequest(const QString &city)
{
    // The city is one query value, escaped here once.
    const QString address = BVHttp::getHttpUrlWithUrlType(QStringLiteral("weather"), QStringLiteral("detailUrl"))
        + QStringLiteral("&name=") + QString::fromLatin1(UrlCoding::encodeComponent(city));
    // The pull a reply ends is the one under way when the request left.
    const QPointer<WeatherView> pulling = m_currentWeatherView;
    // finish runs on success and failure alike: it schedules the spinner stop, hides the loading
    // state, parses a reply only when there is one, ends the pull captured at send time, and
    // reloads the list 0.8 s later so the pages show the new days.
    auto finish = [this, pulling](const std::optional<QJsonValue> &reply, const QString &asked) {
        platform::Scheduler::instance().after(kSpinnerStopSeconds, platform::guard(this, [this] {
            if (m_loadActivity)
                m_loadActivity->stopAnimating();
        }));
        loadState().hideLoading();
        if (reply)
            parseList(*reply, asked);
        endPullLater(pulling);
        platform::Scheduler::instance().after(kReloadSeconds, platform::guard(this, [this] {
            if (m_weatherScrollView)
                m_weatherScrollView->reloadData();
        }));
    };
    // One forecast per city on its way: pages of other cities load meanwhile, and asking a city
    // again drops its earlier request. The weather service's replies carry no envelope: the
    // forecast is read from the whole reply.
    m_forecastRequests[city] = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("GET"), {}, ReplyRule::CodeOptional,
        [finish, city](const ReplyEnvelope &reply, const HttpError &error) {
            // An error hands finish no reply, so nothing is parsed but the spinner and pull still
            // end; the city goes along with the reply so the parse finds the right record.
            finish(error.isError() ? std::nullopt : std::optional<QJsonValue>(reply.reply), city);
        });
}

void WeatherListViewController::parseList(const QJsonValue &reply, const QString &city)
{
    // An array is read as the list of days; an object is read only as an error notice; anything
    // else, or an empty array, changes nothing.
    if (reply.isNull() || reply.isUndefined())
        return;
    if (reply.isArray()) {
        const QJsonArray days = reply.toArray();
        if (days.isEmpty())
            return;
        // The record of the city that asked; a city no longer listed gets nothing.
        WeatherColumn *target = nullptr;
        for (WeatherColumn &column : m_columnArray) {
            if (column.mdlName == city) {
                target = &column;
                break;
            }
        }
        if (!target)
            return;
        QList<WeatherData> parsed;
        // Non-object entries are skipped, but each day is built with its position in the reply, so
        // [object, 5, object] gives days with indices 0 and 2.
        for (qsizetype i = 0; i < days.size(); ++i) {
            if (!days.at(i).isObject())
                continue;
            WeatherData day;
            day.modelWithDict(days.at(i).toObject(), qint32(i));
            parsed.append(day);
        }
        // A list without a single day is no forecast: the city keeps the days it has.
        if (!parsed.isEmpty())
            target->mdlNews = parsed;
        // When the first day's "name" equals the app's own weather city, the whole reply is also
        // handed to the app delegate.
        if (days.first().isObject()) {
            QString name;
            weather::readScalar(days.first().toObject(), QStringLiteral("name"), name);
            AppDelegate *app = AppDelegate::shared();
            if (app && !name.isNull() && name == app->appWeatherCity())
                app->pareseWeatherData(reply);
        }
        return;
    }
    if (reply.isObject()) {
        const QJsonObject error = reply.toObject();
        // Only an "ErrorCode" of exactly "UPGRADING" shows a notice: its "ErrorText", or a
        // built-in text when that is empty.
        if (error.value(QStringLiteral("ErrorCode")).toString() != QLatin1String("UPGRADING"))
            return;
        QString text;
        weather::readScalar(error, QStringLiteral("ErrorText"), text);
        notice().show(text.isEmpty() ? QStringLiteral("升级中") : text, QString());
    }
}

void WeatherListViewController::postCurrentWeatherViewDataRequest()
{
    // With cities, the indicator's city is asked again even if it was fetched before; if the
    // indicator is out of range nothing is sent and the spinner is left running.
    if (!m_columnArray.isEmpty()) {
        if (WeatherColumn *column = currentColumn())
            postCityForcastRequest(column->mdlName);
        return;
    }
    // With no cities there is no reply to stop the spinner, so it is stopped here after the same
    // 0.5 s.
    platform::Scheduler::instance().after(kSpinnerStopSeconds, platform::guard(this, [this] {
        if (m_loadActivity)
            m_loadActivity->stopAnimating();
    }));
}

QString WeatherListViewController::backgroundAddress(const WeatherColumn &column)
{
    // Fewer than two days gives an empty address, and then no background is shown or loaded.
    if (column.mdlNews.size() < 2)
        return {};
    const WeatherData &today = column.mdlNews.first();
    const int w = int(view()->width()) * 2;
    const int h = int(view()->height()) * 2;
    // Today's host and directory, twice the view's size as WxH, a slash, then path and file name:
    // a 375x667 view gives host, dir, "750x1334/", path, name.
    return QStringLiteral("%1%2%3x%4/%5%6")
        .arg(today.bgImageHost, today.bgImageDir)
        .arg(w)
        .arg(h)
        .arg(today.bgImageFilePath, today.bgImageFileName);
}

int WeatherListViewController::numberOfColumnsInListView(ui::HorizontalListView &)
{
    return int(m_columnArray.size());
}

double WeatherListViewController::widthForColumnAtIndex(ui::HorizontalListView &, int)
{
    return view()->width();
}

void WeatherListViewController::wirePage(WeatherView *page)
{
    // Wired once per newly made page; reused pages keep these actions.
    WeatherSubView *header = page->titleCell()->weatherTitleview();
    header->roadButton()->addAction(ui::ControlEvent::TouchUpInside, platform::guard(this, [this] { didRoadButtonClick(); }));
    WeatherTodayIndex *indices = page->indexCell()->weatherTodayIndex();
    using Action = void (WeatherListViewController::*)(TodayIndexButton *);
    // Handlers are matched to the index buttons by position, in this order.
    const Action actions[WeatherTodayIndex::kButtonCount] = {
        &WeatherListViewController::didDressingClick, &WeatherListViewController::didCarWashIndexClick,
        &WeatherListViewController::didDryClick,      &WeatherListViewController::didSportClick,
        &WeatherListViewController::didUmbrellaClick, &WeatherListViewController::didUltravioletClick,
    };
    for (int i = 0; i < WeatherTodayIndex::kButtonCount; ++i) {
        QPointer<TodayIndexButton> button = indices->button(i);
        const Action action = actions[i];
        // The button is held weakly and checked before its handler runs.
        button->addAction(ui::ControlEvent::TouchUpInside, platform::guard(this, [this, button, action] {
            if (button)
                (this->*action)(button);
        }));
    }
    page->weatherTbList()->setRefreshCircleColor(Qt::white);
}

ui::HorizontalListViewCell *WeatherListViewController::cellForColumnAtIndex(ui::HorizontalListView &listView, int index)
{
    // An index outside the records gives no cell.
    if (index < 0 || index >= m_columnArray.size())
        return nullptr;
    const WeatherColumn &record = m_columnArray.at(index);
    const QString address = backgroundAddress(record);
    auto *page = qobject_cast<WeatherView *>(listView.dequeueReusableCellWithIdentifier(kPageIdentifier));
    // A reused page keeps its wiring, its delegate and the background address it was made with;
    // only the name, scroll-to-top, picture, table frame and data are set per column.
    if (!page) {
        page = new WeatherView(QRectF(0, 0, view()->width(), listView.height()), address);
        page->setReuseIdentifier(kPageIdentifier);
        page->setDelegate(this);
        wirePage(page);
    }
    page->setCityName(record.mdlName);
    // Only the first page's table answers scroll-to-top.
    page->weatherTbList()->setScrollsToTop(index == 0);
    if (address.size() >= 2) {
        // A cached mark means this address was loaded before, so the cached picture is set at
        // once; otherwise the loader is started for this index.
        if (findBlurBackGroundImage(address).isNull())
            doBlurBackGroundImage(address, index);
        else
            page->backgroundPhoto()->setImage(pictureOf(WeatherView::cachedBackground(address)));
    }
    // The table starts 10 below the top bar and fills the rest: a 667-high list and a 64 bar give
    // top 74 and height 593.
    QRectF table = page->weatherTbList()->frame();
    table.setTop(m_tableY + 10);
    table.setHeight(listView.height() - m_tableY - 10);
    page->weatherTbList()->setFrame(table);
    page->loadRoadData(record);
    return page;
}

QImage WeatherListViewController::findBlurBackGroundImage(const QString &address) const
{
    const std::optional<QByteArray> mark = KWImageCache::initImageCache().dataWithLink(address + WeatherView::kBlurSuffix);
    // No entry gives a null image, and so do bytes that do not decode.
    return mark ? QImage::fromData(*mark) : QImage();
}

void WeatherListViewController::doBlurBackGroundImage(const QString &address, int index)
{
    // One background load at a time: a page asking while one runs gets nothing now and asks again
    // the next time it is configured without a mark.
    if (m_isProgress)
        return;
    m_isProgress = true;
    const QSizeF size = view()->size();
    m_backgroundRequest = WeatherBackgroundQueue::load(address, [this, index, size](const QImage &image) {
        // The flag is cleared first, so a page scrolled away does not block later loads.
        m_isProgress = false;
        // The page is looked up when the picture arrives, since the one that asked may be gone or
        // reused; if nothing is on screen at that index, nothing is shown.
        WeatherView *page = visiblePage(index);
        if (!page)
            return;
        QImage shown = image;
        // A null picture falls back to the packaged ground, scaled to the view size taken when the
        // load began, then dissolved in over 1 s.
        if (shown.isNull())
            shown = UIImageExtend::imageFromContentWithFileName(QStringLiteral("bv_weather_bg.png"));
        if (!shown.isNull())
            shown = UIImageExtend::rescaleImageToSize(shown, size);
        page->backgroundPhoto()->transitionToImage(pictureOf(shown), kDissolveSeconds);
    });
}

WeatherView *WeatherListViewController::visiblePage(int index) const
{
    return m_weatherScrollView ? qobject_cast<WeatherView *>(m_weatherScrollView->cellForColumnAtIndex(index)) : nullptr;
}

void WeatherListViewController::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    // The width check keeps the division below from dividing by zero.
    if (&scrollView != m_weatherScrollView.data() || scrollView.width() <= 0)
        return;
    const double w = scrollView.width();
    // The page flips at the halfway point: with width 375, offset 187 gives floor(-0.0013)+1 = 0
    // and offset 188 gives floor(0.0013)+1 = 1.
    const int page = int(std::floor((scrollView.contentOffset().x() - w / 2) / w)) + 1;
    if (m_pageControl && m_pageControl->currentPage() != page)
        m_pageControl->setCurrentPage(page);
}

void WeatherListViewController::scrollViewDidEndDecelerating(ui::ScrollView &scrollView)
{
    if (&scrollView != m_weatherScrollView.data())
        return;
    const int page = currentPage();
    // A page reached for the first time is marked and requested once; the title follows the record
    // on every rest.
    if (!m_touchArray.contains(page)) {
        m_touchArray << page;
        postCurrentWeatherViewDataRequest();
    }
    if (const WeatherColumn *column = currentColumn())
        topBar().setTitle(column->mdlName);
}

void WeatherListViewController::scrollViewDidEndDragging(ui::ScrollView &, bool)
{
    // Content touches are never delayed in this list, so there is nothing to switch here.
}

void WeatherListViewController::showIndex(TodayIndexButton *sender, const QString &picture)
{
    // No button, no model, an index without a level, or no sheet opens nothing.
    if (!sender || !sender->model() || sender->model()->todayLev.isEmpty() || !m_weatherDetailInfo)
        return;
    m_weatherDetailInfo->loadRoadData(*sender->model());
    m_weatherDetailInfo->imageView()->setImage(TopBar::packagedImage(picture));
    m_weatherDetailInfo->showView();
}

void WeatherListViewController::didDressingClick(TodayIndexButton *sender)
{
    showIndex(sender, QStringLiteral("weather_index_dress_popup.png"));
}

void WeatherListViewController::didCarWashIndexClick(TodayIndexButton *sender)
{
    showIndex(sender, QStringLiteral("weather_index_car_washing_popup.png"));
}

void WeatherListViewController::didDryClick(TodayIndexButton *sender)
{
    showIndex(sender, QStringLiteral("weather_index_drying_popup.png"));
}

void WeatherListViewController::didSportClick(TodayIndexButton *sender)
{
    showIndex(sender, QStringLiteral("weather_index_sports_popup.png"));
}

void WeatherListViewController::didUmbrellaClick(TodayIndexButton *sender)
{
    showIndex(sender, QStringLiteral("weather_index_umbrella_popup.png"));
}

void WeatherListViewController::didUltravioletClick(TodayIndexButton *sender)
{
    showIndex(sender, QStringLiteral("weather_index_uvi_popup.png"));
}

void WeatherListViewController::didTopRightButtonTouched(ui::Button *)
{
    // Current records are copied into m_dataArray so getNewCityArry can carry over days already
    // fetched; the asked pages are cleared as the list is about to change.
    m_touchArray.clear();
    m_dataArray = m_columnArray;
    m_cityArray.clear();
    for (const WeatherColumn &column : m_columnArray)
        m_cityArray << column.mdlName;
    auto *manager = new CitiesManageViewController;
    manager->setCurrentCityArray(m_cityArray);
    manager->setDelegate(this);
    Navigator::show(manager, this);
}

void WeatherListViewController::getNewCityArry(const QStringList &cities)
{
    // The new list is saved under the same key loadLocalData reads, so it survives to the next
    // load.
    m_cityArray = cities;
    m_weatherCityArray = cities;
    QVariantList stored;
    for (const QString &city : cities)
        stored << city;
    platform::UserDefaults::standard().setValue(HomeWeatherService::kWeatherCityKey, stored);
    m_columnArray.clear();
    m_touchArray.clear();
    for (const QString &city : cities) {
        WeatherColumn column;
        column.mdlName = city;
        // Each record takes the days of every old record with the same name; a name that appeared
        // twice would bring both sets of days.
        for (const WeatherColumn &old : m_dataArray) {
            if (old.mdlName == city)
                column.mdlNews.append(old.mdlNews);
        }
        m_columnArray << column;
    }
    if (m_pageControl)
        m_pageControl->setNumberOfPages(int(cities.size()));
    // Only the indicator's city is requested; the other pages, with m_touchArray cleared, ask when
    // they next come to rest.
    postCurrentWeatherViewDataRequest();
    if (m_weatherScrollView)
        m_weatherScrollView->reloadData();
    if (const WeatherColumn *column = currentColumn())
        topBar().setTitle(column->mdlName);
    AppDelegate *app = AppDelegate::shared();
    // When the new first city differs from the app's own weather city, the app is told to refresh
    // its weather.
    if (app && !cities.isEmpty() && cities.first() != app->appWeatherCity())
        app->refreshWeatherView();
}
