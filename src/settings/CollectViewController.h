#pragma once

#include "shell/StandInScreen.h"

// The local favourites list. A stand-in until its library is built: the module's top bar and the screen's name.
class CollectViewController : public StandInScreen {
    Q_OBJECT
public:
    CollectViewController() : StandInScreen(QStringLiteral("CollectViewController")) {}
};
