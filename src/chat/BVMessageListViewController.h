#pragma once

#include "shell/StandInScreen.h"

// The conversation list of an "im" module. A stand-in until its library is built: the module's top bar and the screen's name.
class BVMessageListViewController : public StandInScreen {
    Q_OBJECT
public:
    BVMessageListViewController() : StandInScreen(QStringLiteral("BVMessageListViewController")) {}
};
