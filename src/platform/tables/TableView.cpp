/*
 * Lays out a scrolling table of sections and rows over the delegate and data source. Row, header
 * and footer positions live in a TableGeometry that is rebuilt lazily whenever m_geometryValid is
 * false. When the table estimates rows, only rows above the visible bottom get real heights,
 * measured step by step from m_firstUnmeasured. Each layout pass places the table header and
 * footer, recycles cells that left the viewport into reuse pools keyed by identifier, asks the
 * data source for newly visible rows, and pins plain-style section headers. A touch highlights a
 * cell's row and selects it on release unless the touch moved away or editing consumed it.
 */
#include "platform/tables/TableView.h"

#include "platform/controls/Label.h"
#include "platform/input/Touch.h"
#include "platform/tables/TableViewCell.h"
#include "platform/views/SystemColors.h"

#include <QtCore/QLineF>

#include <algorithm>

namespace ui {

namespace {

// Heights of generated title views; resolvedHeaderHeight also falls back to them when a title or
// view exists but no height was given.
constexpr double kTitleHeaderHeight = 22;
constexpr double kGroupedTitleHeaderHeight = 38;
// Grouped-style gap used for a header or footer that has neither title nor view and no given
// height.
constexpr double kGroupedSpacing = 18;
// A touch that moves farther than this is a drag, not a tap on a row.
constexpr double kTapSlop = 10;

} // namespace

// The defaults return the table's own properties, so a delegate that overrides only some of these
// keeps the table-wide values for the rest.
double TableViewDelegate::heightForRow(TableView &tableView, const IndexPath &indexPath)
{
    Q_UNUSED(indexPath);
    return tableView.rowHeight();
}

double TableViewDelegate::heightForHeader(TableView &tableView, int section)
{
    Q_UNUSED(section);
    return tableView.sectionHeaderHeight();
}

double TableViewDelegate::heightForFooter(TableView &tableView, int section)
{
    Q_UNUSED(section);
    return tableView.sectionFooterHeight();
}

TableView::TableView(const QRectF &frame, TableViewStyle style) : ScrollView(frame), m_style(style)
{
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Grouped ? QColor(0xEF, 0xEF, 0xF4) : QColor(Qt::white));
    installEditingGestures();
}

// The data source and delegate are weak slots that end with the table's own part, and the
// scroll view tells its delegate nothing while it goes.
TableView::~TableView() = default;

// Each setter that can change a height marks the geometry stale and requests a layout; the rebuild
// waits for the next query or layout pass, so several setters in a row cost one rebuild.
void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_delegate = delegate;
    // The same object also gets the scroll view's callbacks.
    ScrollView::setDelegate(delegate);
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double height)
{
    m_rowHeight = height;
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setEstimatedRowHeight(double height)
{
    // A negative estimate is stored as 0.
    m_estimatedRowHeight = std::max(0.0, height);
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height)
{
    m_sectionHeaderHeight = height;
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height)
{
    m_sectionFooterHeight = height;
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(View *view)
{
    replaceTableEdgeView(m_tableHeaderView, view);
}

void TableView::setTableFooterView(View *view)
{
    replaceTableEdgeView(m_tableFooterView, view);
}

// Returning early on the same pointer keeps the view from being deleted and then added back.
// Otherwise the previous view is deleted, and layoutIfNeeded runs at once so the new height shows
// in the content right away.
void TableView::replaceTableEdgeView(View *&slot, View *view)
{
    if (view == slot)
        return;
    delete slot;
    slot = view;
    if (view)
        addSubview(view);
    m_geometryValid = false;
    setNeedsLayout();
    layoutIfNeeded();
}

void TableView::setBackgroundView(View *view)
{
    if (view == m_backgroundView)
        return;
    delete m_backgroundView;
    m_backgroundView = view;
    if (view) {
        view->setUserInteractionEnabled(false);
        // Index 0 puts it beneath every cell, and cells are inserted at index 1 while it exists.
        // Its frame follows contentOffset, so it stays fixed in the viewport while content
        // scrolls; layoutSubviews keeps it there.
        insertSubview(view, 0);
        view->setFrame(QRectF(contentOffset(), size()));
    }
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    for (TableViewCell *cell : std::as_const(m_visibleCells))
        configureSeparator(cell);
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    for (TableViewCell *cell : std::as_const(m_visibleCells))
        configureSeparator(cell);
}

void TableView::setSeparatorInset(const EdgeInsets &insets)
{
    m_separatorInset = insets;
    for (TableViewCell *cell : std::as_const(m_visibleCells))
        configureSeparator(cell);
}

void TableView::configureSeparator(TableViewCell *cell) const
{
    // The inset is optional: cells keep their own until the table has been given one.
    if (m_separatorInset)
        cell->setSeparatorInset(*m_separatorInset);
    cell->setSeparatorShown(m_separatorStyle == TableViewCellSeparatorStyle::SingleLine,
                            m_separatorColor);
}

void TableView::registerClass(CellFactory factory, const QString &reuseIdentifier)
{
    // A null factory unregisters the identifier.
    if (factory)
        m_factories.insert(reuseIdentifier, std::move(factory));
    else
        m_factories.remove(reuseIdentifier);
}

TableViewCell *TableView::dequeueReusableCell(const QString &reuseIdentifier)
{
    auto pool = m_reusePool.find(reuseIdentifier);
    // Pooled cells come first, taken from the end of the pool. Only pooled cells get
    // prepareForReuse, not fresh ones from a factory.
    if (pool != m_reusePool.end() && !pool->isEmpty()) {
        TableViewCell *cell = pool->takeLast();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = m_factories.constFind(reuseIdentifier);
    if (factory == m_factories.constEnd())
        return nullptr;
    TableViewCell *cell = (*factory)();
    // A fresh cell without an identifier takes this one, so recycleCell pools it instead of
    // deleting it.
    if (cell && cell->reuseIdentifier().isEmpty())
        cell->setReuseIdentifier(reuseIdentifier);
    return cell;
}

TableViewCell *TableView::dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath)
{
    Q_UNUSED(indexPath);
    return dequeueReusableCell(reuseIdentifier);
}

int TableView::reusableCellCount() const
{
    int count = 0;
    for (const auto &pool : m_reusePool)
        count += int(pool.size());
    return count;
}

void TableView::ensureGeometry() const
{
    // The geometry is a cache, so const queries may rebuild it.
    if (!m_geometryValid)
        const_cast<TableView *>(this)->rebuildGeometry();
}

// Walks on from m_firstUnmeasured, asking the delegate for the real height of each row whose top
// lies above `bottom`, and then rebuilds the geometry from m_sectionHeights if anything was
// measured. Example: every row estimated at 44, no headers, bottom 100. Row 0 at top 0 measures
// 60, row 1 at top 60 measures 50, row 2 at top 110 stops the walk, and m_firstUnmeasured becomes
// (0,2).
void TableView::measureRowsAbove(double bottom) const
{
    ensureGeometry();
    const int sections = int(m_sectionHeights.size());
    // Nothing to do when the table doesn't estimate, when the stored heights don't match the
    // current section count, or when every section is already measured.
    if (!estimatesRows() || sections != m_geometry.numberOfSections() || m_firstUnmeasured.section >= sections)
        return;
    auto *self = const_cast<TableView *>(this);
    IndexPath path = m_firstUnmeasured;
    // Exact: every row above the first unmeasured one is measured.
    double top = m_geometry.isValid(path) ? m_geometry.rowTop(path) : m_geometry.footerTop(path.section);
    bool measured = false;
    while (path.section < sections) {
        std::vector<double> &heights = self->m_sectionHeights[size_t(path.section)].rowHeights;
        // Past a section's last row, step over its footer and the next section's header. Heights
        // below zero add nothing to top.
        if (path.row >= int(heights.size())) {
            top += std::max(0.0, m_sectionHeights[size_t(path.section)].footerHeight);
            path = IndexPath(path.section + 1, 0);
            if (path.section < sections)
                top += std::max(0.0, m_sectionHeights[size_t(path.section)].headerHeight);
            continue;
        }
        // This test comes after the section step, so a row whose top sits exactly at `bottom`
        // stays unmeasured.
        if (top >= bottom)
            break;
        const double height = m_delegate->heightForRow(*self, path);
        heights[size_t(path.row)] = height;
        top += std::max(0.0, height);
        measured = true;
        path = IndexPath(path.section, path.row + 1);
    }
    self->m_firstUnmeasured = path;
    if (!measured)
        return;
    // The geometry is rebuilt whole from the stored heights, keeping the table header and footer
    // heights it had.
    self->m_geometry = TableGeometry(m_geometry.tableHeaderHeight(), m_sectionHeights, m_geometry.tableFooterHeight());
    // Asked outside a layout pass (a row's rectangle): the content height follows at the next.
    if (!m_inLayout)
        self->setNeedsLayout();
}

void TableView::measureRowsThrough(const IndexPath &path) const
{
    ensureGeometry();
    // Nothing to do when the row is invalid or already measured.
    if (!estimatesRows() || !m_geometry.isValid(path) || path < m_firstUnmeasured)
        return;
    // Measuring moves the row: measure above its estimated bottom until it is measured.
    while (!(path < m_firstUnmeasured)) {
        const IndexPath before = m_firstUnmeasured;
        measureRowsAbove(m_geometry.rowTop(path) + m_geometry.rowHeight(path));
        if (m_firstUnmeasured == before)
            break;
    }
}

int TableView::numberOfSections() const
{
    ensureGeometry();
    return m_geometry.numberOfSections();
}

int TableView::numberOfRows(int section) const
{
    ensureGeometry();
    return m_geometry.numberOfRows(section);
}

// Spans the table's width (at least 1), with the label inset 15 on each side and resizing with it.
// Plain-style headers, which pin over rows, get an opaque bar background; grouped ones stay
// transparent.
View *TableView::makeTitleView(const QString &title) const
{
    const double height = m_style == TableViewStyle::Grouped ? kGroupedTitleHeaderHeight : kTitleHeaderHeight;
    auto *container = new View(QRectF(0, 0, std::max(1.0, width()), height));
    container->setBackgroundColor(m_style == TableViewStyle::Plain ? ui::systemColor::barBackground()
                                                                   : QColor(Qt::transparent));
    auto *label = new Label(QRectF(15, 0, std::max(1.0, width() - 30), height));
    label->setText(title);
    label->setFont(QFont(QString(), m_style == TableViewStyle::Grouped ? 13 : 14));
    label->setTextColor(m_style == TableViewStyle::Grouped ? QColor(0x6D, 0x6D, 0x72) : QColor(Qt::black));
    label->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    container->addSubview(label);
    return container;
}

// Takes the delegate's answer, or the table property when there is no delegate, and any value of 0
// or more wins. Below that it falls back to a custom view's own positive height when there is no
// title, then to the title height when there is a title or a view, and otherwise to the grouped
// gap or 0. Example: grouped style, the delegate answers -1, with no view and no title, gives 18.
double TableView::resolvedHeaderHeight(int section, View *view, const QString &title, bool header)
{
    double height = AutomaticDimension;
    if (m_delegate)
        height = header ? m_delegate->heightForHeader(*this, section)
                        : m_delegate->heightForFooter(*this, section);
    else
        height = header ? m_sectionHeaderHeight : m_sectionFooterHeight;
    if (height >= 0)
        return height;
    if (view && view->height() > 0 && title.isEmpty())
        return view->height();
    if (!title.isEmpty() || view)
        return m_style == TableViewStyle::Grouped ? kGroupedTitleHeaderHeight : kTitleHeaderHeight;
    return m_style == TableViewStyle::Grouped ? kGroupedSpacing : 0;
}

void TableView::rebuildGeometry()
{
    // Set first, so a data source or delegate that queries the table during the rebuild starts no
    // second rebuild; such queries see the previous geometry until the new one is assigned.
    m_geometryValid = true;
    // The old views are kept aside so that views the delegate returns again survive, while the
    // rest are removed below.
    std::vector<SectionViews> oldViews = std::move(m_sectionViews);
    m_sectionViews.clear();
    std::vector<TableGeometry::Section> sections;
    if (m_dataSource) {
        // Negative counts from the data source are treated as 0.
        const int count = std::max(0, m_dataSource->numberOfSections(*this));
        sections.resize(size_t(count));
        m_sectionViews.resize(size_t(count));
        for (int s = 0; s < count; ++s) {
            TableGeometry::Section &section = sections[size_t(s)];
            const int rows = std::max(0, m_dataSource->numberOfRows(*this, s));
            // Estimated rows all start at the estimate and get real heights later through
            // measureRowsAbove. Without an estimate, every row's height is asked here up front, so
            // the cost grows with the row count.
            if (estimatesRows()) {
                section.rowHeights.assign(size_t(rows), m_estimatedRowHeight);
            } else {
                section.rowHeights.reserve(size_t(rows));
                for (int r = 0; r < rows; ++r)
                    section.rowHeights.push_back(m_delegate ? m_delegate->heightForRow(*this, IndexPath(s, r))
                                                            : m_rowHeight);
            }
            for (const bool header : { true, false }) {
                View *view = nullptr;
                if (m_delegate)
                    view = header ? m_delegate->viewForHeader(*this, s) : m_delegate->viewForFooter(*this, s);
                QString title;
                if (!view) {
                    title = header ? m_dataSource->titleForHeader(*this, s)
                                   : m_dataSource->titleForFooter(*this, s);
                }
                const double height = resolvedHeaderHeight(s, view, title, header);
                // A title without a custom view gets a generated title view; its height was
                // already resolved with the view null.
                if (!view && !title.isEmpty())
                    view = makeTitleView(title);
                if (header) {
                    section.headerHeight = height;
                    m_sectionViews[size_t(s)].header = view;
                } else {
                    section.footerHeight = height;
                    m_sectionViews[size_t(s)].footer = view;
                }
            }
        }
    }
    m_geometry = TableGeometry(m_tableHeaderView ? m_tableHeaderView->height() : 0, sections,
                               m_tableFooterView ? m_tableFooterView->height() : 0);
    // Measurement restarts at the first row. The heights are kept only when estimating, because
    // measureRowsAbove writes into them.
    m_firstUnmeasured = IndexPath(0, 0);
    m_sectionHeights.clear();
    if (estimatesRows())
        m_sectionHeights = std::move(sections);

    // Views the delegate no longer returns go away.
    QSet<View *> kept;
    for (const SectionViews &views : m_sectionViews) {
        kept.insert(views.header);
        kept.insert(views.footer);
    }
    for (const SectionViews &views : oldViews) {
        for (View *view : { views.header, views.footer }) {
            // A view no longer returned is hidden and detached now, and its deletion is deferred
            // to the event loop.
            if (view && !kept.contains(view)) {
                view->setHidden(true);
                view->removeFromSuperview();
                view->deleteLater();
            }
        }
    }
    for (const SectionViews &views : m_sectionViews) {
        for (View *view : { views.header, views.footer }) {
            if (view && view->superview() != this)
                addSubview(view);
            if (view)
                view->setHidden(false);
        }
    }
    // The content height is set here and again in layoutSubviews, which corrects it after rows are
    // measured.
    setContentSize(QSizeF(width(), m_geometry.contentHeight()));
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath) const
{
    return m_visibleCells.value(indexPath, nullptr);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell *cell) const
{
    if (!cell)
        return std::nullopt;
    // Only visible cells are searched, so a cell scrolled off or pooled has no index path.
    for (auto it = m_visibleCells.constBegin(); it != m_visibleCells.constEnd(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF &point) const
{
    // The row under the point gets its real height before the lookup; points left or right of the
    // table hit no row.
    measureRowsAbove(point.y() + 1);
    if (point.x() < 0 || point.x() >= width())
        return std::nullopt;
    return m_geometry.rowAt(point.y());
}

QList<TableViewCell *> TableView::visibleCells() const
{
    return m_visibleCells.values();
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return m_visibleCells.keys();
}

QRectF TableView::rectForRow(const IndexPath &indexPath) const
{
    // Measures through the row so the rectangle has its real top and height. An invalid path gives
    // a null rectangle, which scrollToRow treats as nothing to scroll to.
    measureRowsThrough(indexPath);
    if (!m_geometry.isValid(indexPath))
        return QRectF();
    return QRectF(0, m_geometry.rowTop(indexPath), width(), m_geometry.rowHeight(indexPath));
}

QRectF TableView::rectForHeaderInSection(int section) const
{
    ensureGeometry();
    return QRectF(0, m_geometry.headerTop(section), width(), m_geometry.headerHeight(section));
}

QRectF TableView::rectForFooterInSection(int section) const
{
    ensureGeometry();
    return QRectF(0, m_geometry.footerTop(section), width(), m_geometry.footerHeight(section));
}

QRectF TableView::rectForSection(int section) const
{
    ensureGeometry();
    const double top = m_geometry.sectionTop(section);
    return QRectF(0, top, width(), m_geometry.sectionBottom(section) - top);
}

View *TableView::headerViewForSection(int section) const
{
    if (section < 0 || size_t(section) >= m_sectionViews.size())
        return nullptr;
    return m_sectionViews[size_t(section)].header;
}

View *TableView::footerViewForSection(int section) const
{
    if (section < 0 || size_t(section) >= m_sectionViews.size())
        return nullptr;
    return m_sectionViews[size_t(section)].footer;
}

void TableView::recycleCell(TableViewCell *cell, const IndexPath &path)
{
    // The cell leaves the visible set and the touch state before the delegate hears of it. Cells
    // without a reuse identifier are deleted; pooled cells stay subviews but hidden.
    m_visibleCells.remove(path);
    if (m_touchedRow && *m_touchedRow == path)
        m_touchedRow.reset();
    if (m_delegate)
        m_delegate->didEndDisplayingCell(*this, cell, path);
    cell->setHidden(true);
    if (cell->reuseIdentifier().isEmpty()) {
        cell->removeFromSuperview();
        cell->deleteLater();
        return;
    }
    m_reusePool[cell->reuseIdentifier()].append(cell);
}

void TableView::recycleAllCells()
{
    // Works on a copy, because recycleCell removes entries from m_visibleCells.
    const auto cells = m_visibleCells;
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it)
        recycleCell(it.value(), it.key());
}

// Drops the highlight, every visible cell, the selection and the confirmation row, then lays out
// at once, so the new cells exist by the time this returns.
void TableView::reloadData()
{
    unhighlightTouchedRow();
    recycleAllCells();
    m_selected.clear();
    m_confirmationRow.reset();
    reloadSectionIndexTitles();
    m_geometryValid = false;
    setNeedsLayout();
    layoutIfNeeded();
}

void TableView::scrollToRow(const IndexPath &indexPath, TableViewScrollPosition position, bool animated)
{
    layoutIfNeeded();
    const QRectF rect = rectForRow(indexPath);
    if (rect.isNull())
        return;
    const EdgeInsets inset = contentInset();
    const double visibleHeight = height() - inset.top - inset.bottom;
    const double current = contentOffset().y();
    double y = current;
    // Example for Middle: inset 0, height 400, row top 1000 and height 44. The center is at 1022,
    // so y = 1022 − 200 = 822. With None the table scrolls only when the row sticks out, and then
    // just to the nearer edge. The target is clamped to the content range.
    switch (position) {
    case TableViewScrollPosition::Top:
        y = rect.top() - inset.top;
        break;
    case TableViewScrollPosition::Middle:
        y = rect.center().y() - inset.top - visibleHeight / 2;
        break;
    case TableViewScrollPosition::Bottom:
        y = rect.bottom() - height() + inset.bottom;
        break;
    case TableViewScrollPosition::None:
        if (rect.top() < current + inset.top)
            y = rect.top() - inset.top;
        else if (rect.bottom() > current + height() - inset.bottom)
            y = rect.bottom() - height() + inset.bottom;
        break;
    }
    const QPointF target = clampedOffset(QPointF(contentOffset().x(), y));
    setContentOffset(target, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    const QList<IndexPath> rows = indexPathsForSelectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<IndexPath> TableView::indexPathsForSelectedRows() const
{
    QList<IndexPath> rows(m_selected.begin(), m_selected.end());
    // Sorted, so indexPathForSelectedRow returns the lowest selected path.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TableView::selectRow(const IndexPath &indexPath, bool animated, TableViewScrollPosition position)
{
    // Keeps at most one row selected. Unlike a tap, this tells the delegate nothing.
    for (const IndexPath &path : indexPathsForSelectedRows()) {
        if (path != indexPath)
            deselectRow(path, animated);
    }
    m_selected.insert(indexPath);
    if (TableViewCell *cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRow(indexPath, position, animated);
}

void TableView::deselectRow(const IndexPath &indexPath, bool animated)
{
    m_selected.remove(indexPath);
    if (TableViewCell *cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

void TableView::applyTableHeaderFooterFrames()
{
    if (m_tableHeaderView) {
        const QRectF wanted(0, 0, width(), m_tableHeaderView->height());
        if (m_tableHeaderView->frame() != wanted)
            m_tableHeaderView->setFrame(wanted);
    }
    if (m_tableFooterView) {
        const QRectF wanted(0, m_geometry.tableFooterTop(), width(), m_tableFooterView->height());
        if (m_tableFooterView->frame() != wanted)
            m_tableFooterView->setFrame(wanted);
    }
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // m_inLayout stops a layout requested during this pass from running the table's part again; it
    // also tells measureRowsAbove not to ask for another layout.
    if (m_inLayout)
        return;
    m_inLayout = true;
    // A table header or footer whose height changed since the last build makes the geometry stale.
    if (m_geometryValid
        && ((m_tableHeaderView && m_tableHeaderView->height() != m_geometry.tableHeaderHeight())
            || (m_tableFooterView && m_tableFooterView->height() != m_geometry.tableFooterHeight())))
        m_geometryValid = false;
    // Measures down to the viewport's bottom, which first rebuilds the geometry if it is stale,
    // before the content size and frames are read.
    measureRowsAbove(contentOffset().y() + height());
    if (contentSize() != QSizeF(width(), m_geometry.contentHeight()))
        setContentSize(QSizeF(width(), m_geometry.contentHeight()));
    if (m_backgroundView)
        m_backgroundView->setFrame(QRectF(contentOffset(), size()));
    applyTableHeaderFooterFrames();
    layoutCells();
    layoutSectionViews();
    layoutIndexBar();
    m_inLayout = false;
}

void TableView::layoutCells()
{
    const double top = contentOffset().y();
    const double bottom = top + height();
    // With no data source or a zero height no rows are wanted, so every cell is recycled.
    const QList<IndexPath> wanted =
        (m_dataSource && height() > 0) ? m_geometry.rowsBetween(top, bottom) : QList<IndexPath>();
    const QSet<IndexPath> wantedSet(wanted.begin(), wanted.end());

    const auto current = m_visibleCells;
    // Cells that left are recycled before new rows are asked for, so their cells can be dequeued
    // again in the same pass.
    for (auto it = current.constBegin(); it != current.constEnd(); ++it) {
        if (!wantedSet.contains(it.key()))
            recycleCell(it.value(), it.key());
    }

    const double w = width();
    for (const IndexPath &path : wanted) {
        const QRectF frame(0, m_geometry.rowTop(path), w, m_geometry.rowHeight(path));
        // A row that already shows only gets its frame updated; the data source is not asked
        // again.
        if (TableViewCell *cell = m_visibleCells.value(path, nullptr)) {
            if (cell->frame() != frame)
                cell->setFrame(frame);
            continue;
        }
        TableViewCell *cell = m_dataSource->cellForRow(*this, path);
        ++m_cellRequests;
        // A missing cell is replaced by a plain one, so the row still takes its space.
        if (!cell)
            cell = new TableViewCell();
        // A data source that hands out one cell for two rows keeps it on the later row.
        if (const std::optional<IndexPath> previous = indexPathForCell(cell))
            m_visibleCells.remove(*previous);
        // A cell handed out straight from a pool is taken out of every pool, so it isn't dequeued
        // a second time while it shows.
        for (auto &pool : m_reusePool)
            pool.removeOne(cell);
        if (cell->superview() != this)
            insertSubview(cell, m_backgroundView ? 1 : 0);
        cell->setFrame(frame);
        cell->setHidden(false);
        // The selection comes from m_selected, so a reused cell doesn't keep its old row's state.
        const bool selected = m_selected.contains(path);
        if (cell->isSelected() != selected)
            cell->setSelected(selected, false);
        configureSeparator(cell);
        configureEditing(cell, path, false);
        m_visibleCells.insert(path, cell);
        if (m_delegate)
            m_delegate->willDisplayCell(*this, cell, path);
    }
}

void TableView::layoutSectionViews()
{
    const double w = width();
    const double pinned = contentOffset().y() + contentInset().top;
    for (size_t s = 0; s < m_sectionViews.size(); ++s) {
        const SectionViews &views = m_sectionViews[s];
        const int section = int(s);
        if (views.header) {
            const double h = m_geometry.headerHeight(section);
            double y = m_geometry.headerTop(section);
            // Plain headers stick to the top of the viewport but are pushed up by their section's
            // end: y = max(top, min(pinned, sectionBottom − h)). Example: top 100, h 22, section
            // bottom 400. At offset 250 the header sits at 250; at offset 390, min(390, 378) puts
            // it at 378.
            if (m_style == TableViewStyle::Plain && h > 0)
                y = std::max(y, std::min(pinned, m_geometry.sectionBottom(section) - h));
            const QRectF frame(0, y, w, h);
            if (views.header->frame() != frame)
                views.header->setFrame(frame);
        }
        if (views.footer) {
            const QRectF frame(0, m_geometry.footerTop(section), w, m_geometry.footerHeight(section));
            if (views.footer->frame() != frame)
                views.footer->setFrame(frame);
        }
    }
}

void TableView::unhighlightTouchedRow()
{
    if (!m_touchedRow)
        return;
    const IndexPath path = *m_touchedRow;
    // Cleared before the delegate is told, so a call back into the table finds nothing left to
    // unhighlight.
    m_touchedRow.reset();
    if (TableViewCell *cell = cellForRowAtIndexPath(path))
        cell->setHighlighted(false, false);
    if (m_delegate)
        m_delegate->didUnhighlightRow(*this, path);
}

void TableView::touchesBegan(const Touch &touch)
{
    // Any old highlight goes first. Editing gestures, then stopping moving content, each take the
    // touch before selection does.
    unhighlightTouchedRow();
    if (editingTouchBegan(touch))
        return;
    // A touch on moving content stops it rather than picking a row.
    if (isDragging() || stopMotionForTouch())
        return;
    if (!m_allowsSelection)
        return;
    // Only touches inside a row's cell pick it (not section headers lying over rows).
    View *view = touch.view.data();
    // Climbs to the table's direct subview; only a visible cell there names a row.
    while (view && view->superview() != this)
        view = view->superview();
    auto *cell = qobject_cast<TableViewCell *>(view);
    const std::optional<IndexPath> path = indexPathForCell(cell);
    if (!path)
        return;
    if (m_delegate && !m_delegate->shouldHighlightRow(*this, *path))
        return;
    m_touchedRow = path;
    m_touchStart = touch.windowLocation;
    cell->setHighlighted(true, false);
    if (m_delegate)
        m_delegate->didHighlightRow(*this, *path);
}

void TableView::touchesMoved(const Touch &touch)
{
    // Moving more than 10 points in window coordinates turns the tap into a drag and drops the
    // highlight.
    if (m_touchedRow && QLineF(m_touchStart, touch.windowLocation).length() > kTapSlop)
        unhighlightTouchedRow();
}

void TableView::touchesEnded(const Touch &touch)
{
    Q_UNUSED(touch);
    // m_swallowTouch consumes exactly one touch end and resets itself.
    if (std::exchange(m_swallowTouch, false))
        return;
    if (!m_touchedRow)
        return;
    const IndexPath tapped = *m_touchedRow;
    unhighlightTouchedRow();
    if (editingTouchEnded(tapped))
        return;
    std::optional<IndexPath> target = tapped;
    // The delegate may redirect the selection to another row or cancel it.
    if (m_delegate)
        target = m_delegate->willSelectRow(*this, tapped);
    if (!target)
        return;
    // Other rows are deselected and the delegate is told of each, unlike selectRow. Tapping a row
    // that is already selected calls didSelectRow again.
    for (const IndexPath &path : indexPathsForSelectedRows()) {
        if (path == *target)
            continue;
        deselectRow(path, false);
        if (m_delegate)
            m_delegate->didDeselectRow(*this, path);
    }
    m_selected.insert(*target);
    if (TableViewCell *cell = cellForRowAtIndexPath(*target))
        cell->setSelected(true, false);
    if (m_delegate)
        m_delegate->didSelectRow(*this, *target);
}

void TableView::touchesCancelled(const Touch &touch)
{
    Q_UNUSED(touch);
    // A cancelled touch selects nothing and clears the one-shot swallow flag.
    m_swallowTouch = false;
    unhighlightTouchedRow();
}

} // namespace ui
