/*
 * Supplies a list table's row counts, cells, heights and items from a ColumnModel and the list
 * style. isMainList picks out the main list's section. Component sections index m_components,
 * which setStyle builds from the style, and find their items in the column under each component's
 * key. A slider component is one row showing all its items in a SliderCell_component, which is
 * remembered in m_sliderCells. Other components get their cells from Component_Founction. Heights
 * are asked of m_rowHeights with the item, a reuse identifier, the table width and a factory for a
 * measuring cell.
 */
#include "lists/ListUI1Rows.h"

#include "core/common/CommonFun.h"
#include "core/config/UIImageExtend.h"
#include "lists/Component_Founction.h"
#include "lists/ListStyle.h"
#include "lists/ListUI1BasedCell.h"
#include "lists/ListUI1Page.h"
#include "lists/ListUICell.h"
#include "lists/SliderCell_component.h"
#include "platform/images/Image.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"

#include <algorithm>

void ListUI1Rows::setStyle(const QJsonObject &style)
{
    // setStyle must run before any row call, since component sections are positions in
    // m_components.
    m_style = ListStyle::fromDictionary(style);
    m_components.clear();
    for (const QJsonValue &component : std::as_const(m_style.components)) {
        // Non-object entries are dropped, so section numbers count only object components.
        if (component.isObject())
            m_components.append(component.toObject());
    }
}

void ListUI1Rows::registerCells(ui::TableView &table)
{
    // Only the main list's cell is registered here; slider and component cells are made on demand.
    table.registerClass([] { return new ListUI1Cell(kCellIdentifier); }, kCellIdentifier);
}

const NewsListModelList *ListUI1Rows::componentItems(const ColumnModel *column, int section) const
{
    if (!column || section < 0 || section >= m_components.size())
        return nullptr;
    // Null when there is no column, the section has no component, or the column has no entry under
    // that component's key.
    const auto found = column->mdlComponentsNews.constFind(ListUI1Page::componentKey(m_components.at(section)));
    return found == column->mdlComponentsNews.constEnd() ? nullptr : &found.value();
}

bool ListUI1Rows::isSlider(int section) const
{
    // There is no range check here, so the caller must pass a component section.
    return m_components.at(section).value(QLatin1String("itemName")).toString() == kSliderItemName;
}

int ListUI1Rows::numberOfRows(const ColumnModel *column, int section) const
{
    if (!column)
        return 0;
    if (isMainList(section))
        return int(column->mdlNews.size());
    const NewsListModelList *items = componentItems(column, section);
    if (!items)
        return 0;
    // A slider shows all its items in one row, and no row when it has none.
    if (isSlider(section))
        return items->isEmpty() ? 0 : 1;
    return int(items->size());
}

ui::TableViewCell *ListUI1Rows::cell(ui::TableView &table, const ui::IndexPath &indexPath, const ColumnModel *column)
{
    if (isMainList(indexPath.section))
        return mainListCell(table, indexPath, column);

    const QJsonObject &component = m_components.at(indexPath.section);
    const QString itemName = component.value(QLatin1String("itemName")).toString();
    const NewsListModelList *items = componentItems(column, indexPath.section);
    // The list is copied, so an absent entry reads as an empty list.
    const NewsListModelList list = items ? *items : NewsListModelList();
    if (itemName == kSliderItemName)
        return sliderCell(table, component, list);
    // A row past the items gets a blank, unselectable cell instead of an out-of-range access.
    if (indexPath.row >= list.size()) {
        auto *empty = new ui::TableViewCell(ui::TableViewCellStyle::Default);
        empty->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return empty;
    }
    const NewsListModelPtr &item = list.at(indexPath.row);
    ui::TableViewCell *cell = Component_Founction::achieveCompCell(component, itemName, item->cssId, &table);
    Component_Founction::loadComp(cell, *item, indexPath, &table);
    cell->contentView()->updateConstraintsIfNeeded();
    return cell;
}

ui::TableViewCell *ListUI1Rows::mainListCell(ui::TableView &table, const ui::IndexPath &indexPath,
                                             const ColumnModel *column)
{
    ui::TableViewCell *cell = table.dequeueReusableCell(kCellIdentifier, indexPath);
    auto *listCell = dynamic_cast<ListUICell *>(cell);
    // A cell that is not a ListUICell, or a row with no item, is returned unfilled.
    if (!column || indexPath.row >= column->mdlNews.size() || !listCell)
        return cell;
    const NewsListModelPtr &item = column->mdlNews.at(indexPath.row);
    listCell->configureListUI(m_style);
    listCell->loadListUIData(item.get());
    // The placeholder shows until loadMainPicture's fetch delivers the real picture.
    listCell->fillImage(ui::Image(Component_Founction::placeholderImage()), false);
    cell->contentView()->updateConstraintsIfNeeded();
    loadMainPicture(cell, table, indexPath, *item);
    return cell;
}

ui::TableViewCell *ListUI1Rows::sliderCell(ui::TableView &table, const QJsonObject &component,
                                           const NewsListModelList &items)
{
    const QString identifier = kSliderItemName + QStringLiteral("Cell_component");
    const QJsonObject slide = lists::style::object(component, QStringLiteral("slide"));
    auto *cell = qobject_cast<SliderCell_component *>(table.dequeueReusableCell(identifier));
    // When no slider cell can be reused, a new one is made with the slider delegate.
    if (!cell)
        cell = new SliderCell_component(identifier, slide, m_sliderDelegate);
    cell->loadCellWithStyleFile(slide, items);
    // Each slider cell is recorded once; an entry whose cell is freed stays in the list but is
    // skipped by sliderCells().
    const bool known = std::any_of(m_sliderCells.cbegin(), m_sliderCells.cend(),
                                   [cell](const QPointer<SliderCell_component> &kept) { return kept == cell; });
    if (!known)
        m_sliderCells.append(cell);
    return cell;
}

QSizeF ListUI1Rows::indexPicSize() const
{
    return QSizeF(m_style.indexPic.width, m_style.indexPic.height);
}

void ListUI1Rows::loadMainPicture(ui::TableViewCell *cell, ui::TableView &table, const ui::IndexPath &indexPath,
                                  const NewsListModel &item) const
{
    const QSizeF size = indexPicSize();
    // An empty URL leaves the placeholder in place.
    const QString url = CommonFun::setImageUrl(item.hostStr, item.dirStr, item.filepathStr, item.filenameStr, size);
    if (url.isEmpty())
        return;
    // The QPointer makes the callback do nothing if the cell was freed before the image arrived.
    // The cast also fails if the cell is no longer a ListUICell.
    auto fill = [guardCell = QPointer<ui::TableViewCell>(cell), size](const QImage &image, bool animated) {
        auto *listCell = dynamic_cast<ListUICell *>(guardCell.data());
        if (!listCell)
            return;
        // A zero or negative style size keeps the image as fetched.
        const QImage cut = size.width() > 0 && size.height() > 0 ? UIImageExtend::resizeImageWithSize(image, size) : image;
        // Pictures are requested at twice their point size.
        listCell->fillImage(ui::Image(cut, 2), animated);
    };
    Component_Founction::fetchPictureInto(cell, &table, indexPath, url, fill);
}

double ListUI1Rows::height(const ui::TableView &table, const ui::IndexPath &indexPath, const ColumnModel *column)
{
    const double width = table.frame().width();
    if (isMainList(indexPath.section)) {
        if (!column || indexPath.row >= column->mdlNews.size())
            return 0;
        // Rows past the items measure 0. Measuring uses a fresh ListUI1Cell configured with the
        // current style.
        return m_rowHeights.height(column->mdlNews.at(indexPath.row), kCellIdentifier, width, [this] {
            auto *made = new ListUI1Cell(kCellIdentifier);
            made->configureListUI(m_style);
            return made;
        });
    }

    const QJsonObject &component = m_components.at(indexPath.section);
    const QString itemName = component.value(QLatin1String("itemName")).toString();
    // A slider's height depends only on its slide style, not on its items.
    if (itemName == kSliderItemName)
        return SliderCell_component::heightForCellWithStyleFile(lists::style::object(component, QStringLiteral("slide")));
    const NewsListModelList *items = componentItems(column, indexPath.section);
    if (!items || indexPath.row >= items->size())
        return 0;
    const NewsListModelPtr &item = items->at(indexPath.row);
    const QString identifier = Component_Founction::reuseIdentifierWithListUIMark(itemName, item->cssId, component);
    return m_rowHeights.height(item, identifier, width, [&] {
        // With no table passed, a new component cell is made for measuring.
        return Component_Founction::achieveCompCell(component, itemName, item->cssId, nullptr);
    });
}

const NewsListModel *ListUI1Rows::itemAt(const ColumnModel *column, const ui::IndexPath &indexPath) const
{
    if (!column)
        return nullptr;
    if (isMainList(indexPath.section))
        return indexPath.row < column->mdlNews.size() ? column->mdlNews.at(indexPath.row).get() : nullptr;
    // A slider row stands for all its items, so it gives no single item.
    if (isSlider(indexPath.section))
        return nullptr;
    const NewsListModelList *items = componentItems(column, indexPath.section);
    return items && indexPath.row < items->size() ? items->at(indexPath.row).get() : nullptr;
}

QList<SliderCell_component *> ListUI1Rows::sliderCells() const
{
    QList<SliderCell_component *> cells;
    for (const QPointer<SliderCell_component> &cell : m_sliderCells) {
        // Freed cells are left out.
        if (cell)
            cells.append(cell.data());
    }
    return cells;
}
