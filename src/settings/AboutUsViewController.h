#pragma once

#include "shell/StandInScreen.h"

// The about page. A stand-in until its library is built: the module's top bar and the screen's name.
class AboutUsViewController : public StandInScreen {
    Q_OBJECT
public:
    AboutUsViewController() : StandInScreen(QStringLiteral("AboutUsViewController")) {}
};
