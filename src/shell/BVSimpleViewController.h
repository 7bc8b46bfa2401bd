#pragma once

#include "shell/BVBaseViewController.h"

// A BVBaseViewController with a back menu and the theme colour of the configuration.
class BVSimpleViewController : public BVBaseViewController {
    Q_OBJECT
public:
    static constexpr int kBackMenuTag = 1001;

    BVSimpleViewController() = default;

    void initNavigationBar() override;
    void didNavbarMenuClick(ui::View *menu) override;
};
