#pragma once

#include "shell/CMTabBarController.h"

#include "platform/navigation/ViewController.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>

class CMTabBarController;

// The first screen of the root navigation controller. When its view loads it builds the tab bar
// container from the module list and puts that in its own place as the only screen.
class MainViewController : public ui::ViewController {
    Q_OBJECT
public:
    // Fewer modules than this are all tabs; otherwise 4 tabs and the More tab.
    static constexpr int kMoreThreshold = 6;
    static constexpr int kTabsBeforeMore = 4;

    MainViewController() = default;

    void viewDidLoad() override;
    void configureMainViewControllers();
    CMTabBarController *tabBarController() const { return m_tabBarController.data(); }

    // The screen's tab icons ("module_<id>.png" and its "_press" form) and its integer tag.
    static void setTabBarItemImageWithId(const QString &moduleId, ui::ViewController &screen);

private:
    QPointer<CMTabBarController> m_tabBarController;
};
