/*
 * Builds one city page: a background image view under a covered table whose four row cells are
 * made once and refilled whenever the table asks for a row. The page serves as the table's data
 * source and delegate and as its pull-to-refresh delegate. A pull marks the top as reloading, asks
 * the host, and posts a notification; it ends when the host calls doneLoadingTableViewData.
 * Scrolling moves the bottom cover between the table's background and its container, and it starts
 * the gauge once until a pull the host accepts clears the flag. paint skips the black ground when
 * the background picture covers the page opaquely, and that opacity is cached per picture.
 */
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

#include "platform/controls/ImageView.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QVariant>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kBackground { 0x00, 0x00, 0x00 }; // until the city's picture comes

// Whether no pixel of `image` lets anything through (a palette may list clear entries no pixel
// uses, as the packaged backgrounds' do).
bool everyPixelOpaque(const QImage &image)
{
    // Without an alpha channel the image is opaque by format alone, with no pixel read.
    if (!image.hasAlphaChannel())
        return true;
    const int width = image.width();
    const int height = image.height();
    if (image.format() == QImage::Format_Indexed8) {
        // Whether each palette index is opaque; an index past the palette is not.
        bool opaque[256] = {};
        // Indexed pixels are judged through the palette: 256 flags cover every byte value, so a
        // byte past a short palette stays false.
        const QList<QRgb> table = image.colorTable();
        for (int i = 0; i < std::min<int>(256, int(table.size())); ++i)
            opaque[i] = qAlpha(table.at(i)) == 255;
        for (int y = 0; y < height; ++y) {
            const uchar *line = image.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                if (!opaque[line[x]])
                    return false;
            }
        }
        return true;
    }
    // Every other format is judged as 32-bit ARGB, so a single alpha test covers them all.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

// Every page shows the same packaged picture (each through its own QImage over the shared
// pixels): its opacity is judged once for all of them, by the pixels' address. An entry holds
// its pixels, so an address is never reused while it is listed.
bool everyPixelOpaqueShared(const QImage &image)
{
    struct Judged {
        QImage pixels;
        bool opaque;
    };
    static QList<Judged> judged;
    const auto same = [&image](const Judged &entry) {
        // A match needs the same buffer address, size, stride, format and palette, so any other
        // view onto the same bytes is judged again.
        return entry.pixels.constBits() == image.constBits() && entry.pixels.size() == image.size()
            && entry.pixels.bytesPerLine() == image.bytesPerLine() && entry.pixels.format() == image.format()
            && entry.pixels.colorTable() == image.colorTable();
    };
    for (const Judged &entry : std::as_const(judged)) {
        if (same(entry))
            return entry.opaque;
    }
    const bool opaque = everyPixelOpaque(image);
    // At most three pictures are remembered, and the oldest is dropped first.
    if (judged.size() >= 3)
        judged.removeFirst();
    judged.append({ image, opaque });
    return opaque;
}

constexpr int kRowCount = 4;
// Heights in order: header, week, indices, air quality. Small screens shorten the first three, by
// 40, 30 and 20 pt.
constexpr double kRowHeights[kRowCount] = { 280, 209, 278, 460 };
constexpr double kSmallRowHeights[kRowCount] = { 240, 179, 258, 460 };

} // namespace

WeatherView::WeatherView(const QRectF &frame, const QString &backgroundImageUrl)
    : ui::HorizontalListViewCell(frame)
{
    setBackgroundColor(kBackground);
    // During a swipe between cities the page slides whole: it is kept as one picture then,
    // and drawn as usual while its table scrolls or its gauge runs.
    setShouldRasterize(true);

    m_titleCell = new CellForWeather;
    m_weekCell = new CellForWeekWeather;
    m_indexCell = new CellForWeatherTodayIndex;
    m_airQualityInfoCell = new CellForWeatherAirQualityInfo;
    // The header's PM button scrolls this page's table to the air-quality row.
    m_titleCell->weatherTitleview()->pMButton()->addAction(ui::ControlEvent::TouchUpInside,
                                                           platform::guard(this, [this] { didPMButtonClick(); }));

    // The table starts kTableTop (54) pt down and fills the rest: a 667 pt page gives a 613 pt
    // table.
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

    // The image view is added before the table, so the table draws over it.
    m_backgroundPhoto = new ui::ImageView(bounds());
    m_backgroundPhoto->setBackgroundColor(Qt::transparent);
    addSubview(m_backgroundPhoto);
    addSubview(m_weatherTbList);

    // An empty or unmarked address shows the packaged picture, and a marked one its cached
    // picture. A marked address whose picture is missing leaves the view empty.
    bool marked = false;
    const QImage cached = cachedBackground(backgroundImageUrl, &marked);
    if (!marked) {
        const QImage packaged = packagedBackground();
        m_backgroundPhoto->setImage(packaged.isNull() ? ui::Image() : ui::Image(packaged, packaged.devicePixelRatio()));
    } else if (!cached.isNull()) {
        m_backgroundPhoto->setImage(ui::Image(cached));
    }

    // The gauge threshold is a fixed height less the table height: a 613 pt table on a large
    // screen starts the gauge at y = 224.
    m_animateHeight = (weather::isSmallScreen() ? 747 : 837) - m_weatherTbList->height();
    m_showAnimate = false;
}

WeatherView::~WeatherView()
{
    // A row cell the table has shown belongs to the table; one it never asked for is the page's.
    const QList<ui::TableViewCell *> cells { m_titleCell.data(), m_weekCell.data(), m_indexCell.data(),
                                             m_airQualityInfoCell.data() };
    for (ui::TableViewCell *cell : cells) {
        // A cell with a superview has gone to the table. Deleting it here as well would free it
        // twice.
        if (cell && !cell->superview())
            delete cell;
    }
}

QImage WeatherView::cachedBackground(const QString &url, bool *marked)
{
    // Cleared first, so every early return reports unmarked.
    if (marked)
        *marked = false;
    if (url.isEmpty())
        return {};
    const KWImageCache cache = KWImageCache::initImageCache();
    const std::optional<QByteArray> mark = cache.dataWithLink(url + kBlurSuffix);
    // The mark counts only when its bytes decode as an image; its picture is never shown.
    if (!mark || QImage::fromData(*mark).isNull())
        return {};
    if (marked)
        *marked = true;
    const std::optional<QByteArray> data = cache.dataWithLink(url);
    // When the address's own entry is gone or fails to decode, the result is still marked, with a
    // null image.
    return data ? QImage::fromData(*data) : QImage();
}

QImage WeatherView::packagedBackground()
{
    return UIImageExtend::imageFromContentWithFileName(weather::isSmallScreen() ? QStringLiteral("bv_weather_bg_960.png")
                                                                                : QStringLiteral("bv_weather_bg.png"));
}

void WeatherView::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // Filling the black under a picture that hides all of it cost as much as drawing the picture.
    if (backgroundCoversPage(painter))
        return;
    ui::HorizontalListViewCell::paint(painter, option, widget);
}

bool WeatherView::backgroundCoversPage(const QPainter *painter) const
{
    // Only the ground colour is left out: nothing else of the page's own may be drawn.
    if (borderWidth() > 0 || !layerContents().isNull() || hasBackgroundPattern())
        return false;
    const ui::ImageView *photo = m_backgroundPhoto;
    // Any fade, partial alpha, transform, running animation or transition could show the ground or
    // move the picture, so each one forces the normal paint.
    if (!photo || photo->parentItem() != this || !photo->isVisible() || photo->alpha() < 1
        || photo->presentationAlpha() < 1 || photo->opacity() < 1 || !photo->transform().isIdentity()
        || !photo->animationKeys().isEmpty() || photo->isTransitioning())
        return false;
    const ui::Image shown = photo->displayedImage();
    // An image with cap insets is drawn stretched in pieces, so its coverage is not judged.
    if (shown.isNull() || !shown.capInsets().isZero())
        return false;
    // Looked at once per picture: the page keeps its picture for many frames.
    if (shown.image().cacheKey() != m_opaqueChecked) {
        m_opaqueChecked = shown.image().cacheKey();
        m_opaque = everyPixelOpaqueShared(shown.image());
    }
    if (!m_opaque)
        return false;
    // The picture must fill its view, and the view's shown frame must cover the whole page.
    if (!photo->imageRect().contains(photo->bounds()) || !photo->presentationFrame().contains(bounds()))
        return false;
    // At whole device pixels the picture's edges are its own, with no partly covered black ones.
    const QTransform device = painter->deviceTransform();
    // Rotation, shear or perspective take the page off the pixel grid, so only translation and
    // scale go on.
    if (device.type() > QTransform::TxScale)
        return false;
    const QRectF mapped = device.mapRect(bounds());
    // Example: a page edge at device x 10.0 passes, but one at 10.5 would leave a half-covered
    // column of black, so the normal paint runs.
    const auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 1e-6; };
    return whole(mapped.left()) && whole(mapped.top()) && whole(mapped.right()) && whole(mapped.bottom());
}

void WeatherView::loadRoadData(const WeatherColumn &column)
{
    // The gauge flag is not cleared, so a new record does not replay the gauge.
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
    // The refresh view is told loading finished only after its reloading flag is cleared.
    view->refreshScrollViewDataSourceDidFinishedLoading(m_weatherTbList);
}

void WeatherView::didPMButtonClick()
{
    // With no days the table has no rows, so there is no row 3 to scroll to.
    if (numberOfRows(*m_weatherTbList, 0) < kRowCount)
        return;
    m_weatherTbList->scrollToRow(ui::IndexPath(0, 3), ui::TableViewScrollPosition::Middle, true);
}

int WeatherView::numberOfRows(ui::TableView &, int)
{
    // All or nothing: four rows as soon as one day exists.
    return m_weatherColumn.mdlNews.isEmpty() ? 0 : kRowCount;
}

ui::TableViewCell *WeatherView::cellForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (m_weatherColumn.mdlNews.isEmpty())
        return nullptr;
    // The first day counts as today and fills the header, indices and air quality; the week strip
    // gets the whole list.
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
    // Serves row 3 and any higher row.
    default:
        m_airQualityInfoCell->loadRoadData(today);
        return m_airQualityInfoCell;
    }
}

double WeatherView::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // Rows outside 0 to 3 take the nearest end's height, so row 7 gets 460.
    const int row = std::clamp(indexPath.row, 0, kRowCount - 1);
    return weather::isSmallScreen() ? kSmallRowHeights[row] : kRowHeights[row];
}

double WeatherView::heightForHeader(ui::TableView &, int)
{
    // With a zero cover height the header is 20 pt on large screens and 0 on small ones.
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
    // Only this page's own table is handled here.
    if (&scrollView != table)
        return;
    ui::View *container = table->superview();
    ui::View *background = table->backgroundView();
    KWRefreshTableHeaderView *foot = table->viewBottomRefresh();
    ui::View *bottomCover = table->viewBottomCover();
    const double y = table->contentOffset().y();

    // The bottom refresh view hears of the scroll only when followTopPull returns false.
    if (!followTopPull(*table) && foot)
        foot->refreshScrollViewDidScroll(table);
    if (bottomCover) {
        // Above the last screenful, the cover sits in the table's background and the footer is
        // hidden. At or past the end, it moves into the container just above the table and the
        // footer shows. Example: content 1200 pt in a 613 pt table switches at y = 587. The
        // superview checks make one move per crossing.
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
        // Air-quality text that is not a number converts to 0.
        m_airQualityInfoCell->circleViewStartAnimationWithAngel(m_weatherColumn.mdlNews.first().airQuality.toFloat());
        // Later scrolls past the threshold do not start it again; only a pull the host accepts
        // clears this.
        m_showAnimate = true;
    }
}

void WeatherView::scrollViewDidEndDragging(ui::ScrollView &scrollView, bool)
{
    KWCoveredTableView *table = m_weatherTbList;
    if (&scrollView != table)
        return;
    // A drag that ends above the top belongs to the header; any other goes to the footer.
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
    // The gauge may run again only when the host says it took the pull.
    if (didWeatherViewDelegate *host = m_delegate; host && host->refreshWeatherView(this))
        m_showAnimate = false;
    // The notification goes out whether or not a host is set.
    platform::NotificationCenter::defaultCenter().post(
        kRefreshWeatherViewNotification, nullptr,
        QVariantMap { { QStringLiteral("value"), QVariant::fromValue(static_cast<QObject *>(this)) } });
}

std::optional<bool> WeatherView::refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view)
{
    // Any view but the top one is always reported as loading.
    if (view == m_weatherTbList->viewTopRefresh())
        return m_weatherTbList->topReloading();
    return true;
}

std::optional<QDateTime> WeatherView::refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *)
{
    // Last-updated is always the current time, not the time of the last load.
    return platform::Scheduler::instance().currentDateTime();
}
