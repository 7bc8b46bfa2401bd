#include "lists/ListUI1.h"

#include "lists/CoveredTableRefresh.h"

#include "core/common/CommonFun.h"
#include "core/config/Json_Decoder.h"
#include "core/config/UIColorExtend.h"
#include "core/config/UIImageExtend.h"
#include "core/net/KWRequest.h"
#include "core/net/ReplyEnvelope.h"
#include "core/store/DataManage.h"
#include "lists/Component_Founction.h"
#include "widgets/KWCoveredTableView.h"
#include "lists/ListCellFrame.h"
#include "lists/ListUI1Address.h"
#include "lists/ListUI1BasedCell.h"
#include "lists/ListUI1Page.h"
#include "lists/ListStyle.h"
#include "lists/ListUICell.h"
#include "platform/Guard.h"
#include "platform/Image.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/TableViewCell.h"
#include "platform/layout/LayoutPriority.h"
#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"

#include <algorithm>

namespace {

constexpr double kMarkerHeightRatio = 0.7;

QColor colourOf(const QJsonValue &colorDic)
{
    return Json_Decoder::get_colorWithDic(colorDic).color;
}

} // namespace

ListUI1::ListUI1() : m_oneColumn(std::make_shared<ColumnModel>()) {}

ListUI1::~ListUI1()
{
    if (m_slideSwitchView)
        m_slideSwitchView->setSlideSwitchViewDelegate(nullptr);
    for (const QPointer<SliderCell_component> &cell : std::as_const(m_sliderCellArray)) {
        if (cell)
            cell->setDelegate(nullptr);
    }
}

// Set-up

void ListUI1::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    const QJsonValue style = Json_Decoder::get_configureWithFileName(QStringLiteral("module_%1_style").arg(idString()));
    m_listConfigureDic = style.toObject();
    m_componentArray.clear();
    for (const QJsonValue &component : lists::style::array(m_listConfigureDic, QStringLiteral("components"))) {
        if (component.isObject())
            m_componentArray.append(component.toObject());
    }
    const QJsonValue column = m_listConfigureDic.value(QLatin1String("column"));
    m_hasColumn = column.isObject() && lists::style::flag(column.toObject(), QStringLiteral("isVisiable"));
    m_itemModel = Json_Decoder::get_moduleWithId(idString());

    applyChrome(ModuleChrome::forModule(idString()));
    localDataLoading();
}

void ListUI1::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    for (const QPointer<SliderCell_component> &cell : std::as_const(m_sliderCellArray)) {
        if (cell)
            cell->setSlideDelegateCell();
    }
}

void ListUI1::viewWillDisappear(bool animated)
{
    QBCommonViewController::viewWillDisappear(animated);
    for (const QPointer<SliderCell_component> &cell : std::as_const(m_sliderCellArray)) {
        if (cell)
            cell->setSlideDelegateNil();
    }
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
    if (m_hasColumn)
        downloadColumnData();
}

bool ListUI1::isColumnMode() const
{
    return m_hasColumn && !m_columnsArray.isEmpty();
}

QList<KWCoveredTableView *> ListUI1::tableViewArray() const
{
    QList<KWCoveredTableView *> tables;
    for (const QPointer<KWCoveredTableView> &table : m_tableViewArray)
        tables.append(table.data());
    return tables;
}

QList<SliderCell_component *> ListUI1::sliderCellArray() const
{
    QList<SliderCell_component *> cells;
    for (const QPointer<SliderCell_component> &cell : m_sliderCellArray) {
        if (cell)
            cells.append(cell.data());
    }
    return cells;
}

ColumnModel *ListUI1::currentColumnWithTableViewTag(int tag) const
{
    if (!isColumnMode())
        return m_oneColumn.get();
    if (tag < 0 || tag >= m_columnsArray.size())
        return nullptr;
    return m_columnsArray.at(tag).get();
}

// Tables and the column strip

void ListUI1::rebuildTables()
{
    if (isColumnMode())
        createTableView();
    else
        createTableViewNoColumn();
}

bool ListUI1::showsColumns(const QList<ListUI1Page::Column> &columns) const
{
    if (!isColumnMode() || columns.size() != m_columnsArray.size() || m_tableViewArray.size() != columns.size())
        return false;
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnModel &shown = *m_columnsArray.at(i);
        if (!m_tableViewArray.at(i) || shown.mdlId != columns.at(i).mdlId || shown.mdlName != columns.at(i).mdlName)
            return false;
    }
    return true;
}

void ListUI1::discardTables()
{
    for (const QPointer<KWCoveredTableView> &table : std::as_const(m_tableViewArray)) {
        if (!table)
            continue;
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
        if (table->viewTopRefresh())
            table->viewTopRefresh()->setDelegate(nullptr);
        if (table->viewBottomRefresh())
            table->viewBottomRefresh()->setDelegate(nullptr);
        if (table->viewTopCover())
            table->viewTopCover()->removeFromSuperview();
        if (table->viewBottomCover())
            table->viewBottomCover()->removeFromSuperview();
        table->removeFromSuperview();
        // A table may be the one whose event is being handled right now.
        table->deleteLater();
    }
    m_tableViewArray.clear();
    m_newTableView = nullptr;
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
    table->registerClass([] { return new ListUI1Cell(kCellIdentifier); }, kCellIdentifier);
    return table;
}

void ListUI1::prepareStrip()
{
    if (m_slideSwitchView)
        return;
    ui::View *top = view()->viewWithTag(kTopViewTag);
    m_slideSwitchView = new SUNSlideSwitchView(QRectF(0, 0, view()->width(), view()->height()));
    if (top && top->superview() == view())
        view()->insertSubviewBelow(m_slideSwitchView, top);
    else
        view()->addSubview(m_slideSwitchView);
}

void ListUI1::createTableViewNoColumn()
{
    ui::View *top = view()->viewWithTag(kTopViewTag);
    const double topBottom = top ? top->frame().bottom() : 0;
    const double w = view()->width();
    const double h = view()->height();
    discardTables();
    m_tableViewArray.append(makeTable(QRectF(0, 0, w, h),
                                      lists::style::number(m_listConfigureDic, QStringLiteral("listPaddingTop")) + topBottom,
                                      QString(), 0));
    prepareStrip();
    SUNSlideSwitchView *strip = m_slideSwitchView;
    strip->setColumnHeight(0);
    strip->setBackgroundColor(Qt::transparent);
    strip->topScrollView()->setBackgroundColor(Qt::white);
    strip->tabItemNormalColor = UIColorExtend::hexChangeFloat(QStringLiteral("868686"));
    strip->tabItemSelectedColor = navColor();
    strip->setSlideSwitchViewDelegate(this);
    strip->topScrollView()->setHidden(true);
    strip->buildUI();
}

void ListUI1::createTableView()
{
    const QJsonObject column = lists::style::object(m_listConfigureDic, QStringLiteral("column"));
    const double stripHeight = lists::style::number(column, QStringLiteral("height"));
    const double paddingTop = lists::style::number(m_listConfigureDic, QStringLiteral("listPaddingTop"));
    ui::View *top = view()->viewWithTag(kTopViewTag);
    const double topBottom = top ? top->frame().bottom() : 0;
    const double w = view()->width();
    const double h = view()->height();
    discardTables();
    for (int i = 0; i < m_columnsArray.size(); ++i) {
        m_tableViewArray.append(makeTable(QRectF(i * w, 0, w, h), paddingTop + stripHeight + topBottom,
                                          m_columnsArray.at(i)->mdlName, i));
    }
    prepareStrip();
    SUNSlideSwitchView *strip = m_slideSwitchView;
    strip->setColumnHeight(stripHeight);
    strip->setBackgroundColor(Qt::transparent);
    strip->setSlideSwitchViewDelegate(this);
    strip->topScrollView()->setBackgroundColor(colourOf(column.value(QLatin1String("bg"))));
    strip->tabItemNormalColor = colourOf(column.value(QLatin1String("textNorColor")));
    strip->tabItemSelectedColor = colourOf(column.value(QLatin1String("textCurColor")));
    strip->shadowImageColor = colourOf(column.value(QLatin1String("cursorColor")));
    strip->shadowImageHeight = kMarkerHeightRatio * stripHeight;
    strip->shadowImagePosition = lists::style::integer(column, QStringLiteral("cursorType"));
    strip->topScrollView()->setHidden(false);
    strip->itemTextSize = lists::style::number(column, QStringLiteral("textSize"));
    strip->itemMargin = lists::style::number(column, QStringLiteral("space"));
    strip->averageLayout = lists::style::flag(column, QStringLiteral("isSplit"));
    strip->buildUI();
}

// Finding columns and tables

ListUI1::PageTarget ListUI1::targetForIndex(int index) const
{
    if (!isColumnMode() || index < 0 || index >= m_columnsArray.size())
        return PageTarget {};
    return PageTarget { false, m_columnsArray.at(index)->mdlId };
}

ListUI1::PageTarget ListUI1::targetForTable(const KWCoveredTableView *table) const
{
    if (!table)
        return targetForIndex(m_selectNum);
    return targetForIndex(table->tag());
}

ColumnModel *ListUI1::columnFor(const PageTarget &target) const
{
    if (target.singleList)
        return m_oneColumn.get();
    for (const std::shared_ptr<ColumnModel> &column : m_columnsArray) {
        if (column->mdlId == target.columnId)
            return column.get();
    }
    return nullptr;
}

KWCoveredTableView *ListUI1::tableFor(const PageTarget &target) const
{
    if (target.singleList) {
        // The single list has a table only while the screen is in single-list mode.
        if (isColumnMode() || m_tableViewArray.isEmpty())
            return nullptr;
        return m_tableViewArray.first().data();
    }
    if (!isColumnMode())
        return nullptr;
    for (int i = 0; i < m_columnsArray.size() && i < m_tableViewArray.size(); ++i) {
        if (m_columnsArray.at(i)->mdlId == target.columnId)
            return m_tableViewArray.at(i).data();
    }
    return nullptr;
}

KWCoveredTableView *ListUI1::tableOwning(const KWRefreshTableHeaderView *view) const
{
    if (!view)
        return nullptr;
    for (const QPointer<KWCoveredTableView> &table : m_tableViewArray) {
        if (table && (table->viewTopRefresh() == view || table->viewBottomRefresh() == view))
            return table.data();
    }
    return nullptr;
}

KWCoveredTableView *ListUI1::coveredTable(ui::ScrollView &scrollView) const
{
    for (const QPointer<KWCoveredTableView> &table : m_tableViewArray) {
        if (table.data() == &scrollView)
            return table.data();
    }
    return nullptr;
}

bool ListUI1::hasContent(const ColumnModel *column)
{
    return column && (!column->mdlNews.isEmpty() || Component_Founction::justDicHasData(column->mdlComponentsNews));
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
            const ReplyEnvelope envelope = ReplyEnvelope::read(reply);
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
                    if (showsColumns(*columns)) {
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
            if (!m_columnsArray.isEmpty())
                rebuildTables();
            finishLoading(currentTableView(), LoadEnd::Top);
        }));
}

void ListUI1::mmcolumnParestJson(const QList<ListUI1Page::Column> &columns)
{
    m_columnsArray.clear();
    for (const ListUI1Page::Column &column : columns) {
        auto model = std::make_shared<ColumnModel>();
        model->mdlId = column.mdlId;
        model->mdlName = column.mdlName;
        m_columnsArray.append(model);
    }
}

// First pages

void ListUI1::downloadNewsIdDataWithIndex(int index, bool isSelect)
{
    downloadFirstPage(targetForIndex(index), isSelect);
}

void ListUI1::downloadNewsData(bool isSelect)
{
    downloadFirstPage(PageTarget {}, isSelect);
}

PagedLoader &ListUI1::loaderFor(const PageTarget &target)
{
    const QString key = target.singleList ? QString() : QStringLiteral("column:") + target.columnId;
    std::unique_ptr<PagedLoader> &loader = m_loaders[key];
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
            const auto page = ListUI1Page::fromData(data, m_componentArray);
            if (!page)
                return std::nullopt;
            switch (source) {
            case PagedLoader::Source::Cache:
                applyPage(target, *page, ApplyMode::Replace, PageSource::Cache);
                break;
            case PagedLoader::Source::Server:
                applyPage(target, *page, ApplyMode::Replace, PageSource::Server);
                break;
            case PagedLoader::Source::NextPage:
                applyPage(target, *page, ApplyMode::Append, PageSource::NextPage);
                break;
            }
            return int(page->listData.size());
        });
    loader->showsContent = [this, target] { return hasContent(columnFor(target)); };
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
        showLoadingTip(tableFor(target));
}

void ListUI1::onPageEnded(const PageTarget &target, PagedLoader::Page page, PagedLoader::Outcome outcome)
{
    using Outcome = PagedLoader::Outcome;
    const bool first = page == PagedLoader::Page::First;
    const LoadEnd end = first ? LoadEnd::Top : LoadEnd::Bottom;
    KWCoveredTableView *table = tableFor(target);
    const bool empty = !hasContent(columnFor(target));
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
            showFailTip(table);
        if (outcome != Outcome::NoAddress && (first || outcome == Outcome::TransportError) && table)
            table->reloadTableView();
        break;
    case Outcome::Offline:
        // A pull-down on an empty column must not stay loading.
        showNoNetTip(table);
        break;
    case Outcome::NoReply:
        // An empty next page only ends the loading.
        if (first) {
            if (!target.singleList)
                showNetworkErrorAlert();
            if (empty)
                showFailTip(table);
        }
        break;
    case Outcome::NotAPage:
        showFailTip(table);
        if (table)
            table->reloadTableView();
        break;
    }
    finishLoading(table, end);
}

// Next pages

void ListUI1::downloadMoreNewsIdDataWithIndex(int index)
{
    downloadNextPage(targetForIndex(index));
}

void ListUI1::downloadMoreNewsData()
{
    downloadNextPage(PageTarget {});
}

void ListUI1::downloadNextPage(const PageTarget &target)
{
    if (!loaderFor(target).loadNext())
        finishLoading(tableFor(target), LoadEnd::Bottom);
}

// Applying a page

void ListUI1::applyPage(const PageTarget &target, const ListUI1Page &page, ApplyMode mode, PageSource source)
{
    ColumnModel *column = columnFor(target);
    if (!column)
        return;
    KWCoveredTableView *table = tableFor(target);
    if (mode == ApplyMode::Replace) {
        column->mdlComponentsNews.clear();
        column->mdlNews.clear();
        if (page.hasCompData && !m_componentArray.isEmpty()) {
            for (const QJsonObject &component : std::as_const(m_componentArray)) {
                const QString key = ListUI1Page::componentKey(component);
                column->mdlComponentsNews.insert(key, page.compData.value(key));
            }
        }
    }
    column->mdlNews.append(page.listData);

    if (mode == ApplyMode::Append && page.listData.isEmpty()) {
        showAlert(QStringLiteral("没有更多内容了"), QString());
        if (table) {
            table->setShowBottom(false);
            if (table->viewBottomRefresh())
                table->viewBottomRefresh()->setDelegate(nullptr);
        }
    }

    if (hasContent(column))
        removeTipsOn(table);
    else
        showNoDataTip(table);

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
    if (KWCoveredTableView *table = tableOwning(view))
        CoveredTableRefresh::doneLoading(*table, view);
}

// Tips

void ListUI1::showNoNetTip(KWCoveredTableView *table)
{
    if (table && table == m_newTableView)
        addNoNetOnView(table);
}

void ListUI1::showLoadingTip(KWCoveredTableView *table)
{
    if (table && table == m_newTableView)
        addLoadingLogo_OnView(table);
}

void ListUI1::showFailTip(KWCoveredTableView *table)
{
    if (table && table == m_newTableView)
        addFailLogoOnView(table);
}

void ListUI1::showNoDataTip(KWCoveredTableView *table)
{
    if (table && table == m_newTableView)
        addNoDataOnView(table);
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
    if (!m_hasColumn)
        downloadNewsData(false);
    else if (!m_columnsArray.isEmpty())
        refreshData();
    else
        downloadColumnData();
}

void ListUI1::refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view)
{
    KWCoveredTableView *table = tableOwning(view);
    if (!table)
        return;
    if (table != m_newTableView) {
        m_newTableView = table;
        m_selectNum = table->tag();
    }
    if (view == table->viewTopRefresh()) {
        table->setTopReloading(true);
        refreshData();
    } else {
        table->setBottomReloading(true);
        refreshMoreData();
    }
}

std::optional<bool> ListUI1::refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view)
{
    return CoveredTableRefresh::isLoading(tableOwning(view), view);
}

std::optional<QDateTime> ListUI1::refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *)
{
    return platform::Scheduler::instance().currentDateTime();
}

// Column strip

unsigned ListUI1::numberOfTab(SUNSlideSwitchView *)
{
    return unsigned(m_tableViewArray.size());
}

ui::View *ListUI1::slideSwitchViewViewOfTab(SUNSlideSwitchView *, unsigned index)
{
    if (index >= unsigned(m_tableViewArray.size()))
        return nullptr;
    return m_tableViewArray.at(int(index)).data();
}

void ListUI1::slideSwitchViewDidselectTab(SUNSlideSwitchView *, unsigned index)
{
    if (m_tableViewArray.isEmpty())
        return;
    const int selected = std::min(int(index), int(m_tableViewArray.size()) - 1);
    m_selectNum = selected;
    m_newTableView = m_tableViewArray.at(selected);
    if (isColumnMode())
        downloadNewsIdDataWithIndex(selected, true);
    else
        downloadNewsData(true);
    if (hasContent(currentColumnWithTableViewTag(selected)))
        removeFailLogoView();
}

// Scrolling

void ListUI1::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    if (KWCoveredTableView *table = coveredTable(scrollView))
        CoveredTableRefresh::didScroll(*table);
}

void ListUI1::scrollViewDidEndDragging(ui::ScrollView &scrollView, bool)
{
    if (KWCoveredTableView *table = coveredTable(scrollView))
        CoveredTableRefresh::didEndDragging(*table);
}

// Sections, cells and heights

const NewsListModelList *ListUI1::componentItems(const ColumnModel *column, int section) const
{
    if (!column || section < 0 || section >= m_componentArray.size())
        return nullptr;
    const auto found = column->mdlComponentsNews.constFind(ListUI1Page::componentKey(m_componentArray.at(section)));
    return found == column->mdlComponentsNews.constEnd() ? nullptr : &found.value();
}

int ListUI1::numberOfSections(ui::TableView &)
{
    return int(m_componentArray.size()) + 1;
}

int ListUI1::numberOfRows(ui::TableView &tableView, int section)
{
    const ColumnModel *column = currentColumnWithTableViewTag(tableView.tag());
    if (!column)
        return 0;
    if (section >= m_componentArray.size())
        return int(column->mdlNews.size());
    const NewsListModelList *items = componentItems(column, section);
    if (!items)
        return 0;
    if (m_componentArray.at(section).value(QLatin1String("itemName")).toString() == kSliderItemName)
        return items->isEmpty() ? 0 : 1;
    return int(items->size());
}

QSizeF ListUI1::indexPicSize() const
{
    const QJsonObject picture = lists::style::object(m_listConfigureDic, QStringLiteral("indexPic"));
    return QSizeF(lists::style::number(picture, QStringLiteral("width")),
                  lists::style::number(picture, QStringLiteral("height")));
}

void ListUI1::loadMainPicture(ui::TableViewCell *cell, ui::TableView &tableView, const ui::IndexPath &indexPath,
                              const NewsListModel &item)
{
    const QSizeF size = indexPicSize();
    const QString url = CommonFun::setImageUrl(item.hostStr, item.dirStr, item.filepathStr, item.filenameStr, size);
    if (url.isEmpty())
        return;
    auto fill = [guardCell = QPointer<ui::TableViewCell>(cell), size](const QImage &image, bool animated) {
        auto *listCell = dynamic_cast<ListUICell *>(guardCell.data());
        if (!listCell)
            return;
        const QImage cut = size.width() > 0 && size.height() > 0 ? UIImageExtend::resizeImageWithSize(image, size) : image;
        // Pictures are requested at twice their point size.
        listCell->fillImage(ui::Image(cut, 2), animated);
    };
    Component_Founction::fetchPictureInto(cell, &tableView, indexPath, url, fill);
}

ui::TableViewCell *ListUI1::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const ColumnModel *column = currentColumnWithTableViewTag(tableView.tag());
    if (indexPath.section >= m_componentArray.size()) {
        ui::TableViewCell *cell = tableView.dequeueReusableCell(kCellIdentifier, indexPath);
        auto *listCell = dynamic_cast<ListUICell *>(cell);
        if (!column || indexPath.row >= column->mdlNews.size() || !listCell)
            return cell;
        const NewsListModelPtr &item = column->mdlNews.at(indexPath.row);
        listCell->configureListUI(m_listConfigureDic);
        listCell->loadListUIData(item.get());
        listCell->fillImage(ui::Image(Component_Founction::placeholderImage()), false);
        cell->contentView()->updateConstraintsIfNeeded();
        loadMainPicture(cell, tableView, indexPath, *item);
        return cell;
    }

    const QJsonObject &component = m_componentArray.at(indexPath.section);
    const QString itemName = component.value(QLatin1String("itemName")).toString();
    const NewsListModelList *items = componentItems(column, indexPath.section);
    const NewsListModelList list = items ? *items : NewsListModelList();
    if (itemName == kSliderItemName) {
        const QString identifier = itemName + QStringLiteral("Cell_component");
        const QJsonObject slide = lists::style::object(component, QStringLiteral("slide"));
        auto *cell = qobject_cast<SliderCell_component *>(tableView.dequeueReusableCell(identifier));
        if (!cell)
            cell = new SliderCell_component(identifier, slide, this);
        cell->loadCellWithStyleFile(slide, list);
        const bool known = std::any_of(m_sliderCellArray.cbegin(), m_sliderCellArray.cend(),
                                       [cell](const QPointer<SliderCell_component> &kept) { return kept == cell; });
        if (!known)
            m_sliderCellArray.append(cell);
        return cell;
    }
    if (indexPath.row >= list.size()) {
        auto *empty = new ui::TableViewCell(ui::TableViewCellStyle::Default);
        empty->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return empty;
    }
    const NewsListModelPtr &item = list.at(indexPath.row);
    ui::TableViewCell *cell = Component_Founction::achieveCompCell(component, itemName, item->cssId, &tableView);
    Component_Founction::loadComp(cell, *item, indexPath, &tableView);
    cell->contentView()->updateConstraintsIfNeeded();
    return cell;
}

ui::TableViewCell *ListUI1::offscreenCell(const QString &identifier, const std::function<ui::TableViewCell *()> &make)
{
    auto found = m_offscreenCells.find(identifier);
    if (found != m_offscreenCells.end())
        return found->second.get();
    ui::TableViewCell *cell = make();
    m_offscreenCells.emplace(identifier, std::unique_ptr<ui::TableViewCell>(cell));
    return cell;
}

double ListUI1::fittingHeight(ui::TableViewCell *cell, double width) const
{
    if (auto *frame = qobject_cast<ListCellFrame *>(cell))
        return frame->compressedHeight(width) + 1;
    ui::View *content = cell->contentView() ? cell->contentView() : cell;
    content->updateConstraintsIfNeeded();
    content->layoutIfNeeded();
    return content->systemLayoutSizeFittingSize(QSizeF(width, 0), ui::LayoutPriority::Required,
                                                ui::LayoutPriority::FittingSizeLevel)
               .height()
        + 1;
}

double ListUI1::heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const ColumnModel *column = currentColumnWithTableViewTag(tableView.tag());
    const double width = tableView.frame().width();
    if (indexPath.section >= m_componentArray.size()) {
        if (!column || indexPath.row >= column->mdlNews.size())
            return 0;
        const NewsListModelPtr &item = column->mdlNews.at(indexPath.row);
        return rowHeight(item, kCellIdentifier, width, [&] {
            ui::TableViewCell *cell = offscreenCell(kCellIdentifier, [this] {
                auto *made = new ListUI1Cell(kCellIdentifier);
                made->configureListUI(m_listConfigureDic);
                return made;
            });
            if (auto *listCell = dynamic_cast<ListUICell *>(cell))
                listCell->loadListUIData(item.get());
            return fittingHeight(cell, width);
        });
    }

    const QJsonObject &component = m_componentArray.at(indexPath.section);
    const QString itemName = component.value(QLatin1String("itemName")).toString();
    if (itemName == kSliderItemName)
        return SliderCell_component::heightForCellWithStyleFile(lists::style::object(component, QStringLiteral("slide")));
    const NewsListModelList *items = componentItems(column, indexPath.section);
    if (!items || indexPath.row >= items->size())
        return 0;
    const NewsListModelPtr &item = items->at(indexPath.row);
    const QString identifier = Component_Founction::reuseIdentifierWithListUIMark(itemName, item->cssId, component);
    return rowHeight(item, identifier, width, [&] {
        ui::TableViewCell *cell = offscreenCell(identifier, [&] {
            return Component_Founction::achieveCompCell(component, itemName, item->cssId, nullptr);
        });
        if (auto *listCell = dynamic_cast<ListUICell *>(cell))
            listCell->loadListUIData(item.get());
        return fittingHeight(cell, width);
    });
}

double ListUI1::rowHeight(const NewsListModelPtr &item, const QString &identifier, double width,
                          const std::function<double()> &measure)
{
    auto found = m_rowHeights.find(item.get());
    if (found != m_rowHeights.end()) {
        const CachedHeight &cached = found->second;
        if (!cached.item.expired() && cached.identifier == identifier && cached.width == width)
            return cached.height;
    }
    // A list that was replaced leaves entries of items that are gone.
    if (m_rowHeights.size() > 4096) {
        std::erase_if(m_rowHeights, [](const auto &entry) { return entry.second.item.expired(); });
    }
    ++m_rowMeasureCount;
    const double height = measure();
    m_rowHeights[item.get()] = CachedHeight { item, identifier, width, height };
    return height;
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
    if (section != m_componentArray.size())
        return 0;
    auto *table = qobject_cast<KWCoveredTableView *>(&tableView);
    return table ? table->bottomCoverHeight() : 0;
}

// Taps

void ListUI1::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, true);
    const ColumnModel *column = currentColumnWithTableViewTag(tableView.tag());
    if (!column)
        return;
    if (indexPath.section >= m_componentArray.size()) {
        if (indexPath.row < column->mdlNews.size())
            routeItem(column->mdlNews.at(indexPath.row).get());
        return;
    }
    if (m_componentArray.at(indexPath.section).value(QLatin1String("itemName")).toString() == kSliderItemName)
        return;
    const NewsListModelList *items = componentItems(column, indexPath.section);
    if (items && indexPath.row < items->size())
        routeItem(items->at(indexPath.row).get());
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
