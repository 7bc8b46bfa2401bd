#pragma once

#include "weather/SearchCityViewControllerDelegate.h"

#include "shell/QBCommonViewController.h"
#include "shell/ScreenInterfaces.h"

#include "core/net/RequestHandle.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Button.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"

#include <QtCore/QJsonValue>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

// The city picker: the located city on a button at the top, and the weather service's city
// list in sections by the pinyin initial of each name, with an A–Z index bar for long lists.
// In first-city mode (notFromWeather) the choice becomes the whole saved list and the home
// city; in adding mode it goes to the delegate (the saved cities manager). It pops itself after
// a choice.
class SearchViewController : public QBCommonViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kCellIdentifier = QStringLiteral("SearchResult");
    static inline const QString kLocateTitle = QStringLiteral("开始定位城市");
    // An index bar is shown from this many names on.
    static constexpr int kIndexBarMinimum = 20;
    static constexpr double kButtonHeight = 44;

    SearchViewController();
    explicit SearchViewController(const CitySearchScreen &search) : m_notFromWeather(search.notFromWeather) {}
    ~SearchViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool notFromWeather() const { return m_notFromWeather; }
    void setNotFromWeather(bool notFromWeather) { m_notFromWeather = notFromWeather; }
    SearchCityViewControllerDelegate *SearchCityViewControllerdelegate() const { return m_delegate; }
    void setSearchCityViewControllerdelegate(SearchCityViewControllerDelegate *delegate) { m_delegate = delegate; }

    // One section of the list: the names under one letter, in the order sorted.
    struct CitySection {
        QString letter;
        QStringList names;
    };
    // Every name listed, section by section, and the sections' letters.
    QStringList tableData() const;
    QStringList sectionArray() const;
    ui::TableView *theTableView() const { return m_theTableView.data(); }
    ui::Button *locationCityButton() const { return m_locationCityButton.data(); }
    ui::ActivityIndicator *activityView() const { return m_activityView.data(); }

    // The section letter of a name: an ASCII letter upper-cased, a Han character its pinyin
    // initial, anything else (and the empty name) "#".
    static QString sectionLetter(const QString &name);

    // Names sorted by their section letter alone (a stable sort: reply order within a letter),
    // each name's letter, and the distinct letters in order.
    struct CitySections {
        QStringList names;
        QStringList letters;
        QStringList sections;
    };
    static CitySections sortIntoSections(const QStringList &names);

    void requestCityList(const QString &keyword);
    void parseCityList(const QJsonValue &reply);
    void didLocationCityButtonClick();
    void chooseCity(const QString &name);

    // Table
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    QString titleForHeader(ui::TableView &tableView, int section) override;
    // A–Z from kIndexBarMinimum names on; a letter without a section leads to section 0.
    QStringList sectionIndexTitles(ui::TableView &tableView) override;
    int sectionForSectionIndexTitle(ui::TableView &tableView, const QString &title, int index) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

private:
    void locatingCompleted();
    void locatingFailed();

    ui::TableRows<CitySection> m_sections;
    QPointer<ui::TableView> m_theTableView;
    platform::WeakSlot<SearchCityViewControllerDelegate> m_delegate;
    bool m_notFromWeather { false };
    QPointer<ui::Button> m_locationCityButton;
    QPointer<ui::ActivityIndicator> m_activityView;
    platform::ObserverToken m_completedObserver;
    platform::ObserverToken m_failedObserver;
    RequestHandle m_cityListRequest;
};
