#include "community/CommunityRegistration.h"

#include "community/HelpEachViewController2.h"
#include "community/PostHelp2ViewController.h"

#include "shell/ScreenRegistry.h"

void registerCommunityScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen(QStringLiteral("HelpEachViewController2"), [] { return new HelpEachViewController2; });
    registry.registerScreen<PostHelp2ViewController, PostComposeScreen>(QStringLiteral("PostHelp2ViewController"));
}
