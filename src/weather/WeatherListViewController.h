#pragma once

#include "weather/CitiesManageViewControllerDelegate.h"
#include "weather/WeatherColumn.h"
#include "weather/WeatherDetailInfo.h"
#include "weather/WeatherView.h"

#include "shell/QBCommonViewController.h"

#include "core/net/RequestHandle.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/views/HorizontalListView.h"
#include "platform/controls/PageControl.h"
#include "platform/runtime/NotificationCenter.h"

#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <map>

class TodayIndexButton;

// The weather screen: one city page per saved city, in the order of "weather_city", paged
// sideways under a page indicator, the current city's name as the title, and the add button
// that opens the saved cities manager. Each city's forecast is requested the first time its
// page comes to rest and again on a pull; each city's background picture is loaded once into
// the image cache by a worker and cross-dissolved in. A reply is kept in the record of the city
// that asked for it.
class WeatherListViewController : public QBCommonViewController,
                                  public ui::HorizontalListViewDataSource,
                                  public ui::ScrollViewDelegate,
                                  public didWeatherViewDelegate,
                                  public CitiesManageViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString kPageIdentifier = QStringLiteral("horizontalListViewCell");
    static constexpr double kSpinnerStopSeconds = 0.5;
    static constexpr double kReloadSeconds = 0.8;
    static constexpr double kDissolveSeconds = 1.0;
    static constexpr double kEdgeStripWidth = 20;

    WeatherListViewController();
    ~WeatherListViewController() override;

    bool isWeatherListScreen() const override { return true; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didTopRightButtonTouched(ui::Button *sender) override;

    // The pages' pull; the page is kept as the one whose pull a reply ends.
    bool refreshWeatherView(WeatherView *view) override;
    // The manager's new list.
    void getNewCityArry(const QStringList &cities) override;

    // Life-index actions (the sender's model is the index it shows).
    void didDressingClick(TodayIndexButton *sender);
    void didCarWashIndexClick(TodayIndexButton *sender);
    void didDryClick(TodayIndexButton *sender);
    void didSportClick(TodayIndexButton *sender);
    void didUmbrellaClick(TodayIndexButton *sender);
    void didUltravioletClick(TodayIndexButton *sender);
    // The header's "资讯" button: nothing.
    void didRoadButtonClick() {}

    void postCityForcastRequest(const QString &city);
    void parseList(const QJsonValue &reply, const QString &city);
    void postCurrentWeatherViewDataRequest();
    // The record of the indicator's page, or nullptr.
    WeatherColumn *currentColumn();
    // The mark that a background address has been loaded (the picture under the suffixed key).
    QImage findBlurBackGroundImage(const QString &address) const;
    void doBlurBackGroundImage(const QString &address, int index);

    const QList<WeatherColumn> &columnArray() const { return m_columnArray; }
    QStringList weatherCityArray() const { return m_weatherCityArray; }
    QStringList cityArray() const { return m_cityArray; }
    QList<int> touchArray() const { return m_touchArray; }
    ui::HorizontalListView *weatherScrollView() const { return m_weatherScrollView.data(); }
    ui::PageControl *pageControl() const { return m_pageControl.data(); }
    WeatherView *currentWeatherView() const { return m_currentWeatherView.data(); }
    WeatherDetailInfo *weatherDetailInfo() const { return m_weatherDetailInfo.data(); }
    ui::View *touchView() const { return m_touchView.data(); }
    ui::View *touchView1() const { return m_touchView1.data(); }
    double tableY() const { return m_tableY; }
    bool isProgress() const { return m_isProgress; }
    ui::ActivityIndicator *loadActivity() const { return m_loadActivity.data(); }
    // The page at an index while it is on screen, else nullptr.
    WeatherView *visiblePage(int index) const;

    // Horizontal list
    int numberOfColumnsInListView(ui::HorizontalListView &listView) override;
    double widthForColumnAtIndex(ui::HorizontalListView &listView, int index) override;
    ui::HorizontalListViewCell *cellForColumnAtIndex(ui::HorizontalListView &listView, int index) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView &scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView &scrollView, bool willDecelerate) override;

private:
    void configureWeatherView();
    void loadLocalData();
    void endPullLater(const QPointer<WeatherView> &page);
    void showIndex(TodayIndexButton *sender, const QString &picture);
    void wirePage(WeatherView *page);
    QString backgroundAddress(const WeatherColumn &column);
    int currentPage() const;

    QList<WeatherColumn> m_columnArray;
    QStringList m_weatherCityArray;
    QStringList m_cityArray;
    QList<WeatherColumn> m_dataArray;
    QList<int> m_touchArray;
    // The latest forecast request of each city (a new one for a city drops the one before).
    std::map<QString, RequestHandle> m_forecastRequests;
    RequestHandle m_backgroundRequest;
    QPointer<ui::HorizontalListView> m_weatherScrollView;
    QPointer<ui::PageControl> m_pageControl;
    QPointer<WeatherView> m_currentWeatherView;
    QPointer<WeatherDetailInfo> m_weatherDetailInfo;
    QPointer<ui::View> m_touchView;
    QPointer<ui::View> m_touchView1;
    double m_tableY { 0 };
    bool m_isProgress { false };
    QPointer<ui::ActivityIndicator> m_loadActivity;
    platform::ObserverToken m_refreshObserver;
};
