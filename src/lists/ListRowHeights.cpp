/*
 * Measures row heights on template cells and caches them by item address. A cached height is used
 * only while its item is alive and the identifier and width match exactly. Otherwise the template
 * for the identifier is loaded with the item and measured.
 */
#include "lists/ListRowHeights.h"

#include "lists/ListCellFrame.h"
#include "lists/ListUICell.h"
#include "platform/layout/LayoutPriority.h"
#include "platform/tables/TableViewCell.h"

ListRowHeights::ListRowHeights() = default;
ListRowHeights::~ListRowHeights() = default;

double ListRowHeights::height(const NewsListModelPtr &item, const QString &identifier, double width,
                              const MakeTemplate &make)
{
    auto found = m_heights.find(item.get());
    if (found != m_heights.end()) {
        const CachedHeight &cached = found->second;
        // The expired check catches a new item that happens to reuse a freed item's address.
        if (!cached.item.expired() && cached.identifier == identifier && cached.width == width)
            return cached.height;
    }
    // A list that was replaced leaves entries of items that are gone.
    if (m_heights.size() > 4096) {
        // Only entries of expired items are dropped, so heights of live items stay cached.
        std::erase_if(m_heights, [](const auto &entry) { return entry.second.item.expired(); });
    }
    ++m_measureCount;
    ui::TableViewCell *cell = templateCell(identifier, make);
    // A template that is not a ListUICell is measured without the item's data.
    if (auto *listCell = dynamic_cast<ListUICell *>(cell))
        listCell->loadListUIData(item.get());
    const double measured = fittingHeight(cell, width);
    m_heights[item.get()] = CachedHeight { item, identifier, width, measured };
    return measured;
}

ui::TableViewCell *ListRowHeights::templateCell(const QString &identifier, const MakeTemplate &make)
{
    auto found = m_offscreenCells.find(identifier);
    if (found != m_offscreenCells.end())
        return found->second.get();
    ui::TableViewCell *cell = make();
    // The map owns the template from here on.
    m_offscreenCells.emplace(identifier, std::unique_ptr<ui::TableViewCell>(cell));
    return cell;
}

double ListRowHeights::fittingHeight(ui::TableViewCell *cell, double width)
{
    // The extra point is the separator the list adds below each row.
    if (auto *frame = qobject_cast<ListCellFrame *>(cell))
        return frame->compressedHeight(width) + 1;
    // A cell without a content view is measured on itself.
    ui::View *content = cell->contentView() ? cell->contentView() : cell;
    content->updateConstraintsIfNeeded();
    content->layoutIfNeeded();
    return content->systemLayoutSizeFittingSize(QSizeF(width, 0), ui::LayoutPriority::Required,
                                                ui::LayoutPriority::FittingSizeLevel)
               .height()
        + 1;
}
