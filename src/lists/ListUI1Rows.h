#pragma once

#include "lists/ColumnModel.h"
#include "lists/ListRowHeights.h"
#include "lists/ListStyle.h"
#include "platform/runtime/WeakSlot.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtCore/QString>

class SliderCell_component;
class SliderCellDelegate;

namespace ui {
class TableView;
class TableViewCell;
struct IndexPath;
}

// What the tables of a list screen show for a column: one section per configured component
// (a "Slider" component is one carousel row, any other one row per item drawn by the component
// cell factory), then the main list in the style's list cell. Builds the cells, measures the
// rows and names the item of a row. The carousel cells it makes are kept for its life.
class ListUI1Rows {
public:
    static inline const QString kCellIdentifier = QStringLiteral("CellIdentifier");
    static inline const QString kSliderItemName = QStringLiteral("Slider");

    // Carousel taps go to `sliderDelegate`.
    explicit ListUI1Rows(SliderCellDelegate *sliderDelegate) : m_sliderDelegate(sliderDelegate) {}

    // The module's style dictionary; its `components` that are dictionaries are the sections.
    void setStyle(const QJsonObject &style);
    const QJsonObject &style() const { return m_style.dictionary; }
    const ListStyle &listStyle() const { return m_style; }
    const QList<QJsonObject> &components() const { return m_components; }

    // Lets `table` make the main list's cells.
    static void registerCells(ui::TableView &table);

    int numberOfSections() const { return int(m_components.size()) + 1; }
    // The last section is the main list.
    bool isMainList(int section) const { return section >= m_components.size(); }
    int numberOfRows(const ColumnModel *column, int section) const;
    ui::TableViewCell *cell(ui::TableView &table, const ui::IndexPath &indexPath, const ColumnModel *column);
    double height(const ui::TableView &table, const ui::IndexPath &indexPath, const ColumnModel *column);
    // The item a tap on a row opens; none for a carousel row (its pictures report their own taps).
    const NewsListModel *itemAt(const ColumnModel *column, const ui::IndexPath &indexPath) const;

    const ListRowHeights &rowHeights() const { return m_rowHeights; }
    QList<SliderCell_component *> sliderCells() const;

private:
    const NewsListModelList *componentItems(const ColumnModel *column, int section) const;
    bool isSlider(int section) const;
    ui::TableViewCell *mainListCell(ui::TableView &table, const ui::IndexPath &indexPath, const ColumnModel *column);
    ui::TableViewCell *sliderCell(ui::TableView &table, const QJsonObject &component, const NewsListModelList &items);
    void loadMainPicture(ui::TableViewCell *cell, ui::TableView &table, const ui::IndexPath &indexPath,
                         const NewsListModel &item) const;
    QSizeF indexPicSize() const;

    platform::WeakSlot<SliderCellDelegate> m_sliderDelegate;
    ListStyle m_style;
    QList<QJsonObject> m_components;
    ListRowHeights m_rowHeights;
    QList<QPointer<SliderCell_component>> m_sliderCells;
};
