#pragma once

#include "shell/BVBaseViewController.h"

// A family name for screens built on the newer base; it adds nothing of its own.
class BVBaseModuleViewController : public BVBaseViewController {
    Q_OBJECT
public:
    BVBaseModuleViewController() = default;
};
