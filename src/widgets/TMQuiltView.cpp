/*
 * Lays cells out as a grid of columns with uneven heights and shows only the cells that overlap
 * the visible area. resetView fixes every cell's column and top at once, giving each next cell to
 * the column whose bottom is highest up, and sets the content height. layoutSubviews then walks
 * each column out from its shown range, showing cells that overlap the view and putting the rest
 * into pools keyed by reuse identifier. The data source gives the count and the cells, and the
 * delegate gives columns, heights and margins, with defaults when there is none. The column count
 * is read again only on reloadData, while endUpdates, a bounds change and construction rebuild the
 * whole layout. A tap on a shown cell selects it and reports its path, and touches highlight it
 * meanwhile.
 */
#include "widgets/TMQuiltView.h"

#include "widgets/TMQuiltViewCell.h"

#include "platform/input/GestureRecognizer.h"
#include "platform/input/Touch.h"

#include <algorithm>

TMQuiltView::TMQuiltView(const QRectF &frame) : ui::ScrollView(frame)
{
    setAlwaysBounceVertical(true);
    // The tap acts only once it has ended.
    m_tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &recognizer) {
        if (recognizer.state() == ui::GestureState::Ended)
            handleTap();
    });
    // The grid claims only taps on a cell; a tap on an empty part is left to the other tap
    // recognisers of the grid and its owner (a form page that ends typing, say).
    m_tap->shouldBegin = [this](ui::GestureRecognizer &recognizer) {
        return shownCellAt(recognizer.locationInView(this)) != nullptr;
    };
    addGestureRecognizer(m_tap);
    // Sizing the grid lays it out; a new grid starts laid out for its frame.
    resetView();
}

// The data source and delegate are held weakly, and the scroll view tells its delegate nothing
// while it goes.
TMQuiltView::~TMQuiltView() = default;

TMQuiltViewDelegate *TMQuiltView::delegate() const
{
    // Null when the scroll view's delegate is not a quilt delegate, which makes every query below
    // use its default.
    return dynamic_cast<TMQuiltViewDelegate *>(ui::ScrollView::delegate());
}

void TMQuiltView::setDelegate(TMQuiltViewDelegate *delegate)
{
    ui::ScrollView::setDelegate(delegate);
}

int TMQuiltView::columnCount() const
{
    // A grid needs a column to place anything; fewer than one would divide by zero.
    return static_cast<int>(std::max<qint64>(1, m_numberOfColumms));
}

std::vector<TMQuiltView::Column> &TMQuiltView::columns()
{
    // Fits the column list to the current count; cells shown in columns about to be dropped go to
    // the pools first, since resize destroys their maps.
    const int count = columnCount();
    if (static_cast<int>(m_columns.size()) > count) {
        for (std::size_t c = count; c < m_columns.size(); ++c) {
            for (TMQuiltViewCell *cell : std::as_const(m_columns[c].shownCells))
                putAway(cell, false);
        }
    }
    m_columns.resize(count);
    return m_columns;
}

QString TMQuiltView::poolKey(const QString &identifier)
{
    // Cells with no identifier share the default identifier's pool.
    return identifier.isEmpty() ? kTMQuiltViewDefaultReusableIdentifier : identifier;
}

qint64 TMQuiltView::numberOfCells() const
{
    // A negative count from the data source is read as none.
    return m_dataSource ? std::max<qint64>(0, m_dataSource->quiltViewNumberOfCells(const_cast<TMQuiltView *>(this))) : 0;
}

qint64 TMQuiltView::numberOfCellsInColumn(qint64 column) const
{
    if (column < 0 || column >= static_cast<qint64>(m_columns.size()))
        return 0;
    return m_columns[column].indexPaths.size();
}

QList<ui::IndexPath> TMQuiltView::indexPathsInColumn(qint64 column) const
{
    if (column < 0 || column >= static_cast<qint64>(m_columns.size()))
        return {};
    return m_columns[column].indexPaths;
}

qint64 TMQuiltView::numberOfColumns()
{
    TMQuiltViewDelegate *quiltDelegate = delegate();
    // The only place the delegate's column count is read; columnCount uses the stored value, so a
    // change shows after reloadData.
    m_numberOfColumms = quiltDelegate ? quiltDelegate->quiltViewNumberOfColumns(this)
                                      : TMQuiltViewDelegate::DefaultNumberOfColumns;
    return m_numberOfColumms;
}

double TMQuiltView::heightForCellAtIndexPath(const ui::IndexPath &indexPath)
{
    TMQuiltViewDelegate *quiltDelegate = delegate();
    return quiltDelegate ? quiltDelegate->quiltViewHeightForCellAtIndexPath(this, indexPath)
                         : TMQuiltViewDelegate::DefaultCellHeight;
}

double TMQuiltView::cellMargin(TMQuiltViewMarginType marginType)
{
    TMQuiltViewDelegate *quiltDelegate = delegate();
    return quiltDelegate ? quiltDelegate->quiltViewMargin(this, marginType) : TMQuiltViewDelegate::DefaultMargin;
}

double TMQuiltView::cellWidth()
{
    // Columns share the width left after the side margins and the gaps: width 320, left and right
    // 10, gap 5 and 2 columns give (320 - 10 - 5 - 10) / 2 = 147.5.
    const int count = columnCount();
    return (width() - cellMargin(TMQuiltViewMarginLeft) - cellMargin(TMQuiltViewMarginColumns) * (count - 1)
            - cellMargin(TMQuiltViewMarginRight))
        / count;
}

QRectF TMQuiltView::rectForCellAtIndex(qint64 index, qint64 column)
{
    // An out-of-range column or index gives an empty rect.
    if (column < 0 || column >= static_cast<qint64>(m_columns.size()))
        return QRectF();
    const Column &col = m_columns[column];
    if (index < 0 || index >= col.indexPaths.size())
        return QRectF();
    const double w = cellWidth();
    // With the numbers above, column 1 starts at 1 * (147.5 + 5) + 10 = 162.5.
    const double x = column * (w + cellMargin(TMQuiltViewMarginColumns)) + cellMargin(TMQuiltViewMarginLeft);
    // The height is asked of the delegate each time, but tops change only in resetView.
    const float h = static_cast<float>(heightForCellAtIndexPath(col.indexPaths.at(index)));
    return QRectF(x, col.tops.at(index), w, h);
}

bool TMQuiltView::isRectEntirelyInOrAboveScrollView(const QRectF &rect, const ui::ScrollView &scrollView)
{
    // The three tests compare whole points, truncated, with the visible band from contentOffset.y
    // to contentOffset.y + height; this one holds when the rect's bottom is above the band's
    // bottom.
    const int offset = static_cast<int>(scrollView.contentOffset().y());
    const int height = static_cast<int>(scrollView.height());
    return static_cast<int>(rect.y() + rect.height()) < offset + height;
}

bool TMQuiltView::isRectEntirelyInOrBelowScrollView(const QRectF &rect, const ui::ScrollView &scrollView)
{
    const int offset = static_cast<int>(scrollView.contentOffset().y());
    // Holds when the rect's top is below the band's top.
    return offset < static_cast<int>(rect.y());
}

bool TMQuiltView::isRectPartiallyInScrollView(const QRectF &rect, const ui::ScrollView &scrollView)
{
    const int offset = static_cast<int>(scrollView.contentOffset().y());
    const int height = static_cast<int>(scrollView.height());
    const int top = static_cast<int>(rect.y());
    // Any overlap counts, touching edges included.
    return top <= offset + height && top + static_cast<int>(rect.height()) >= offset;
}

void TMQuiltView::reloadData()
{
    // All shown cells go to the pools and the columns are dropped before the column count is read
    // again.
    cleanupColumns();
    numberOfColumns();
    resetView();
}

void TMQuiltView::resetView()
{
    // Every cell is in section 0, rows 0 to count - 1.
    m_indexPaths.clear();
    const qint64 count = numberOfCells();
    for (qint64 i = 0; i < count; ++i)
        m_indexPaths.append(ui::IndexPath(0, static_cast<int>(i)));

    // Pending update sets are dropped; the layout is rebuilt from the data source alone.
    m_rowsToInsert.reset();
    m_rowsToDelete.reset();
    std::vector<Column> &cols = columns();
    std::vector<float> bottoms(cols.size(), 0.0f);
    for (Column &column : cols) {
        column.indexPaths.clear();
        column.tops.clear();
    }

    // topMargin shifts every top down by the same amount, while bottoms leave it out, so cells in
    // one column stand rowGap apart.
    const float topMargin = static_cast<float>(cellMargin(TMQuiltViewMarginTop));
    const float rowGap = static_cast<float>(cellMargin(TMQuiltViewMarginRows));
    for (const ui::IndexPath &path : std::as_const(m_indexPaths)) {
        // min_element keeps the first of equal bottoms: the leftmost column.
        const auto shortest = std::min_element(bottoms.begin(), bottoms.end());
        const std::size_t c = static_cast<std::size_t>(shortest - bottoms.begin());
        cols[c].indexPaths.append(path);
        cols[c].tops.append(*shortest + topMargin);
        *shortest = *shortest + static_cast<float>(heightForCellAtIndexPath(path)) + rowGap;
    }

    // There is always at least one column, so bottoms is never empty; with no cells the height is
    // the bottom margin alone.
    const float tallest = *std::max_element(bottoms.begin(), bottoms.end());
    setContentSize(QSizeF(width(), tallest + cellMargin(TMQuiltViewMarginBottom)));

    // Every shown cell is put away, so layoutSubviews shows cells afresh at the new positions.
    recycleViews();
    setNeedsLayout();
}

void TMQuiltView::recycleViews()
{
    for (Column &column : m_columns) {
        // -1 at both ends tells layoutSubviews to start the column over from its first cell.
        column.firstShown = -1;
        column.lastShown = -1;
        const auto shown = column.shownCells;
        column.shownCells.clear();
        for (TMQuiltViewCell *cell : shown)
            putAway(cell, false);
    }
}

void TMQuiltView::cleanupColumns()
{
    recycleViews();
    m_columns.clear();
}

void TMQuiltView::putAway(TMQuiltViewCell *cell, bool limited)
{
    // A cell leaving the grid stops being the touched cell, so later touch ends do not reach it.
    if (m_touchedCell == cell)
        m_touchedCell.clear();
    cell->removeFromSuperview();
    QList<TMQuiltViewCell *> &pool = m_reusePools[poolKey(cell->reuseIdentifier())];
    // A cell already pooled is not added twice.
    if (pool.contains(cell))
        return;
    // limited is set for cells scrolled out: a full pool then has the cell deleted later; a reset
    // always keeps every cell.
    if (!limited || pool.size() < MaximumReusableCellsPerIdentifier) {
        pool.append(cell);
        return;
    }
    cell->deleteLater();
}

TMQuiltViewCell *TMQuiltView::dequeueReusableCellWithReuseIdentifier(const QString &identifier)
{
    // Takes the most recently pooled cell and clears its selection; nullptr when the pool is
    // empty, so the data source makes a new cell.
    auto it = m_reusePools.find(poolKey(identifier));
    if (it == m_reusePools.end() || it->isEmpty())
        return nullptr;
    TMQuiltViewCell *cell = it->takeLast();
    cell->setSelected(false);
    return cell;
}

int TMQuiltView::reusableCellCount(const QString &identifier) const
{
    return static_cast<int>(m_reusePools.value(poolKey(identifier)).size());
}

TMQuiltViewCell *TMQuiltView::requestCell(const ui::IndexPath &indexPath)
{
    if (!m_dataSource)
        return nullptr;
    TMQuiltViewCell *cell = m_dataSource->quiltViewCellAtIndexPath(this, indexPath);
    // A data source that answers no cell gets an empty one, so the column stays in step.
    if (!cell)
        cell = new TMQuiltViewCell();
    return cell;
}

void TMQuiltView::showCell(Column &column, int position, qint64 columnIndex)
{
    // A position already shown keeps its cell.
    if (column.shownCells.contains(position))
        return;
    TMQuiltViewCell *cell = requestCell(column.indexPaths.at(position));
    if (!cell)
        return;
    // A data source that hands out one cell for two paths keeps it on the later one.
    for (Column &other : m_columns) {
        for (auto it = other.shownCells.begin(); it != other.shownCells.end();) {
            if (it.value() == cell)
                it = other.shownCells.erase(it);
            else
                ++it;
        }
    }
    cell->setFrame(rectForCellAtIndex(position, columnIndex));
    column.shownCells.insert(position, cell);
    addSubview(cell);
    // A cell the data source took straight from a pool without dequeuing leaves the pool here, so
    // it is not handed out twice.
    m_reusePools[poolKey(cell->reuseIdentifier())].removeAll(cell);
}

void TMQuiltView::layoutSubviews()
{
    ui::ScrollView::layoutSubviews();
    // Keeps the content as wide as the grid, with the height resetView set.
    setContentSize(QSizeF(width(), contentSize().height()));

    for (qint64 c = 0; c < static_cast<qint64>(m_columns.size()); ++c) {
        Column &column = m_columns[c];
        const int count = static_cast<int>(column.indexPaths.size());
        if (count == 0)
            continue;

        // A column not yet walked starts from cell 0 even when that cell is off screen; the sweep
        // below puts it away again if so.
        if (column.firstShown == -1 && column.lastShown == -1) {
            showCell(column, 0, c);
            column.firstShown = 0;
            column.lastShown = 0;
        }

        // Shown cells take their rects again, since the delegate's heights may have changed.
        for (auto it = column.shownCells.begin(); it != column.shownCells.end(); ++it)
            it.value()->setFrame(rectForCellAtIndex(it.key(), c));

        // Forward walk: while the last shown cell ends above the visible bottom, the next one is
        // shown if it overlaps, and the range grows by one either way.
        while (column.lastShown < count - 1
               && isRectEntirelyInOrAboveScrollView(rectForCellAtIndex(column.lastShown, c), *this)) {
            if (isRectPartiallyInScrollView(rectForCellAtIndex(column.lastShown + 1, c), *this))
                showCell(column, column.lastShown + 1, c);
            ++column.lastShown;
        }

        // Backward walk: the same upward, while the first shown cell starts below the visible top.
        while (column.firstShown > 0
               && isRectEntirelyInOrBelowScrollView(rectForCellAtIndex(column.firstShown, c), *this)) {
            if (isRectPartiallyInScrollView(rectForCellAtIndex(column.firstShown - 1, c), *this))
                showCell(column, column.firstShown - 1, c);
            --column.firstShown;
        }

        // Cells that no longer overlap the view go to their pool, limited.
        for (auto it = column.shownCells.begin(); it != column.shownCells.end();) {
            if (isRectPartiallyInScrollView(it.value()->frame(), *this)) {
                ++it;
                continue;
            }
            TMQuiltViewCell *cell = it.value();
            it = column.shownCells.erase(it);
            putAway(cell, true);
        }

        // The range becomes the shown cells' first and last positions, the map being sorted by
        // position; with none shown it stays where the walks left it.
        if (!column.shownCells.isEmpty()) {
            column.firstShown = column.shownCells.firstKey();
            column.lastShown = column.shownCells.lastKey();
        }
    }
}

TMQuiltViewCell *TMQuiltView::cellAtIndexPath(const ui::IndexPath &indexPath) const
{
    // Only shown cells are found; the path of a cell scrolled out gives nullptr.
    if (indexPath.row >= numberOfCells())
        return nullptr;
    for (const Column &column : m_columns) {
        for (auto it = column.shownCells.constBegin(); it != column.shownCells.constEnd(); ++it) {
            if (column.indexPaths.value(it.key()) == indexPath)
                return it.value();
        }
    }
    return nullptr;
}

QList<TMQuiltViewCell *> TMQuiltView::visibleCells() const
{
    // Sorted by index path, whatever column each cell is in.
    QMap<ui::IndexPath, TMQuiltViewCell *> byPath;
    for (const Column &column : m_columns) {
        for (auto it = column.shownCells.constBegin(); it != column.shownCells.constEnd(); ++it)
            byPath.insert(column.indexPaths.value(it.key()), it.value());
    }
    return byPath.values();
}

void TMQuiltView::beginUpdates()
{
    // Insertions and deletions are recorded only between beginUpdates and endUpdates; outside that
    // they are ignored.
    m_rowsToInsert = QSet<ui::IndexPath>();
    m_rowsToDelete = QSet<ui::IndexPath>();
}

void TMQuiltView::insertCellAtIndexPath(const ui::IndexPath &indexPath)
{
    if (m_rowsToInsert)
        m_rowsToInsert->insert(indexPath);
}

void TMQuiltView::deleteCellAtIndexPath(const ui::IndexPath &indexPath)
{
    if (m_rowsToDelete)
        m_rowsToDelete->insert(indexPath);
}

void TMQuiltView::moveCellAtIndexPath(const ui::IndexPath &indexPath, const ui::IndexPath &newIndexPath)
{
    deleteCellAtIndexPath(indexPath);
    insertCellAtIndexPath(newIndexPath);
}

void TMQuiltView::endUpdates()
{
    // Rebuilds the whole layout from the data source; the shown cells are put away and shown
    // again.
    resetView();
}

void TMQuiltView::boundsSizeChanged(const QSizeF &oldSize)
{
    ui::ScrollView::boundsSizeChanged(oldSize);
    // A new width changes the column width and so every cell's rect.
    resetView();
}

TMQuiltViewCell *TMQuiltView::shownCellAt(const QPointF &point) const
{
    // Searches shown cells only, in the grid's content coordinates; nullptr over a gap.
    for (const Column &column : m_columns) {
        for (TMQuiltViewCell *cell : column.shownCells) {
            if (cell->frame().contains(point))
                return cell;
        }
    }
    return nullptr;
}

void TMQuiltView::handleTap()
{
    const QPointF point = m_tap->locationInView(this);
    // The first shown cell under the tap is selected and reported; cells selected before are not
    // deselected here.
    for (const Column &column : m_columns) {
        for (auto it = column.shownCells.constBegin(); it != column.shownCells.constEnd(); ++it) {
            if (!it.value()->frame().contains(point))
                continue;
            it.value()->setSelected(true);
            const ui::IndexPath path = column.indexPaths.value(it.key());
            if (TMQuiltViewDelegate *quiltDelegate = delegate())
                quiltDelegate->quiltViewDidSelectCellAtIndexPath(this, path);
            return;
        }
    }
}

void TMQuiltView::touchesBegan(const ui::Touch &touch)
{
    ui::ScrollView::touchesBegan(touch);
    // The cell under the finger is highlighted until the touch moves, ends or is cancelled.
    m_touchedCell = shownCellAt(touch.locationIn(this));
    if (m_touchedCell)
        m_touchedCell->startSelectCell();
}

void TMQuiltView::touchesMoved(const ui::Touch &touch)
{
    ui::ScrollView::touchesMoved(touch);
    // Any move drops the highlight, but the cell stays the touched one until the touch ends.
    if (m_touchedCell)
        m_touchedCell->endSelectCell();
}

void TMQuiltView::touchesEnded(const ui::Touch &touch)
{
    ui::ScrollView::touchesEnded(touch);
    endTouch();
}

void TMQuiltView::touchesCancelled(const ui::Touch &touch)
{
    ui::ScrollView::touchesCancelled(touch);
    endTouch();
}

void TMQuiltView::endTouch()
{
    if (m_touchedCell)
        m_touchedCell->endSelectCell();
    m_touchedCell.clear();
}
