#pragma once

#include "shell/BVBaseViewController.h"

// A family name for screens built on the newer base; it adds nothing of its own.
class BVDetailViewController : public BVBaseViewController {
    Q_OBJECT
public:
    BVDetailViewController() = default;
};
