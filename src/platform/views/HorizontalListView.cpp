/*
 * Lays a data source's columns side by side in a horizontal scroll view and keeps cells only for
 * columns in view. loadGeometry() asks for the count and widths and caches each column's left edge
 * and width. layoutCells() compares those with the visible span from the content offset. It puts
 * cells that left the span into a pool keyed by reuse identifier, then asks the data source for
 * cells of newly shown columns. Changing the data source, spacing or bounds size marks the
 * geometry stale, so the next layout rebuilds it.
 */
#include "platform/views/HorizontalListView.h"

#include <algorithm>

namespace ui {

HorizontalListView::HorizontalListView(const QRectF &frame) : ScrollView(frame)
{
    setAlwaysBounceVertical(false);
}

HorizontalListView::~HorizontalListView() = default;

void HorizontalListView::setDataSource(HorizontalListViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    m_geometryValid = false;
    setNeedsLayout();
}

void HorizontalListView::setCellSpacing(double spacing)
{
    m_cellSpacing = spacing;
    m_geometryValid = false;
    setNeedsLayout();
}

void HorizontalListView::reloadData()
{
    // A copy of the keys, because recycle() removes entries from m_visible during the loop.
    const QList<int> shown = m_visible.keys();
    for (int index : shown)
        recycle(index);
    m_geometryValid = false;
    // The geometry is rebuilt now, not at the next layout, so the clamping below uses the new
    // content size.
    loadGeometry();
    // The offset stays within the new content.
    const QPointF offset = contentOffset();
    const QPointF clamped = clampedOffset(offset);
    if (clamped != offset)
        setContentOffset(clamped);
    layoutCells();
}

HorizontalListViewCell *HorizontalListView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    auto it = m_reusePool.find(identifier);
    if (it == m_reusePool.end() || it->isEmpty())
        return nullptr;
    // takeFirst() removes the cell from the pool, so each one is handed out only once.
    return it->takeFirst();
}

int HorizontalListView::indexForCell(const HorizontalListViewCell *cell) const
{
    for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return -1;
}

double HorizontalListView::columnOffset(int index) const
{
    // An index out of range gives 0.
    if (index < 0 || index >= m_offsets.size())
        return 0;
    return m_offsets.at(index);
}

void HorizontalListView::scrollToColumnAtIndex(int index, bool animated)
{
    if (!m_geometryValid)
        loadGeometry();
    if (index < 0 || index >= m_offsets.size())
        return;
    setContentOffset(clampedOffset(QPointF(m_offsets.at(index), contentOffset().y())), animated);
}

void HorizontalListView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // Guards against this pass running again while it changes content size and cell frames.
    if (m_inLayout)
        return;
    m_inLayout = true;
    if (!m_geometryValid)
        loadGeometry();
    layoutCells();
    m_inLayout = false;
}

void HorizontalListView::boundsSizeChanged(const QSizeF &oldSize)
{
    ScrollView::boundsSizeChanged(oldSize);
    m_geometryValid = false;
    setNeedsLayout();
}

void HorizontalListView::loadGeometry()
{
    m_widths.clear();
    m_offsets.clear();
    m_geometryValid = true;
    HorizontalListViewDataSource *source = m_dataSource;
    const int count = source ? std::max(0, source->numberOfColumnsInListView(*this)) : 0;
    double x = 0;
    for (int i = 0; i < count; ++i) {
        // Negative widths count as 0. Widths 100 and 50 with spacing 10 give offsets 0 and 110 and
        // a content width of 160.
        const double w = std::max(0.0, source->widthForColumnAtIndex(*this, i));
        if (i > 0)
            x += m_cellSpacing;
        m_offsets << x;
        m_widths << w;
        x += w;
    }
    // With no column the content keeps whatever size its owner gave it.
    if (count > 0 && contentSize() != QSizeF(x, height()))
        setContentSize(QSizeF(x, height()));
}

void HorizontalListView::layoutCells()
{
    HorizontalListViewDataSource *source = m_dataSource;
    const double left = contentOffset().x();
    const double right = left + width();
    QList<int> wanted;
    if (source && width() > 0) {
        for (int i = 0; i < m_offsets.size(); ++i) {
            // A column is wanted if it overlaps the span: with left 150, the column at 110 of
            // width 50 ends at 160, so it is kept.
            if (m_offsets.at(i) < right && m_offsets.at(i) + m_widths.at(i) > left)
                wanted << i;
        }
    }
    const QList<int> shown = m_visible.keys();
    for (int index : shown) {
        // Cells leaving view are recycled first, so the data source can dequeue them for the new
        // columns.
        if (!wanted.contains(index))
            recycle(index);
    }
    for (int index : wanted) {
        const QRectF frame(m_offsets.at(index), 0, m_widths.at(index), height());
        if (HorizontalListViewCell *cell = m_visible.value(index, nullptr)) {
            if (cell->frame() != frame)
                cell->setFrame(frame);
            continue;
        }
        // source is not null here, because wanted stays empty without one.
        HorizontalListViewCell *cell = source->cellForColumnAtIndex(*this, index);
        ++m_cellRequests;
        // A null cell from the data source is replaced by a plain cell.
        if (!cell)
            cell = new HorizontalListViewCell();
        // A cell returned without being dequeued may still sit in a pool; removing it there stops
        // it being handed out twice.
        for (auto &pool : m_reusePool)
            pool.removeOne(cell);
        // A cell already showing another column moves here, and its old entry is dropped.
        const int previous = indexForCell(cell);
        if (previous >= 0)
            m_visible.remove(previous);
        if (cell->superview() != this)
            addSubview(cell);
        cell->setFrame(frame);
        cell->setHidden(false);
        m_visible.insert(index, cell);
    }
}

void HorizontalListView::recycle(int index)
{
    // take() removes the entry; an index with no cell gives null and does nothing.
    HorizontalListViewCell *cell = m_visible.take(index);
    if (!cell)
        return;
    cell->setHidden(true);
    cell->prepareForReuse();
    // The pool key is the cell's identifier at the time of recycling.
    m_reusePool[cell->reuseIdentifier()].append(cell);
}

} // namespace ui
