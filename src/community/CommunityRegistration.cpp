#include "community/CommunityRegistration.h"

#include "community/HelpEachViewController2.h"
#include "community/ModeListViewController.h"

#include "shell/ScreenRegistry.h"

void registerCommunityScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen<HelpEachViewController2>(QStringLiteral("HelpEachViewController2"));
    registry.registerScreen<ModeListViewController, SectionFeedScreen>(QStringLiteral("ModeListViewController"));
}
