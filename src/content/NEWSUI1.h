#pragma once

#include "shell/StandInScreen.h"

// A text-detail style. A stand-in until its library is built: the module's top bar and the screen's name.
class NEWSUI1 : public StandInDetailScreen {
    Q_OBJECT
public:
    NEWSUI1() : StandInDetailScreen(QStringLiteral("NEWSUI1")) {}
};
