#pragma once

#include "shell/BVBaseModuleViewController.h"

// A family name for screens built on the newer base; it adds nothing of its own.
class BVBaseListViewController : public BVBaseModuleViewController {
    Q_OBJECT
public:
    BVBaseListViewController() = default;
};
