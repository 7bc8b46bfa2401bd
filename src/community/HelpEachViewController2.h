#pragma once

#include "shell/StandInScreen.h"

// The community module's root feed. A stand-in until its library is built: the module's top bar and the screen's name.
class HelpEachViewController2 : public StandInScreen {
    Q_OBJECT
public:
    HelpEachViewController2() : StandInScreen(QStringLiteral("HelpEachViewController2")) {}
};
