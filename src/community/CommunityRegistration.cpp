#include "community/CommunityRegistration.h"

#include "community/HelpEachDetaileViewController.h"
#include "community/HelpEachViewController2.h"
#include "community/ModeListViewController.h"
#include "community/MoreReplyViewController.h"
#include "community/PostHelp2ViewController.h"

#include "shell/ScreenRegistry.h"
#include "shell/StandInScreen.h"

void registerCommunityScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen<HelpEachViewController2>(QStringLiteral("HelpEachViewController2"));
    registry.registerScreen<ModeListViewController, SectionFeedScreen>(QStringLiteral("ModeListViewController"));
    registry.registerScreen<HelpEachDetaileViewController, PostDetailScreen>(HelpEachDetaileViewController::kScreenName);
    registry.registerScreen<MoreReplyViewController, MoreReplyScreen>(MoreReplyViewController::kScreenName);
    // A member's community page is a stand-in until its screen is built.
    registry.registerScreen(QStringLiteral("SqUserCenterViewController"),
                            [] { return new StandInScreen(QStringLiteral("SqUserCenterViewController")); });
    registry.registerScreen<PostHelp2ViewController, PostComposeScreen>(QStringLiteral("PostHelp2ViewController"));
}
