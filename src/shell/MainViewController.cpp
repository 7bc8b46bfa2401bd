/*
 * Builds the app's tab bar when the view loads. It reads the module list and makes one screen per
 * tab module through Navigator. When there are enough modules, it adds a More screen for the rest.
 * It then replaces the root navigation stack with the tab bar container.
 */
#include "shell/MainViewController.h"

#include "shell/AppDelegate.h"
#include "shell/CMTabBarController.h"
#include "shell/KWNavigationController.h"
#include "shell/MoreMenuViewController.h"
#include "shell/Navigator.h"
#include "shell/NoConnectModuleViewController.h"
#include "shell/QBCommonViewController.h"

#include "core/config/Json_Decoder.h"

void MainViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    configureMainViewControllers();
}

void MainViewController::setTabBarItemImageWithId(const QString &moduleId, ui::ViewController &screen)
{
    NoConnectModuleViewController::setTabBarItemImageWithId(moduleId, screen);
}

void MainViewController::configureMainViewControllers()
{
    const QList<PlistModuleListModel> modules = Json_Decoder::get_modulesConfigure();
    auto *tabBarController = new CMTabBarController;
    m_tabBarController = tabBarController;

    // Example: 5 modules make 5 tabs; 7 modules make 4 tabs and a More tab that lists modules 4 to
    // 6.
    const int tabModules = modules.size() < kMoreThreshold ? int(modules.size()) : kTabsBeforeMore;
    QList<ui::ViewController *> screens;
    for (int i = 0; i < tabModules; ++i) {
        const QString moduleId = modules.at(i).moduleIdStr();
        ui::ViewController *screen = Navigator::viewControllerWithModuleId(moduleId);
        // Only screens of the common base class are given the module id; other screens are added
        // as they are.
        if (auto *common = dynamic_cast<QBCommonViewController *>(screen))
            common->setIdString(moduleId);
        setTabBarItemImageWithId(moduleId, *screen);
        screens << screen;
    }
    if (modules.size() >= kMoreThreshold) {
        auto *more = new MoreMenuViewController;
        more->setMoreArray(modules.mid(kTabsBeforeMore));
        MoreMenuViewController::setMoreTabBarItemImages(*more);
        screens << more;
    }
    tabBarController->setViewControllers(screens);

    // The app delegate's navigation controller is preferred and this screen's own is the fallback;
    // with neither, the tab bar is built but never shown.
    ui::NavigationController *navigation = nullptr;
    if (AppDelegate *app = AppDelegate::shared())
        navigation = app->bvAppNavigation();
    if (!navigation)
        navigation = navigationController();
    if (navigation)
        navigation->setViewControllers({ tabBarController });
}
