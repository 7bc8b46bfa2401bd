#pragma once

#include "shell/CMTabBar.h"

#include "platform/navigation/ViewController.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

// The main screen's tab container: the selected screen's view lies full-screen under the
// CMTabBar, views are swapped on selection, and the appearance callbacks are passed on by hand.
// The tab screens are owned by the container but are not its child controllers; they push
// through the root navigation controller. The tab bar belongs to the view tree, which a closing
// window deletes before the controllers, so the container only watches it.
class CMTabBarController : public ui::ViewController, public CMTabBarDelegate {
    Q_OBJECT
public:
    CMTabBarController();
    ~CMTabBarController() override;

    // The last container made (offered for screens that need it).
    static CMTabBarController *sharedTabBarController();

    QList<ui::ViewController *> viewControllers() const { return m_viewControllers; }
    void setViewControllers(const QList<ui::ViewController *> &controllers);
    CMTabBar *tabBar() const { return m_tabBar; }
    ui::ViewController *selectedViewController() const;
    QRectF frameForViewControllers() const;
    QList<ui::ViewController *> hasLoadView() const { return m_hasLoadView; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotate() const override { return false; }

    void tabBarWillSelectItemAtIndex(CMTabBar &tabBar, int index, int currentIndex) override;
    void tabBarDidSelectItemAtIndex(CMTabBar &tabBar, int index, int previousIndex) override;
    void tabBarDidChangeTabBarStyle(CMTabBar &tabBar, int style) override;

private:
    QList<ui::ViewController *> m_viewControllers;
    QList<ui::ViewController *> m_hasLoadView;
    bool m_firstAppear { false };
    QPointer<CMTabBar> m_tabBar;
    static QPointer<CMTabBarController> s_shared;
};
