#pragma once

#include "shell/StandInScreen.h"

// The video detail. A stand-in until its library is built: the module's top bar and the screen's name.
class DetailsVodViewController : public StandInDetailScreen {
    Q_OBJECT
public:
    DetailsVodViewController() : StandInDetailScreen(QStringLiteral("DetailsVodViewController")) {}
};
