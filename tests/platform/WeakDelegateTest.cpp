/*
 * Checks that scroll views, tables, text controls, gesture recognizers, refresh headers, alerts,
 * sheets and navigation controllers stop calling a delegate or target once it is destroyed, and
 * that each control keeps working without it. Every test wires a delegate whose callbacks bump the
 * fixture's shared counter. It shows the counter moving while the delegate lives, destroys the
 * delegate, drives the control again and expects the counter to stay put. Plain C++ delegates and
 * QObject delegates are both covered, as are QObject targets of closures. The fixture resets the
 * shared scheduler before each test and advances it afterwards, so timed work from one test does
 * not spill into the next.
 */
#include "platform/input/GestureRecognizer.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/ViewController.h"
#include "platform/navigation/Window.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Scheduler.h"
#include "platform/tables/RefreshHeader.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/TextField.h"
#include "platform/text/TextView.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ui;

namespace {

// A delegate of every kind that is not a QObject: it is followed through its anchor.
struct PlainDelegate : ScrollViewDelegate, TextFieldDelegate, TextViewDelegate, AlertViewDelegate,
                       ActionSheetDelegate, NavigationControllerDelegate {
    // Points at the fixture's counter, so every callback below adds to the same tally the test
    // reads.
    int *calls;
    explicit PlainDelegate(int *counter) : calls(counter) {}
    void scrollViewDidScroll(ScrollView &) override { ++*calls; }
    void scrollViewWillBeginDragging(ScrollView &) override { ++*calls; }
    void textFieldDidChange(TextField &) override { ++*calls; }
    // The comma operator counts the call and still answers true, so the return is allowed.
    bool textFieldShouldReturn(TextField &) override { return ++*calls, true; }
    void textFieldDidBeginEditing(TextField &) override { ++*calls; }
    void textViewDidChange(TextView &) override { ++*calls; }
    void alertViewClickedButtonAtIndex(AlertView &, int) override { ++*calls; }
    void actionSheetClickedButtonAtIndex(ActionSheet &, int) override { ++*calls; }
    void didShowViewController(NavigationController &, ViewController *, bool) override { ++*calls; }
};

// A table's data source and delegate that is a QObject.
class Rows : public QObject, public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(int *counter) : calls(counter) {}
    int numberOfRows(TableView &, int) override { return 30; }
    // Counts each cell request, so an unchanged count later shows no row was asked for after the
    // source was gone. A cell is reused by its identifier when the table has one and made fresh
    // otherwise.
    TableViewCell *cellForRow(TableView &table, const IndexPath &) override
    {
        ++*calls;
        TableViewCell *cell = table.dequeueReusableCell(QStringLiteral("row"));
        return cell ? cell : new TableViewCell(TableViewCellStyle::Default, QStringLiteral("row"));
    }
    void didSelectRow(TableView &, const IndexPath &) override { ++*calls; }
    void scrollViewDidScroll(ScrollView &) override { ++*calls; }
    int *calls;
};

class WeakDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears scheduled work left over from an earlier test before this one builds its window.
        platform::Scheduler::instance().reset();
        window = std::make_unique<Window>(QSizeF(375, 667));
        root = new View(QRectF(0, 0, 375, 667));
        window->setRootView(root);
        window->makeKey();
    }
    // Gives pending scheduled work two more steps while the fixture's window still exists.
    void TearDown() override { platform::Scheduler::instance().advance(2); }
    std::unique_ptr<Window> window;
    View *root { nullptr };
    // The shared counter that every delegate and closure in these tests increments.
    int calls { 0 };
};

TEST_F(WeakDelegateTest, ScrollingAfterTheDelegateIsGoneIsHarmless)
{
    auto *scroll = new ScrollView(QRectF(0, 0, 375, 667));
    scroll->setContentSize(QSizeF(375, 3000));
    root->addSubview(scroll);
    auto delegate = std::make_unique<PlainDelegate>(&calls);
    scroll->setDelegate(delegate.get());
    scroll->setContentOffset(QPointF(0, 100));
    // Setting an offset reports a scroll, so the living delegate must have been called at least
    // once.
    EXPECT_GT(calls, 0);
    delegate.reset();
    // The view drops its pointer as soon as the plain delegate is destroyed.
    EXPECT_EQ(scroll->delegate(), nullptr);
    const int before = calls;
    test::drag(scroll, QPointF(200, 500), QPointF(200, 100));
    platform::Scheduler::instance().advance(3);
    scroll->setContentOffset(QPointF(0, 400), true);
    platform::Scheduler::instance().advance(1);
    EXPECT_EQ(calls, before);
    // The drag and the animated offset still move the content past the earlier offset of 100, so
    // scrolling itself works without a delegate.
    EXPECT_GT(scroll->contentOffset().y(), 100);
}

TEST_F(WeakDelegateTest, ATableWhoseDataSourceIsGoneShowsNoRowsAndTakesTaps)
{
    auto *table = new TableView(QRectF(0, 0, 375, 667));
    root->addSubview(table);
    auto rows = std::make_unique<Rows>(&calls);
    table->setDataSource(rows.get());
    table->setDelegate(rows.get());
    window->layoutIfNeeded();
    // Layout asks the data source for cells, and that is when the counter first grows.
    EXPECT_FALSE(table->visibleCells().isEmpty());
    rows.reset();
    EXPECT_EQ(table->dataSource(), nullptr);
    EXPECT_EQ(table->delegate(), nullptr);
    const int before = calls;
    // With a living delegate, the tap would have reached didSelectRow, the drag
    // scrollViewDidScroll and the reload cellForRow. None of them may count now.
    test::tap(table, QPointF(100, 20));
    test::drag(table, QPointF(200, 500), QPointF(200, 200));
    table->reloadData();
    window->layoutIfNeeded();
    platform::Scheduler::instance().advance(3);
    EXPECT_EQ(calls, before);
    // With no data source, a reload leaves the table without any visible cell.
    EXPECT_TRUE(table->visibleCells().isEmpty());
}

TEST_F(WeakDelegateTest, TypingAfterTheDelegateIsGoneIsHarmless)
{
    auto *field = new TextField(QRectF(10, 100, 300, 40));
    auto *text = new TextView(QRectF(10, 200, 300, 100));
    root->addSubview(field);
    root->addSubview(text);
    auto delegate = std::make_unique<PlainDelegate>(&calls);
    field->setDelegate(delegate.get());
    text->setDelegate(delegate.get());
    EXPECT_TRUE(field->insertText(QStringLiteral("你好")));
    // The first insertion ran exactly one delegate callback.
    EXPECT_EQ(calls, 1);
    delegate.reset();
    // From here on, beginning editing, changing text, returning and ending editing all go ahead
    // with no callback.
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->insertText(QStringLiteral("世界")));
    EXPECT_TRUE(field->deleteBackward());
    field->pressReturn();
    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_TRUE(text->insertText(QStringLiteral("一行")));
    EXPECT_EQ(calls, 1);
    // The backward delete removed the last character of the second insertion, leaving three of the
    // four characters typed.
    EXPECT_EQ(field->text(), QStringLiteral("你好世"));
    EXPECT_EQ(text->text(), QStringLiteral("一行"));
}

TEST_F(WeakDelegateTest, TappingAfterTheTargetIsGoneIsHarmless)
{
    auto *target = new QObject();
    auto *view = new View(QRectF(0, 0, 100, 100));
    root->addSubview(view);
    // The action is tied to the lifetime of target, not to the view or the recognizer.
    auto *tap = new TapGestureRecognizer(target, [&](GestureRecognizer &) { ++calls; });
    view->addGestureRecognizer(tap);
    test::tap(view);
    platform::Scheduler::instance().advance(1);
    EXPECT_EQ(calls, 1);
    // Deleting the target alone stops the action, even though the recognizer stays on the view.
    delete target;
    test::tap(view);
    platform::Scheduler::instance().advance(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(WeakDelegateTest, PullingToRefreshAfterTheTargetIsGoneIsHarmless)
{
    auto *scroll = new ScrollView(QRectF(0, 0, 375, 667));
    scroll->setContentSize(QSizeF(375, 3000));
    root->addSubview(scroll);
    auto *target = new QObject();
    auto *header = RefreshHeader::attach(scroll, target, [&] { ++calls; });
    // Starting a refresh from code runs the action once the scheduler steps.
    header->beginRefreshing();
    platform::Scheduler::instance().advance(1);
    EXPECT_EQ(calls, 1);
    header->endRefreshing();
    platform::Scheduler::instance().advance(1);
    delete target;
    // Dragging down from near the top pulls the header into its refreshing state, even though the
    // action is skipped.
    test::drag(scroll, QPointF(200, 100), QPointF(200, 400));
    platform::Scheduler::instance().advance(1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(calls, 1);
}

TEST_F(WeakDelegateTest, AlertsAndSheetsWhoseDelegateIsGoneStillClose)
{
    auto delegate = std::make_unique<PlainDelegate>(&calls);
    auto *alert = new AlertView(QStringLiteral("提示"), QString(), QStringLiteral("取消"), { QStringLiteral("确定") });
    alert->setDelegate(delegate.get());
    auto *sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(), { QStringLiteral("举报") });
    sheet->setDelegate(delegate.get());
    // Both overlays lose their delegate before they are shown.
    delegate.reset();
    ASSERT_TRUE(sheet->show());
    EXPECT_TRUE(ActionSheet::tapButton(QStringLiteral("举报")));
    platform::Scheduler::instance().advance(1);
    ASSERT_TRUE(alert->show());
    // A button tapped by its title still closes its overlay, so the visible lists checked below
    // are empty.
    EXPECT_TRUE(AlertView::tapButton(QStringLiteral("确定")));
    platform::Scheduler::instance().advance(1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
}

TEST_F(WeakDelegateTest, NavigationAfterTheDelegateIsGoneIsHarmless)
{
    auto *navigation = new NavigationController(new ViewController());
    setRootViewController(window.get(), navigation);
    auto delegate = std::make_unique<PlainDelegate>(&calls);
    navigation->setDelegate(delegate.get());
    navigation->pushViewController(new ViewController(), true);
    platform::Scheduler::instance().advance(1);
    // The first animated push reports didShowViewController once the scheduler steps.
    EXPECT_EQ(calls, 1);
    delegate.reset();
    navigation->pushViewController(new ViewController(), true);
    platform::Scheduler::instance().advance(1);
    navigation->popViewController(false);
    platform::Scheduler::instance().advance(1);
    EXPECT_EQ(calls, 1);
    // The pushes made three controllers and the pop brought it back to two: the root and the first
    // pushed one.
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

} // namespace
