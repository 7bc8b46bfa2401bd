#pragma once

#include "shell/BVNavigationBar.h"

#include "platform/navigation/ViewController.h"

// The newer base screen: its own BVNavigationBar at the top of a white view. Subclasses add
// their menus in initNavigationBar() and answer the taps in didNavbarMenuClick().
class BVBaseViewController : public ui::ViewController, public BVNavigationMenuDelegate {
    Q_OBJECT
public:
    BVBaseViewController() = default;

    void viewDidLoad() override;
    virtual void initNavigationBar() {}
    void didNavbarMenuClick(ui::View *menu) override { Q_UNUSED(menu); }
    BVNavigationBar *navigationBar() const { return m_navigationBar; }

private:
    BVNavigationBar *m_navigationBar { nullptr };
};
