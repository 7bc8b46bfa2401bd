#pragma once

#include "shell/StandInScreen.h"

// The subscription screen. A stand-in until its library is built: the module's top bar and the screen's name.
class SubscibeViewController : public StandInScreen {
    Q_OBJECT
public:
    SubscibeViewController() : StandInScreen(QStringLiteral("SubscibeViewController")) {}
};
