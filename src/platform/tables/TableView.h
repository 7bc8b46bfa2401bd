#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/tables/IndexPath.h"
#include "platform/tables/TableGeometry.h"
#include "platform/tables/TableViewCell.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <functional>
#include <optional>
#include <vector>

namespace ui {

class PanGestureRecognizer;
class TableRowsBinding;
class TableView;
class TableViewIndexBar;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
// How changed rows move: None applies at once; the others animate over RowAnimationDuration
// (rows that stay slide to their new places, new rows fade or slide in, removed rows fade or
// slide out).
enum class TableViewRowAnimation { None, Fade, Right, Left, Top, Bottom, Middle, Automatic };
enum class TableViewCellSeparatorStyle { None, SingleLine };

// Where a table's rows come from.
class TableViewDataSource : public platform::WeakAnchor {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView &tableView)
    {
        Q_UNUSED(tableView);
        return 1;
    }
    virtual int numberOfRows(TableView &tableView, int section) = 0;
    // Usually dequeueReusableCell() first, a new cell when it answers nullptr.
    virtual TableViewCell *cellForRow(TableView &tableView, const IndexPath &indexPath) = 0;
    // A plain header or footer showing the text when the delegate gives no view.
    virtual QString titleForHeader(TableView &tableView, int section)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(section);
        return QString();
    }
    virtual QString titleForFooter(TableView &tableView, int section)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(section);
        return QString();
    }

    // Editing. A row takes part only when it is editable (no row is unless the data source
    // says so); a movable editable row shows the reorder control while the table edits.
    virtual bool canEditRow(TableView &tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
        return false;
    }
    virtual bool canMoveRow(TableView &tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
        return false;
    }
    // The delete button (or the insert control) was tapped; the data source changes its rows
    // and tells the table (deleteRows, insertRows).
    virtual void commitEditingStyle(TableView &tableView, TableViewCellEditingStyle style,
                                    const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(style);
        Q_UNUSED(indexPath);
    }
    // A row was dragged by its reorder control; the table already shows the new order.
    virtual void moveRow(TableView &tableView, const IndexPath &from, const IndexPath &to)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(from);
        Q_UNUSED(to);
    }

    // The section index bar along the right edge (none when empty), and the section a title
    // leads to (outside the sections: nowhere).
    virtual QStringList sectionIndexTitles(TableView &tableView)
    {
        Q_UNUSED(tableView);
        return {};
    }
    virtual int sectionForSectionIndexTitle(TableView &tableView, const QString &title, int index)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(title);
        return index;
    }
};

// Heights, header views, display and selection events of a table; it also receives the
// table's scroll callbacks. Every callback is optional.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // Defaults: the table's rowHeight(), sectionHeaderHeight() and sectionFooterHeight();
    // TableView::AutomaticDimension picks the header view's height, 22 for a title, else 0.
    virtual double heightForRow(TableView &tableView, const IndexPath &indexPath);
    virtual double heightForHeader(TableView &tableView, int section);
    virtual double heightForFooter(TableView &tableView, int section);
    // The table owns a view it is given (until the next reload that no longer returns it).
    virtual View *viewForHeader(TableView &tableView, int section)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(section);
        return nullptr;
    }
    virtual View *viewForFooter(TableView &tableView, int section)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(section);
        return nullptr;
    }
    virtual void willDisplayCell(TableView &tableView, TableViewCell *cell, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(cell);
        Q_UNUSED(indexPath);
    }
    virtual void didEndDisplayingCell(TableView &tableView, TableViewCell *cell,
                                      const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(cell);
        Q_UNUSED(indexPath);
    }
    virtual bool shouldHighlightRow(TableView &tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
        return true;
    }
    virtual void didHighlightRow(TableView &tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
    }
    virtual void didUnhighlightRow(TableView &tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
    }
    // The row to select instead, or nullopt to select none.
    virtual std::optional<IndexPath> willSelectRow(TableView &tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        return indexPath;
    }
    virtual void didSelectRow(TableView &tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
    }
    virtual void didDeselectRow(TableView &tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
    }
    // The control an editable row shows while the table edits (delete by default).
    virtual TableViewCellEditingStyle editingStyleForRow(TableView &tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
        return TableViewCellEditingStyle::Delete;
    }
    virtual QString titleForDeleteConfirmationButton(TableView &tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
        return QStringLiteral("删除");
    }
    // Whether an editing row's content keeps the editing control's room on the left even when
    // the row shows no control (yes by default, as the platform has it).
    virtual bool shouldIndentWhileEditingRow(TableView &tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
        return true;
    }
};

// A vertical list of rows in sections, on a scroll view. Only the rows in view have cells;
// a cell that leaves the view goes to the reuse pool of its reuse identifier (cells without
// one are deleted) and dequeueReusableCell() hands it out again.
class TableView : public ScrollView {
    Q_OBJECT
public:
    static constexpr double AutomaticDimension = -1;
    using CellFactory = std::function<TableViewCell *()>;

    explicit TableView(const QRectF &frame = QRectF(), TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    QString className() const override { return QStringLiteral("TableView"); }
    TableViewStyle style() const { return m_style; }

    // Neither is owned; both are held weakly (forgotten when destroyed). The delegate is also
    // the scroll view's delegate.
    TableViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate *delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    // Above 0: the delegate's heightForRow is asked only for the rows shown and those above
    // them, as they come into view; the rows below count this height until then (the content
    // height grows or shrinks as they are measured). 0, the default: every row is measured at
    // each reload.
    double estimatedRowHeight() const { return m_estimatedRowHeight; }
    void setEstimatedRowHeight(double height);
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height);

    // Above the first section and below the last; the table owns them. Their heights are
    // read when they are set (set them again after changing a height).
    View *tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(View *view);
    View *tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(View *view);
    // Fills the visible area behind the rows; the table owns it.
    View *backgroundView() const { return m_backgroundView; }
    void setBackgroundView(View *view);

    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);
    // When set, applies to every cell the table shows.
    std::optional<EdgeInsets> separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets &insets);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    // Cells
    void registerClass(CellFactory factory, const QString &reuseIdentifier);
    // A pooled cell (after prepareForReuse()), else a new one from the registered factory,
    // else nullptr: the caller makes the cell.
    TableViewCell *dequeueReusableCell(const QString &reuseIdentifier);
    // The same, but never nullptr when a factory is registered; the index path is informative.
    TableViewCell *dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath);

    int numberOfSections() const;
    int numberOfRows(int section) const;
    // nullptr when the row has no cell (not in view).
    TableViewCell *cellForRowAtIndexPath(const IndexPath &indexPath) const;
    // nullopt for a cell that is not showing a row.
    std::optional<IndexPath> indexPathForCell(const TableViewCell *cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(const QPointF &point) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    QRectF rectForRow(const IndexPath &indexPath) const;
    QRectF rectForHeaderInSection(int section) const;
    QRectF rectForFooterInSection(int section) const;
    QRectF rectForSection(int section) const;
    View *headerViewForSection(int section) const;
    View *footerViewForSection(int section) const;

    // Reloading: everything is asked again from the data source and delegate; the
    // selection is cleared. A table with more of its own to place after its rows (a load-more
    // view under them) does it here, so every reload places it.
    virtual void reloadData();
    void reloadRows(const QList<IndexPath> &indexPaths, TableViewRowAnimation animation);
    void insertRows(const QList<IndexPath> &indexPaths, TableViewRowAnimation animation);
    void deleteRows(const QList<IndexPath> &indexPaths, TableViewRowAnimation animation);
    void reloadSections(const QList<int> &sections, TableViewRowAnimation animation);
    void insertSections(const QList<int> &sections, TableViewRowAnimation animation);
    void deleteSections(const QList<int> &sections, TableViewRowAnimation animation);
    // Changes made between these are applied together at endUpdates() (deletions by the old
    // index paths, insertions by the new ones); they nest.
    void beginUpdates();
    void endUpdates();
    static constexpr double RowAnimationDuration = 0.3;

    // Editing: the editing flag (a screen may keep the table in it), per row what the data
    // source and delegate allow. An editable row with the delete style shows a delete control
    // that reveals the delete button; outside editing a swipe to the left reveals it too. The
    // button's tap calls commitEditingStyle. Multiple selection rows toggle their check circle
    // on a tap (indexPathsForSelectedRows). Any other tap hides a delete button.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);
    // A tap on a row that is neither picking nor editable selects it while editing.
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }
    std::optional<IndexPath> rowShowingDeleteConfirmation() const { return m_confirmationRow; }
    void hideDeleteConfirmation(bool animated);

    // The section index bar (nullptr while the data source gives no titles); reloadData()
    // asks for the titles again, and so does this.
    TableViewIndexBar *sectionIndexBar() const { return m_indexBar; }
    void reloadSectionIndexTitles();
    QColor sectionIndexColor() const { return m_sectionIndexColor; }
    void setSectionIndexColor(const QColor &color);
    QColor sectionIndexBackgroundColor() const { return m_sectionIndexBackgroundColor; }
    void setSectionIndexBackgroundColor(const QColor &color);
    // What a tap or drag over the bar does: the data source's section for the title, scrolled
    // to the top; a title that leads to no section does nothing.
    void scrollToSectionIndexTitle(int index);

    void scrollToRow(const IndexPath &indexPath, TableViewScrollPosition position, bool animated);

    // Selection (programmatic changes do not call the delegate).
    std::optional<IndexPath> indexPathForSelectedRow() const;
    QList<IndexPath> indexPathsForSelectedRows() const;
    void selectRow(const IndexPath &indexPath, bool animated, TableViewScrollPosition position);
    void deselectRow(const IndexPath &indexPath, bool animated);

    // How many cells the table has asked for since it was made (tests of reuse).
    int cellRequestCount() const { return m_cellRequests; }
    // Cells waiting in the reuse pools.
    int reusableCellCount() const;

    // View
    void layoutSubviews() override;
    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    void touchesCancelled(const Touch &touch) override;

private:
    friend class TableViewIndexBar;
    friend class TableRowsBinding;
    struct UpdateBatch {
        QList<IndexPath> deletedRows;
        QList<IndexPath> insertedRows;
        QList<IndexPath> reloadedRows;
        QList<int> deletedSections;
        QList<int> insertedSections;
        QList<int> reloadedSections;
        TableViewRowAnimation animation { TableViewRowAnimation::None };
        bool isEmpty() const;
        // Where a row shown before the batch is after it; nullopt when it was deleted or reloaded.
        std::optional<IndexPath> pathAfter(const IndexPath &old) const;
        // The same, but a reloaded row or section maps to where it shows again.
        std::optional<IndexPath> pathKeepingReloads(const IndexPath &old) const;
    };
    UpdateBatch &pendingBatch(TableViewRowAnimation animation);
    void applyUpdates(const UpdateBatch &batch);
    // Moves the visible cells, the selection and the shown delete button to their rows after
    // the batch; answers the cells whose rows went.
    QList<QPair<IndexPath, TableViewCell *>> remapVisibleRows(const UpdateBatch &batch);
    void animateRowsIntoPlace(const QHash<TableViewCell *, QRectF> &oldFrames, const UpdateBatch &batch);
    void animateLeavingCell(TableViewCell *cell, TableViewRowAnimation animation);
    void finishLeavingCell(TableViewCell *cell);
    void installEditingGestures();
    void configureEditing(TableViewCell *cell, const IndexPath &path, bool animated);
    TableViewCellEditingStyle editingStyleFor(const IndexPath &path);
    bool isRowEditable(const IndexPath &path);
    void showDeleteConfirmation(const IndexPath &path, bool animated);
    void onEditingControlTapped(TableViewCell *cell);
    void onDeleteButtonTapped(TableViewCell *cell);
    void onSwipePan();
    void onReorderPan(TableViewCell *cell, PanGestureRecognizer &pan);
    void beginReorder(TableViewCell *cell);
    // `dy`: how far the finger moved since the drag began.
    void dragReorderedRow(double dy);
    // `dropped`: the drag ended (not cancelled), so the row takes its new place.
    void endReorder(bool dropped);
    void layoutIndexBar();
    // True when the editing part of the table took the touch.
    bool editingTouchBegan(const Touch &touch);
    bool editingTouchEnded(const IndexPath &tapped);

    // The table header or footer view slot: the old view goes, the new one is laid out at once.
    void replaceTableEdgeView(View *&slot, View *view);
    struct SectionViews {
        View *header { nullptr };
        View *footer { nullptr };
    };

    void rebuildGeometry();
    void ensureGeometry() const;
    bool estimatesRows() const { return m_estimatedRowHeight > 0 && m_delegate; }
    // With estimated heights: measures, from the first row not yet measured, every row whose
    // top is above `bottom` (content coordinates), then updates the geometry.
    void measureRowsAbove(double bottom) const;
    // The same, through `path`'s row and every row before it.
    void measureRowsThrough(const IndexPath &path) const;
    void recycleCell(TableViewCell *cell, const IndexPath &path);
    void recycleAllCells();
    void layoutCells();
    void layoutSectionViews();
    void configureSeparator(TableViewCell *cell) const;
    View *makeTitleView(const QString &title) const;
    double resolvedHeaderHeight(int section, View *view, const QString &title, bool header);
    void unhighlightTouchedRow();
    void applyTableHeaderFooterFrames();

    TableViewStyle m_style;
    platform::WeakSlot<TableViewDataSource> m_dataSource;
    platform::WeakSlot<TableViewDelegate> m_delegate;
    double m_rowHeight { 44 };
    double m_sectionHeaderHeight { AutomaticDimension };
    double m_sectionFooterHeight { AutomaticDimension };
    View *m_tableHeaderView { nullptr };
    View *m_tableFooterView { nullptr };
    View *m_backgroundView { nullptr };
    TableViewCellSeparatorStyle m_separatorStyle { TableViewCellSeparatorStyle::SingleLine };
    QColor m_separatorColor { 0xC8, 0xC7, 0xCC };
    std::optional<EdgeInsets> m_separatorInset;
    bool m_allowsSelection { true };

    QHash<QString, CellFactory> m_factories;
    QHash<QString, QList<TableViewCell *>> m_reusePool;
    QMap<IndexPath, TableViewCell *> m_visibleCells;
    QSet<IndexPath> m_selected;
    std::vector<SectionViews> m_sectionViews;
    TableGeometry m_geometry;
    bool m_geometryValid { false };
    double m_estimatedRowHeight { 0 };
    // With estimated heights: the heights the geometry was built from, and the first row not
    // yet measured (every row before it is).
    std::vector<TableGeometry::Section> m_sectionHeights;
    IndexPath m_firstUnmeasured;
    bool m_inLayout { false };
    int m_cellRequests { 0 };
    // The rows shown (TableRows.h); it clears this when it lets the table go.
    TableRowsBinding *m_rowsBinding { nullptr };

    std::optional<IndexPath> m_touchedRow;
    QPointF m_touchStart;

    int m_updateDepth { 0 };
    std::optional<UpdateBatch> m_batch;
    QList<QPointer<TableViewCell>> m_leavingCells;
    bool m_editing { false };
    bool m_allowsSelectionDuringEditing { false };
    std::optional<IndexPath> m_confirmationRow;
    bool m_swallowTouch { false };
    PanGestureRecognizer *m_swipePan { nullptr };
    std::optional<IndexPath> m_swipedRow;
    struct Reorder {
        IndexPath from;
        IndexPath to;
        QPointer<TableViewCell> cell;
        double startTop { 0 };
    };
    std::optional<Reorder> m_reorder;
    TableViewIndexBar *m_indexBar { nullptr };
    QColor m_sectionIndexColor { 0x00, 0x7A, 0xFF };
    QColor m_sectionIndexBackgroundColor { Qt::transparent };
};

// The section index titles along a table's right edge; a tap or a drag over a title scrolls
// the table to that title's section.
class TableViewIndexBar : public View {
    Q_OBJECT
public:
    explicit TableViewIndexBar(TableView *table);
    QString className() const override { return QStringLiteral("TableViewIndex"); }
    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList &titles);
    // The title under a point of the bar, or -1.
    int titleIndexAt(const QPointF &point) const;
    static constexpr double Width = 15;

    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    void touchesCancelled(const Touch &touch) override;

protected:
    void draw(QPainter *painter, const QRectF &rect) override;

private:
    void chooseAt(const QPointF &point);
    QRectF titlesArea() const;

    QPointer<TableView> m_table;
    QStringList m_titles;
    int m_lastChosen { -1 };
};

} // namespace ui
