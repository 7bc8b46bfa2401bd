#include "weather/WeatherView.h"

#include "weather/PMStatus.h"
#include "weather/CellForWeather.h"
#include "weather/CellForWeatherAirQualityInfo.h"
#include "weather/CellForWeatherTodayIndex.h"
#include "weather/CellForWeekWeather.h"
#include "weather/WeatherSubView.h"
#include "weather/WeatherViewKit.h"

#include "widgets/CoveredTablePull.h"
#include "widgets/KWCoveredTableView.h"

#include "core/config/UIImageExtend.h"
#include "core/image/KWImageCache.h"

#include "platform/Guard.h"
#include "platform/ImageView.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"

#include <QtCore/QVariant>

#include <algorithm>

namespace {

const QColor kBackground { 0x00, 0x00, 0x00 }; // until the city's picture comes

constexpr int kRowCount = 4;
constexpr double kRowHeights[kRowCount] = { 280, 209, 278, 460 };
constexpr double kSmallRowHeights[kRowCount] = { 240, 179, 258, 460 };

} // namespace

WeatherView::WeatherView(const QRectF &frame, const QString &backgroundImageUrl)
    : ui::HorizontalListViewCell(frame)
{
    setBackgroundColor(kBackground);

    m_titleCell = new CellForWeather;
    m_weekCell = new CellForWeekWeather;
    m_indexCell = new CellForWeatherTodayIndex;
    m_airQualityInfoCell = new CellForWeatherAirQualityInfo;
    m_titleCell->weatherTitleview()->pMButton()->addAction(ui::ControlEvent::TouchUpInside,
                                                           platform::guard(this, [this] { didPMButtonClick(); }));

    m_weatherTbList = new KWCoveredTableView(QRectF(0, kTableTop, frame.width(), frame.height() - kTableTop));
    m_weatherTbList->setSectionHeaderHeight(0);
    m_weatherTbList->setSectionFooterHeight(0);
    m_weatherTbList->setDelegate(this);
    m_weatherTbList->setDataSource(this);
    m_weatherTbList->setBackgroundColor(Qt::transparent);
    m_weatherTbList->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_weatherTbList->setScrollsToTop(false);
    m_weatherTbList->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_weatherTbList->setTopCoverHeight(0);
    m_weatherTbList->setTopCoverColor(Qt::transparent);
    m_weatherTbList->setShowTop(true);
    m_weatherTbList->setShowBottom(false);
    m_weatherTbList->viewTopRefresh()->setDelegate(this);
    m_weatherTbList->setTopTextColor(Qt::white);

    m_backgroundPhoto = new ui::ImageView(bounds());
    m_backgroundPhoto->setBackgroundColor(Qt::transparent);
    addSubview(m_backgroundPhoto);
    addSubview(m_weatherTbList);

    bool marked = false;
    const QImage cached = cachedBackground(backgroundImageUrl, &marked);
    if (!marked) {
        const QImage packaged = packagedBackground();
        m_backgroundPhoto->setImage(packaged.isNull() ? ui::Image() : ui::Image(packaged, packaged.devicePixelRatio()));
    } else if (!cached.isNull()) {
        m_backgroundPhoto->setImage(ui::Image(cached));
    }

    m_animateHeight = (weather::isSmallScreen() ? 747 : 837) - m_weatherTbList->height();
    m_showAnimate = false;
}

WeatherView::~WeatherView()
{
    // A row cell the table has shown belongs to the table; one it never asked for is the page's.
    const QList<ui::TableViewCell *> cells { m_titleCell.data(), m_weekCell.data(), m_indexCell.data(),
                                             m_airQualityInfoCell.data() };
    for (ui::TableViewCell *cell : cells) {
        if (cell && !cell->superview())
            delete cell;
    }
}

QImage WeatherView::cachedBackground(const QString &url, bool *marked)
{
    if (marked)
        *marked = false;
    if (url.isEmpty())
        return {};
    const KWImageCache cache = KWImageCache::initImageCache();
    const std::optional<QByteArray> mark = cache.dataWithLink(url + kBlurSuffix);
    if (!mark || QImage::fromData(*mark).isNull())
        return {};
    if (marked)
        *marked = true;
    const std::optional<QByteArray> data = cache.dataWithLink(url);
    return data ? QImage::fromData(*data) : QImage();
}

QImage WeatherView::packagedBackground()
{
    return UIImageExtend::imageFromContentWithFileName(weather::isSmallScreen() ? QStringLiteral("bv_weather_bg_960.png")
                                                                                : QStringLiteral("bv_weather_bg.png"));
}

void WeatherView::loadRoadData(const WeatherColumn &column)
{
    m_weatherColumn = column;
    m_weatherTbList->reloadTableView();
}

void WeatherView::doneLoadingTableViewData(KWRefreshTableHeaderView *view)
{
    if (!view)
        return;
    if (view == m_weatherTbList->viewTopRefresh())
        m_weatherTbList->setTopReloading(false);
    else if (view == m_weatherTbList->viewBottomRefresh())
        m_weatherTbList->setBottomReloading(false);
    view->refreshScrollViewDataSourceDidFinishedLoading(m_weatherTbList);
}

void WeatherView::didPMButtonClick()
{
    if (numberOfRows(*m_weatherTbList, 0) < kRowCount)
        return;
    m_weatherTbList->scrollToRow(ui::IndexPath(0, 3), ui::TableViewScrollPosition::Middle, true);
}

int WeatherView::numberOfRows(ui::TableView &, int)
{
    return m_weatherColumn.mdlNews.isEmpty() ? 0 : kRowCount;
}

ui::TableViewCell *WeatherView::cellForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (m_weatherColumn.mdlNews.isEmpty())
        return nullptr;
    const WeatherData &today = m_weatherColumn.mdlNews.first();
    switch (indexPath.row) {
    case 0:
        m_titleCell->loadRoadData(today);
        return m_titleCell;
    case 1:
        m_weekCell->loadRoadData(m_weatherColumn.mdlNews);
        return m_weekCell;
    case 2:
        m_indexCell->loadRoadData(today.todayArray);
        return m_indexCell;
    default:
        m_airQualityInfoCell->loadRoadData(today);
        return m_airQualityInfoCell;
    }
}

double WeatherView::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    const int row = std::clamp(indexPath.row, 0, kRowCount - 1);
    return weather::isSmallScreen() ? kSmallRowHeights[row] : kRowHeights[row];
}

double WeatherView::heightForHeader(ui::TableView &, int)
{
    return m_weatherTbList->topCoverHeight() + (weather::isSmallScreen() ? 0 : 20);
}

double WeatherView::heightForFooter(ui::TableView &, int)
{
    return 0;
}

ui::View *WeatherView::viewForHeader(ui::TableView &, int)
{
    auto *header = new ui::View;
    header->setBackgroundColor(Qt::transparent);
    return header;
}

ui::View *WeatherView::viewForFooter(ui::TableView &, int)
{
    auto *footer = new ui::View;
    footer->setBackgroundColor(Qt::transparent);
    return footer;
}

void WeatherView::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    KWCoveredTableView *table = m_weatherTbList;
    if (&scrollView != table)
        return;
    ui::View *container = table->superview();
    ui::View *background = table->backgroundView();
    KWRefreshTableHeaderView *foot = table->viewBottomRefresh();
    ui::View *bottomCover = table->viewBottomCover();
    const double y = table->contentOffset().y();

    if (!followTopPull(*table) && foot)
        foot->refreshScrollViewDidScroll(table);
    if (bottomCover) {
        if (y < table->contentSize().height() - table->height()) {
            if (background && bottomCover->superview() != background) {
                background->addSubview(bottomCover);
                if (foot)
                    foot->setHidden(true);
            }
        } else if (container && bottomCover->superview() != container) {
            container->insertSubviewAbove(bottomCover, table);
            if (foot)
                foot->setHidden(false);
        }
    }

    // The gauge needs today's air quality: a page without days starts nothing.
    if (y >= m_animateHeight && y > 0 && !m_showAnimate && !m_weatherColumn.mdlNews.isEmpty()) {
        m_airQualityInfoCell->circleViewStartAnimationWithAngel(m_weatherColumn.mdlNews.first().airQuality.toFloat());
        m_showAnimate = true;
    }
}

void WeatherView::scrollViewDidEndDragging(ui::ScrollView &scrollView, bool)
{
    KWCoveredTableView *table = m_weatherTbList;
    if (&scrollView != table)
        return;
    if (table->contentOffset().y() < 0) {
        if (table->viewTopRefresh())
            table->viewTopRefresh()->refreshScrollViewDidEndDragging(table);
    } else if (table->viewBottomRefresh()) {
        table->viewBottomRefresh()->refreshScrollViewDidEndDragging(table);
    }
}

void WeatherView::refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view)
{
    if (view != m_weatherTbList->viewTopRefresh())
        return;
    m_weatherTbList->setTopReloading(true);
    if (didWeatherViewDelegate *host = m_delegate; host && host->refreshWeatherView(this))
        m_showAnimate = false;
    platform::NotificationCenter::defaultCenter().post(
        kRefreshWeatherViewNotification, nullptr,
        QVariantMap { { QStringLiteral("value"), QVariant::fromValue(static_cast<QObject *>(this)) } });
}

std::optional<bool> WeatherView::refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view)
{
    if (view == m_weatherTbList->viewTopRefresh())
        return m_weatherTbList->topReloading();
    return true;
}

std::optional<QDateTime> WeatherView::refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *)
{
    return platform::Scheduler::instance().currentDateTime();
}
