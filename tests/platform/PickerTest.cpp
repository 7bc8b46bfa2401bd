/*
 * Drives alert views, picker wheels, picker sheets and the date picker inside a key window, using
 * the shared scheduler. The fixture builds a 375 by 667 window with a root view. Tests show
 * overlays in that window and call advance(1) on the scheduler so that showing and dismissing
 * settle before checks run. Picker callbacks are std::function members whose lambdas capture by
 * reference. Each test checks which calls report a change and which stay silent.
 */
#include "platform/controls/Button.h"
#include "platform/controls/PickerView.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct PickerFixture : ::testing::Test {
    PickerFixture()
    {
        window = std::make_unique<Window>(QSizeF(375, 667));
        root = new View();
        window->setRootView(root);
        // The sheet test later inspects this window's "sheet" overlay, which is where shown sheets
        // are placed.
        window->makeKey();
    }
    std::unique_ptr<Window> window;
    View *root { nullptr };
    // One scheduler serves every test, and advance moves its clock without waiting in real time.
    platform::Scheduler &scheduler { platform::Scheduler::instance() };
};

using Picker = PickerFixture;

} // namespace

TEST_F(Picker, AlertWithOneTextFieldKeepsItsTextForTheCallback)
{
    QString typed = QStringLiteral("(none)");
    auto *alert = new AlertView(QStringLiteral("修改昵称"), QString(), QStringLiteral("取消"), { QStringLiteral("修改") });
    // No field exists until a text-input style is set. PlainTextInput then gives exactly one
    // field, which is not secure, and index 1 stays null.
    EXPECT_EQ(alert->textFieldAtIndex(0), nullptr);
    alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
    ASSERT_NE(alert->textFieldAtIndex(0), nullptr);
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    EXPECT_FALSE(alert->textFieldAtIndex(0)->isSecureTextEntry());
    // The callback reads through a QPointer, so it touches the field only while the alert still
    // exists.
    QPointer<AlertView> shown(alert);
    alert->callback = [&](int index) {
        // Index 0 is the cancel title and index 1 is the first other title, the one tapped below.
        if (index == 1 && shown)
            typed = shown->textFieldAtIndex(0)->text();
    };
    ASSERT_TRUE(alert->show());
    // The field sits between the title and the buttons.
    TextField *field = alert->textFieldAtIndex(0);
    EXPECT_GT(field->frame().height(), 0);
    EXPECT_LT(field->frame().bottom(), alert->buttonAtIndex(1)->frame().top());
    field->setText(QStringLiteral("乔乔"));
    // tapButton finds the shown button by its title and reports index 1 to the callback, which
    // copies the text set just before.
    EXPECT_TRUE(AlertView::tapButton(QStringLiteral("修改")));
    EXPECT_EQ(typed, "乔乔");
    // Lets the dismissal run on the scheduler before the fixture destroys the window.
    scheduler.advance(1);
}

TEST_F(Picker, WheelsAskTheirOwnerAndOnlyATurnTellsIt)
{
    QList<QStringList> data { { "a", "b", "c" }, { "x", "y" } };
    QList<std::pair<int, int>> told;
    PickerView picker(QRectF(0, 0, 375, 0));
    // A zero height in the given frame is replaced by a height of 216.
    EXPECT_EQ(picker.frame().height(), 216);
    // The data-source lambdas read data by reference, so later edits to data show up at the next
    // reload.
    picker.numberOfComponents = [&] { return int(data.size()); };
    picker.numberOfRowsInComponent = [&](int component) { return int(data.at(component).size()); };
    picker.titleForRow = [&](int row, int component) { return data.at(component).at(row); };
    picker.didSelectRow = [&](int row, int component) { told << std::make_pair(row, component); };
    picker.reloadAllComponents();
    EXPECT_EQ(picker.numberOfComponentsShown(), 2);
    EXPECT_EQ(picker.selectedRowInComponent(0), 0);
    // selectRow moves the wheels without calling didSelectRow, so told stays empty. Component 1
    // has two rows, so row 9 ends up as row 1.
    picker.selectRow(2, 0, true);
    picker.selectRow(9, 1, false); // clamped to the last row
    EXPECT_EQ(picker.selectedRowInComponent(0), 2);
    EXPECT_EQ(picker.selectedRowInComponent(1), 1);
    EXPECT_TRUE(told.isEmpty());
    // Only turn reports a change: it tells about row 1 of component 0, recorded as the pair (row,
    // component).
    picker.turn(0, 1);
    EXPECT_EQ(told, (QList<std::pair<int, int>> { { 1, 0 } }));
    // A reloaded component with fewer rows keeps a row inside it; an empty one has none.
    data[1] = { "z" };
    picker.reloadComponent(1);
    // Row 1 no longer exists in a one-row component, so the selection drops to row 0.
    EXPECT_EQ(picker.selectedRowInComponent(1), 0);
    EXPECT_EQ(picker.titleOf(0, 1), "z");
    data[1] = {};
    picker.reloadComponent(1);
    EXPECT_EQ(picker.selectedRowInComponent(1), -1);
    // A component index past the number shown also gives -1.
    EXPECT_EQ(picker.selectedRowInComponent(5), -1);
}

TEST_F(Picker, SheetConfirmsCancelsAndCountsATapOutsideAsCancel)
{
    QList<int> indexes;
    // Each round builds a fresh date picker and sheet and closes it a different way. SCOPED_TRACE
    // labels any failure with the way used.
    for (const char *how : { "确认", "取消", "outside" }) {
        SCOPED_TRACE(how);
        auto *date = new DatePicker(QRectF(0, 0, 375, 0));
        date->setDate(QDate(2001, 3, 5));
        auto *sheet = new PickerSheet(date, [&](int index) { indexes << index; });
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), "确认");
        EXPECT_EQ(sheet->buttonTitleAtIndex(1), "取消");
        ASSERT_TRUE(sheet->show());
        // The advance lets the sheet finish showing before it is counted as visible.
        scheduler.advance(1);
        EXPECT_EQ(PickerSheet::visibleSheets().size(), 1);
        // The date picker sits in one intermediate view, whose superview is the sheet.
        EXPECT_EQ(date->superview()->superview(), sheet);
        // A tap at (10, 10) lands outside the sheet's content and closes it as the second button
        // does.
        if (QByteArray(how) == "outside")
            test::tap(sheet, QPointF(10, 10));
        else
            EXPECT_TRUE(PickerSheet::tapButton(QString::fromUtf8(how)));
        scheduler.advance(1);
        EXPECT_TRUE(PickerSheet::visibleSheets().isEmpty());
    }
    // The first button gives 0, while the second button and the outside tap both give 1.
    EXPECT_EQ(indexes, (QList<int> { 0, 1, 1 }));
    // Every closed sheet has removed its view from the window's sheet overlay.
    EXPECT_TRUE(window->overlay(QStringLiteral("sheet"))->subviews().isEmpty());
}

TEST_F(Picker, DatePickerTurnsToADate)
{
    DatePicker picker;
    // Today is the scheduler's day (the virtual clock's in tests), not the wall clock's.
    EXPECT_EQ(picker.date(), platform::Scheduler::instance().currentDateTime().date());
    QDate told;
    // dateChanged fires only for turn, so the setDate just after this leaves told invalid.
    picker.dateChanged = [&](const QDate &date) { told = date; };
    picker.setDate(QDate(1999, 12, 31));
    EXPECT_FALSE(told.isValid());
    picker.turn(QDate(2001, 3, 5));
    EXPECT_EQ(told, QDate(2001, 3, 5));
    // An invalid date is ignored, and the picker keeps the date last turned to.
    picker.setDate(QDate());
    EXPECT_EQ(picker.date(), QDate(2001, 3, 5));
}
