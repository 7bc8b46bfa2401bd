#pragma once

#include "shell/StandInScreen.h"

// The vote detail. A stand-in until its library is built: the module's top bar and the screen's name.
class DetailVoteViewController : public StandInDetailScreen {
    Q_OBJECT
public:
    DetailVoteViewController() : StandInDetailScreen(QStringLiteral("DetailVoteViewController")) {}
};
