/*
 * Binds each community screen's name in the shared ScreenRegistry to the controller that builds
 * it, so the shell can open these screens by name. Some names are string literals and others come
 * from the controller's own kScreenName constant. Most entries also give a second type next to the
 * controller.
 */
#include "community/common/CommunityRegistration.h"

#include "community/member/DeatilUserCentetViewController.h"
#include "community/detail/HelpEachDetaileViewController.h"
#include "community/feed/HelpEachViewController2.h"
#include "community/feed/ModeListViewController.h"
#include "community/detail/MoreReplyViewController.h"
#include "community/compose/PostHelp2ViewController.h"
#include "community/member/SqUserCenterViewController.h"

#include "shell/ScreenRegistry.h"

void registerCommunityScreens()
{
    ScreenRegistry &registry = ScreenRegistry::shared();
    // HelpEachViewController2 is the only screen here registered with the controller type alone.
    registry.registerScreen<HelpEachViewController2>(QStringLiteral("HelpEachViewController2"));
    registry.registerScreen<ModeListViewController, SectionFeedScreen>(QStringLiteral("ModeListViewController"));
    registry.registerScreen<HelpEachDetaileViewController, PostDetailScreen>(HelpEachDetaileViewController::kScreenName);
    registry.registerScreen<MoreReplyViewController, MoreReplyScreen>(MoreReplyViewController::kScreenName);
    registry.registerScreen<SqUserCenterViewController, MemberPageScreen>(SqUserCenterViewController::kScreenName);
    registry.registerScreen<DeatilUserCentetViewController, MemberListScreen>(DeatilUserCentetViewController::kScreenName);
    registry.registerScreen<PostHelp2ViewController, PostComposeScreen>(QStringLiteral("PostHelp2ViewController"));
}
