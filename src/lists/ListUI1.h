#pragma once

#include "shell/StandInScreen.h"

// The list screen of a "listUI" module. A stand-in until its library is built: the module's top bar and the screen's name.
class ListUI1 : public StandInScreen {
    Q_OBJECT
public:
    ListUI1() : StandInScreen(QStringLiteral("ListUI1")) {}
};
