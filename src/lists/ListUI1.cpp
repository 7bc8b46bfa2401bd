#include "lists/ListUI1.h"

#include "core/config/Json_Decoder.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "core/store/DataManage.h"
#include "widgets/CoveredTableRefresh.h"
#include "lists/ListStyle.h"
#include "lists/ListUI1Address.h"
#include "platform/Guard.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "shell/Navigator.h"

#include <algorithm>

ListUI1::ListUI1() = default;

ListUI1::~ListUI1()
{
    if (m_slideSwitchView)
        m_slideSwitchView->setSlideSwitchViewDelegate(nullptr);
    for (SliderCell_component *cell : m_rows.sliderCells())
        cell->setDelegate(nullptr);
}

// Set-up

void ListUI1::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    const QJsonValue style = Json_Decoder::get_configureWithFileName(QStringLiteral("module_%1_style").arg(idString()));
    m_rows.setStyle(style.toObject());
    m_columns.setHasColumn(m_rows.listStyle().column.present && m_rows.listStyle().column.visible);
    m_itemModel = Json_Decoder::get_moduleWithId(idString());

    applyChrome(ModuleChrome::forModule(idString()));
    localDataLoading();
}

void ListUI1::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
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
    removeAllTipView();
    const ListUI1Address::Result address = ListUI1Address::columns(idString());
    if (address.isValid()) {
        const QJsonValue cached = DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, address.url);
        if (cached.isArray()) {
            if (const auto columns = ListUI1Page::columnsFromData(cached))
                mmcolumnParestJson(*columns);
        }
    }
    rebuildTables();
    if (hasColumn())
        downloadColumnData();
}

// Tables and the column strip

void ListUI1::rebuildTables()
{
    if (isColumnMode())
        createTableView();
    else
        createTableViewNoColumn();
}

void ListUI1::createTableViewNoColumn()
{
    layOutTables({ QString() }, 0);
    ListUI1Columns::styleSingleListStrip(*m_slideSwitchView, navColor());
    m_slideSwitchView->setSlideSwitchViewDelegate(this);
    m_slideSwitchView->buildUI();
}

void ListUI1::createTableView()
{
    const ListStyle::Column &column = m_rows.listStyle().column;
    QStringList titles;
    for (const std::shared_ptr<ColumnModel> &model : columnsArray())
        titles.append(model->mdlName);
    layOutTables(titles, column.height);
    ListUI1Columns::styleColumnStrip(*m_slideSwitchView, column);
    m_slideSwitchView->setSlideSwitchViewDelegate(this);
    m_slideSwitchView->buildUI();
}

void ListUI1::layOutTables(const QStringList &titles, double stripHeight)
{
    ui::View *top = view()->viewWithTag(kTopViewTag);
    const double topCover = m_rows.listStyle().listPaddingTop + stripHeight
        + (top ? top->frame().bottom() : 0);
    const double w = view()->width();
    const double h = view()->height();
    m_columns.discardTables();
    m_newTableView = nullptr;
    for (int i = 0; i < titles.size(); ++i)
        m_columns.addTable(makeTable(QRectF(i * w, 0, w, h), topCover, titles.at(i), i));
    if (m_slideSwitchView)
        return;
    m_slideSwitchView = new SUNSlideSwitchView(QRectF(0, 0, w, h));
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
    table->setBottomCoverHeight(m_itemModel ? m_itemModel->viewPaddingBottom() : 0);
    table->setBottomCoverColor(background);
    table->setShowTop(true);
    table->setShowBottom(true);
    table->setDelegate(this);
    table->setDataSource(this);
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->viewTopRefresh()->setDelegate(this);
    table->viewBottomRefresh()->setDelegate(this);
    table->setScrollsToTop(false);
    table->setTitle(title);
    table->setTag(tag);
    table->setRefreshCircleColor(navColor());
    ListUI1Rows::registerCells(*table);
    return table;
}

// Columns

void ListUI1::downloadColumnData()
{
    const ListUI1Address::Result address = ListUI1Address::columns(idString());
    if (!address.isValid()) {
        platform::Log::line(QStringLiteral("栏目请求未发送：配置缺少 %1").arg(address.missing));
        return;
    }
    const QString url = address.url;
    KWRequest::sharedRequestInstance().sendRequestWithFile(
        url, QStringLiteral("GET"), QJsonObject(), {},
        platform::guard(this, [this, url](const KWOperation &, const QJsonValue &reply) {
            const ReplyEnvelope envelope = ReplyEnvelope::read(reply, ReplyRule::CodeOptional);
            if (!envelope.isObject()) {
                platform::Log::line(QStringLiteral("返回了null对象"));
                return;
            }
            if (envelope.isServerError()) {
                showAlert(envelope.msg, QString());
            } else {
                const QJsonValue data = envelope.data;
                const auto columns = ListUI1Page::columnsFromData(data);
                if (!columns && platform::json::hasValue(data))
                    platform::Log::line(QStringLiteral("栏目数据格式不对，未使用"));
                if (columns && !columns->isEmpty()) {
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
        }),
        platform::guard(this, [this](const KWOperation &, const HttpError &) {
            showNetworkErrorAlert();
            if (!columnsArray().isEmpty())
                rebuildTables();
            finishLoading(currentTableView(), LoadEnd::Top);
        }));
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

PagedLoader &ListUI1::loaderFor(const PageTarget &target)
{
    std::unique_ptr<PagedLoader> &loader = m_loaders[ListUI1Columns::loaderKey(target)];
    if (loader)
        return *loader;
    loader = std::make_unique<PagedLoader>(
        [this, target](int from) {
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
            const auto page = ListUI1Page::fromData(data, componentArray());
            if (!page)
                return std::nullopt;
            applyPage(target, *page, source);
            return int(page->listData.size());
        });
    loader->showsContent = [this, target] { return ListUI1Columns::hasContent(m_columns.column(target)); };
    loader->onServerError = [this](const QString &msg) { showAlert(msg, QString()); };
    loader->onTransportError = [this](const HttpError &) { showNetworkErrorAlert(); };
    loader->onMalformed = [](const QString &url) {
        platform::Log::line(QStringLiteral("列表数据格式不对，未使用：%1").arg(url));
    };
    loader->onEnded = [this, target](PagedLoader::Page page, PagedLoader::Outcome outcome) {
        onPageEnded(target, page, outcome);
    };
    return *loader;
}

void ListUI1::downloadFirstPage(const PageTarget &target, bool isSelect)
{
    PagedLoader &loader = loaderFor(target);
    loader.load(!isSelect);
    if (loader.state() == PagedLoader::State::Loading)
        showTip(Tip::Loading, m_columns.table(target));
}

void ListUI1::onPageEnded(const PageTarget &target, PagedLoader::Page page, PagedLoader::Outcome outcome)
{
    using Outcome = PagedLoader::Outcome;
    const bool first = page == PagedLoader::Page::First;
    const LoadEnd end = first ? LoadEnd::Top : LoadEnd::Bottom;
    KWCoveredTableView *table = m_columns.table(target);
    const bool empty = !ListUI1Columns::hasContent(m_columns.column(target));
    switch (outcome) {
    case Outcome::Fresh:
        // A tab shown again over a fresh stored page: nothing was loading.
        return;
    case Outcome::Cancelled:
        // A first page in flight gives way to the one asked after it, which ends the loading.
        if (first)
            return;
        break;
    case Outcome::Applied:
        break;
    case Outcome::NoAddress:
    case Outcome::TransportError:
    case Outcome::ServerError:
        if (first && empty)
            showTip(Tip::Fail, table);
        if (outcome != Outcome::NoAddress && (first || outcome == Outcome::TransportError) && table)
            table->reloadTableView();
        break;
    case Outcome::Offline:
        // A pull-down on an empty column must not stay loading.
        showTip(Tip::NoNet, table);
        break;
    case Outcome::NoReply:
        // An empty next page only ends the loading.
        if (first) {
            if (!target.singleList)
                showNetworkErrorAlert();
            if (empty)
                showTip(Tip::Fail, table);
        }
        break;
    case Outcome::NotAPage:
        showTip(Tip::Fail, table);
        if (table)
            table->reloadTableView();
        break;
    }
    finishLoading(table, end);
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
    if (!loaderFor(target).loadNext())
        finishLoading(m_columns.table(target), LoadEnd::Bottom);
}

// Applying a page

void ListUI1::applyPage(const PageTarget &target, const ListUI1Page &page, PageSource source)
{
    ColumnModel *column = m_columns.column(target);
    if (!column)
        return;
    KWCoveredTableView *table = m_columns.table(target);
    const bool next = source == PageSource::NextPage;
    page.applyTo(*column, componentArray(), next ? ListUI1Page::ApplyMode::Append : ListUI1Page::ApplyMode::Replace);

    if (next && page.listData.isEmpty()) {
        showAlert(QStringLiteral("没有更多内容了"), QString());
        if (table) {
            table->setShowBottom(false);
            if (table->viewBottomRefresh())
                table->viewBottomRefresh()->setDelegate(nullptr);
        }
    }

    if (ListUI1Columns::hasContent(column))
        removeTipsOn(table);
    else
        showTip(Tip::NoData, table);

    if (!table)
        return;
    table->setDelegate(this);
    table->setDataSource(this);
    table->reloadTableView();
    if (onPageShown)
        onPageShown(table, source);
}

void ListUI1::finishLoading(KWCoveredTableView *table, LoadEnd end)
{
    CoveredTableRefresh::doneLoadingOnNextTurn(this, table, end == LoadEnd::Top);
}

void ListUI1::doneLoadingTableViewData(KWRefreshTableHeaderView *view)
{
    if (KWCoveredTableView *table = m_columns.tableOwning(view))
        CoveredTableRefresh::doneLoading(*table, view);
}

// Tips

void ListUI1::showTip(Tip tip, KWCoveredTableView *table)
{
    if (!table || table != m_newTableView)
        return;
    switch (tip) {
    case Tip::NoNet:
        addNoNetOnView(table);
        break;
    case Tip::Loading:
        addLoadingLogo_OnView(table);
        break;
    case Tip::Fail:
        addFailLogoOnView(table);
        break;
    case Tip::NoData:
        addNoDataOnView(table);
        break;
    }
}

void ListUI1::removeTipsOn(KWCoveredTableView *table)
{
    if (!table)
        return;
    if (table == m_newTableView) {
        removeAllTipView();
        return;
    }
    for (ui::View *tip : { static_cast<ui::View *>(failLoadDataView()), nodataView(), noNetView(),
                           static_cast<ui::View *>(imgvLogo()) }) {
        if (tip && tip->superview() == table)
            tip->removeFromSuperview();
    }
}

// Refresh and load-more

void ListUI1::refreshData()
{
    KWCoveredTableView *table = m_newTableView;
    if (table) {
        if (table->viewBottomRefresh())
            table->viewBottomRefresh()->setDelegate(this);
        table->setShowBottom(true);
    }
    if (isColumnMode())
        downloadNewsIdDataWithIndex(m_selectNum, false);
    else
        downloadNewsData(false);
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
    if (!hasColumn())
        downloadNewsData(false);
    else if (!columnsArray().isEmpty())
        refreshData();
    else
        downloadColumnData();
}

void ListUI1::refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view)
{
    KWCoveredTableView *table = m_columns.tableOwning(view);
    if (!table)
        return;
    if (table != m_newTableView) {
        m_newTableView = table;
        m_selectNum = table->tag();
    }
    CoveredTableRefresh::startLoading(table, view, [this](bool head) {
        if (head)
            refreshData();
        else
            refreshMoreData();
    });
}

std::optional<bool> ListUI1::refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view)
{
    return CoveredTableRefresh::isLoading(m_columns.tableOwning(view), view);
}

std::optional<QDateTime> ListUI1::refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *)
{
    return platform::Scheduler::instance().currentDateTime();
}

// Column strip

unsigned ListUI1::numberOfTab(SUNSlideSwitchView *)
{
    return unsigned(m_columns.tableCount());
}

ui::View *ListUI1::slideSwitchViewViewOfTab(SUNSlideSwitchView *, unsigned index)
{
    if (index >= unsigned(m_columns.tableCount()))
        return nullptr;
    return m_columns.tableAt(int(index));
}

void ListUI1::slideSwitchViewDidselectTab(SUNSlideSwitchView *, unsigned index)
{
    if (m_columns.tableCount() == 0)
        return;
    const int selected = std::min(int(index), m_columns.tableCount() - 1);
    m_selectNum = selected;
    m_newTableView = m_columns.tableAt(selected);
    if (isColumnMode())
        downloadNewsIdDataWithIndex(selected, true);
    else
        downloadNewsData(true);
    if (ListUI1Columns::hasContent(currentColumnWithTableViewTag(selected)))
        removeFailLogoView();
}

// Scrolling

void ListUI1::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    if (KWCoveredTableView *table = m_columns.tableOf(scrollView))
        CoveredTableRefresh::didScroll(*table);
}

void ListUI1::scrollViewDidEndDragging(ui::ScrollView &scrollView, bool)
{
    if (KWCoveredTableView *table = m_columns.tableOf(scrollView))
        CoveredTableRefresh::didEndDragging(*table);
}

// Sections, cells and heights

int ListUI1::numberOfSections(ui::TableView &)
{
    return m_rows.numberOfSections();
}

int ListUI1::numberOfRows(ui::TableView &tableView, int section)
{
    return m_rows.numberOfRows(currentColumnWithTableViewTag(tableView.tag()), section);
}

ui::TableViewCell *ListUI1::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    return m_rows.cell(tableView, indexPath, currentColumnWithTableViewTag(tableView.tag()));
}

double ListUI1::heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    return m_rows.height(tableView, indexPath, currentColumnWithTableViewTag(tableView.tag()));
}

double ListUI1::heightForHeader(ui::TableView &tableView, int section)
{
    if (section != 0)
        return 0;
    auto *table = qobject_cast<KWCoveredTableView *>(&tableView);
    return table ? table->topCoverHeight() : 0;
}

double ListUI1::heightForFooter(ui::TableView &tableView, int section)
{
    if (section != componentArray().size())
        return 0;
    auto *table = qobject_cast<KWCoveredTableView *>(&tableView);
    return table ? table->bottomCoverHeight() : 0;
}

// Taps

void ListUI1::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, true);
    routeItem(m_rows.itemAt(currentColumnWithTableViewTag(tableView.tag()), indexPath));
}

void ListUI1::didSelectImage(qint64, const NewsListModelPtr &model)
{
    routeItem(model.get());
}

void ListUI1::routeItem(const NewsListModel *item)
{
    if (!item)
        return;
    const QString detailId = item->moduleIdStr == QLatin1String("vote") ? item->content_fromidStr : item->idStr;
    ui::ViewController *screen =
        Navigator::navigateToControllerWithOutLink(item->outlinkStr, item->moduleIdStr, detailId, idString());
    Navigator::show(screen, this);
}
