/*
 * Makes each community screen reachable by name: registerCommunityScreens binds seven screen names
 * in the shared ScreenRegistry to their controller types, and five of them also to the parameter
 * type the screen is given. Until it has run, none of these names is in the registry.
 */
#include "community/CommunityRegistration.h"

#include "community/DeatilUserCentetViewController.h"
#include "community/HelpEachDetaileViewController.h"
#include "community/HelpEachViewController2.h"
#include "community/ModeListViewController.h"
#include "community/MoreReplyViewController.h"
#include "community/PostHelp2ViewController.h"
#include "community/SqUserCenterViewController.h"

#include "shell/ScreenRegistry.h"

void registerCommunityScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    // Three names are given as literals and four come from each controller's kScreenName.
    registry.registerScreen<HelpEachViewController2>(QStringLiteral("HelpEachViewController2"));
    registry.registerScreen<ModeListViewController, SectionFeedScreen>(QStringLiteral("ModeListViewController"));
    registry.registerScreen<HelpEachDetaileViewController, PostDetailScreen>(HelpEachDetaileViewController::kScreenName);
    registry.registerScreen<MoreReplyViewController, MoreReplyScreen>(MoreReplyViewController::kScreenName);
    registry.registerScreen<SqUserCenterViewController, MemberPageScreen>(SqUserCenterViewController::kScreenName);
    registry.registerScreen<DeatilUserCentetViewController, MemberListScreen>(DeatilUserCentetViewController::kScreenName);
    registry.registerScreen<PostHelp2ViewController, PostComposeScreen>(QStringLiteral("PostHelp2ViewController"));
}
