/*
 * Runs the sample package against the in-process server with every library registered, and checks
 * that the names the shell uses resolve to registered screen factories. It checks each of the
 * package's modules, each screen the shell names, and the screens that the main tab bar and its
 * more menu open. SetUp links the package images, resets app info, the screen registry and the
 * shell services, and then registers. TearDown expects the in-flight requests to finish, drops the
 * window, flushes deferred deletes and resets the same singletons, so no test sees another test's
 * registrations.
 */
#include "InFlightRequests.h"
#include "MainScreenWindow.h"

#include "AppRegistration.h"

#include "shell/CMTabBar.h"
#include "shell/CMTabBarController.h"
#include "shell/GuidePageIndicator.h"
#include "shell/MainViewController.h"
#include "shell/MoreMenuViewController.h"
#include "shell/Navigator.h"
#include "shell/NoConnectModuleViewController.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellServices.h"

#include "core/RequestFixture.h"
#include "core/config/Json_Decoder.h"

#include "platform/controls/Button.h"
#include "platform/device/AppInfo.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Window.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFile>

#include <memory>
#include <typeinfo>

namespace requesttest {
namespace {

// The sample package against the in-process server, with every library registered as the
// program registers them.
class AppRegistrationTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        QFile::link(QStringLiteral(BV_PACKAGE_DIR "/Images"), m_package + QStringLiteral("/Images"));
        platform::AppInfo::current().resetForTesting();
        ScreenRegistry::shared().resetForTesting();
        ShellServices::shared().resetForTesting();
        // Registration runs last, after the registry and services are reset, so it fills empty
        // ones.
        registerAllLibraries();
    }

    void TearDown() override
    {
        EXPECT_TRUE(shelltest::finishRequestsInFlight());
        // The window is dropped before the deferred deletes are flushed, so any deletions its
        // teardown posts run here, before the registries are reset.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScreenRegistry::shared().resetForTesting();
        ShellServices::shared().resetForTesting();
        GuidePageIndicator::setFactory({});
        platform::AppInfo::current().resetForTesting();
        ServerTest::TearDown();
    }

    // Moves the scheduler's clock and then runs the posted deferred deletes, so screens released
    // by a navigation step are gone before the next check.
    static void advance(double seconds)
    {
        platform::Scheduler::instance().advance(seconds);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Whether the screen is of the class registered under that name.
    static bool isRegisteredScreen(ui::ViewController *screen, const QString &className)
    {
        // Builds a throwaway instance from the registry and compares dynamic types with typeid; a
        // null screen or an unregistered name gives false.
        const std::unique_ptr<ui::ViewController> fresh(ScreenRegistry::shared().create(className));
        return screen && fresh && typeid(*screen) == typeid(*fresh);
    }

    CMTabBarController *openMainScreen() { return shelltest::openMainScreen(m_window, m_navigation); }

    std::unique_ptr<ui::Window> m_window;
    ui::NavigationController *m_navigation { nullptr };
};

TEST_F(AppRegistrationTest, EveryModuleOfTheSamplePackageHasItsOwnScreen)
{
    const QList<PlistModuleListModel> modules = Json_Decoder::get_modulesConfigure();
    // Eight is the sample package's module count, so changing the package means changing this
    // number.
    ASSERT_EQ(modules.size(), 8);
    for (const PlistModuleListModel &module : modules) {
        const QString className = Navigator::moduleScreenClass(module);
        EXPECT_TRUE(ScreenRegistry::shared().contains(className)) << module.nameStr().toStdString();
        // The module-id path through Navigator must produce the same class as the class-name path,
        // not just any registered screen.
        const std::unique_ptr<ui::ViewController> screen(Navigator::viewControllerWithModuleId(module.moduleIdStr()));
        EXPECT_TRUE(isRegisteredScreen(screen.get(), className)) << module.nameStr().toStdString();
    }
}

TEST_F(AppRegistrationTest, EveryScreenTheShellNamesIsRegistered)
{
    for (const char *name : { "MainViewController", "GuidanceViewController", "ListUI1", "NEWSUI1",
                              "OutLinkViewController", "OutLinkDetailViewController", "DetailsVodViewController",
                              "DetailsImageViewController", "DetailVoteViewController", "HelpEachViewController2",
                              "BVMessageListViewController", "WeatherListViewController", "SearchViewController",
                              "SettingViewController", "AboutUsViewController", "SubscibeViewController",
                              "CollectViewController", "LoginViewController", "BVUserCenterViewController",
                              "KWCommentOnViewController" })
        EXPECT_TRUE(ScreenRegistry::shared().contains(QLatin1String(name))) << name;
    const std::unique_ptr<GuidePageIndicator> indicator(GuidePageIndicator::create(QRectF(0, 0, 100, 30)));
    EXPECT_NE(indicator, nullptr);
}

TEST_F(AppRegistrationTest, TabsAndMoreRowsOpenTheirModulesScreens)
{
    CMTabBarController *tabs = openMainScreen();
    ASSERT_NE(tabs, nullptr);
    // Five tab buttons: four module tabs and the more tab at index 4.
    ASSERT_EQ(tabs->tabBar()->buttons().size(), 5);
    // The first two tabs both map to ListUI1; the check compares classes, not instances.
    const QStringList tabScreens { "ListUI1", "ListUI1", "HelpEachViewController2", "WeatherListViewController" };
    for (int i = 0; i < tabScreens.size(); ++i) {
        ui::test::tap(tabs->tabBar()->buttons().at(i));
        // Even with no time passing, advance flushes deferred deletes after the tap.
        advance(0);
        EXPECT_EQ(tabs->tabBar()->selectedIndex(), i);
        EXPECT_TRUE(isRegisteredScreen(tabs->selectedViewController(), tabScreens.at(i))) << i;
    }

    ui::test::tap(tabs->tabBar()->buttons().at(4));
    advance(0);
    auto *more = dynamic_cast<MoreMenuViewController *>(tabs->selectedViewController());
    ASSERT_NE(more, nullptr);
    const QStringList rowScreens { "OutLinkViewController", "BVMessageListViewController", "AboutUsViewController",
                                   "ListUI1" };
    ASSERT_EQ(more->moreTableView()->numberOfRows(0), rowScreens.size());
    for (int row = 0; row < rowScreens.size(); ++row) {
        ui::TableViewCell *cell = more->moreTableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ASSERT_NE(cell, nullptr) << row;
        ui::test::tap(cell);
        advance(1);
        // Each row pushes exactly one screen over the main screen; popping without animation and
        // advancing restores the depth for the next row.
        ASSERT_EQ(m_navigation->viewControllers().size(), 2) << row;
        EXPECT_TRUE(isRegisteredScreen(m_navigation->topViewController(), rowScreens.at(row))) << row;
        m_navigation->popViewController(false);
        advance(1);
    }
}

} // namespace
} // namespace requesttest
