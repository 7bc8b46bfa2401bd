/*
 * Tests the main tab screen built from main_ui. Up to five modules become tabs, while six give
 * four tabs plus a More tab that lists the rest. The tab type, tab height and bar width decide the
 * button and label geometry. SetUp registers ListUI1 so every module screen is a RecordingScreen
 * writing to m_log, which lets tests check the order of appearance callbacks when tabs switch.
 * openMainScreen fills m_window and m_navigation through the shared helper.
 */
#include "MainScreenWindow.h"
#include "RouterFixture.h"

#include "shell/CMTabBar.h"
#include "shell/CMTabBarController.h"
#include "shell/MainViewController.h"
#include "shell/MoreMenuViewController.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Window.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"

#include <memory>

using namespace shelltest;

namespace {

// A tab screen that writes its appearance callbacks to a shared log.
class RecordingScreen : public QBCommonViewController {
public:
    // The log belongs to the fixture; TearDown destroys the window, and the screens with it,
    // before the log goes.
    explicit RecordingScreen(QStringList *log) : m_log(log) {}
    // Each callback runs the base first and then records an entry such as "2:willAppear", using
    // the screen's id.
    void viewWillAppear(bool animated) override
    {
        QBCommonViewController::viewWillAppear(animated);
        record(QStringLiteral("willAppear"));
    }
    void viewDidAppear(bool animated) override
    {
        QBCommonViewController::viewDidAppear(animated);
        record(QStringLiteral("didAppear"));
    }
    void viewWillDisappear(bool animated) override
    {
        QBCommonViewController::viewWillDisappear(animated);
        record(QStringLiteral("willDisappear"));
    }
    void viewDidDisappear(bool animated) override
    {
        QBCommonViewController::viewDidDisappear(animated);
        record(QStringLiteral("didDisappear"));
    }

private:
    void record(const QString &what) { *m_log << idString() + u':' + what; }
    QStringList *m_log;
};

class MainScreenTest : public ShellPackageTest {
protected:
    void SetUp() override
    {
        ShellPackageTest::SetUp();
        // The factory captures this, so every ListUI1 screen made during the test logs into m_log.
        ScreenRegistry::shared().registerScreen(QStringLiteral("ListUI1"), [this] { return new RecordingScreen(&m_log); });
        for (int n = 0; n <= 3; ++n) {
            writeImage(QStringLiteral("module_%1.png").arg(n), QSize(24, 24), Qt::blue);
            writeImage(QStringLiteral("module_%1_press.png").arg(n), QSize(24, 24), Qt::red);
        }
        writeImage(QStringLiteral("model_default.png"), QSize(24, 24), Qt::gray);
    }

    void TearDown() override
    {
        // The window goes before the base TearDown, while the package the screens read from still
        // exists.
        m_window.reset();
        ShellPackageTest::TearDown();
    }

    // The first module's id is written as a quoted string (firstId) and the rest as bare numbers.
    // writeMainUi(3) gives ids "1", 2 and 3, each named 模块N with eName MN.
    void writeMainUi(int modules, int tabType = 2, int tabHeight = 49, const QString &firstId = QStringLiteral("1"))
    {
        QStringList entries;
        for (int i = 1; i <= modules; ++i) {
            const QString id = i == 1 ? QStringLiteral("\"%1\"").arg(firstId) : QString::number(i);
            entries << QStringLiteral(R"({"id": %1, "name": "模块%2", "eName": "M%2", "uiType": "listUI", "ui": "ListUI1"})")
                           .arg(id)
                           .arg(i);
        }
        const QString json = QStringLiteral(R"({"menu": {"tabHeight": %1, "tabType": %2, "iconHeight": 24,
            "textSize": 10, "textNorBg": {"color": "8a8a8a", "alpha": 1}, "textPreBg": {"color": "d0021b", "alpha": 1},
            "dividerBg": {"color": "dcdcdc", "alpha": 1}, "dividerSpace": 0.5, "bg": {"color": "fafafa", "alpha": 1},
            "more": {"name": "更多", "eName": "More", "navBar": {"navLeftComponent": 0, "navRightComponent": 2,
                     "titleContent": {"text": "更多"}}}},
            "moduleList": [%3]})")
                                 .arg(tabHeight)
                                 .arg(tabType)
                                 .arg(entries.join(u','));
        writeConfig(QStringLiteral("main_ui"), json.toUtf8());
    }

    CMTabBarController *openMainScreen() { return shelltest::openMainScreen(m_window, m_navigation); }

    static QColor colourOfFirstLabel(CMTabBar *bar, int index) { return bar->labelsOfButton(index).first()->textColor(); }

    QStringList m_log;
    std::unique_ptr<ui::Window> m_window;
    ui::NavigationController *m_navigation { nullptr };
};

TEST_F(MainScreenTest, FiveModulesAreAllTabs)
{
    writeMainUi(5);
    CMTabBarController *tabs = openMainScreen();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->viewControllers().size(), 5);
    EXPECT_EQ(tabs->tabBar()->buttons().size(), 5);
    for (ui::ViewController *screen : tabs->viewControllers())
        EXPECT_EQ(dynamic_cast<MoreMenuViewController *>(screen), nullptr);
    EXPECT_EQ(tabs->tabBar()->labelsOfButton(4).first()->text(), QStringLiteral("模块5"));
}

TEST_F(MainScreenTest, SixModulesGiveFourTabsAndTheMoreTab)
{
    writeMainUi(6);
    CMTabBarController *tabs = openMainScreen();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->viewControllers().size(), 5);
    // With six modules, the fifth controller is the More screen and holds modules 5 and 6; its tab
    // tag is 0.
    auto *more = dynamic_cast<MoreMenuViewController *>(tabs->viewControllers().last());
    ASSERT_NE(more, nullptr);
    ASSERT_EQ(more->moreArray().size(), 2);
    EXPECT_EQ(more->moreArray().at(0).moduleIdStr(), QStringLiteral("5"));
    EXPECT_EQ(more->moreArray().at(1).moduleIdStr(), QStringLiteral("6"));
    EXPECT_EQ(more->tabBarItem().tag, 0);
    EXPECT_EQ(tabs->tabBar()->labelsOfButton(4).first()->text(), QStringLiteral("更多"));

    ui::test::tap(tabs->tabBar()->buttons().at(4));
    advance(0);
    EXPECT_EQ(tabs->selectedViewController(), more);
    ui::TableView *table = more->moreTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->numberOfRows(0), 2);
    ui::TableViewCell *row = table->cellForRowAtIndexPath(ui::IndexPath(0, 1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->frame().height(), MoreMenuViewController::kRowHeight);
    auto *name = dynamic_cast<ui::Label *>(row->contentView()->viewWithTag(MoreMenuViewController::kNameTag));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("模块6"));

    table->selectRow(ui::IndexPath(0, 1), false, ui::TableViewScrollPosition::None);
    // The row is selected, and didSelectRow is then called directly; afterwards the navigation
    // stack holds two screens, the top one being module 6.
    more->didSelectRow(*table, ui::IndexPath(0, 1));
    advance(1);
    ASSERT_EQ(m_navigation->viewControllers().size(), 2);
    EXPECT_EQ(dynamic_cast<QBCommonViewController *>(m_navigation->topViewController())->idString(),
              QStringLiteral("6"));
}

// A closing window deletes the view tree before the screens: the container and the More tab
// must let go of the tab bar and the table instead of touching them from their destructors.
TEST_F(MainScreenTest, ScreensLetGoOfTheirViewsWhenTheViewTreeGoesFirst)
{
    writeMainUi(6);
    CMTabBarController *tabs = openMainScreen();
    ASSERT_NE(tabs, nullptr);
    auto *more = dynamic_cast<MoreMenuViewController *>(tabs->viewControllers().last());
    ASSERT_NE(more, nullptr);
    ui::test::tap(tabs->tabBar()->buttons().at(4));
    advance(0);
    ASSERT_NE(more->moreTableView(), nullptr);

    // Deleting the navigation view tears down the views while the controllers live on; the tab bar
    // and the More table must then read as null.
    delete m_navigation->view();
    EXPECT_EQ(tabs->tabBar(), nullptr);
    EXPECT_EQ(more->moreTableView(), nullptr);
    m_window.reset();
}

TEST_F(MainScreenTest, OddTabHeightIsRaisedByOne)
{
    for (int height : { 49, 50 }) {
        writeMainUi(3, 2, height);
        CMTabBarController *tabs = openMainScreen();
        ASSERT_NE(tabs, nullptr);
        // A height of 49 becomes 50 and 50 stays 50, so the bar spans 617 to 667. The screens
        // still get the full 375 by 667.
        EXPECT_EQ(tabs->tabBar()->frame(), QRectF(0, 667 - 50, 375, 50)) << height;
        EXPECT_EQ(tabs->frameForViewControllers(), QRectF(0, 0, 375, 667));
    }
}

TEST_F(MainScreenTest, TabGeometryFollowsTheTabType)
{
    writeMainUi(5, 2);
    CMTabBar *bar = openMainScreen()->tabBar();
    ui::Button *second = bar->buttons().at(1);
    // Five buttons on a 375-wide bar are 75 each, so button 1 starts at 75. For a 24-point icon,
    // the side insets are (75 - 24) / 2 = 25.5, and 6 + 24 + 20 makes up the height of 50.
    EXPECT_EQ(second->frame(), QRectF(75, 0, 75, 50));
    EXPECT_EQ(second->imageEdgeInsets(), ui::EdgeInsets(6, 25.5, 20, 25.5));
    ui::Label *name = bar->labelsOfButton(1).first();
    EXPECT_EQ(name->frame(), QRectF(0, 32, 75, 12));
    EXPECT_FALSE(second->image(ui::ControlStateNormal).isNull());

    writeMainUi(5, 1);
    bar = openMainScreen()->tabBar();
    // Tab type 1 shows icons only: 13 + 24 + 13 = 50, there are no labels, and the first button
    // starts selected.
    EXPECT_EQ(bar->buttons().at(0)->imageEdgeInsets(), ui::EdgeInsets(13, 25.5, 13, 25.5));
    EXPECT_TRUE(bar->labelsOfButton(0).isEmpty());
    EXPECT_TRUE(bar->buttons().at(0)->isSelected());

    writeMainUi(5, 0);
    bar = openMainScreen()->tabBar();
    const QList<ui::Label *> labels = bar->labelsOfButton(2);
    ASSERT_EQ(labels.size(), 2);
    // Tab type 0 gives two labels, the name at 11.5 and the English name at 28.5, which leaves
    // 11.5 below (50 - 38.5).
    EXPECT_EQ(labels.at(0)->frame(), QRectF(0, 11.5, 75, 12));
    EXPECT_EQ(labels.at(0)->text(), QStringLiteral("模块3"));
    EXPECT_EQ(labels.at(1)->frame(), QRectF(0, 28.5, 75, 10));
    EXPECT_EQ(labels.at(1)->text(), QStringLiteral("M3"));

    writeMainUi(5, 7);
    // An unknown tab type builds no buttons at all.
    EXPECT_TRUE(openMainScreen()->tabBar()->buttons().isEmpty());
}

TEST_F(MainScreenTest, WideBarsKeepSideMargins)
{
    writeMainUi(4);
    CMTabBar bar(QRectF(0, 0, 1024, 50));
    bar.setItems(QList<ui::TabBarItem>(4), false);
    ASSERT_EQ(bar.buttons().size(), 4);
    // Four buttons of 128 on a 1024-wide bar take 512, which leaves (1024 - 512) / 2 = 256 on each
    // side. On a 320-wide bar, five buttons of 64 fill it with no margin.
    EXPECT_EQ(bar.buttons().at(0)->frame(), QRectF(256, 0, 128, 50));
    EXPECT_EQ(bar.buttons().at(3)->frame(), QRectF(256 + 3 * 128, 0, 128, 50));

    CMTabBar narrow(QRectF(0, 0, 320, 50));
    narrow.setItems(QList<ui::TabBarItem>(5), false);
    EXPECT_EQ(narrow.buttons().at(1)->frame(), QRectF(64, 0, 64, 50));
}

TEST_F(MainScreenTest, SelectingATabSwapsScreensInOrderAndReTapDoesNothing)
{
    writeMainUi(3, 0);
    CMTabBarController *tabs = openMainScreen();
    ASSERT_NE(tabs, nullptr);
    CMTabBar *bar = tabs->tabBar();
    const QColor pressed(0xd0, 0x02, 0x1b);
    const QColor normal(0x8a, 0x8a, 0x8a);
    EXPECT_EQ(colourOfFirstLabel(bar, 0), pressed);
    EXPECT_EQ(colourOfFirstLabel(bar, 1), normal);
    EXPECT_TRUE(tabs->viewControllers().at(0)->view()->isDescendantOfView(tabs->view()));

    m_log.clear();
    ui::test::tap(bar->buttons().at(1));
    advance(0);
    // A switch from tab 0 to tab 1 logs willDisappear of the old, willAppear of the new, then
    // didDisappear of the old and didAppear of the new.
    EXPECT_EQ(m_log, QStringList({ "1:willDisappear", "2:willAppear", "1:didDisappear", "2:didAppear" }));
    EXPECT_EQ(bar->selectedIndex(), 1);
    EXPECT_EQ(colourOfFirstLabel(bar, 0), normal);
    EXPECT_EQ(colourOfFirstLabel(bar, 1), pressed);
    // The highlight image moves to the selected button's frame, and the old screen's view leaves
    // the container.
    EXPECT_EQ(bar->selectedImageView()->frame(), bar->buttons().at(1)->frame());
    EXPECT_FALSE(tabs->viewControllers().at(0)->view()->isDescendantOfView(tabs->view()));
    EXPECT_TRUE(tabs->viewControllers().at(1)->view()->isDescendantOfView(tabs->view()));
    EXPECT_EQ(tabs->viewControllers().at(1)->view()->frame(), QRectF(0, 0, 375, 667));

    m_log.clear();
    ui::test::tap(bar->buttons().at(1));
    advance(0);
    // A tap on the tab that is already selected fires no appearance callbacks.
    EXPECT_TRUE(m_log.isEmpty());
}

TEST_F(MainScreenTest, NonNumericModuleIdStillNamesItsTab)
{
    writeMainUi(3, 0, 49, QStringLiteral("news"));
    CMTabBarController *tabs = openMainScreen();
    ASSERT_NE(tabs, nullptr);
    // A module id that is not a number gives the tab tag 0, but both labels still show the
    // module's names.
    EXPECT_EQ(tabs->viewControllers().first()->tabBarItem().tag, 0);
    EXPECT_EQ(tabs->tabBar()->labelsOfButton(0).first()->text(), QStringLiteral("模块1"));
    EXPECT_EQ(tabs->tabBar()->labelsOfButton(0).last()->text(), QStringLiteral("M1"));
}

} // namespace
