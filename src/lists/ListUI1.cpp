/*
 * Builds a module's list screen from its style file, its module model and the server. When the
 * view loads, it reads the style and the module, shows the cached column list if there is one, and
 * builds one covered table per column (or a single table). Only then does it ask the server for
 * the columns. Each target gets a PagedTable, made lazily by listFor and kept in m_lists across
 * table rebuilds; bindTables reattaches those lists to whatever tables exist now. Data source and
 * delegate calls find a column through the list bound to the asking table and hand the row work to
 * ListUI1Rows, while tips follow m_newTableView, the selected tab's table.
 */
#include "lists/ListUI1.h"

#include "core/config/Json_Decoder.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "core/store/DataManage.h"
#include "lists/ListStyle.h"
#include "lists/ListUI1Address.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "shell/Navigator.h"

#include <algorithm>

namespace {

// What a row counts for in the content height until it is measured: a picture row's height.
constexpr double kEstimatedRowHeight = 90;

} // namespace

ListUI1::ListUI1() = default;

// The strip, the tables and the carousels hold the screen weakly; the lists end with it, and
// their requests with them.
ListUI1::~ListUI1() = default;

// Set-up

void ListUI1::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    // A style value that is not an object reaches setStyle as an empty dictionary, so every style
    // number reads as 0.
    const QJsonValue style = Json_Decoder::get_configureWithFileName(QStringLiteral("module_%1_style").arg(idString()));
    m_rows.setStyle(style.toObject());
    // Columns are configured only when the style's "column" is a dictionary and its "isVisiable"
    // flag is set; column mode also needs a non-empty column list.
    m_columns.setHasColumn(m_rows.listStyle().column.present && m_rows.listStyle().column.visible);
    m_itemModel = Json_Decoder::get_moduleWithId(idString());

    applyChrome(ModuleChrome::forModule(idString()));
    // Must follow setStyle and setHasColumn, because rebuildTables reads the column height, the
    // padding and column mode.
    localDataLoading();
}

void ListUI1::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    // Slider cells take the screen as their slide delegate only while it is on screen;
    // viewWillDisappear clears it again.
    for (SliderCell_component *cell : m_rows.sliderCells())
        cell->setSlideDelegateCell();
}

void ListUI1::viewWillDisappear(bool animated)
{
    QBCommonViewController::viewWillDisappear(animated);
    for (SliderCell_component *cell : m_rows.sliderCells())
        cell->setSlideDelegateNil();
}

void ListUI1::localDataLoading()
{
    // No table exists yet: this only clears the tips.
    loadState().clear();
    // The cache is keyed by the same columns URL that downloadColumnData stores under; without a
    // complete address the cache is skipped and a single table is still built.
    const ListUI1Address::Result address = ListUI1Address::columns(idString());
    if (address.isValid()) {
        const QJsonValue cached = DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, address.url);
        if (cached.isArray()) {
            // Only an array that parses as columns is applied; anything else leaves the columns
            // empty.
            if (const auto columns = ListUI1Page::columnsFromData(cached))
                mmcolumnParestJson(*columns);
        }
    }
    // Tables are built before any reply, so cached columns, or the single list, show at once.
    rebuildTables();
    if (hasColumn())
        downloadColumnData();
}

// Tables and the column strip

void ListUI1::rebuildTables()
{
    // Column mode needs known columns, so a configured screen shows one table until columns
    // arrive.
    if (isColumnMode())
        createTableView();
    else
        createTableViewNoColumn();
}

void ListUI1::createTableViewNoColumn()
{
    // One untitled table with a strip height of 0, so its top cover is the top bar plus the list
    // padding.
    layOutTables({ QString() }, 0);
    ListUI1Columns::styleSingleListStrip(*m_slideSwitchView, topBar().navColor());
    m_slideSwitchView->setSlideSwitchViewDelegate(this);
    m_slideSwitchView->buildUI();
}

void ListUI1::createTableView()
{
    const ListStyle::Column &column = m_rows.listStyle().column;
    QStringList titles;
    // Titles follow columnsArray order, so table i, with tag i, shows column i.
    for (const std::shared_ptr<ColumnModel> &model : columnsArray())
        titles.append(model->mdlName);
    layOutTables(titles, column.height);
    ListUI1Columns::styleColumnStrip(*m_slideSwitchView, column);
    m_slideSwitchView->setSlideSwitchViewDelegate(this);
    m_slideSwitchView->buildUI();
}

void ListUI1::layOutTables(const QStringList &titles, double stripHeight)
{
    ui::View *top = topBar().view();
    // Example: a list padding of 10, a strip of 40 and a top bar ending at 64 give a top cover of
    // 114; this is also the first section's header height.
    const double topCover = m_rows.listStyle().listPaddingTop + stripHeight
        + (top ? top->frame().bottom() : 0);
    const double w = view()->width();
    const double h = view()->height();
    // m_newTableView is cleared with the old tables, so tips cannot land on a discarded table
    // before a tab is selected again.
    m_columns.discardTables();
    m_newTableView = nullptr;
    for (int i = 0; i < titles.size(); ++i)
        m_columns.addTable(makeTable(QRectF(i * w, 0, w, h), topCover, titles.at(i), i));
    // Binding runs after the tables exist, so lists made for earlier tables reattach to the new
    // ones by target.
    bindTables();
    // The strip is made once; later rebuilds only restyle it and rebuild its UI.
    if (m_slideSwitchView)
        return;
    m_slideSwitchView = new SUNSlideSwitchView(QRectF(0, 0, w, h));
    // The strip goes below the top bar when the bar is in this view, so the bar stays above the
    // tables.
    if (top && top->superview() == view())
        view()->insertSubviewBelow(m_slideSwitchView, top);
    else
        view()->addSubview(m_slideSwitchView);
}

KWCoveredTableView *ListUI1::makeTable(const QRectF &frame, double topCoverHeight, const QString &title, int tag)
{
    const QColor background = view()->backgroundColor();
    auto *table = new KWCoveredTableView(frame);
    table->setTopCoverHeight(topCoverHeight);
    table->setTopCoverColor(background);
    // Without a module model the bottom cover is 0; the cover is also the footer of the last
    // component section.
    table->setBottomCoverHeight(m_itemModel ? m_itemModel->viewPaddingBottom() : 0);
    table->setBottomCoverColor(background);
    table->setShowTop(true);
    table->setShowBottom(true);
    table->setDelegate(this);
    table->setDataSource(this);
    // A page of rows is measured as it comes into view, not all at once when it arrives.
    table->setEstimatedRowHeight(kEstimatedRowHeight);
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setScrollsToTop(false);
    table->setTitle(title);
    table->setTag(tag);
    table->setRefreshCircleColor(topBar().navColor());
    ListUI1Rows::registerCells(*table);
    return table;
}

// Columns

void ListUI1::downloadColumnData()
{
    const ListUI1Address::Result address = ListUI1Address::columns(idString());
    if (!address.isValid()) {
        // Nothing is sent, and the tables stay as built from the cache.
        platform::Log::line(QStringLiteral("栏目请求未发送：配置缺少 %1").arg(address.missing));
        return;
    }
    const QString url = address.url;
    // Keeping the handle means a newer columns request, or the screen's end, drops this reply.
    m_columnsRequest = KWRequest::sharedRequestInstance().request(
        url, QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this, url](const ReplyEnvelope &envelope, const HttpError &error) {
            // After a transport error, tables are rebuilt only when columns are already known, and
            // the current table's pull is ended either way.
            if (error.isError()) {
                notice().showNetworkError();
                if (!columnsArray().isEmpty())
                    rebuildTables();
                finishLoading(currentTableView(), LoadEnd::Top);
                return;
            }
            // A reply that is not an object returns without rebuilding or ending the pull.
            if (!envelope.isObject()) {
                platform::Log::line(QStringLiteral("返回了null对象"));
                return;
            }
            // A server error shows its message, then falls through to rebuild the tables with the
            // columns already held.
            if (envelope.isServerError()) {
                notice().show(envelope.msg, QString());
            } else {
                const QJsonValue data = envelope.data;
                const auto columns = ListUI1Page::columnsFromData(data);
                // Only data that is present but does not parse as columns is logged.
                if (!columns && platform::json::hasValue(data))
                    platform::Log::line(QStringLiteral("栏目数据格式不对，未使用"));
                // An empty column list is neither cached nor applied, so the columns already held
                // stay.
                if (columns && !columns->isEmpty()) {
                    // The cache is written before the comparison, so the stored reply is renewed
                    // even when the columns are unchanged.
                    DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, url, data);
                    // The usual case: the server's columns are the cached ones already shown.
                    // Their tables, rows, scroll positions and requests in flight stay.
                    if (m_columns.showsColumns(*columns)) {
                        finishLoading(currentTableView(), LoadEnd::Top);
                        return;
                    }
                    mmcolumnParestJson(*columns);
                }
            }
            rebuildTables();
            finishLoading(currentTableView(), LoadEnd::Top);
        });
}

void ListUI1::mmcolumnParestJson(const QList<ListUI1Page::Column> &columns)
{
    m_columns.setColumns(columns);
}

// First pages

void ListUI1::downloadNewsIdDataWithIndex(int index, bool isSelect)
{
    downloadFirstPage(m_columns.targetForIndex(index), isSelect);
}

void ListUI1::downloadNewsData(bool isSelect)
{
    downloadFirstPage(PageTarget {}, isSelect);
}

PagedTable &ListUI1::listFor(const PageTarget &target)
{
    // The key comes from loaderKey, so targets with the same key share one list.
    ColumnList &entry = m_lists[ListUI1Columns::loaderKey(target)];
    if (entry.list)
        return *entry.list;
    // The target is set only when the list is made; a later target with the same key does not
    // replace it.
    entry.target = target;
    entry.list = std::make_unique<PagedTable>(
        [this, target](int from) {
            // The single list asks without a column id, and the first page (from 0) asks without a
            // start; a missing configuration is logged and gives an empty URL.
            const ListUI1Address::Result address = ListUI1Address::page(
                idString(), target.singleList ? std::nullopt : std::optional<QString>(target.columnId),
                from == 0 ? std::nullopt : std::optional<int>(from));
            if (!address.isValid()) {
                platform::Log::line(QStringLiteral("列表请求未发送：配置缺少 %1").arg(address.missing));
                return QString();
            }
            return address.url;
        },
        [this, target](const QJsonValue &data, PagedLoader::Source source) -> std::optional<int> {
            // A reply that does not parse as a page returns nullopt. A next page appends to the
            // column, while any other source replaces its rows. The count is returned even when no
            // column matches the target.
            const auto page = ListUI1Page::fromData(data, componentArray());
            if (!page)
                return std::nullopt;
            // The column is looked up by target on each reply, so a page lands on the current
            // column object of that id even after the tables were remade.
            if (ColumnModel *column = m_columns.column(target)) {
                page->applyTo(*column, componentArray(),
                              source == PageSource::NextPage ? ListUI1Page::ApplyMode::Append : ListUI1Page::ApplyMode::Replace);
            }
            return int(page->listData.size());
        });
    PagedTable *list = entry.list.get();
    PagedLoader &loader = list->loader();
    loader.showsContent = [this, target] { return ListUI1Columns::hasContent(m_columns.column(target)); };
    loader.onServerError = [this](qint64, const QString &msg) { notice().show(msg, QString()); };
    loader.onTransportError = [this](const HttpError &) { notice().showNetworkError(); };
    loader.onMalformed = [](const QString &url) {
        platform::Log::line(QStringLiteral("列表数据格式不对，未使用：%1").arg(url));
    };
    // The raw list pointer stays usable because the shown code never erases an entry from m_lists.
    list->presentLook = [this, list](PagedTable::Look look) { showLook(look, list->table()); };
    // A pull on a table other than the selected one makes it the current table and its tag the
    // selected index, so tips and refreshData follow it.
    list->onPull = [this, list](bool) {
        KWCoveredTableView *table = list->table();
        if (table && table != m_newTableView) {
            m_newTableView = table;
            m_selectNum = table->tag();
        }
    };
    list->onPageShown = [this, list](PageSource source) {
        if (onPageShown && list->table())
            onPageShown(list->table(), source);
    };
    list->onNoMore = [this] { notice().show(QStringLiteral("没有更多内容了"), QString()); };
    list->onEnded = [this, target](PagedLoader::Page page, PagedLoader::Outcome outcome) {
        onPageEnded(target, page, outcome);
    };
    // Attaching here covers a list first made outside bindTables.
    list->attach(m_columns.table(target));
    return *list;
}

void ListUI1::bindTables()
{
    // The first pass makes a list for every table. The second reattaches every list, including
    // lists whose column no longer has a table.
    for (int i = 0; i < m_columns.tableCount(); ++i)
        listFor(m_columns.targetForIndex(i));
    for (auto &[key, entry] : m_lists)
        entry.list->attach(m_columns.table(entry.target));
}

PagedTable *ListUI1::listShowing(const KWCoveredTableView *table) const
{
    if (!table)
        return nullptr;
    for (const auto &[key, entry] : m_lists) {
        if (entry.list->table() == table)
            return entry.list.get();
    }
    return nullptr;
}

ColumnModel *ListUI1::columnShownOn(const ui::TableView &table) const
{
    for (const auto &[key, entry] : m_lists) {
        // A table that no list is bound to gets nullptr, so it is never handed another column's
        // rows.
        if (entry.list->table() == &table)
            return m_columns.column(entry.target);
    }
    return nullptr;
}

// A tab selection loads the stored page and asks the server only when it is stale; a refresh
// always asks. The list shows the loading, no-network and failure tips of its state.
void ListUI1::downloadFirstPage(const PageTarget &target, bool isSelect)
{
    listFor(target).load(!isSelect);
}

// The list has ended the pull and shown its state's tip; the screen adds its notices, the
// reloads and the failure tip of a reply it could not use.
void ListUI1::onPageEnded(const PageTarget &target, PagedLoader::Page page, PagedLoader::Outcome outcome)
{
    using Outcome = PagedLoader::Outcome;
    const bool first = page == PagedLoader::Page::First;
    KWCoveredTableView *table = m_columns.table(target);
    switch (outcome) {
    case Outcome::NoAddress:
    case Outcome::TransportError:
    case Outcome::ServerError:
        // Reload rule: nothing reloads without an address, a transport error reloads on any page,
        // and a server error reloads only on the first page. Example: a server error on a next
        // page leaves the table as it is.
        if (outcome != Outcome::NoAddress && (first || outcome == Outcome::TransportError) && table)
            table->reloadTableView();
        break;
    case Outcome::NoReply:
        // An empty next page only ends the loading.
        if (first && !target.singleList)
            notice().showNetworkError();
        break;
    case Outcome::NotAPage:
        // A reply the page parser rejected shows the failure look before the table reloads.
        listFor(target).showLook(PagedTable::Look::Failed);
        if (table)
            table->reloadTableView();
        break;
    default:
        break;
    }
}

// Next pages

void ListUI1::downloadMoreNewsIdDataWithIndex(int index)
{
    downloadNextPage(m_columns.targetForIndex(index));
}

void ListUI1::downloadMoreNewsData()
{
    downloadNextPage(PageTarget {});
}

void ListUI1::downloadNextPage(const PageTarget &target)
{
    listFor(target).loadNext();
}

void ListUI1::finishLoading(KWCoveredTableView *table, LoadEnd end)
{
    // A table with no bound list ends nothing.
    if (PagedTable *list = listShowing(table))
        list->finishPull(end == LoadEnd::Top);
}

void ListUI1::doneLoadingTableViewData(KWRefreshTableHeaderView *view)
{
    if (PagedTable *list = listShowing(m_columns.tableOwning(view)))
        list->doneLoadingTableViewData(view);
}

// Tips

void ListUI1::showTip(Tip tip, KWCoveredTableView *table)
{
    // The tips are the base screen's shared load-state views, so only the selected table may show
    // them.
    if (!table || table != m_newTableView)
        return;
    switch (tip) {
    case Tip::NoNet:
        loadState().showOffline(table);
        break;
    case Tip::Loading:
        loadState().showLoading(table);
        break;
    case Tip::Fail:
        loadState().showFailed(table);
        break;
    case Tip::NoData:
        loadState().showEmpty(table);
        break;
    }
}

void ListUI1::showLook(PagedTable::Look look, KWCoveredTableView *table)
{
    switch (look) {
    case PagedTable::Look::None:
        removeTipsOn(table);
        break;
    case PagedTable::Look::Loading:
        showTip(Tip::Loading, table);
        break;
    case PagedTable::Look::Empty:
        showTip(Tip::NoData, table);
        break;
    case PagedTable::Look::Failed:
        showTip(Tip::Fail, table);
        break;
    case PagedTable::Look::Offline:
        showTip(Tip::NoNet, table);
        break;
    }
}

void ListUI1::removeTipsOn(KWCoveredTableView *table)
{
    if (!table)
        return;
    // The selected table holds the shared tips, so all of them are cleared; any other table loses
    // only the tips standing inside it.
    if (table == m_newTableView) {
        loadState().clear();
        return;
    }
    const LoadState &state = loadState();
    const std::initializer_list<ui::View *> tips { state.failedTip(), state.emptyTip(), state.offlineTip(), state.logo() };
    for (ui::View *tip : tips) {
        if (tip && tip->superview() == table)
            tip->removeFromSuperview();
    }
}

// Refresh and load-more

// The pull-down: the load-more end comes back and the first page is asked again.
void ListUI1::refreshData()
{
    // Targets the selected tab's column in column mode, otherwise the single list.
    listFor(isColumnMode() ? m_columns.targetForIndex(m_selectNum) : PageTarget {}).refresh();
}

void ListUI1::refreshMoreData()
{
    if (isColumnMode())
        downloadMoreNewsIdDataWithIndex(m_selectNum);
    else
        downloadMoreNewsData();
}

void ListUI1::reloadLocalViewData()
{
    // With no columns configured, the single list reloads. With known columns, the selected tab
    // refreshes. With configured but unknown columns, the column list is requested first.
    if (!hasColumn())
        downloadNewsData(false);
    else if (!columnsArray().isEmpty())
        refreshData();
    else
        downloadColumnData();
}

void ListUI1::refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view)
{
    if (PagedTable *list = listShowing(m_columns.tableOwning(view)))
        list->refreshTableHeaderDidTriggerRefresh(view);
}

std::optional<bool> ListUI1::refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view)
{
    PagedTable *list = listShowing(m_columns.tableOwning(view));
    // A header whose table has no list reports that it is loading; the last-updated time below
    // falls back to the scheduler's current time.
    return list ? list->refreshTableHeaderDataSourceIsLoading(view) : std::optional<bool>(true);
}

std::optional<QDateTime> ListUI1::refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *view)
{
    PagedTable *list = listShowing(m_columns.tableOwning(view));
    return list ? list->refreshTableHeaderDataSourceLastUpdated(view) : platform::Scheduler::instance().currentDateTime();
}

// Column strip

unsigned ListUI1::numberOfTab(SUNSlideSwitchView *)
{
    return unsigned(m_columns.tableCount());
}

ui::View *ListUI1::slideSwitchViewViewOfTab(SUNSlideSwitchView *, unsigned index)
{
    // A tab past the last table gets no view.
    if (index >= unsigned(m_columns.tableCount()))
        return nullptr;
    return m_columns.tableAt(int(index));
}

void ListUI1::slideSwitchViewDidselectTab(SUNSlideSwitchView *, unsigned index)
{
    if (m_columns.tableCount() == 0)
        return;
    // An index past the end is clamped, e.g. index 5 with 3 tables selects table 2.
    const int selected = std::min(int(index), m_columns.tableCount() - 1);
    m_selectNum = selected;
    m_newTableView = m_columns.tableAt(selected);
    if (isColumnMode())
        downloadNewsIdDataWithIndex(selected, true);
    else
        downloadNewsData(true);
    // The failed tip is hidden when the selected column already has content to show.
    if (ListUI1Columns::hasContent(currentColumnWithTableViewTag(selected)))
        loadState().hideFailed();
}

// Sections, cells and heights

int ListUI1::numberOfSections(ui::TableView &)
{
    return m_rows.numberOfSections();
}

int ListUI1::numberOfRows(ui::TableView &tableView, int section)
{
    return m_rows.numberOfRows(columnShownOn(tableView), section);
}

ui::TableViewCell *ListUI1::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    return m_rows.cell(tableView, indexPath, columnShownOn(tableView));
}

double ListUI1::heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    return m_rows.height(tableView, indexPath, columnShownOn(tableView));
}

double ListUI1::heightForHeader(ui::TableView &tableView, int section)
{
    if (section != 0)
        return 0;
    // Only covered tables have a cover; any other table gets a header height of 0.
    auto *table = qobject_cast<KWCoveredTableView *>(&tableView);
    return table ? table->topCoverHeight() : 0;
}

double ListUI1::heightForFooter(ui::TableView &tableView, int section)
{
    // The bottom cover is the footer of the section whose number equals the component count.
    if (section != componentArray().size())
        return 0;
    auto *table = qobject_cast<KWCoveredTableView *>(&tableView);
    return table ? table->bottomCoverHeight() : 0;
}

// Taps

void ListUI1::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, true);
    // The item is found through the column bound to the tapped table.
    routeItem(m_rows.itemAt(columnShownOn(tableView), indexPath));
}

void ListUI1::didSelectImage(qint64, const NewsListModelPtr &model)
{
    routeItem(model.get());
}

void ListUI1::routeItem(const NewsListModel *item)
{
    if (!item)
        return;
    // Vote items open by their content_fromid; every other item opens by its own id.
    const QString detailId = item->moduleIdStr == QLatin1String("vote") ? item->content_fromidStr : item->idStr;
    ui::ViewController *screen =
        Navigator::navigateToControllerWithOutLink(item->outlinkStr, item->moduleIdStr, detailId, idString());
    Navigator::show(screen, this);
}
