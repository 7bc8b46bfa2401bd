#pragma once

#include "weather/CitiesManageViewControllerDelegate.h"
#include "weather/SearchCityViewControllerDelegate.h"

#include "shell/QBCommonViewController.h"

#include "platform/controls/Label.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

// The saved cities manager: the cities the weather screen pages through, in a table that is
// always editing, so a person deletes a city (never the last one) with its delete control,
// reorders cities by their handles and adds one through the city picker. It keeps no stored
// state: after every change it hands the whole list to its delegate.
class CitiesManageViewController : public QBCommonViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public SearchCityViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 50;
    static inline const QString kCellIdentifier = QStringLiteral("cell");

    CitiesManageViewController();
    ~CitiesManageViewController() override;

    void viewDidLoad() override;
    void didTopLeftButtonTouched(ui::Button *sender) override;
    void didTopRightButtonTouched(ui::Button *sender) override;

    QStringList currentCityArray() const { return m_cities.rows(); }
    void setCurrentCityArray(const QStringList &cities) { m_cities.replace(cities); }
    CitiesManageViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(CitiesManageViewControllerDelegate *delegate) { m_delegate = delegate; }
    ui::Label *firstLabel() const { return m_firstLabel.data(); }
    ui::TableView *cityTableView() const { return m_cityTableView.data(); }

    // The picker's choice: appended unless already listed.
    void passCityName(const QString &name) override;

    // Table
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    bool canEditRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    bool canMoveRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    // Delete on every row while there are several cities; none for a single one.
    ui::TableViewCellEditingStyle editingStyleForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void commitEditingStyle(ui::TableView &tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath &indexPath) override;
    void moveRow(ui::TableView &tableView, const ui::IndexPath &from, const ui::IndexPath &to) override;

private:
    void tellDelegate();

    ui::TableRows<QString> m_cities;
    platform::WeakSlot<CitiesManageViewControllerDelegate> m_delegate;
    QPointer<ui::Label> m_firstLabel;
    QPointer<ui::TableView> m_cityTableView;
};
