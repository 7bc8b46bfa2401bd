/*
 * Keeps a table and the binding it shows pointing at each other: the table's m_rowsBinding names
 * the binding and the binding's m_table names the table. Each side clears the other's pointer only
 * while that pointer still names it, and binding or leaving a table reloads that table at once.
 */
#include "platform/tables/TableRows.h"

namespace ui {

TableRowsBinding::~TableRowsBinding()
{
    if (TableView *shown = m_table; shown && shown->m_rowsBinding == this)
        shown->m_rowsBinding = nullptr;
}

void TableRowsBinding::bind(TableView *table)
{
    TableView *left = m_table;
    // Only a table still showing this binding is let go; another binding may have taken it since.
    if (left && left != table && left->m_rowsBinding == this) {
        left->m_rowsBinding = nullptr;
        left->reloadData();
    }
    m_table = table;
    if (!table)
        return;
    if (TableRowsBinding *earlier = table->m_rowsBinding; earlier && earlier != this)
        earlier->m_table.clear();
    table->m_rowsBinding = this;
    table->reloadData();
}

void TableRowsBinding::reloadTable()
{
    if (TableView *shown = m_table)
        shown->reloadData();
}

void TableRowsBinding::deleteRow(qsizetype row, TableViewRowAnimation animation)
{
    if (TableView *shown = m_table)
        shown->deleteRows({ IndexPath(m_section, int(row)) }, animation);
}

} // namespace ui
