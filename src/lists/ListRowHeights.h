#pragma once

#include "lists/ColumnModel.h"

#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

namespace ui {
class TableViewCell;
}

// The row heights of a list screen's tables, measured on one template cell per cell kind and
// kept per item, cell kind and width: a reload, or a table showing the same items again,
// measures only the rows it has not measured at that width.
class ListRowHeights {
public:
    using MakeTemplate = std::function<ui::TableViewCell *()>;

    ListRowHeights();
    ~ListRowHeights();

    // The height of `item`'s row drawn by the cells of `identifier` at `width`: the template
    // for `identifier` (made by `make` on first need) loaded with the item, at its compressed
    // fitting height plus 1 point.
    double height(const NewsListModelPtr &item, const QString &identifier, double width, const MakeTemplate &make);

    // How many rows have been measured.
    int measureCount() const { return m_measureCount; }
    // The template cells by reuse identifier, kept for the screen's life; used only for measuring.
    const std::map<QString, std::unique_ptr<ui::TableViewCell>> &offscreenCells() const { return m_offscreenCells; }

    // The compressed fitting height of a cell's content at a width, plus 1 point.
    static double fittingHeight(ui::TableViewCell *cell, double width);

private:
    ui::TableViewCell *templateCell(const QString &identifier, const MakeTemplate &make);

    struct CachedHeight {
        std::weak_ptr<const NewsListModel> item;
        QString identifier;
        double width { 0 };
        double height { 0 };
    };
    std::map<QString, std::unique_ptr<ui::TableViewCell>> m_offscreenCells;
    std::unordered_map<const NewsListModel *, CachedHeight> m_heights;
    int m_measureCount { 0 };
};
