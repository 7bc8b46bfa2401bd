#pragma once

#include "weather/CellForWeather.h"
#include "weather/CellForWeatherAirQualityInfo.h"
#include "weather/CellForWeatherTodayIndex.h"
#include "weather/CellForWeekWeather.h"
#include "weather/WeatherColumn.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"

#include "platform/controls/ImageView.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/tables/TableView.h"
#include "platform/views/HorizontalListView.h"

#include <QtCore/QPointer>

class WeatherView;

// The host of a city page. refreshWeatherView() is told when a pull starts; it answers whether
// it took the pull (a host that does not leaves the gauge as it is).
class didWeatherViewDelegate : public platform::WeakAnchor {
public:
    virtual ~didWeatherViewDelegate() = default;
    virtual bool refreshWeatherView(WeatherView *view)
    {
        Q_UNUSED(view);
        return false;
    }
};

// One city's page of the weather screen: four rows (today's header, the week strip, the life
// indices, the air quality) over a full-page background picture, with pull to refresh that it
// hands to its host, and the air-quality gauge started once the reader has scrolled far enough.
// It fetches nothing: the host hands it a city record. A page of the horizontal list, reused
// for other cities over time.
class WeatherView : public ui::HorizontalListViewCell,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    public KWRefreshTableHeaderDelegate {
    Q_OBJECT
public:
    // Posted when a pull starts, with {"value": the page} as user information.
    static inline const QString kRefreshWeatherViewNotification = QStringLiteral("RefreshWeatherView");
    // The key of the cache entry that marks a background picture as loaded.
    static inline const QString kBlurSuffix = QStringLiteral("BlurBackGroundImage");
    static constexpr double kTableTop = 54;

    // The background address may be empty.
    WeatherView(const QRectF &frame, const QString &backgroundImageUrl);
    ~WeatherView() override;

    QString className() const override { return QStringLiteral("WeatherView"); }

    QString cityName() const { return m_cityName; }
    void setCityName(const QString &name) { m_cityName = name; }
    didWeatherViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(didWeatherViewDelegate *delegate) { m_delegate = delegate; }

    KWCoveredTableView *weatherTbList() const { return m_weatherTbList.data(); }
    ui::ImageView *backgroundPhoto() const { return m_backgroundPhoto.data(); }
    CellForWeather *titleCell() const { return m_titleCell.data(); }
    CellForWeekWeather *weekCell() const { return m_weekCell.data(); }
    CellForWeatherTodayIndex *indexCell() const { return m_indexCell.data(); }
    CellForWeatherAirQualityInfo *airQualityInfoCell() const { return m_airQualityInfoCell.data(); }
    const WeatherColumn &weatherColumn() const { return m_weatherColumn; }
    bool showAnimate() const { return m_showAnimate; }
    void setShowAnimate(bool show) { m_showAnimate = show; }
    double animateHeight() const { return m_animateHeight; }

    // Shows the city record and reloads the table; the gauge state is kept.
    void loadRoadData(const WeatherColumn &column);
    // Ends a pull of this page's table.
    void doneLoadingTableViewData(KWRefreshTableHeaderView *view);
    // The PM button: row 3 to the middle of the table.
    void didPMButtonClick();

    // The picture of a background address from the image cache: the entry under the address
    // itself once the suffixed entry marks it loaded; a null image when unmarked, and a null
    // image too when only the mark is there.
    static QImage cachedBackground(const QString &url, bool *marked = nullptr);
    // The packaged background for this screen.
    static QImage packagedBackground();

    // Table
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    double heightForFooter(ui::TableView &tableView, int section) override;
    ui::View *viewForHeader(ui::TableView &tableView, int section) override;
    ui::View *viewForFooter(ui::TableView &tableView, int section) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView &scrollView, bool willDecelerate) override;

    // Refresh view
    void refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view) override;
    std::optional<bool> refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view) override;
    std::optional<QDateTime> refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *view) override;

    // The page's black ground is left out where the background picture covers all of it.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    // Whether the background picture, drawn next, covers every device pixel of the page with
    // opaque pixels under `painter`.
    bool backgroundCoversPage(const QPainter *painter) const;

    QString m_cityName;
    platform::WeakSlot<didWeatherViewDelegate> m_delegate;
    QPointer<KWCoveredTableView> m_weatherTbList;
    QPointer<ui::ImageView> m_backgroundPhoto;
    QPointer<CellForWeather> m_titleCell;
    QPointer<CellForWeekWeather> m_weekCell;
    QPointer<CellForWeatherTodayIndex> m_indexCell;
    QPointer<CellForWeatherAirQualityInfo> m_airQualityInfoCell;
    WeatherColumn m_weatherColumn;
    bool m_showAnimate { false };
    double m_animateHeight { 0 };
    // The background picture last looked at (its cache key) and whether all of it is opaque.
    mutable qint64 m_opaqueChecked { 0 };
    mutable bool m_opaque { false };
};
