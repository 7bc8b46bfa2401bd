#pragma once

#include "shell/StandInScreen.h"

// The image-set detail. A stand-in until its library is built: the module's top bar and the screen's name.
class DetailsImageViewController : public StandInDetailScreen {
    Q_OBJECT
public:
    DetailsImageViewController() : StandInDetailScreen(QStringLiteral("DetailsImageViewController")) {}
};
