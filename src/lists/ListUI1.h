#pragma once

#include "core/config/PlistModuleListModel.h"
#include "core/net/RequestHandle.h"
#include "lists/ColumnModel.h"
#include "lists/ListUI1Columns.h"
#include "widgets/KWCoveredTableView.h"
#include "lists/ListUI1Page.h"
#include "lists/ListUI1Rows.h"
#include "widgets/KWRefreshTableHeaderView.h"
#include "widgets/PagedLoader.h"
#include "widgets/PagedTable.h"
#include "widgets/SUNSlideSwitchView.h"
#include "lists/SliderCell_component.h"
#include "platform/tables/TableView.h"
#include "shell/QBCommonViewController.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// The screen of a "listUI" module: the module's items as one list, or split into columns shown
// as tabs of a column strip with one covered table per column; configured component sections
// (a carousel and other component cells) above the main list; pull-down refresh and pull-up
// load-more; first pages and the column list kept in the reply cache; taps routed by the
// Navigator. The look comes from ConfigureFiles/module_<id>_style.json.
//
// The screen keeps one PagedTable per column (or one for the single list), bound to the table
// that shows it, with the base screen's tips as its looks; ListUI1Columns keeps the columns and
// their tables, ListUI1Rows says what their rows show and measures them. A table reads the column
// of the list bound to it: a columns reply that remakes the tables leaves a table it let go with
// no rows, never with another column's.
//
// Create it by name ("ListUI1" in the ScreenRegistry, or Navigator::viewControllerWithModuleId)
// or directly: `auto *screen = new ListUI1; screen->setIdString("1");`. Everything starts when
// its view loads.
class ListUI1 : public QBCommonViewController,
                public ui::TableViewDataSource,
                public ui::TableViewDelegate,
                public SUNSlideSwitchViewDelegate,
                public SliderCellDelegate {
    Q_OBJECT
public:
    // Where the rows of a page that was just shown came from: Cache, Server or NextPage.
    using PageSource = PagedLoader::Source;
    // Which end of a table a load belongs to.
    enum class LoadEnd { Top, Bottom };

    ListUI1();
    ~ListUI1() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Runs after a page has been applied to a column and its table reloaded (the rows are
    // laid out at that moment). The first page of a fresh cache entry is applied while the
    // view loads, so a caller that sets this before the view loads sees it from the cache.
    std::function<void(KWCoveredTableView *table, PageSource source)> onPageShown;

    // How many rows have been measured (a row measured once at a width is not measured again).
    int rowMeasureCount() const { return m_rows.rowHeights().measureCount(); }
    const std::map<QString, std::unique_ptr<ui::TableViewCell>> &offscreenCells() const
    {
        return m_rows.rowHeights().offscreenCells();
    }

    // Column mode: columns are configured and the column list is not empty.
    bool isColumnMode() const { return m_columns.isColumnMode(); }
    bool hasColumn() const { return m_columns.hasColumn(); }
    int selectNum() const { return m_selectNum; }
    const QList<std::shared_ptr<ColumnModel>> &columnsArray() const { return m_columns.columns(); }
    const std::shared_ptr<ColumnModel> &oneColumn() const { return m_columns.oneColumn(); }
    QList<KWCoveredTableView *> tableViewArray() const { return m_columns.tables(); }
    // The table of the selected tab.
    KWCoveredTableView *currentTableView() const { return m_newTableView.data(); }
    SUNSlideSwitchView *slideSwitchView() const { return m_slideSwitchView.data(); }
    const QJsonObject &listConfigureDic() const { return m_rows.style(); }
    const QList<QJsonObject> &componentArray() const { return m_rows.components(); }
    const std::optional<PlistModuleListModel> &itemModel() const { return m_itemModel; }
    QList<SliderCell_component *> sliderCellArray() const { return m_rows.sliderCells(); }
    // The column a table shows (the column at its tag in column mode, else the single list).
    ColumnModel *currentColumnWithTableViewTag(int tag) const { return m_columns.columnAtTag(tag); }

    // Loading.
    void localDataLoading();
    void createTableView();
    void createTableViewNoColumn();
    void downloadColumnData();
    void downloadNewsIdDataWithIndex(int index, bool isSelect);
    void downloadMoreNewsIdDataWithIndex(int index);
    void downloadNewsData(bool isSelect);
    void downloadMoreNewsData();
    void mmcolumnParestJson(const QList<ListUI1Page::Column> &columns);
    void refreshData();
    void refreshMoreData();
    void doneLoadingTableViewData(KWRefreshTableHeaderView *view);
    void reloadLocalViewData() override;

    // SUNSlideSwitchViewDelegate
    unsigned numberOfTab(SUNSlideSwitchView *view) override;
    ui::View *slideSwitchViewViewOfTab(SUNSlideSwitchView *view, unsigned index) override;
    void slideSwitchViewDidselectTab(SUNSlideSwitchView *view, unsigned index) override;

    // The refresh views' operations, answered by the PagedTable of the view's table (which is
    // the views' delegate).
    void refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view);
    std::optional<bool> refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view);
    std::optional<QDateTime> refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *view);

    // TableViewDataSource
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    // TableViewDelegate
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    double heightForFooter(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    // The tables' scrolling moves their refresh views and covers through their PagedTable.

    // SliderCellDelegate
    void didSelectImage(qint64 index, const NewsListModelPtr &model) override;

private:
    using PageTarget = ListUI1Columns::Target;
    enum class Tip { NoNet, Loading, Fail, NoData };

    void rebuildTables();
    // Replaces the tables by one per title, side by side at the view's size, their first rows
    // below the top bar, the list's top padding and a strip of `stripHeight`; makes the strip
    // the first time.
    void layOutTables(const QStringList &titles, double stripHeight);
    KWCoveredTableView *makeTable(const QRectF &frame, double topCoverHeight, const QString &title, int tag);

    // The paged list of a target, made on first use; it outlives its column's objects (a
    // columns reply remakes them), so a page in flight still lands on the column of its id.
    PagedTable &listFor(const PageTarget &target);
    // Binds every list to its target's table now (nothing when the target has none), making a
    // list for each table that has none yet.
    void bindTables();
    // The list bound to `table`, or nullptr.
    PagedTable *listShowing(const KWCoveredTableView *table) const;
    // The column whose list is bound to `table`, or nullptr.
    ColumnModel *columnShownOn(const ui::TableView &table) const;
    void downloadFirstPage(const PageTarget &target, bool isSelect);
    void downloadNextPage(const PageTarget &target);
    // What the screen adds when a request of a target's list has ended.
    void onPageEnded(const PageTarget &target, PagedLoader::Page page, PagedLoader::Outcome outcome);
    void finishLoading(KWCoveredTableView *table, LoadEnd end);

    // Tips go only to the table on screen; removing takes away what stands on `table`.
    void showTip(Tip tip, KWCoveredTableView *table);
    void removeTipsOn(KWCoveredTableView *table);
    void showLook(PagedTable::Look look, KWCoveredTableView *table);

    void routeItem(const NewsListModel *item);

    int m_selectNum { 0 };
    ListUI1Columns m_columns;
    ListUI1Rows m_rows { this };
    std::optional<PlistModuleListModel> m_itemModel;
    QPointer<SUNSlideSwitchView> m_slideSwitchView;
    QPointer<KWCoveredTableView> m_newTableView;
    struct ColumnList {
        PageTarget target;
        std::unique_ptr<PagedTable> list;
    };
    // Keyed by ListUI1Columns::loaderKey.
    std::map<QString, ColumnList> m_lists;
    // The column list's request: a new one, or the screen's end, drops the reply of the last.
    RequestHandle m_columnsRequest;
};
