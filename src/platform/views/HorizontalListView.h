#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/views/ScrollView.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

namespace ui {

class HorizontalListView;

// A page of a horizontal list: a view with the reuse identifier its host gives it.
class HorizontalListViewCell : public View {
    Q_OBJECT
public:
    explicit HorizontalListViewCell(const QRectF &frame = QRectF()) : View(frame) {}

    QString className() const override { return QStringLiteral("HorizontalListViewCell"); }

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }

    // Called when the list takes the cell back for reuse (it is hidden then).
    virtual void prepareForReuse() {}

private:
    QString m_reuseIdentifier;
};

// What a horizontal list shows: the number of columns, each column's width and the cell of a
// column, asked for when the column comes into view.
class HorizontalListViewDataSource : public platform::WeakAnchor {
public:
    virtual ~HorizontalListViewDataSource() = default;
    virtual int numberOfColumnsInListView(HorizontalListView &listView) = 0;
    virtual double widthForColumnAtIndex(HorizontalListView &listView, int index) = 0;
    virtual HorizontalListViewCell *cellForColumnAtIndex(HorizontalListView &listView, int index) = 0;
};

// A scroll view that lays its columns side by side and keeps cells only for the columns in
// view: a column that leaves the view gives its cell back to a pool under the cell's reuse
// identifier, where dequeueReusableCellWithIdentifier() finds it for the next column. The
// scroll callbacks (paging included) go to the scroll view's delegate as usual.
class HorizontalListView : public ScrollView {
    Q_OBJECT
public:
    explicit HorizontalListView(const QRectF &frame = QRectF());
    ~HorizontalListView() override;

    QString className() const override { return QStringLiteral("HorizontalListView"); }

    // Not owned; held weakly.
    HorizontalListViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(HorizontalListViewDataSource *dataSource);

    // Space between two columns.
    double cellSpacing() const { return m_cellSpacing; }
    void setCellSpacing(double spacing);

    // Asks the data source again for the columns and for the cells of those in view.
    void reloadData();
    // A cell given back under that identifier, or nullptr.
    HorizontalListViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);
    // The cell of a column in view, or nullptr (off screen, out of range).
    HorizontalListViewCell *cellForColumnAtIndex(int index) const { return m_visible.value(index, nullptr); }
    // The column of a cell in view, or -1.
    int indexForCell(const HorizontalListViewCell *cell) const;
    QList<HorizontalListViewCell *> visibleCells() const { return m_visible.values(); }
    int numberOfColumns() const { return int(m_widths.size()); }
    // The left edge of a column in content coordinates.
    double columnOffset(int index) const;
    void scrollToColumnAtIndex(int index, bool animated);
    // Cells asked of the data source since the list was made (for tests of reuse).
    int cellRequests() const { return m_cellRequests; }

    void layoutSubviews() override;

protected:
    void boundsSizeChanged(const QSizeF &oldSize) override;

private:
    void loadGeometry();
    void layoutCells();
    void recycle(int index);

    platform::WeakSlot<HorizontalListViewDataSource> m_dataSource;
    double m_cellSpacing { 0 };
    QList<double> m_widths;
    QList<double> m_offsets;
    bool m_geometryValid { false };
    bool m_inLayout { false };
    QMap<int, HorizontalListViewCell *> m_visible;
    QHash<QString, QList<HorizontalListViewCell *>> m_reusePool;
    int m_cellRequests { 0 };
};

} // namespace ui
