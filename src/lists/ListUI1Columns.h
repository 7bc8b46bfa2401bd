#pragma once

#include "lists/ColumnModel.h"
#include "lists/ListStyle.h"
#include "lists/ListUI1Page.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <memory>

class KWCoveredTableView;
class KWRefreshTableHeaderView;
class SUNSlideSwitchView;

namespace ui {
class ScrollView;
}

// The columns of a list screen and the covered tables that show them. In column mode (columns
// configured and the column list not empty) column i is shown by table i, whose tag is i, under
// a tab of the column strip; otherwise one table shows the single list, `oneColumn`.
class ListUI1Columns {
public:
    // The column a request was made for: the single list, or a column by its id (a columns
    // reply makes new column objects, so the id is what survives).
    struct Target {
        bool singleList { true };
        QString columnId;
    };

    ListUI1Columns() : m_oneColumn(std::make_shared<ColumnModel>()) {}

    // Whether the style configures columns.
    bool hasColumn() const { return m_hasColumn; }
    void setHasColumn(bool hasColumn) { m_hasColumn = hasColumn; }
    bool isColumnMode() const { return m_hasColumn && !m_columns.isEmpty(); }

    const QList<std::shared_ptr<ColumnModel>> &columns() const { return m_columns; }
    const std::shared_ptr<ColumnModel> &oneColumn() const { return m_oneColumn; }
    // Replaces the columns with empty ones of these ids and names.
    void setColumns(const QList<ListUI1Page::Column> &columns);
    // Whether the tables are built for exactly these columns, in this order.
    bool showsColumns(const QList<ListUI1Page::Column> &columns) const;
    // The column of the table with this tag (the single list outside column mode).
    ColumnModel *columnAtTag(int tag) const;
    // Whether a column has main list items or component items.
    static bool hasContent(const ColumnModel *column);

    Target targetForIndex(int index) const;
    // The column and table a target names now; nullptr when it no longer exists.
    ColumnModel *column(const Target &target) const;
    KWCoveredTableView *table(const Target &target) const;
    // The key of a target's page loader: "column:" and the column id, the null text for the
    // single list.
    static QString loaderKey(const Target &target);

    QList<KWCoveredTableView *> tables() const;
    int tableCount() const { return int(m_tables.size()); }
    KWCoveredTableView *tableAt(int index) const;
    void addTable(KWCoveredTableView *table);
    // Takes every table off screen and frees it later (it may be the one whose event is being
    // handled); until then nothing asks it for rows, and what it asks of the screen and its list
    // finds no column of its own.
    void discardTables();
    KWCoveredTableView *tableOwning(const KWRefreshTableHeaderView *view) const;
    KWCoveredTableView *tableOf(const ui::ScrollView &scrollView) const;

    // The strip's look for columns from the style's `column` dictionary, and for the single
    // list (its tabs hidden).
    static void styleColumnStrip(SUNSlideSwitchView &strip, const ListStyle::Column &column);
    static void styleSingleListStrip(SUNSlideSwitchView &strip, const QColor &selectedColor);

private:
    bool m_hasColumn { false };
    std::shared_ptr<ColumnModel> m_oneColumn;
    QList<std::shared_ptr<ColumnModel>> m_columns;
    QList<QPointer<KWCoveredTableView>> m_tables;
};
