#pragma once

#include "shell/QBCommonViewController.h"

// The user-centre menu screen. A stand-in: the top bar and its title; the menu comes with the
// accounts screens.
class BVUserCenterViewController : public QBCommonViewController {
    Q_OBJECT
public:
    BVUserCenterViewController() = default;

    void viewDidLoad() override;
};
