/*
 * Keeps the list screen's column models, the single-list model and the covered tables that show
 * them, and maps between tags, targets, refresh views and tables. setColumns replaces the models,
 * and addTable appends tables in column order, so table i matches column i; discardTables drops
 * them all. Lookups by target go by column id and re-check column mode, so a target from an
 * earlier request finds nothing once its column or table is gone. The two style functions set the
 * slide-switch strip's look for column mode and for the single list.
 */
#include "lists/ListUI1Columns.h"

#include "core/Theme.h"
#include "core/config/Json_Decoder.h"
#include "core/config/UIColorExtend.h"
#include "lists/Component_Founction.h"
#include "lists/ListStyle.h"
#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"
#include "widgets/SUNSlideSwitchView.h"

namespace {

// The strip's marker is this fraction of the column height: a 40-point strip gets a 28-point
// marker.
constexpr double kMarkerHeightRatio = 0.7;

QColor colourOf(const QJsonValue &colorDic)
{
    return Json_Decoder::get_colorWithDic(colorDic).color;
}

} // namespace

void ListUI1Columns::setColumns(const QList<ListUI1Page::Column> &columns)
{
    // The new models hold no items, and the tables are left as they are; showsColumns tells
    // whether those tables still fit.
    m_columns.clear();
    for (const ListUI1Page::Column &column : columns) {
        auto model = std::make_shared<ColumnModel>();
        model->mdlId = column.mdlId;
        model->mdlName = column.mdlName;
        m_columns.append(model);
    }
}

bool ListUI1Columns::showsColumns(const QList<ListUI1Page::Column> &columns) const
{
    // Any difference in mode, count, a freed table, or the id or name at the same position means
    // the tables do not fit. Example: the same ids in another order give false.
    if (!isColumnMode() || columns.size() != m_columns.size() || m_tables.size() != columns.size())
        return false;
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnModel &shown = *m_columns.at(i);
        if (!m_tables.at(i) || shown.mdlId != columns.at(i).mdlId || shown.mdlName != columns.at(i).mdlName)
            return false;
    }
    return true;
}

ColumnModel *ListUI1Columns::columnAtTag(int tag) const
{
    // Outside column mode, every tag maps to the single list.
    if (!isColumnMode())
        return m_oneColumn.get();
    // A tag with no column gives null.
    if (tag < 0 || tag >= m_columns.size())
        return nullptr;
    return m_columns.at(tag).get();
}

bool ListUI1Columns::hasContent(const ColumnModel *column)
{
    // A null column counts as having no content.
    return column && (!column->mdlNews.isEmpty() || Component_Founction::justDicHasData(column->mdlComponentsNews));
}

ListUI1Columns::Target ListUI1Columns::targetForIndex(int index) const
{
    // Outside column mode, or for an index out of range, the default target (the single list) is
    // returned.
    if (!isColumnMode() || index < 0 || index >= m_columns.size())
        return Target {};
    return Target { false, m_columns.at(index)->mdlId };
}

ColumnModel *ListUI1Columns::column(const Target &target) const
{
    if (target.singleList)
        return m_oneColumn.get();
    // The lookup goes by id, not position, so a target outlives new column objects and reordering.
    // With duplicate ids, the first one wins.
    for (const std::shared_ptr<ColumnModel> &column : m_columns) {
        if (column->mdlId == target.columnId)
            return column.get();
    }
    return nullptr;
}

KWCoveredTableView *ListUI1Columns::table(const Target &target) const
{
    if (target.singleList) {
        // The single list has a table only while the screen is in single-list mode.
        if (isColumnMode() || m_tables.isEmpty())
            return nullptr;
        // The QPointer gives null once the table has been deleted.
        return m_tables.first().data();
    }
    if (!isColumnMode())
        return nullptr;
    // Both bounds are checked, since there may be fewer tables than columns.
    for (int i = 0; i < m_columns.size() && i < m_tables.size(); ++i) {
        if (m_columns.at(i)->mdlId == target.columnId)
            return m_tables.at(i).data();
    }
    return nullptr;
}

QString ListUI1Columns::loaderKey(const Target &target)
{
    // The single list's key is the null QString; every column key starts with "column:", so the
    // two never match.
    return target.singleList ? QString() : QStringLiteral("column:") + target.columnId;
}

QList<KWCoveredTableView *> ListUI1Columns::tables() const
{
    QList<KWCoveredTableView *> tables;
    for (const QPointer<KWCoveredTableView> &table : m_tables)
        tables.append(table.data());
    return tables;
}

KWCoveredTableView *ListUI1Columns::tableAt(int index) const
{
    return index >= 0 && index < m_tables.size() ? m_tables.at(index).data() : nullptr;
}

void ListUI1Columns::addTable(KWCoveredTableView *table)
{
    m_tables.append(table);
}

void ListUI1Columns::discardTables()
{
    // The top and bottom covers are separate views, so they are taken off screen along with the
    // table.
    for (const QPointer<KWCoveredTableView> &table : std::as_const(m_tables)) {
        if (!table)
            continue;
        if (table->viewTopCover())
            table->viewTopCover()->removeFromSuperview();
        if (table->viewBottomCover())
            table->viewBottomCover()->removeFromSuperview();
        table->removeFromSuperview();
        table->deleteLater();
    }
    m_tables.clear();
}

KWCoveredTableView *ListUI1Columns::tableOwning(const KWRefreshTableHeaderView *view) const
{
    if (!view)
        return nullptr;
    for (const QPointer<KWCoveredTableView> &table : m_tables) {
        // A refresh view belongs to a table when it is that table's top or bottom refresh view;
        // freed tables are skipped.
        if (table && (table->viewTopRefresh() == view || table->viewBottomRefresh() == view))
            return table.data();
    }
    return nullptr;
}

KWCoveredTableView *ListUI1Columns::tableOf(const ui::ScrollView &scrollView) const
{
    for (const QPointer<KWCoveredTableView> &table : m_tables) {
        // The match is by address only.
        if (table.data() == &scrollView)
            return table.data();
    }
    return nullptr;
}

void ListUI1Columns::styleColumnStrip(SUNSlideSwitchView &strip, const ListStyle::Column &column)
{
    strip.setColumnHeight(column.height);
    strip.setBackgroundColor(Qt::transparent);
    strip.topScrollView()->setBackgroundColor(colourOf(column.bg));
    strip.tabItemNormalColor = colourOf(column.textNorColor);
    strip.tabItemSelectedColor = colourOf(column.textCurColor);
    strip.shadowImageColor = colourOf(column.cursorColor);
    strip.shadowImageHeight = kMarkerHeightRatio * column.height;
    strip.shadowImagePosition = column.cursorType;
    strip.topScrollView()->setHidden(false);
    strip.itemTextSize = column.textSize;
    strip.itemMargin = column.space;
    strip.averageLayout = column.split;
}

void ListUI1Columns::styleSingleListStrip(SUNSlideSwitchView &strip, const QColor &selectedColor)
{
    // A zero-height strip with its tab row hidden shows only the table.
    strip.setColumnHeight(0);
    strip.setBackgroundColor(Qt::transparent);
    strip.topScrollView()->setBackgroundColor(Qt::white);
    strip.tabItemNormalColor = theme::columnTitle();
    strip.tabItemSelectedColor = selectedColor;
    strip.topScrollView()->setHidden(true);
}
