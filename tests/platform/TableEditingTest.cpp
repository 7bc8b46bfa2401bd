/*
 * Tests editing in a table view: swipe-to-delete, the delete, insert and multiple-selection
 * controls, reordering, animated row and section changes, and the section index bar. A Names
 * object serves as both data source and delegate. It keeps sections of strings and an events log,
 * and its commit and move handlers change the strings before telling the table, so the table's
 * counts match the data when it asks. Each test sets Names' flags, then calls show() to wire it up
 * and reload, drives input with synthetic touches, and steps animations with the shared scheduler.
 * Rows are 44 points tall, which the swipe helper and the frame checks depend on.
 */
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/views/Animation.h"

#include <gtest/gtest.h>

#include <memory>

using ui::IndexPath;
using ui::TableView;
using ui::TableViewCell;
using ui::TableViewCellEditingStyle;

namespace {

// Steps the process-wide scheduler, which drives the editing transitions and the row animations.
void advance(double seconds)
{
    platform::Scheduler::instance().advance(seconds);
}

// Sections of names; edits change the names and tell the table the way screens do.
class Names : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // By default, one section of five rows.
    QList<QStringList> sections { { "a", "b", "c", "d", "e" } };
    QSet<QString> fixed; // rows that cannot be edited
    // Every row gets this style.
    TableViewCellEditingStyle style { TableViewCellEditingStyle::Delete };
    // Every row gets this answer to canMoveRow.
    bool movable { false };
    bool indent { true };
    // Titles for the index bar; indexSections maps a title to its section.
    QStringList indexTitles;
    QHash<QString, int> indexSections;
    // Log of commit, move, select and deselect calls; commit writes the style as an integer, which
    // the tests expect as 1 for Delete and 2 for Insert.
    QStringList events;

    int numberOfSections(TableView &) override { return int(sections.size()); }
    int numberOfRows(TableView &, int section) override { return int(sections.value(section).size()); }
    TableViewCell *cellForRow(TableView &table, const IndexPath &path) override
    {
        // Reuses a cell with the "name" identifier when the table has one, and creates one
        // otherwise.
        TableViewCell *cell = table.dequeueReusableCell("name");
        if (!cell)
            cell = new TableViewCell(ui::TableViewCellStyle::Default, "name");
        cell->textLabel()->setText(sections[path.section][path.row]);
        return cell;
    }
    bool canEditRow(TableView &, const IndexPath &path) override
    {
        // Editability follows the row's text, so a fixed name stays fixed when rows shift around
        // it.
        return !fixed.contains(sections[path.section][path.row]);
    }
    bool canMoveRow(TableView &, const IndexPath &) override { return movable; }
    TableViewCellEditingStyle editingStyleForRow(TableView &, const IndexPath &) override { return style; }
    bool shouldIndentWhileEditingRow(TableView &, const IndexPath &) override { return indent; }
    void commitEditingStyle(TableView &table, TableViewCellEditingStyle editing, const IndexPath &path) override
    {
        events << QStringLiteral("commit %1 %2-%3").arg(int(editing)).arg(path.section).arg(path.row);
        if (editing == TableViewCellEditingStyle::Insert) {
            // An insert adds "new" after the tapped row, to the data first and then to the table.
            sections[path.section].insert(path.row + 1, "new");
            table.insertRows({ IndexPath(path.section, path.row + 1) }, ui::TableViewRowAnimation::Fade);
            return;
        }
        // The row leaves the data before the table is told, so the counts agree when the update is
        // applied.
        sections[path.section].removeAt(path.row);
        table.beginUpdates();
        table.deleteRows({ path }, ui::TableViewRowAnimation::Fade);
        // Removing a section's last row also removes the section, in the same update block, so the
        // table gets both changes together and its section count matches the data.
        if (sections[path.section].isEmpty()) {
            sections.removeAt(path.section);
            table.deleteSections({ path.section }, ui::TableViewRowAnimation::Fade);
        }
        table.endUpdates();
    }
    void moveRow(TableView &, const IndexPath &from, const IndexPath &to) override
    {
        events << QStringLiteral("move %1 -> %2").arg(from.row).arg(to.row);
        // The destination index counts after the removal: moving a from 0 to 2 in a..e leaves b,
        // c, d, e, then inserts at 2, giving b, c, a, d, e.
        sections[to.section].insert(to.row, sections[from.section].takeAt(from.row));
    }
    QStringList sectionIndexTitles(TableView &) override { return indexTitles; }
    int sectionForSectionIndexTitle(TableView &, const QString &title, int) override
    {
        // A title with no mapping answers -1.
        return indexSections.value(title, -1);
    }
    void didSelectRow(TableView &, const IndexPath &path) override { events << QStringLiteral("select %1").arg(path.row); }
    void didDeselectRow(TableView &, const IndexPath &path) override
    {
        events << QStringLiteral("deselect %1").arg(path.row);
    }
};

class TableEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<ui::Window>();
        table = new TableView(QRectF(0, 0, 375, 667));
        window->setRootView(table);
    }
    void show()
    {
        // The data source is attached here rather than in SetUp, so each test can set the Names
        // flags first.
        table->setDataSource(&names);
        table->setDelegate(&names);
        table->reloadData();
        advance(0);
    }
    QString textAt(int section, int row)
    {
        // Gives an empty string for a row that has no cell.
        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(section, row));
        return cell ? cell->textLabel()->text() : QString();
    }
    QStringList shownRows(int section = 0)
    {
        QStringList texts;
        // Counts rows through the table, not the data, so the result reflects what the table
        // itself reports.
        for (int row = 0; row < table->numberOfRows(section); ++row)
            texts << textAt(section, row);
        return texts;
    }
    void swipe(int row)
    {
        // Drags from x 300 to 180 across the row's middle; row 2's middle is at 2 × 44 + 22 = 110.
        const double y = row * 44 + 22;
        ui::test::drag(table, QPointF(300, y), QPointF(180, y));
    }

    Names names;
    std::unique_ptr<ui::Window> window;
    TableView *table { nullptr };
};

} // namespace

TEST_F(TableEditingTest, ASwipeShowsTheDeleteButtonAndItsTapCommitsThatRow)
{
    show();
    swipe(2);
    ASSERT_EQ(table->rowShowingDeleteConfirmation(), IndexPath(0, 2));
    TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, 2));
    ui::Button *remove = cell->deleteConfirmationButton();
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isHidden());
    EXPECT_EQ(remove->currentTitle(), "删除");
    // The content slides left to make room for the button.
    EXPECT_LT(cell->contentView()->frame().x(), 0);
    ui::test::tap(remove);
    // Style 1 (Delete) for section 0, row 2.
    EXPECT_EQ(names.events, QStringList { "commit 1 0-2" });
    // The deleted row fades for RowAnimationDuration; after it, both the remaining rows and the
    // cleared confirmation are visible.
    advance(TableView::RowAnimationDuration + 0.05);
    EXPECT_EQ(shownRows(), (QStringList { "a", "b", "d", "e" }));
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
}

TEST_F(TableEditingTest, ATapElsewhereHidesTheDeleteButtonWithoutSelecting)
{
    show();
    swipe(1);
    ASSERT_TRUE(table->rowShowingDeleteConfirmation());
    // A tap on another cell while a confirmation is showing only hides it: no select events and no
    // selection.
    ui::test::tap(table->cellForRowAtIndexPath(IndexPath(0, 3)));
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
    EXPECT_TRUE(names.events.isEmpty());
    EXPECT_TRUE(table->indexPathsForSelectedRows().isEmpty());
}

TEST_F(TableEditingTest, TheDeleteControlRevealsTheButtonWhileEditing)
{
    show();
    // Animated editing; 0.35 s lets the transition finish.
    table->setEditing(true, true);
    advance(0.35);
    TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, 1));
    ASSERT_TRUE(cell->isEditing());
    ASSERT_NE(cell->editingControl(), nullptr);
    // Editing moves the content right by EditingIndent to make room for the control.
    EXPECT_EQ(cell->contentView()->frame().x(), TableViewCell::EditingIndent);
    ui::test::tap(cell->editingControl());
    // Tapping the delete control only reveals the confirmation; tapping that button commits, and
    // the table stays in editing mode.
    ASSERT_EQ(table->rowShowingDeleteConfirmation(), IndexPath(0, 1));
    ui::test::tap(cell->deleteConfirmationButton());
    EXPECT_EQ(names.events, QStringList { "commit 1 0-1" });
    EXPECT_TRUE(table->isEditing());
}

// An editing row without a control keeps the control's room (content drawn left of it, as a
// screen may place a label at a negative x there, stays on screen), unless the delegate says no.
TEST_F(TableEditingTest, AnEditingRowWithoutAControlKeepsItsIndentUnlessTheDelegateSaysNo)
{
    // Style None on a movable row: there is no editing control, but there is a reorder control on
    // the right, so the content ends ReorderControlWidth short of the table's width.
    names.style = TableViewCellEditingStyle::None;
    names.movable = true;
    show();
    table->setEditing(true, true);
    advance(0.35);
    TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, 0));
    ASSERT_TRUE(cell->isEditing());
    // The control is either missing or fully transparent.
    EXPECT_TRUE(!cell->editingControl() || cell->editingControl()->alpha() == 0);
    EXPECT_EQ(cell->contentView()->frame().x(), TableViewCell::EditingIndent);
    EXPECT_EQ(cell->contentView()->frame().right(), table->width() - TableViewCell::ReorderControlWidth);

    // With indent refused, the reloaded row starts at x 0.
    names.indent = false;
    table->reloadData();
    advance(0);
    cell = table->cellForRowAtIndexPath(IndexPath(0, 0));
    EXPECT_EQ(cell->contentView()->frame().x(), 0);
    // Out of editing there is no indent, even when the delegate allows it.
    table->setEditing(false);
    names.indent = true;
    table->reloadData();
    advance(0);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 0))->contentView()->frame().x(), 0);
}

TEST_F(TableEditingTest, TheInsertControlCommitsAnInsert)
{
    names.style = TableViewCellEditingStyle::Insert;
    show();
    // Editing is switched on without animation, so the control can be tapped at once.
    table->setEditing(true);
    ui::test::tap(table->cellForRowAtIndexPath(IndexPath(0, 0))->editingControl());
    // Style 2 (Insert) on row 0; the handler puts "new" at row 1.
    EXPECT_EQ(names.events, QStringList { "commit 2 0-0" });
    advance(0.35);
    EXPECT_EQ(shownRows(), (QStringList { "a", "new", "b", "c", "d", "e" }));
}

TEST_F(TableEditingTest, ARowThatIsNotEditableHasNoControlAndCannotBeSwipedOrPicked)
{
    // Row 1 is not editable.
    names.fixed = { "b" };
    names.style = TableViewCellEditingStyle::MultipleSelection;
    show();
    swipe(1);
    // A non-editable row shows no delete confirmation when swiped.
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
    table->setEditing(true);
    TableViewCell *fixedCell = table->cellForRowAtIndexPath(IndexPath(0, 1));
    EXPECT_FALSE(fixedCell->isEditing());
    EXPECT_TRUE(!fixedCell->editingControl() || fixedCell->editingControl()->alpha() == 0);
    EXPECT_EQ(fixedCell->contentView()->frame().x(), 0);
    ui::test::tap(fixedCell);
    // In editing, a tap on a non-editable row selects nothing.
    EXPECT_TRUE(table->indexPathsForSelectedRows().isEmpty());
    // Editable rows still get their control.
    EXPECT_NE(table->cellForRowAtIndexPath(IndexPath(0, 0))->editingControl(), nullptr);
}

TEST_F(TableEditingTest, MultipleSelectionReturnsTheCheckedRows)
{
    names.style = TableViewCellEditingStyle::MultipleSelection;
    show();
    table->setEditing(true);
    for (int row : { 1, 3, 4 })
        ui::test::tap(table->cellForRowAtIndexPath(IndexPath(0, row)));
    // A second tap on row 4 unchecks it, which logs "deselect 4".
    ui::test::tap(table->cellForRowAtIndexPath(IndexPath(0, 4)));
    EXPECT_EQ(table->indexPathsForSelectedRows(), (QList<IndexPath> { IndexPath(0, 1), IndexPath(0, 3) }));
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath(0, 3))->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath(0, 4))->isSelected());
    EXPECT_EQ(names.events, (QStringList { "select 1", "select 3", "select 4", "deselect 4" }));
}

TEST_F(TableEditingTest, DraggingTheReorderControlMovesTheRowOnce)
{
    names.movable = true;
    show();
    table->setEditing(true);
    TableViewCell *first = table->cellForRowAtIndexPath(IndexPath(0, 0));
    ui::View *handle = first->reorderControl();
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->isHidden());
    // Scene point of the handle's centre; dragging it 88 points down spans two 44-point rows,
    // moving row 0 to row 2.
    const QPointF grip = handle->mapToScene(handle->bounds().center());
    ui::test::drag(table, grip, grip + QPointF(0, 88));
    EXPECT_EQ(names.events, QStringList { "move 0 -> 2" });
    EXPECT_EQ(names.sections[0], (QStringList { "b", "c", "a", "d", "e" }));
    advance(0.3);
    EXPECT_EQ(shownRows(), (QStringList { "b", "c", "a", "d", "e" }));
    // The same cell object now shows row 2, and its top lies at 2 × 44 = 88.
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 2)), first);
    EXPECT_EQ(first->frame().top(), 88);
}

TEST_F(TableEditingTest, DeletingASectionsLastRowWithTheSection)
{
    // Deleting section 0's only row also removes that section, through the handler.
    names.sections = { { "a" }, { "b", "c" }, { "d" } };
    show();
    TableViewCell *leaving = table->cellForRowAtIndexPath(IndexPath(0, 0));
    swipe(0);
    ui::test::tap(table->cellForRowAtIndexPath(IndexPath(0, 0))->deleteConfirmationButton());
    // Section count and texts update in the same call as the tap, and the later sections shift up.
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(textAt(0, 0), "b");
    EXPECT_EQ(textAt(0, 1), "c");
    EXPECT_EQ(textAt(1, 0), "d");
    // The removed row fades out before its cell is put away.
    EXPECT_FALSE(leaving->isHidden());
    EXPECT_TRUE(ui::AnimationEngine::instance().isAnimating(leaving));
    advance(TableView::RowAnimationDuration + 0.05);
    EXPECT_TRUE(leaving->isHidden());
    // After the fade the cell is hidden, and the table keeps one reusable cell.
    EXPECT_EQ(table->reusableCellCount(), 1);
}

TEST_F(TableEditingTest, InsertedRowsFadeInAndTheRowsBelowSlideDown)
{
    show();
    TableViewCell *below = table->cellForRowAtIndexPath(IndexPath(0, 1));
    names.sections[0].insert(1, "x");
    // Data first, then the table is told, matching the order the handlers use.
    table->insertRows({ IndexPath(0, 1) }, ui::TableViewRowAnimation::Fade);
    TableViewCell *inserted = table->cellForRowAtIndexPath(IndexPath(0, 1));
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->textLabel()->text(), "x");
    // The new cell fades in, the row below slides down, and that same cell object becomes row 2.
    EXPECT_TRUE(ui::AnimationEngine::instance().isAnimating(inserted));
    EXPECT_TRUE(ui::AnimationEngine::instance().isAnimating(below));
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 2)), below);
    advance(TableView::RowAnimationDuration + 0.05);
    EXPECT_FALSE(ui::AnimationEngine::instance().isAnimating(below));
    // The row below ends at 2 × 44 = 88.
    EXPECT_EQ(below->frame().top(), 88);

    // Reloading with animation None starts no animation on the row.
    table->reloadRows({ IndexPath(0, 0) }, ui::TableViewRowAnimation::None);
    EXPECT_FALSE(ui::AnimationEngine::instance().isAnimating(table->cellForRowAtIndexPath(IndexPath(0, 0))));
}

TEST_F(TableEditingTest, TheIndexBarScrollsToTheMappedSectionOnTapAndDrag)
{
    names.sections.clear();
    // Six sections of ten rows each, enough to scroll to any of them.
    for (int s = 0; s < 6; ++s)
        names.sections << QStringList { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" };
    names.indexTitles = { "A", "B", "C", "Q" };
    names.indexSections = { { "A", 1 }, { "B", 2 }, { "C", 4 } }; // Q maps to no section
    show();
    ui::View *bar = table->sectionIndexBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->frame().right(), 375);
    // Returns the scene centre of title i, assuming 14-point steps for four titles centred
    // vertically in the bar; title 1's centre is 21 points below the first title's top.
    auto titleCentre = [&](int index) {
        const double step = 14;
        const double top = (bar->height() - step * 4) / 2;
        return bar->mapToScene(QPointF(bar->width() / 2, top + step * index + step / 2));
    };
    // Tapping title B scrolls to the top of section 2.
    ui::test::tap(bar, bar->mapFromScene(titleCentre(1)));
    EXPECT_EQ(table->contentOffset().y(), table->rectForSection(2).top());
    table->layoutIfNeeded();
    // A drag from A to C ends on C, so the table ends at section 4.
    ui::test::drag(table, titleCentre(0), titleCentre(2));
    EXPECT_EQ(table->contentOffset().y(), table->rectForSection(4).top());
    table->layoutIfNeeded();
    // Q maps to -1, so the offset stays at section 4.
    ui::test::tap(table->sectionIndexBar(), table->sectionIndexBar()->mapFromScene(titleCentre(3)));
    EXPECT_EQ(table->contentOffset().y(), table->rectForSection(4).top());

    names.indexTitles.clear();
    table->reloadData();
    // With no titles, a reload removes the index bar.
    EXPECT_EQ(table->sectionIndexBar(), nullptr);
}
