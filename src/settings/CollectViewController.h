#pragma once

#include "shell/QBCommonViewController.h"

#include "core/store/CollectModel.h"

#include "widgets/SUNSlideSwitchView.h"

#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include "widgets/KWCoveredTableView.h"

namespace ui {
class ImageView;
} // namespace ui

// "我的收藏" over the local favourites table COLLECT_DATABASE: an articles tab and an image-sets
// tab, newest stored first, deletion by swipe or in the edit mode of the top bar's toggle, a tap
// opens the item's detail screen. The records are bound to the table of the tab shown: a tab
// switch leaves the other table with no rows.
class CollectViewController : public QBCommonViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public SUNSlideSwitchViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTable = QStringLiteral("COLLECT_DATABASE");
    static inline const QString kEmptyImage = QStringLiteral("favor-nodata.png");

    CollectViewController();
    ~CollectViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didTopRightButtonTouched(ui::Button *sender) override;

    int selectNum() const { return m_selectNum; }
    const QList<CollectModel> &itemDataArray() const { return m_records.rows(); }
    KWCoveredTableView *collectTableView() const { return m_collectTableView.data(); }
    QList<KWCoveredTableView *> tableViewArray() const;
    SUNSlideSwitchView *slideSwitchView() const { return m_slideSwitchView.data(); }
    // The empty-state picture of a table, when it shows one.
    ui::ImageView *emptyImage(KWCoveredTableView *table) const;

    // Table
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    ui::View *viewForHeader(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    bool canEditRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void commitEditingStyle(ui::TableView &tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath &indexPath) override;

    // Tabs
    unsigned numberOfTab(SUNSlideSwitchView *view) override;
    ui::View *slideSwitchViewViewOfTab(SUNSlideSwitchView *view, unsigned index) override;
    void slideSwitchViewDidselectTab(SUNSlideSwitchView *view, unsigned index) override;

private:
    void createTableView();
    // The records of the tab shown, from the store.
    void readRecords();
    void showEmptyImage(bool shown);
    void loadImage(ui::TableView &tableView, ui::TableViewCell *cell, const ui::IndexPath &indexPath,
                   ui::ImageView *target, const QString &url);

    int m_selectNum { -1 };
    ui::TableRows<CollectModel> m_records;
    QList<QPointer<KWCoveredTableView>> m_tableViewArray;
    QPointer<KWCoveredTableView> m_collectTableView;
    QPointer<SUNSlideSwitchView> m_slideSwitchView;
};
