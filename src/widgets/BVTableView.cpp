/*
 * A table that is its own data source and delegate and serves rows from m_items. Pulling down the
 * header, or reaching the footer, asks the data delegate to load: true means a fresh first page
 * and false means the next page. The caller feeds results back through resetData or appendData. A
 * tip view covers the rows when the list is empty, a load fails or a login is needed. Row heights
 * come from a template-cell cache filled by the factory given to registerClass.
 */
#include "widgets/BVTableView.h"

#include "widgets/BVTipView.h"
#include "platform/tables/RefreshFooter.h"
#include "platform/tables/RefreshHeader.h"
#include "platform/layout/TemplateCellHeightCache.h"

#include <algorithm>

BVTableView::BVTableView(const QRectF &frame, const QColor &themeColor)
    : ui::TableView(frame)
    , m_heights(std::make_unique<ui::TemplateCellHeightCache>())
{
    setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    setDataSource(this);
    setDelegate(this);

    // On the tip view, a LoginNeeded tap runs the login action; any other tip starts a header
    // refresh, which reloads.
    m_tipView = new BVTipView(bounds(), BVTipView::Empty, themeColor, [this](BVTipView *, qint64 type) {
        if (type == BVTipView::LoginNeeded) {
            if (m_loginAction)
                m_loginAction();
            return;
        }
        m_header->beginRefreshing();
    });
    m_tipView->setHidden(true);
    addSubview(m_tipView);

    m_header = ui::RefreshHeader::attach(this, [this] { onHeaderRefreshing(); });
    m_items.bind(this);
}

// The table is its own data source and delegate, held weakly: both are forgotten before the
// table's own part goes.
BVTableView::~BVTableView() = default;

void BVTableView::registerClass(const ui::TableView::CellFactory &factory)
{
    ui::TableView::registerClass(factory, DefaultReuseIdentifier);
    // Only the default identifier gets a template cell, so heightForRow measures rows only under
    // that identifier.
    m_heights->registerFactory(DefaultReuseIdentifier, [factory]() -> ui::View * { return factory(); });
}

void BVTableView::onHeaderRefreshing()
{
    // The spinner stops at once; the delegate's load completes later through resetData, appendData
    // or showFail.
    m_header->endRefreshing();
    if (m_dataDelegate)
        m_dataDelegate->bvTableViewDataLoad(this, true);
}

void BVTableView::onFooterRefreshing()
{
    if (m_footer)
        m_footer->endRefreshing();
    if (m_dataDelegate)
        m_dataDelegate->bvTableViewDataLoad(this, false);
}

void BVTableView::enableLoadMore(bool enable)
{
    if (enable) {
        if (!m_footer)
            m_footer = ui::RefreshFooter::attach(this, [this] { onFooterRefreshing(); });
        return;
    }
    if (m_footer) {
        ui::RefreshFooter *footer = m_footer;
        // The member is cleared before the footer is removed, so later calls see no footer.
        m_footer = nullptr;
        footer->removeFromSuperview();
        footer->deleteLater();
    }
}

void BVTableView::appendData(const QVariantList &items, bool showTip)
{
    m_paged = true;
    m_heights->invalidateAll();
    m_items.append(items);
    // The footer exists only after a full page: with a page size of 20, 20 items keep or add it
    // and 19 remove it.
    enableLoadMore(static_cast<quint64>(items.size()) >= static_cast<quint64>(m_pageSize));
    if (showTip)
        showData();
}

void BVTableView::clearData()
{
    m_heights->invalidateAll();
    m_items.clear();
    showData();
}

void BVTableView::resetData(const QVariantList &items, bool showTip)
{
    m_paged = true;
    m_heights->invalidateAll();
    m_items.replace(items);
    enableLoadMore(static_cast<quint64>(items.size()) >= static_cast<quint64>(m_pageSize));
    if (showTip)
        showData();
}

void BVTableView::deleteRowsAtIndexPaths(const QList<ui::IndexPath> &indexPaths, ui::TableViewRowAnimation animation)
{
    QList<int> rows;
    for (const ui::IndexPath &path : indexPaths)
        rows.append(path.row);
    // Rows are sorted from the last and deduplicated, so each removal leaves the indexes still to
    // remove unchanged: rows {2, 5, 5} remove 5 and then 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    m_heights->invalidateAll();
    // One change of the table: the rows go from the last, each by its place before any went.
    beginUpdates();
    for (int row : rows)
        m_items.removeAt(row, animation);
    endUpdates();
}

void BVTableView::loadData()
{
    m_header->beginRefreshing();
}

QVariant BVTableView::getItem(int index) const
{
    const QVariant *item = m_items.value(index);
    return item ? *item : QVariant();
}

int BVTableView::getItemsConut() const
{
    // -1 until the first append or reset. showData treats that as not empty, and showFail shows no
    // tip for it.
    return m_paged ? static_cast<int>(m_items.size()) : -1;
}

std::optional<QVariantList> BVTableView::dataItems() const
{
    if (!m_paged)
        return std::nullopt;
    return m_items.rows();
}

void BVTableView::showFail()
{
    m_header->endRefreshing();
    if (m_footer)
        m_footer->endRefreshing();
    if (getItemsConut() == 0) {
        setContentHidden(true);
        m_tipView->showByType(BVTipView::NoNetwork);
    }
}

void BVTableView::showData()
{
    if (getItemsConut() != 0) {
        setContentHidden(false);
        m_tipView->setHidden(true);
    } else {
        setContentHidden(true);
        m_tipView->showByType(BVTipView::Empty);
    }
}

void BVTableView::showTipView(qint64 type)
{
    // The type is ignored; this always shows the login tip.
    Q_UNUSED(type);
    setContentHidden(true);
    m_tipView->showByType(BVTipView::LoginNeeded);
}

// The rows are hidden as a whole while a tip covers the table.
void BVTableView::setContentHidden(bool hidden)
{
    m_contentHidden = hidden;
    for (ui::TableViewCell *cell : visibleCells())
        cell->setHidden(hidden);
    if (!hidden)
        return;
    // The tip is placed at the current scroll offset, so it covers the visible area however far
    // the table is scrolled.
    m_tipView->setFrame(QRectF(contentOffset(), frame().size()));
    bringSubviewToFront(m_tipView);
}

QString BVTableView::reuseIdentifier(const ui::IndexPath &indexPath) const
{
    if (m_reusedIdProvider)
        return m_reusedIdProvider(getItem(indexPath.row), indexPath);
    return DefaultReuseIdentifier;
}

int BVTableView::numberOfRows(ui::TableView &, int)
{
    return static_cast<int>(m_items.size());
}

ui::TableViewCell *BVTableView::cellForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = dequeueReusableCell(reuseIdentifier(indexPath), indexPath);
    if (auto *bvCell = qobject_cast<BVTableViewCell *>(cell))
        bvCell->setData(getItem(indexPath.row), indexPath);
    return cell;
}

double BVTableView::heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const QString identifier = reuseIdentifier(indexPath);
    if (!m_heights->templateCell(identifier))
        return ui::TableViewDelegate::heightForRow(tableView, indexPath);
    const QVariant item = getItem(indexPath.row);
    return m_heights->heightForRow(identifier, indexPath, frame().width(), [item, indexPath](ui::View *cell) {
        if (auto *bvCell = qobject_cast<BVTableViewCell *>(cell))
            bvCell->setData(item, indexPath);
    });
}

void BVTableView::willDisplayCell(ui::TableView &, ui::TableViewCell *cell, const ui::IndexPath &)
{
    // Cells scrolled into view while a tip covers the table stay hidden as well.
    cell->setHidden(m_contentHidden);
}

void BVTableView::didSelectRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (m_itemClickAction)
        m_itemClickAction(getItem(indexPath.row), indexPath);
    // The row is deselected after the click action runs, so a selection never stays.
    deselectRow(indexPath, true);
}
