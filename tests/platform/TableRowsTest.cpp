// Rows kept with their table: every change reaches the table in the same call, a table shows one
// binding at a time, and a table is never asked for a row of a list it was not told of, however
// the lists change under a scrolled table.

#include "platform/controls/Label.h"
#include "platform/runtime/Scheduler.h"
#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using ui::IndexPath;
using ui::TableRows;
using ui::TableView;
using ui::TableViewCell;

namespace {

// A data source that reads only the rows shown on the table it is asked for, and records every
// row it was asked for against the list it read.
class ShownRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfRows(TableView &table, int) override
    {
        const auto *rows = TableRows<QString>::shownOn(table);
        return rows ? int(rows->size()) : 0;
    }
    TableViewCell *cellForRow(TableView &table, const IndexPath &path) override
    {
        TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("row"));
        // at() past the end would be a fault of the binding, not of this data source.
        const QString &text = TableRows<QString>::shownOn(table)->at(path.row);
        cell->textLabel()->setText(text);
        asked << text;
        return cell;
    }
    double heightForRow(TableView &table, const IndexPath &path) override
    {
        EXPECT_LT(path.row, TableRows<QString>::shownOn(table)->size());
        return 40;
    }

    QStringList asked;
};

QStringList names(const QString &prefix, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("%1 %2").arg(prefix).arg(i);
    return list;
}

QStringList shownTexts(TableView &table)
{
    table.layoutIfNeeded();
    QStringList texts;
    for (const IndexPath &path : table.indexPathsForVisibleRows())
        texts << table.cellForRowAtIndexPath(path)->textLabel()->text();
    std::sort(texts.begin(), texts.end());
    return texts;
}

class TableRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Scheduler::instance().reset();
        m_table = std::make_unique<TableView>(QRectF(0, 0, 320, 400));
        m_table->setDataSource(&m_source);
        m_table->setDelegate(&m_source);
    }

    // Scrolled to the last rows, as a reader who went through the list.
    void scrollToEnd()
    {
        m_table->layoutIfNeeded();
        m_table->setContentOffset(QPointF(0, std::max(0.0, m_table->contentSize().height() - m_table->height())));
        m_table->layoutIfNeeded();
    }

    ShownRows m_source;
    std::unique_ptr<TableView> m_table;
};

TEST_F(TableRowsTest, EveryChangeReachesTheBoundTableInTheSameCall)
{
    TableRows<QString> rows;
    rows.replace(names(QStringLiteral("a"), 3));
    EXPECT_EQ(m_table->numberOfRows(0), 0) << "not bound yet";
    rows.bind(m_table.get());
    EXPECT_EQ(m_table->numberOfRows(0), 3);

    rows.append(QStringLiteral("a 3"));
    EXPECT_EQ(m_table->numberOfRows(0), 4);
    rows.removeAt(1, ui::TableViewRowAnimation::Fade);
    EXPECT_EQ(m_table->numberOfRows(0), 3);
    EXPECT_EQ(shownTexts(*m_table), (QStringList { "a 0", "a 2", "a 3" }));
    const int grown = rows.change([](QList<QString> &list) {
        list << QStringLiteral("a 4") << QStringLiteral("a 5");
        return int(list.size());
    });
    EXPECT_EQ(grown, 5);
    EXPECT_EQ(m_table->numberOfRows(0), 5);
    // Past the end nothing goes, and an edit keeps the number of rows.
    rows.removeAt(9);
    EXPECT_FALSE(rows.edit(9, [](QString &text) { text.clear(); }));
    EXPECT_TRUE(rows.edit(0, [](QString &text) { text = QStringLiteral("a 0!"); }));
    EXPECT_EQ(m_table->numberOfRows(0), 5);
    EXPECT_EQ(rows.value(9), nullptr);
    EXPECT_EQ(*rows.value(0), QStringLiteral("a 0!"));
    rows.clear();
    EXPECT_EQ(m_table->numberOfRows(0), 0);
}

// The switch of a screen that shows one of two lists on one table.
TEST_F(TableRowsTest, ATableShowsOneBindingAtATimeAndASwitchReloadsIt)
{
    TableRows<QString> first;
    TableRows<QString> second;
    first.replace(names(QStringLiteral("first"), 40));
    first.bind(m_table.get());
    scrollToEnd();
    ASSERT_FALSE(m_source.asked.isEmpty());

    // The second list is empty (its page is on its way) when it is shown.
    second.bind(m_table.get());
    EXPECT_EQ(first.table(), nullptr);
    EXPECT_EQ(TableRows<QString>::shownOn(*m_table), &second);
    EXPECT_EQ(m_table->numberOfRows(0), 0);
    m_table->setContentOffset(QPointF(0, 0), true);
    platform::Scheduler::instance().advance(1);
    EXPECT_TRUE(shownTexts(*m_table).isEmpty());

    // The first list's page still lands in it, and touches the table no more.
    first.replace(names(QStringLiteral("first again"), 2));
    EXPECT_EQ(m_table->numberOfRows(0), 0);
    second.replace(names(QStringLiteral("second"), 2));
    EXPECT_EQ(shownTexts(*m_table), (QStringList { "second 0", "second 1" }));
}

// Rows moved to another table (a tab of their own) leave the first table with none.
TEST_F(TableRowsTest, ATableLeftByItsRowsShowsNone)
{
    TableView other(QRectF(0, 0, 320, 400));
    other.setDataSource(&m_source);
    other.setDelegate(&m_source);
    TableRows<QString> rows;
    rows.replace(names(QStringLiteral("r"), 30));
    rows.bind(m_table.get());
    scrollToEnd();
    rows.bind(&other);
    EXPECT_EQ(m_table->numberOfRows(0), 0);
    EXPECT_EQ(other.numberOfRows(0), 30);
    m_table->setContentOffset(QPointF(0, 200));
    EXPECT_TRUE(shownTexts(*m_table).isEmpty());

    // Rows that end leave their table with nothing to read.
    {
        TableRows<QString> brief;
        brief.replace(names(QStringLiteral("b"), 2));
        brief.bind(m_table.get());
        EXPECT_EQ(m_table->numberOfRows(0), 2);
    }
    EXPECT_EQ(TableRows<QString>::shownOn(*m_table), nullptr);
}

// However a list shrinks under a table scrolled far down (a first page that replaces many, a
// reorder, a deletion), the table asks only for rows it was told of.
TEST_F(TableRowsTest, AScrolledTableIsNeverAskedForARowPastWhatItWasTold)
{
    TableRows<QString> rows;
    rows.replace(names(QStringLiteral("long"), 60));
    rows.bind(m_table.get());
    scrollToEnd();
    rows.replace(names(QStringLiteral("short"), 3));
    m_table->setContentOffset(QPointF(0, 0), true);
    platform::Scheduler::instance().advance(1);
    EXPECT_EQ(shownTexts(*m_table), (QStringList { "short 0", "short 1", "short 2" }));

    rows.replace(names(QStringLiteral("long"), 60));
    scrollToEnd();
    for (int i = 0; i < 57; ++i)
        rows.removeAt(rows.size() - 1, ui::TableViewRowAnimation::Fade);
    m_table->setContentOffset(QPointF(0, 0), true);
    platform::Scheduler::instance().advance(1);
    EXPECT_EQ(m_table->numberOfRows(0), 3);
    EXPECT_EQ(shownTexts(*m_table), (QStringList { "long 0", "long 1", "long 2" }));

    // A reorder the table made itself is followed without telling it again.
    rows.moved(0, 2);
    EXPECT_EQ(rows.rows(), (QStringList { "long 1", "long 2", "long 0" }));
}

} // namespace
