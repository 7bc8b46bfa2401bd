#pragma once

#include "shell/QBCommonViewController.h"

// The root screen of the root navigation controller. For now a stand-in that shows the first
// module's top bar over the configured background; the tab bar container replaces it.
class MainViewController : public QBCommonViewController {
    Q_OBJECT
public:
    MainViewController() = default;

    void viewDidLoad() override;
};
