#pragma once

#include "platform/IndexPath.h"
#include "platform/ScrollView.h"
#include "platform/TableGeometry.h"
#include "platform/WeakSlot.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>
#include <optional>
#include <vector>

namespace ui {

class TableView;
class TableViewCell;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
// Row changes apply at once; the kind is accepted for the callers' sake.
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
    // selection is cleared.
    void reloadData();
    void reloadRows(const QList<IndexPath> &indexPaths, TableViewRowAnimation animation);
    void insertRows(const QList<IndexPath> &indexPaths, TableViewRowAnimation animation);
    void deleteRows(const QList<IndexPath> &indexPaths, TableViewRowAnimation animation);
    void reloadSections(const QList<int> &sections, TableViewRowAnimation animation);
    void insertSections(const QList<int> &sections, TableViewRowAnimation animation);
    void deleteSections(const QList<int> &sections, TableViewRowAnimation animation);
    void beginUpdates() {}
    void endUpdates() {}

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
    // The table header or footer view slot: the old view goes, the new one is laid out at once.
    void replaceTableEdgeView(View *&slot, View *view);
    struct SectionViews {
        View *header { nullptr };
        View *footer { nullptr };
    };

    void rebuildGeometry();
    void ensureGeometry() const;
    void recycleCell(TableViewCell *cell, const IndexPath &path);
    void recycleAllCells();
    void layoutCells();
    void layoutSectionViews();
    void configureSeparator(TableViewCell *cell) const;
    View *makeTitleView(const QString &title) const;
    double resolvedHeaderHeight(int section, View *view, const QString &title, bool header);
    void remapAfterRowChanges(const QList<IndexPath> &deleted, const QList<IndexPath> &inserted);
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
    bool m_inLayout { false };
    int m_cellRequests { 0 };

    std::optional<IndexPath> m_touchedRow;
    QPointF m_touchStart;
};

} // namespace ui
