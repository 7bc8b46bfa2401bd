#pragma once

#include "platform/tables/TableView.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <type_traits>
#include <utility>

namespace ui {

// The rows a table reads, kept with the table they are bound to, so that the rows and what the
// table was told change together: every change of the rows tells the bound table in the same
// call (a reload, or the row's deletion), and a table shows one binding at a time, so a screen
// that shows one of several lists on one table (an order, a section, a tab) switches by binding
// the other list, which reloads the table at once. The data source reads the rows shown on the
// table it is asked for, so a screen cannot change what its table reads without the table
// knowing, and the table is never asked for a row past the number it was told.
//
//     ui::TableRows<Post> m_posts;
//     m_posts.bind(table);                           // the table shows these rows, reloaded now
//     m_posts.replace(parsed);                       // reloaded now
//     m_posts.removeAt(row, ui::TableViewRowAnimation::Fade);
//
//     int numberOfRows(ui::TableView &table, int) override
//     {
//         const auto *posts = ui::TableRows<Post>::shownOn(table);
//         return posts ? int(posts->size()) : 0;
//     }
class TableRowsBinding {
public:
    TableRowsBinding(const TableRowsBinding &) = delete;
    TableRowsBinding &operator=(const TableRowsBinding &) = delete;

    // The table shows these rows from now on, reloaded at once; the binding it showed before
    // lets it go, and a table this binding leaves is reloaded too (it shows nothing of these rows
    // any more). nullptr lets go.
    void bind(TableView *table);
    TableView *table() const { return m_table.data(); }
    // The table's section the rows are in (where a row is deleted).
    int section() const { return m_section; }
    // The binding a table shows, or nullptr.
    static const TableRowsBinding *shownOn(const TableView &table) { return table.m_rowsBinding; }

protected:
    explicit TableRowsBinding(int section) : m_section(section) {}
    virtual ~TableRowsBinding();
    // Tells the bound table that its rows changed (nothing while none is bound).
    void reloadTable();
    // Tells the bound table that one row went.
    void deleteRow(qsizetype row, TableViewRowAnimation animation);

private:
    QPointer<TableView> m_table;
    const int m_section;
};

template <class Row>
class TableRows : public TableRowsBinding {
public:
    using List = QList<Row>;

    explicit TableRows(int section = 0) : TableRowsBinding(section) {}
    ~TableRows() override = default;

    // The rows of this kind shown on `table`, or nullptr when it shows none.
    static const TableRows *shownOn(const TableView &table)
    {
        return dynamic_cast<const TableRows *>(TableRowsBinding::shownOn(table));
    }

    const List &rows() const { return m_rows; }
    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    typename List::const_iterator begin() const { return m_rows.cbegin(); }
    typename List::const_iterator end() const { return m_rows.cend(); }
    // A row the table asked for (always within what it was told).
    const Row &at(qsizetype row) const { return m_rows.at(row); }
    // A row named by an index path kept from an earlier reload (a cell's button, a sheet answered
    // later), or nullptr when there is no such row any more.
    const Row *value(qsizetype row) const { return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr; }
    // The first row that `match` accepts, or -1.
    template <class Match>
    qsizetype indexOf(Match &&match) const
    {
        for (qsizetype row = 0; row < m_rows.size(); ++row) {
            if (match(m_rows.at(row)))
                return row;
        }
        return -1;
    }

    void replace(List rows)
    {
        m_rows = std::move(rows);
        reloadTable();
    }
    void append(const List &rows)
    {
        m_rows.append(rows);
        reloadTable();
    }
    void append(Row row)
    {
        m_rows.append(std::move(row));
        reloadTable();
    }
    void clear() { replace(List()); }
    // Removes a row; the bound table deletes it with `animation`. Nothing past the end.
    void removeAt(qsizetype row, TableViewRowAnimation animation = TableViewRowAnimation::None)
    {
        if (row < 0 || row >= m_rows.size())
            return;
        m_rows.removeAt(row);
        deleteRow(row, animation);
    }
    // The table moved a row itself (a reorder by its handle): the rows follow, and nothing is
    // told, since the table shows them so already.
    void moved(qsizetype from, qsizetype to)
    {
        if (from < 0 || from >= m_rows.size() || to < 0 || to >= m_rows.size())
            return;
        m_rows.move(from, to);
    }
    // Changes the rows in place, their number too; the table reloads after. Returns what
    // `change` returns.
    template <class Change>
    decltype(auto) change(Change &&f)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Change, List &>>) {
            f(m_rows);
            reloadTable();
        } else {
            decltype(auto) result = f(m_rows);
            reloadTable();
            return result;
        }
    }
    // Changes what one row holds, not the number of rows; the table is not reloaded (whoever
    // changes a row that shows redraws its cell). False when there is no such row.
    template <class Edit>
    bool edit(qsizetype row, Edit &&f)
    {
        if (row < 0 || row >= m_rows.size())
            return false;
        f(m_rows[row]);
        return true;
    }

private:
    List m_rows;
};

} // namespace ui
