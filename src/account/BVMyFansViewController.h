#pragma once


#include "account/BVMemberRowCell.h"
#include "shell/QBCommonViewController.h"
#include "widgets/BVBaseTableViewCell.h"
#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"
#include "widgets/PagedTable.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

// A fan: avatar, nickname and "互粉" when the two follow each other.
class BVMyFansCell : public BVMemberRowCell {
    Q_OBJECT
public:
    QString className() const override { return QStringLiteral("BVMyFansCell"); }

    void setData(const QVariant &item) override;
};

// "我的粉丝": the members who follow the signed-in member, twenty at a time, refreshed on every
// appearance; a row opens the fan's profile. The list is a PagedTable on the covered table; the
// screen's looks are its loading logo and alerts.
class BVMyFansViewController : public QBCommonViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public KWRefreshTableHeaderDelegate {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    BVMyFansViewController();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The first page (with the loading logo), or the next one.
    void loadData(bool isRefresh);

    KWCoveredTableView *dataTableView() const { return m_dataTableView.data(); }
    const QList<QJsonValue> &dataItems() const { return m_fans.rows(); }

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    double heightForFooter(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    // The refresh views' delegate is the list; these forward to it.
    void refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view) override;
    std::optional<bool> refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view) override;
    std::optional<QDateTime> refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *view) override;

private:
    static PagedLoader::Request pageRequest(int from);
    std::optional<int> applyPage(const QJsonValue &data, PagedLoader::Source source);

    QPointer<KWCoveredTableView> m_dataTableView;
    // The fans the table shows; the pages go into them.
    ui::TableRows<QJsonValue> m_fans;
    PagedTable m_list;
};
