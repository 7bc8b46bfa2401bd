#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/tables/IndexPath.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace ui {
class TapGestureRecognizer;
struct Touch;
} // namespace ui

class TMQuiltView;
class TMQuiltViewCell;

// Which margin the grid asks its delegate for.
enum TMQuiltViewMarginType : qint32 {
    TMQuiltViewMarginTop = 0,     // above every cell
    TMQuiltViewMarginLeft = 1,    // left edge of the grid
    TMQuiltViewMarginRight = 2,   // right edge of the grid
    TMQuiltViewMarginBottom = 3,  // below the tallest column
    TMQuiltViewMarginColumns = 4, // between two columns
    TMQuiltViewMarginRows = 5,    // between two cells of a column
};

// Where a grid's cells come from. Cells are addressed by IndexPath(0, i).
class TMQuiltViewDataSource : public platform::WeakAnchor {
public:
    virtual ~TMQuiltViewDataSource() = default;
    virtual qint64 quiltViewNumberOfCells(TMQuiltView *quiltView) = 0;
    // Usually dequeueReusableCellWithReuseIdentifier() first, a new cell when it answers nullptr.
    // The grid owns the cell it is given.
    virtual TMQuiltViewCell *quiltViewCellAtIndexPath(TMQuiltView *quiltView, const ui::IndexPath &indexPath) = 0;
};

// Taps and layout numbers of a grid; it also receives the grid's scroll callbacks. Every
// operation is optional; the defaults are the grid's own.
class TMQuiltViewDelegate : public ui::ScrollViewDelegate {
public:
    static constexpr qint64 DefaultNumberOfColumns = 2;
    static constexpr double DefaultMargin = 10;
    static constexpr double DefaultCellHeight = 50;

    virtual void quiltViewDidSelectCellAtIndexPath(TMQuiltView *quiltView, const ui::IndexPath &indexPath)
    {
        Q_UNUSED(quiltView);
        Q_UNUSED(indexPath);
    }
    virtual qint64 quiltViewNumberOfColumns(TMQuiltView *quiltView)
    {
        Q_UNUSED(quiltView);
        return DefaultNumberOfColumns;
    }
    virtual double quiltViewMargin(TMQuiltView *quiltView, TMQuiltViewMarginType marginType)
    {
        Q_UNUSED(quiltView);
        Q_UNUSED(marginType);
        return DefaultMargin;
    }
    virtual double quiltViewHeightForCellAtIndexPath(TMQuiltView *quiltView, const ui::IndexPath &indexPath)
    {
        Q_UNUSED(quiltView);
        Q_UNUSED(indexPath);
        return DefaultCellHeight;
    }
};

// A vertical scroll view that lays out cells of varying height in columns (masonry): each next
// cell goes into the column that currently ends highest, the leftmost on a tie. Only the cells
// in view exist; the others wait in reuse pools by identifier. It carries a title so that it
// can be a page of a slide switch view, and views added by its owner scroll with it.
class TMQuiltView : public ui::ScrollView {
    Q_OBJECT
public:
    static inline const QString kTMQuiltViewDefaultReusableIdentifier =
        QStringLiteral("kTMQuiltViewDefaultReusableIdentifier");
    // Cells kept per reuse identifier while scrolling; the rest are dropped.
    static constexpr int MaximumReusableCellsPerIdentifier = 10;

    explicit TMQuiltView(const QRectF &frame = QRectF());
    ~TMQuiltView() override;

    QString className() const override { return QStringLiteral("TMQuiltView"); }

    // Not owned.
    TMQuiltViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(TMQuiltViewDataSource *dataSource) { m_dataSource = dataSource; }
    // The scroll view's own delegate slot, typed to the grid's delegate. Not owned.
    TMQuiltViewDelegate *delegate() const;
    void setDelegate(TMQuiltViewDelegate *delegate);

    qint64 numberOfColumms() const { return m_numberOfColumms; }
    void setNumberOfColumms(qint64 columns) { m_numberOfColumms = columns; }
    QString titleStr() const { return m_titleStr; }
    void setTitleStr(const QString &title) { m_titleStr = title; }

    // Asks the column count again, drops every cell placement and lays the grid out anew.
    void reloadData();
    // Places every cell in its column, sets the content size and puts the shown cells away;
    // the next layout pass asks for the cells in view.
    void resetView();

    // A pooled cell of that identifier (empty: the default one), no longer selected, or nullptr.
    TMQuiltViewCell *dequeueReusableCellWithReuseIdentifier(const QString &identifier);
    // The shown cell of the path; nullptr when the row is out of range or not in view.
    TMQuiltViewCell *cellAtIndexPath(const ui::IndexPath &indexPath) const;
    // The shown cells in row order.
    QList<TMQuiltViewCell *> visibleCells() const;
    // The data source's count (0 without one).
    qint64 numberOfCells() const;
    qint64 numberOfCellsInColumn(qint64 column) const;
    // Asks the delegate (2 without one) and keeps the answer in numberOfColumms().
    qint64 numberOfColumns();
    // The placed paths of a column, top to bottom.
    QList<ui::IndexPath> indexPathsInColumn(qint64 column) const;

    // Changes between beginUpdates() and endUpdates() are collected; endUpdates() lays the
    // whole grid out again.
    void beginUpdates();
    void insertCellAtIndexPath(const ui::IndexPath &indexPath);
    void deleteCellAtIndexPath(const ui::IndexPath &indexPath);
    void moveCellAtIndexPath(const ui::IndexPath &indexPath, const ui::IndexPath &newIndexPath);
    void endUpdates();
    std::optional<QSet<ui::IndexPath>> rowsToInsert() const { return m_rowsToInsert; }
    std::optional<QSet<ui::IndexPath>> rowsToDelete() const { return m_rowsToDelete; }

    // Layout rules.
    double heightForCellAtIndexPath(const ui::IndexPath &indexPath);
    double cellMargin(TMQuiltViewMarginType marginType);
    double cellWidth();
    // The frame of the index-th cell placed in the column.
    QRectF rectForCellAtIndex(qint64 index, qint64 column);

    // Visibility against the scroll view's visible area, in whole points.
    static bool isRectEntirelyInOrAboveScrollView(const QRectF &rect, const ui::ScrollView &scrollView);
    static bool isRectEntirelyInOrBelowScrollView(const QRectF &rect, const ui::ScrollView &scrollView);
    static bool isRectPartiallyInScrollView(const QRectF &rect, const ui::ScrollView &scrollView);

    // Puts every shown cell into its pool (without a limit).
    void recycleViews();
    // Recycles and forgets every column.
    void cleanupColumns();

    // Cells waiting in the pool of an identifier (empty: the default one).
    int reusableCellCount(const QString &identifier) const;

    // View
    void layoutSubviews() override;
    void touchesBegan(const ui::Touch &touch) override;
    void touchesMoved(const ui::Touch &touch) override;
    void touchesEnded(const ui::Touch &touch) override;
    void touchesCancelled(const ui::Touch &touch) override;

protected:
    void boundsSizeChanged(const QSizeF &oldSize) override;

private:
    struct Column {
        QList<ui::IndexPath> indexPaths;
        QList<float> tops;
        QMap<int, TMQuiltViewCell *> shownCells; // by position in indexPaths
        int firstShown { -1 };
        int lastShown { -1 };
    };

    std::vector<Column> &columns();
    int columnCount() const;
    static QString poolKey(const QString &identifier);
    TMQuiltViewCell *requestCell(const ui::IndexPath &indexPath);
    void showCell(Column &column, int position, qint64 columnIndex);
    void putAway(TMQuiltViewCell *cell, bool limited);
    TMQuiltViewCell *shownCellAt(const QPointF &point) const;
    void handleTap();
    void endTouch();

    platform::WeakSlot<TMQuiltViewDataSource> m_dataSource;
    qint64 m_numberOfColumms { TMQuiltViewDelegate::DefaultNumberOfColumns };
    QString m_titleStr;
    QList<ui::IndexPath> m_indexPaths;
    std::vector<Column> m_columns;
    QHash<QString, QList<TMQuiltViewCell *>> m_reusePools;
    std::optional<QSet<ui::IndexPath>> m_rowsToInsert;
    std::optional<QSet<ui::IndexPath>> m_rowsToDelete;
    ui::TapGestureRecognizer *m_tap { nullptr };
    QPointer<TMQuiltViewCell> m_touchedCell;
};
