// The table's row changes with their animations, editing (delete and insert controls, swipe to
// delete, reordering, multiple selection) and the section index bar.

#include "platform/tables/TableView.h"
#include "platform/views/SystemColors.h"

#include "platform/controls/Button.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/input/Touch.h"
#include "platform/runtime/Guard.h"
#include "platform/tables/TableViewCell.h"
#include "platform/views/Animation.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>

namespace ui {

namespace {

// Where a row shown before a batch of changes is afterwards; nullopt when it was deleted or
// reloaded (deletions and reloads count in old index paths, insertions in new ones).
std::optional<IndexPath> rowAfterChanges(const IndexPath &old, const QList<IndexPath> &deletedRows,
                                         const QList<IndexPath> &insertedRows, const QList<IndexPath> &reloadedRows,
                                         const QList<int> &deletedSections, const QList<int> &insertedSections,
                                         const QList<int> &reloadedSections)
{
    // Rows in deleted or reloaded sections, and rows that are themselves deleted or reloaded, have
    // no place afterwards. The caller treats them as leaving cells.
    if (deletedSections.contains(old.section) || reloadedSections.contains(old.section)
        || deletedRows.contains(old) || reloadedRows.contains(old))
        return std::nullopt;
    // Deletions count in old index paths, so each deleted row above this one in the same section
    // moves it up by one. Example: old (0,5) with deletions (0,1) and (0,3) gives row 3.
    int row = old.row;
    for (const IndexPath &d : deletedRows) {
        if (d.section == old.section && d.row < old.row)
            --row;
    }
    // Each deleted section before this one shifts it up. A deleted section equal to it was already
    // answered with nullopt above.
    int section = old.section;
    for (int d : deletedSections) {
        if (d < old.section)
            --section;
    }
    // Inserted sections count in new index paths, so they are sorted and applied in ascending
    // order. An insertion at or before the running section pushes it down, and that push can bring
    // the next insertion into range. Example: section 1 with insertions {2,1} becomes 2 after the
    // insertion at 1, then 3 after the one at 2.
    QList<int> sections = insertedSections;
    std::sort(sections.begin(), sections.end());
    for (int inserted : sections) {
        if (inserted <= section)
            ++section;
    }
    // Only insertions in the row's final section matter. They are sorted too, so each one moves
    // the row before the next is compared. Example: row 2 with insertions at 3 and 2 becomes 3,
    // then 4.
    QList<int> rows;
    for (const IndexPath &i : insertedRows) {
        if (i.section == section)
            rows.append(i.row);
    }
    std::sort(rows.begin(), rows.end());
    for (int inserted : rows) {
        if (inserted <= row)
            ++row;
    }
    return IndexPath(section, row);
}

// Where a row is once the row at `from` has moved to `to` within its section.
IndexPath pathAfterMove(IndexPath path, const IndexPath &from, const IndexPath &to)
{
    // A move within one section leaves rows of every other section where they are.
    if (path.section != from.section)
        return path;
    // The moved row takes its target. Moving down (from < to) pulls rows in (from, to] up by one;
    // moving up pushes rows in [to, from) down by one. Example: from 1 to 3 makes row 2 into 1 and
    // row 3 into 2, while row 4 stays.
    if (path.row == from.row)
        path.row = to.row;
    else if (from.row < to.row && path.row > from.row && path.row <= to.row)
        --path.row;
    else if (from.row > to.row && path.row >= to.row && path.row < from.row)
        ++path.row;
    return path;
}

// Dynamic property set on a cell's editing control, reorder control or delete button once the
// table has attached its gesture or action to it. configureEditing runs again on every state
// change, and the mark keeps it from attaching a second handler to the same view.
const char *const kHookedProperty = "bvTableHooked";

} // namespace

// Only the six change lists are checked; the batch's animation plays no part.
bool TableView::UpdateBatch::isEmpty() const
{
    return deletedRows.isEmpty() && insertedRows.isEmpty() && reloadedRows.isEmpty() && deletedSections.isEmpty()
        && insertedSections.isEmpty() && reloadedSections.isEmpty();
}

// The row's new path with every change applied, where reloaded rows and sections count as gone.
std::optional<IndexPath> TableView::UpdateBatch::pathAfter(const IndexPath &old) const
{
    return rowAfterChanges(old, deletedRows, insertedRows, reloadedRows, deletedSections, insertedSections,
                           reloadedSections);
}

// The same remapping, but reloaded rows and sections keep a place, so a reload can be shown
// arriving at its new path.
std::optional<IndexPath> TableView::UpdateBatch::pathKeepingReloads(const IndexPath &old) const
{
    return rowAfterChanges(old, deletedRows, insertedRows, {}, deletedSections, insertedSections, {});
}

// Row changes

void TableView::beginUpdates()
{
    // Changes queued between nested begin/end pairs collect into one batch. That batch is applied
    // when the outermost endUpdates brings the depth back to zero.
    ++m_updateDepth;
}

void TableView::endUpdates()
{
    // An unmatched endUpdates is ignored, so the depth cannot drop below zero.
    if (m_updateDepth == 0)
        return;
    // Inner levels return at once, and so does a depth of zero with nothing queued.
    if (--m_updateDepth > 0 || !m_batch)
        return;
    // The batch is copied and cleared before it is applied, so changes queued by delegate calls
    // during applyUpdates start a fresh batch.
    const UpdateBatch batch = *m_batch;
    m_batch.reset();
    applyUpdates(batch);
}

TableView::UpdateBatch &TableView::pendingBatch(TableViewRowAnimation animation)
{
    // The first change opens a batch. A later change with an animation replaces the batch's
    // animation, while None never replaces one already set. Example: a delete with Left, then a
    // reload with None, keeps Left.
    if (!m_batch)
        m_batch = UpdateBatch {};
    if (animation != TableViewRowAnimation::None)
        m_batch->animation = animation;
    return *m_batch;
}

// Every single change wraps itself in begin/end. Outside a caller's own pair it is applied at
// once; inside one it joins the open batch.
void TableView::reloadRows(const QList<IndexPath> &indexPaths, TableViewRowAnimation animation)
{
    beginUpdates();
    pendingBatch(animation).reloadedRows += indexPaths;
    endUpdates();
}

void TableView::insertRows(const QList<IndexPath> &indexPaths, TableViewRowAnimation animation)
{
    beginUpdates();
    pendingBatch(animation).insertedRows += indexPaths;
    endUpdates();
}

void TableView::deleteRows(const QList<IndexPath> &indexPaths, TableViewRowAnimation animation)
{
    beginUpdates();
    pendingBatch(animation).deletedRows += indexPaths;
    endUpdates();
}

void TableView::reloadSections(const QList<int> &sections, TableViewRowAnimation animation)
{
    beginUpdates();
    pendingBatch(animation).reloadedSections += sections;
    endUpdates();
}

void TableView::insertSections(const QList<int> &sections, TableViewRowAnimation animation)
{
    beginUpdates();
    pendingBatch(animation).insertedSections += sections;
    endUpdates();
}

void TableView::deleteSections(const QList<int> &sections, TableViewRowAnimation animation)
{
    beginUpdates();
    pendingBatch(animation).deletedSections += sections;
    endUpdates();
}

void TableView::applyUpdates(const UpdateBatch &batch)
{
    // The touch highlight is cleared first, since the highlighted row's path may change.
    unhighlightTouchedRow();
    // Frames are captured before remapping so that rows which stay can be animated from where they
    // were.
    QHash<TableViewCell *, QRectF> oldFrames;
    for (TableViewCell *cell : std::as_const(m_visibleCells))
        oldFrames.insert(cell, cell->frame());
    const bool animated = batch.animation != TableViewRowAnimation::None;
    // Cells whose rows are gone are reported to the delegate under their old path. They are then
    // either animated out or put away at once.
    for (const auto &[path, cell] : remapVisibleRows(batch)) {
        if (TableViewDelegate *tableDelegate = delegate())
            tableDelegate->didEndDisplayingCell(*this, cell, path);
        if (animated)
            animateLeavingCell(cell, batch.animation);
        else
            finishLeavingCell(cell);
    }
    // Invalidating the geometry and forcing a layout places the remapped cells at their new
    // frames, and makes cells for rows that are now in view, before the animation reads those
    // frames.
    m_geometryValid = false;
    setNeedsLayout();
    layoutIfNeeded();
    if (animated)
        animateRowsIntoPlace(oldFrames, batch);
}

QList<QPair<IndexPath, TableViewCell *>> TableView::remapVisibleRows(const UpdateBatch &batch)
{
    // Visible cells, the selection and the delete confirmation are all rekeyed to new paths, and
    // anything without one is dropped. Answers the leaving cells with their old paths.
    QMap<IndexPath, TableViewCell *> moved;
    QList<QPair<IndexPath, TableViewCell *>> leaving;
    for (auto it = m_visibleCells.constBegin(); it != m_visibleCells.constEnd(); ++it) {
        if (const std::optional<IndexPath> now = batch.pathAfter(it.key()))
            moved.insert(*now, it.value());
        else
            leaving.append({ it.key(), it.value() });
    }
    m_visibleCells = moved;
    QSet<IndexPath> selected;
    for (const IndexPath &path : std::as_const(m_selected)) {
        if (const std::optional<IndexPath> now = batch.pathAfter(path))
            selected.insert(*now);
    }
    m_selected = selected;
    // A confirmation on a deleted or reloaded row becomes nullopt, so no row shows one.
    if (m_confirmationRow)
        m_confirmationRow = batch.pathAfter(*m_confirmationRow);
    return leaving;
}

// The rows that stayed move from their old frames; those that arrive with the batch fade or
// slide in.
void TableView::animateRowsIntoPlace(const QHash<TableViewCell *, QRectF> &oldFrames, const UpdateBatch &batch)
{
    // Arriving rows are the inserted rows and sections, already in new paths, plus reloaded rows
    // and sections mapped to where they now are.
    QSet<IndexPath> arriving(batch.insertedRows.begin(), batch.insertedRows.end());
    QSet<int> arrivingSections(batch.insertedSections.begin(), batch.insertedSections.end());
    for (const IndexPath &path : batch.reloadedRows) {
        if (const std::optional<IndexPath> now = batch.pathKeepingReloads(path))
            arriving.insert(*now);
    }
    for (int section : batch.reloadedSections) {
        // A reloaded section is mapped through its row 0 to learn its new section number.
        if (const std::optional<IndexPath> now = batch.pathKeepingReloads(IndexPath(section, 0)))
            arrivingSections.insert(now->section);
    }
    for (auto it = m_visibleCells.constBegin(); it != m_visibleCells.constEnd(); ++it) {
        TableViewCell *cell = it.value();
        const QRectF target = cell->frame();
        const auto old = oldFrames.constFind(cell);
        // A cell that was visible before is snapped back to its old frame without animation, then
        // animated to its new one; this happens only when its frame changed.
        if (old != oldFrames.cend()) {
            if (*old != target) {
                performWithoutAnimation([cell, from = *old] { cell->setFrame(from); });
                animate(RowAnimationDuration, [cell, target] { cell->setFrame(target); });
            }
            continue;
        }
        // Cells that only came into view through the shift appear in place; only arriving rows are
        // animated in.
        if (!arriving.contains(it.key()) && !arrivingSections.contains(it.key().section))
            continue;
        // An arriving row starts transparent. For Left and Right it also starts offset by its full
        // width to that side; any other animation value only fades it in.
        QRectF from = target;
        if (batch.animation == TableViewRowAnimation::Left)
            from.translate(-target.width(), 0);
        else if (batch.animation == TableViewRowAnimation::Right)
            from.translate(target.width(), 0);
        performWithoutAnimation([cell, from] {
            cell->setFrame(from);
            cell->setAlpha(0);
        });
        animate(RowAnimationDuration, [cell, target] {
            cell->setFrame(target);
            cell->setAlpha(1);
        });
    }
}

void TableView::animateLeavingCell(TableViewCell *cell, TableViewRowAnimation animation)
{
    // The cell is kept in m_leavingCells while it animates out, and finishLeavingCell removes it
    // again.
    m_leavingCells.append(cell);
    QRectF to = cell->frame();
    if (animation == TableViewRowAnimation::Left)
        to.translate(-to.width(), 0);
    else if (animation == TableViewRowAnimation::Right)
        to.translate(to.width(), 0);
    // A leaving row slides a full width left or right for those animations, or else fades in
    // place, and is put away when the animation completes.
    animate(
        RowAnimationDuration,
        [cell, to] {
            cell->setFrame(to);
            cell->setAlpha(0);
        },
        platform::guard(this, platform::guard(cell, [this, cell](bool) { finishLeavingCell(cell); })));
}

void TableView::finishLeavingCell(TableViewCell *cell)
{
    // Alpha is restored without animation so a reused cell does not come back transparent. The
    // cell stays hidden until it is handed out again.
    m_leavingCells.removeAll(cell);
    performWithoutAnimation([cell] { cell->setAlpha(1); });
    cell->setHidden(true);
    // A cell without a reuse identifier cannot be handed out again, so it is removed and deleted
    // later. Every other cell goes into the pool under its identifier.
    if (cell->reuseIdentifier().isEmpty()) {
        cell->removeFromSuperview();
        cell->deleteLater();
        return;
    }
    m_reusePool[cell->reuseIdentifier()].append(cell);
}

// Editing

bool TableView::isRowEditable(const IndexPath &path)
{
    // With no data source, no row is editable.
    TableViewDataSource *source = dataSource();
    return source && source->canEditRow(*this, path);
}

TableViewCellEditingStyle TableView::editingStyleFor(const IndexPath &path)
{
    // Rows that are not editable get None. Editable ones ask the delegate, with Delete as the
    // default when there is no delegate.
    if (!isRowEditable(path))
        return TableViewCellEditingStyle::None;
    TableViewDelegate *tableDelegate = delegate();
    return tableDelegate ? tableDelegate->editingStyleForRow(*this, path) : TableViewCellEditingStyle::Delete;
}

void TableView::setEditing(bool editing, bool animated)
{
    // Setting the current state again does nothing. A real change drops any delete confirmation
    // and reconfigures every visible cell.
    if (editing == m_editing)
        return;
    m_editing = editing;
    m_confirmationRow.reset();
    for (auto it = m_visibleCells.constBegin(); it != m_visibleCells.constEnd(); ++it)
        configureEditing(it.value(), it.key(), animated);
}

void TableView::configureEditing(TableViewCell *cell, const IndexPath &path, bool animated)
{
    // A row shows editing parts only while the table edits and the row is editable. Otherwise it
    // gets style None, no reorder control and indent true.
    const bool editable = isRowEditable(path);
    const bool editing = m_editing && editable;
    TableViewCellEditingStyle style = TableViewCellEditingStyle::None;
    bool reorder = false;
    bool indent = true;
    if (editing) {
        style = editingStyleFor(path);
        // Editing is true here only when isRowEditable found a data source, so dataSource() is
        // non-null.
        reorder = dataSource()->canMoveRow(*this, path);
        if (TableViewDelegate *tableDelegate = delegate())
            indent = tableDelegate->shouldIndentWhileEditingRow(*this, path);
    }
    cell->setEditingState(editing, style, reorder, indent, animated);
    // Only the confirmation row shows its delete button. The title comes from the delegate, or
    // from a fixed default when there is no delegate.
    const bool confirming = m_confirmationRow && *m_confirmationRow == path;
    QString title;
    if (confirming)
        title = delegate() ? delegate()->titleForDeleteConfirmationButton(*this, path) : QStringLiteral("删除");
    cell->setDeleteConfirmation(confirming, title, animated);

    // The table handles the taps and drags of the cell's editing parts.
    if (View *control = cell->editingControl(); control && !control->property(kHookedProperty).toBool()) {
        control->setProperty(kHookedProperty, true);
        control->addGestureRecognizer(new TapGestureRecognizer(platform::guard(this, platform::guard(cell, [this, cell](GestureRecognizer &recognizer) {
            // Only a tap that reaches Ended counts as a press of the editing control.
            if (recognizer.state() == GestureState::Ended)
                onEditingControlTapped(cell);
        }))));
    }
    if (View *control = cell->reorderControl(); control && !control->property(kHookedProperty).toBool()) {
        control->setProperty(kHookedProperty, true);
        auto *pan = new PanGestureRecognizer();
        pan->addAction(platform::guard(this, platform::guard(cell, [this, cell](GestureRecognizer &recognizer) {
            onReorderPan(cell, static_cast<PanGestureRecognizer &>(recognizer));
        })));
        control->addGestureRecognizer(pan);
    }
    if (Button *button = cell->deleteConfirmationButton(); button && !button->property(kHookedProperty).toBool()) {
        button->setProperty(kHookedProperty, true);
        button->addAction(ControlEvent::TouchUpInside, platform::guard(this, platform::guard(cell, [this, cell] {
            onDeleteButtonTapped(cell);
        })));
    }
}

void TableView::showDeleteConfirmation(const IndexPath &path, bool animated)
{
    // Only one row shows a confirmation at a time. The new row is stored first, so reconfiguring
    // the previous row sees that it is no longer confirming and hides its button.
    const std::optional<IndexPath> previous = m_confirmationRow;
    m_confirmationRow = path;
    if (previous && *previous != path) {
        if (TableViewCell *cell = cellForRowAtIndexPath(*previous))
            configureEditing(cell, *previous, animated);
    }
    if (TableViewCell *cell = cellForRowAtIndexPath(path))
        configureEditing(cell, path, animated);
}

void TableView::hideDeleteConfirmation(bool animated)
{
    // The row is cleared before reconfiguring, so its cell hides the button. With no confirmation
    // shown, nothing happens.
    const std::optional<IndexPath> previous = std::exchange(m_confirmationRow, std::nullopt);
    if (!previous)
        return;
    if (TableViewCell *cell = cellForRowAtIndexPath(*previous))
        configureEditing(cell, *previous, animated);
}

void TableView::onEditingControlTapped(TableViewCell *cell)
{
    const std::optional<IndexPath> path = indexPathForCell(cell);
    // Taps on cells the table no longer tracks, or taps after editing ended, are ignored.
    if (!path || !m_editing)
        return;
    switch (editingStyleFor(*path)) {
    // The delete control toggles the row's confirmation on and off.
    case TableViewCellEditingStyle::Delete:
        if (m_confirmationRow == path)
            hideDeleteConfirmation(true);
        else
            showDeleteConfirmation(*path, true);
        break;
    case TableViewCellEditingStyle::Insert:
        // The insert control commits straight to the data source, with no confirmation step.
        if (TableViewDataSource *source = dataSource())
            source->commitEditingStyle(*this, TableViewCellEditingStyle::Insert, *path);
        break;
    default:
        break;
    }
}

void TableView::onDeleteButtonTapped(TableViewCell *cell)
{
    const std::optional<IndexPath> path = indexPathForCell(cell);
    // Only the row that is showing its button can commit. The confirmation is cleared before the
    // data source runs, so any update it triggers sees no confirmation.
    if (!path || m_confirmationRow != path)
        return;
    m_confirmationRow.reset();
    if (TableViewDataSource *source = dataSource())
        source->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *path);
    // A data source that kept the row gets it back as it was.
    if (TableViewCell *still = cellForRowAtIndexPath(*path))
        configureEditing(still, *path, true);
}

void TableView::installEditingGestures()
{
    // A pan to the left over an editable row with the delete style reveals its delete button.
    m_swipePan = new PanGestureRecognizer([this](GestureRecognizer &) { onSwipePan(); });
    // The swipe begins only outside editing, and only when the pan goes left and more sideways
    // than vertical. The row is found at the pan's start point (location minus translation) and
    // must have the Delete style. Example: translation (-12, 5) qualifies, while (-4, 9) does not.
    m_swipePan->shouldBegin = [this](GestureRecognizer &) {
        if (m_editing)
            return false;
        const QPointF t = m_swipePan->translationInView(this);
        if (t.x() >= 0 || std::abs(t.x()) <= std::abs(t.y()))
            return false;
        const std::optional<IndexPath> path = indexPathForRowAtPoint(
            m_swipePan->locationInView(this) - t);
        if (!path || editingStyleFor(*path) != TableViewCellEditingStyle::Delete)
            return false;
        // The row is remembered for the whole pan, since the finger may leave it.
        m_swipedRow = path;
        return true;
    };
    addGestureRecognizer(m_swipePan);
}

void TableView::onSwipePan()
{
    // Pans that failed shouldBegin have no row and are ignored.
    if (!m_swipedRow)
        return;
    const IndexPath path = *m_swipedRow;
    TableViewCell *cell = cellForRowAtIndexPath(path);
    const double dx = m_swipePan->translationInView(this).x();
    switch (m_swipePan->state()) {
    // A new swipe clears the touch highlight and any confirmation on another row, then falls
    // through to follow the finger.
    case GestureState::Began:
        unhighlightTouchedRow();
        if (m_confirmationRow && *m_confirmationRow != path)
            hideDeleteConfirmation(true);
        [[fallthrough]];
    case GestureState::Changed:
        // Until the row is confirmed, each move makes sure the delete button exists, refreshes the
        // editing state without animation, and offsets the content by the pan's x.
        if (cell && m_confirmationRow != path) {
            cell->ensureDeleteButton(delegate() ? delegate()->titleForDeleteConfirmationButton(*this, path)
                                                : QStringLiteral("删除"));
            configureEditing(cell, path, false);
            cell->setSwipeOffset(dx);
        }
        break;
    case GestureState::Ended:
        m_swipedRow.reset();
        // Releasing more than 30 points to the left shows the button; anything less springs back.
        // Example: dx -45 shows it, dx -20 restores the row. In both cases the swipe offset
        // returns to 0.
        if (dx < -30)
            showDeleteConfirmation(path, true);
        else if (cell)
            configureEditing(cell, path, true);
        if (cell)
            cell->setSwipeOffset(0);
        break;
    default:
        // A cancelled or failed pan puts the row back as it was.
        m_swipedRow.reset();
        if (cell) {
            cell->setSwipeOffset(0);
            configureEditing(cell, path, true);
        }
        break;
    }
}

void TableView::onReorderPan(TableViewCell *cell, PanGestureRecognizer &pan)
{
    // Changed and ending events move or end the drag only for the cell being dragged.
    const bool dragging = m_reorder && m_reorder->cell == cell;
    switch (pan.state()) {
    case GestureState::Began:
        beginReorder(cell);
        break;
    case GestureState::Changed:
        if (dragging)
            dragReorderedRow(pan.translationInView(this).y());
        break;
    case GestureState::Ended:
    case GestureState::Cancelled:
    case GestureState::Failed:
        // Ended drops the row at its target, while Cancelled and Failed put it back.
        if (dragging)
            endReorder(pan.state() == GestureState::Ended);
        break;
    default:
        break;
    }
}

void TableView::beginReorder(TableViewCell *cell)
{
    const std::optional<IndexPath> path = indexPathForCell(cell);
    // Reordering needs a tracked cell, editing mode and a data source that allows this row to
    // move.
    if (!path || !m_editing || !dataSource() || !dataSource()->canMoveRow(*this, *path))
        return;
    unhighlightTouchedRow();
    // The target starts equal to the origin. startTop is the cell's top at the start of the drag,
    // and the pan's translation is added to it.
    m_reorder = Reorder { *path, *path, cell, cell->frame().top() };
    // A raised z value and slight transparency keep the dragged cell above its neighbours while it
    // moves.
    cell->setZValue(10);
    cell->setAlpha(0.9);
}

// The dragged row follows the finger within its section, and takes the row under its centre;
// the rows in between make room.
void TableView::dragReorderedRow(double dy)
{
    Reorder &reorder = *m_reorder;
    TableViewCell *cell = reorder.cell;
    const int section = reorder.from.section;
    const int rows = numberOfRows(section);
    const double height = cell->height();
    const IndexPath lastRow(section, rows - 1);
    // The dragged top is clamped between the section's first row top and its last row bottom minus
    // the cell's height. std::max keeps the range valid when the section is shorter than the cell.
    // Example: first top 100, last bottom 400, height 44 gives a top in [100, 356].
    const double first = m_geometry.rowTop(IndexPath(section, 0));
    const double last = m_geometry.rowTop(lastRow) + m_geometry.rowHeight(lastRow) - height;
    const double top = std::clamp(reorder.startTop + dy, first, std::max(first, last));
    cell->setFrame(QRectF(0, top, width(), height));
    const double centre = top + height / 2;
    // The target is the row whose span holds the cell's centre. Because it is reset to the origin
    // each time, a centre lying in no row's span gives the origin back.
    int to = reorder.from.row;
    for (int r = 0; r < rows; ++r) {
        const IndexPath candidate(section, r);
        const double rowTop = m_geometry.rowTop(candidate);
        if (centre >= rowTop && centre < rowTop + m_geometry.rowHeight(candidate))
            to = r;
    }
    reorder.to = IndexPath(section, to);
    // Other visible rows of the section shift by the dragged cell's height to open a gap at the
    // target, matching pathAfterMove. Rows outside the range return to their geometry. Example:
    // from 1 to 3 with height 44 moves rows 2 and 3 up by 44.
    for (auto it = m_visibleCells.constBegin(); it != m_visibleCells.constEnd(); ++it) {
        if (it.value() == cell || it.key().section != section)
            continue;
        const int r = it.key().row;
        double shift = 0;
        if (reorder.from.row < to && r > reorder.from.row && r <= to)
            shift = -height;
        else if (reorder.from.row > to && r >= to && r < reorder.from.row)
            shift = height;
        const QRectF wanted(0, m_geometry.rowTop(it.key()) + shift, width(), it.value()->height());
        // An animation starts only when a row's wanted place differs from its frame, so repeated
        // Changed events do not restart it.
        if (it.value()->frame() != wanted) {
            TableViewCell *other = it.value();
            animate(0.2, [other, wanted] { other->setFrame(wanted); });
        }
    }
}

void TableView::endReorder(bool dropped)
{
    // The state is copied and cleared first, so the data source's callbacks see no reorder in
    // progress.
    const Reorder reorder = *m_reorder;
    m_reorder.reset();
    if (reorder.cell) {
        reorder.cell->setZValue(0);
        reorder.cell->setAlpha(1);
    }
    // A drop on the original row, or a cancelled drag, changes nothing but the layout below, which
    // returns every cell to its geometry.
    if (dropped && reorder.to != reorder.from) {
        // The cells follow the new order before the data source hears of it.
        QMap<IndexPath, TableViewCell *> remapped;
        for (auto it = m_visibleCells.constBegin(); it != m_visibleCells.constEnd(); ++it)
            remapped.insert(pathAfterMove(it.key(), reorder.from, reorder.to), it.value());
        m_visibleCells = remapped;
        QSet<IndexPath> selected;
        for (const IndexPath &path : std::as_const(m_selected))
            selected.insert(pathAfterMove(path, reorder.from, reorder.to));
        m_selected = selected;
        if (TableViewDataSource *source = dataSource())
            source->moveRow(*this, reorder.from, reorder.to);
    }
    // The geometry is rebuilt from the data source, so row positions follow the new order.
    m_geometryValid = false;
    setNeedsLayout();
    layoutIfNeeded();
}

bool TableView::editingTouchBegan(const Touch &touch)
{
    // Any touch outside the shown delete button puts it away and does nothing else.
    if (m_confirmationRow) {
        hideDeleteConfirmation(true);
        m_swallowTouch = true;
        return true;
    }
    if (!m_editing)
        return false;
    // The touched view is walked up to the table's direct subview. qobject_cast gives null when
    // that view is not a cell, and then there is no path.
    View *view = touch.view.data();
    while (view && view->superview() != this)
        view = view->superview();
    const std::optional<IndexPath> path = indexPathForCell(qobject_cast<TableViewCell *>(view));
    if (!path)
        return false;
    // While editing only rows that can be picked take a tap.
    const bool picking = editingStyleFor(*path) == TableViewCellEditingStyle::MultipleSelection;
    // Example: a Delete-style row while m_allowsSelectionDuringEditing is false answers true.
    return !picking && !m_allowsSelectionDuringEditing;
}

bool TableView::editingTouchEnded(const IndexPath &tapped)
{
    // Outside editing, or for rows without the multiple-selection style, this returns false and
    // handles nothing.
    if (!m_editing || editingStyleFor(tapped) != TableViewCellEditingStyle::MultipleSelection)
        return false;
    // A check circle: each tap picks or puts back its row, the others stay picked.
    TableViewDelegate *tableDelegate = delegate();
    if (m_selected.contains(tapped)) {
        deselectRow(tapped, false);
        if (tableDelegate)
            tableDelegate->didDeselectRow(*this, tapped);
        return true;
    }
    std::optional<IndexPath> target = tapped;
    // The delegate may redirect the pick to another row or cancel it with nullopt; the tap is
    // consumed either way.
    if (tableDelegate)
        target = tableDelegate->willSelectRow(*this, tapped);
    if (!target)
        return true;
    // No other row is deselected; picks accumulate.
    m_selected.insert(*target);
    if (TableViewCell *cell = cellForRowAtIndexPath(*target))
        cell->setSelected(true, false);
    if (tableDelegate)
        tableDelegate->didSelectRow(*this, *target);
    return true;
}

// Section index

void TableView::reloadSectionIndexTitles()
{
    TableViewDataSource *source = dataSource();
    const QStringList titles = source ? source->sectionIndexTitles(*this) : QStringList();
    // No titles removes the bar entirely. Titles create the bar once and add it to the table.
    if (titles.isEmpty()) {
        delete m_indexBar;
        m_indexBar = nullptr;
        return;
    }
    if (!m_indexBar) {
        m_indexBar = new TableViewIndexBar(this);
        addSubview(m_indexBar);
    }
    m_indexBar->setTitles(titles);
    layoutIndexBar();
}

void TableView::setSectionIndexColor(const QColor &color)
{
    m_sectionIndexColor = color;
    if (m_indexBar)
        m_indexBar->setNeedsDisplay();
}

void TableView::setSectionIndexBackgroundColor(const QColor &color)
{
    m_sectionIndexBackgroundColor = color;
    if (m_indexBar)
        m_indexBar->setBackgroundColor(color);
}

void TableView::layoutIndexBar()
{
    if (!m_indexBar)
        return;
    const EdgeInsets inset = contentInset();
    // The frame is in content coordinates offset by contentOffset, so the bar stays at the right
    // edge of the visible area while the table scrolls. It spans the height between the insets,
    // never below 0. Example: offset y 200, insets 64 and 0, height 568 gives top 264 and height
    // 504.
    const QRectF wanted(contentOffset().x() + width() - TableViewIndexBar::Width, contentOffset().y() + inset.top,
                        TableViewIndexBar::Width, std::max(0.0, height() - inset.top - inset.bottom));
    if (m_indexBar->frame() != wanted)
        m_indexBar->setFrame(wanted);
    m_indexBar->setBackgroundColor(m_sectionIndexBackgroundColor);
    // A z value of 20 keeps the bar above a dragged reorder cell, which uses 10.
    m_indexBar->setZValue(20);
}

void TableView::scrollToSectionIndexTitle(int index)
{
    TableViewDataSource *source = dataSource();
    // Out-of-range indexes are ignored, and so is a section the data source answers outside the
    // table.
    if (!source || !m_indexBar || index < 0 || index >= m_indexBar->titles().size())
        return;
    const int section = source->sectionForSectionIndexTitle(*this, m_indexBar->titles().at(index), index);
    if (section < 0 || section >= numberOfSections())
        return;
    // The section's top is brought to the top inset, clamped to the scrollable range, without
    // animation.
    const double y = rectForSection(section).top() - contentInset().top;
    setContentOffset(clampedOffset(QPointF(contentOffset().x(), y)), false);
}

TableViewIndexBar::TableViewIndexBar(TableView *table) : View(QRectF(0, 0, Width, 0)), m_table(table)
{
    // A drag along the bar moves through the titles; it must not scroll the table.
    auto *pan = new PanGestureRecognizer([this](GestureRecognizer &recognizer) {
        if (recognizer.state() == GestureState::Began || recognizer.state() == GestureState::Changed)
            chooseAt(recognizer.locationInView(this));
    });
    addGestureRecognizer(pan);
}

void TableViewIndexBar::setTitles(const QStringList &titles)
{
    m_titles = titles;
    setNeedsDisplay();
}

QRectF TableViewIndexBar::titlesArea() const
{
    // Each title gets 14 points when all fit; otherwise the titles share the bar's height. The
    // block is centred vertically. Example: 10 titles on a 500-point bar take 140 points from y
    // 180; 50 titles take all 500 at 10 each.
    const double lineHeight = 14;
    const double total = std::min(height(), lineHeight * m_titles.size());
    return QRectF(0, (height() - total) / 2, width(), total);
}

int TableViewIndexBar::titleIndexAt(const QPointF &point) const
{
    const QRectF area = titlesArea();
    // -1 with no titles or a zero-height area. Points above or below the area clamp to the first
    // or last title.
    if (m_titles.isEmpty() || area.height() <= 0)
        return -1;
    const double step = area.height() / m_titles.size();
    const int index = int(std::floor((point.y() - area.top()) / step));
    return std::clamp(index, 0, int(m_titles.size()) - 1);
}

void TableViewIndexBar::chooseAt(const QPointF &point)
{
    const int index = titleIndexAt(point);
    // Choosing the same index again does not scroll, so a drag within one title scrolls once.
    if (index < 0 || index == m_lastChosen || !m_table)
        return;
    m_lastChosen = index;
    m_table->scrollToSectionIndexTitle(index);
}

void TableViewIndexBar::touchesBegan(const Touch &touch)
{
    // m_lastChosen is reset on touch begin, end and cancel, so a new touch on the same title
    // scrolls again.
    m_lastChosen = -1;
    chooseAt(touch.locationIn(this));
}

void TableViewIndexBar::touchesMoved(const Touch &touch)
{
    chooseAt(touch.locationIn(this));
}

void TableViewIndexBar::touchesEnded(const Touch &touch)
{
    Q_UNUSED(touch);
    m_lastChosen = -1;
}

void TableViewIndexBar::touchesCancelled(const Touch &touch)
{
    Q_UNUSED(touch);
    m_lastChosen = -1;
}

void TableViewIndexBar::draw(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(rect);
    if (m_titles.isEmpty())
        return;
    painter->save();
    QFont font;
    // Titles use an 11-pixel bold font in the table's index colour, or the system blue when the
    // bar has no table.
    font.setPixelSize(11);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(m_table ? m_table->sectionIndexColor() : ui::systemColor::blue());
    const QRectF area = titlesArea();
    const double step = area.height() / m_titles.size();
    // Each title is centred in its own slice of the area, matching the slices titleIndexAt maps
    // touches to.
    for (int i = 0; i < m_titles.size(); ++i)
        painter->drawText(QRectF(0, area.top() + i * step, width(), step), Qt::AlignCenter, m_titles.at(i));
    painter->restore();
}

} // namespace ui
