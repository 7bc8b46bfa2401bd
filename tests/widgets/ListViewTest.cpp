/*
 * Tests the ListView action sheet on a fixed 375×667 screen. Each test builds a sheet from a list
 * of titles, shows it in the window's "sheet" overlay and moves time forward through the platform
 * scheduler, so animations end at known moments. RecordingDelegate captures each button press, and
 * hasHairline checks a button's subviews for a separator. The tests check the sheet's geometry and
 * colours, that a press is reported before the slide-out, and that the sheet and its dim view are
 * deleted when the half-second dismissal ends.
 */
#include "widgets/ListView.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <memory>

using namespace ui;

namespace {

// Records presses in order. The last test expects the sheet's delegate() to read null once an
// object of this type is destroyed.
class RecordingDelegate : public QObject, public ListViewDelegate {
public:
    void listViewButtonClick(int index, ListView *view) override
    {
        indexes.append(index);
        // The tag is read from the sheet at press time, so the delegate sees whatever setTag set
        // before the sheet was shown.
        tags.append(view->tag());
    }
    QList<int> indexes;
    QList<int> tags;
};

// Hairlines are the 0.5-point views a button holds besides its image and title.
bool hasHairline(Button *button)
{
    for (View *child : button->subviews()) {
        // A separator is matched by its frame and its colour together. The frame is the bottom
        // half-point of a full-width button 50 high, so the image and title views never match.
        if (child->frame() == QRectF(0, 49.5, 375, 0.5) && child->backgroundColor() == QColor(0xc1, 0xc1, 0xc2))
            return true;
    }
    return false;
}

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every expected y below is derived from this 667-point height.
        platform::Device::current().setScreenSize(QSizeF(375, 667));
        // Resetting the scheduler means the advance() amounts below count from SetUp.
        platform::Scheduler::instance().reset();
        m_window = std::make_unique<Window>(QSizeF(375, 667));
        m_window->setRootView(new View(QRectF(0, 0, 375, 667)));
    }

    void TearDown() override
    {
        // The window is released before the scheduler and device are reset, so the views it owns
        // go away while the platform singletons are still configured.
        m_window.reset();
        platform::Scheduler::instance().reset();
        platform::Device::current().resetForTesting();
    }

    ListView *show(const QStringList &titles, RecordingDelegate *delegate = nullptr)
    {
        auto *list = new ListView(titles);
        list->setDelegate(delegate);
        list->showListViewWithView(m_window.get());
        // Half a second lets the show animation finish, so frames read afterwards are final.
        platform::Scheduler::instance().advance(0.5);
        return list;
    }

    std::unique_ptr<Window> m_window;
};

TEST_F(ListViewTest, PostMenuLayoutAndPress)
{
    RecordingDelegate delegate;
    QPointer<ListView> list = show({ "分享帖子", "删除帖子", "举报帖子", "取消" }, &delegate);
    // Three rows of 50, a 7-point strip and a last row of 50 make 207; 667 − 207 = 460 puts the
    // sheet flush with the bottom.
    EXPECT_EQ(list->frame(), QRectF(0, 460, 375, 207));
    EXPECT_EQ(list->superview(), m_window->overlay("sheet"));
    EXPECT_DOUBLE_EQ(list->dipView()->alpha(), 1);
    EXPECT_EQ(list->dipView()->frame(), QRectF(0, 0, 375, 667));
    // Alpha 51 of 255 is a 20% black dim over the whole screen.
    EXPECT_EQ(list->dipView()->backgroundColor(), QColor(0, 0, 0, 51));

    EXPECT_EQ(list->buttonAt(0)->frame(), QRectF(0, 0, 375, 50));
    EXPECT_EQ(list->buttonAt(1)->frame(), QRectF(0, 50, 375, 50));
    EXPECT_EQ(list->buttonAt(2)->frame(), QRectF(0, 100, 375, 50));
    // The last button sits below the strip: 150 + 7 = 157.
    EXPECT_EQ(list->buttonAt(3)->frame(), QRectF(0, 157, 375, 50));
    bool strip = false;
    for (View *child : list->subviews())
        strip |= child->frame() == QRectF(0, 150, 375, 7) && child->backgroundColor() == QColor(0xd6, 0xd6, 0xdd);
    EXPECT_TRUE(strip);
    // Only a button followed directly by another button gets a hairline; the button above the
    // strip and the last button get none.
    EXPECT_TRUE(hasHairline(list->buttonAt(0)));
    EXPECT_TRUE(hasHairline(list->buttonAt(1)));
    EXPECT_FALSE(hasHairline(list->buttonAt(2)));
    EXPECT_FALSE(hasHairline(list->buttonAt(3)));
    // The third title is red here; the second test shows that a title red at index 0 stays black
    // when it is the last entry.
    EXPECT_EQ(list->buttonAt(2)->titleColor(), QColor(255, 59, 48));
    EXPECT_EQ(list->buttonAt(0)->titleColor(), QColor(Qt::black));
    EXPECT_EQ(list->buttonAt(3)->titleColor(), QColor(Qt::black));
    EXPECT_EQ(list->buttonAt(1)->tag(), 100001);

    // The press is reported at once; the list slides away and is gone half a second later.
    test::tap(list->buttonAt(1));
    EXPECT_EQ(delegate.indexes, QList<int> { 1 });
    ASSERT_TRUE(list);
    // The frame already holds its off-screen target, 207 below the screen bottom. At 0.49 s the
    // sheet is still alive; at 0.51 s the QPointer shows it deleted and the overlay is empty.
    EXPECT_EQ(list->frame().y(), 667 + 207);
    platform::Scheduler::instance().advance(0.49);
    EXPECT_TRUE(list);
    platform::Scheduler::instance().advance(0.02);
    EXPECT_FALSE(list);
    EXPECT_TRUE(m_window->overlay("sheet")->subviews().isEmpty());
}

TEST_F(ListViewTest, SheetHeightsAndReportColours)
{
    RecordingDelegate delegate;
    ListView *report = show({ "举报", "取消" }, &delegate);
    // Two titles: 50 + 7 + 50 = 107, so y = 667 − 107 = 560.
    EXPECT_EQ(report->frame(), QRectF(0, 560, 375, 107));
    EXPECT_EQ(report->buttonAt(0)->titleColor(), QColor(255, 59, 48));
    EXPECT_FALSE(hasHairline(report->buttonAt(0)));
    test::tap(report->buttonAt(1));
    EXPECT_EQ(delegate.indexes, QList<int> { 1 });
    // Each sheet finishes its dismissal before the next one is shown, so the overlay holds one
    // sheet at a time.
    platform::Scheduler::instance().advance(0.5);

    ListView *single = show({ "取消" });
    // With one title the strip still tops the sheet: 7 + 50 = 57 high at y 610, with the only
    // button starting at y 7.
    EXPECT_EQ(single->frame(), QRectF(0, 610, 375, 57));
    EXPECT_EQ(single->buttonAt(0)->frame(), QRectF(0, 7, 375, 50));
    single->hiddenListView();
    platform::Scheduler::instance().advance(0.5);

    ListView *last = show({ "取消", "举报" });
    EXPECT_EQ(last->buttonAt(1)->titleColor(), QColor(Qt::black));
    last->hiddenListView();
    platform::Scheduler::instance().advance(0.5);

    ListView *empty = show({});
    // An empty title list still yields the 7-point strip at 660, and buttonAt past the end returns
    // null.
    EXPECT_EQ(empty->frame(), QRectF(0, 660, 375, 7));
    EXPECT_TRUE(empty->buttonAt(0) == nullptr);
}

TEST_F(ListViewTest, ATapOnTheDimAreaReportsNothing)
{
    RecordingDelegate delegate;
    QPointer<ListView> list = show({ "举报", "取消" }, &delegate);
    QPointer<View> dim = list->dipView();
    // The point (100,100) lies on the dim area, well above the sheet's top at 560.
    test::press(m_window.get(), QPointF(100, 100));
    test::release(m_window.get(), QPointF(100, 100));
    platform::Scheduler::instance().advance(0.5);
    EXPECT_TRUE(delegate.indexes.isEmpty());
    EXPECT_FALSE(list);
    // The dim view is deleted together with the sheet and does not stay in the overlay.
    EXPECT_FALSE(dim);
}

TEST_F(ListViewTest, TheCallersTagComesBackAndAGoneDelegateIsNotCalled)
{
    RecordingDelegate first;
    auto *menu = new ListView({ "分享帖子", "举报帖子", "取消" });
    menu->setDelegate(&first);
    menu->setTag(8967);
    menu->showListViewWithView(m_window.get());
    platform::Scheduler::instance().advance(0.5);
    test::tap(menu->buttonAt(0));
    // The delegate receives the tag the caller set before showing the sheet.
    EXPECT_EQ(first.tags, QList<int> { 8967 });
    platform::Scheduler::instance().advance(0.5);

    auto gone = std::make_unique<RecordingDelegate>();
    QPointer<ListView> list = show({ "举报", "取消" }, gone.get());
    gone.reset();
    // Destroying the delegate clears the sheet's reference, so the following tap still dismisses
    // the sheet without calling anything.
    EXPECT_EQ(list->delegate(), nullptr);
    test::tap(list->buttonAt(0));
    platform::Scheduler::instance().advance(0.5);
    EXPECT_FALSE(list);
}

} // namespace
