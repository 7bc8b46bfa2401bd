#include "account/AccountRegistration.h"

#include "account/BVModifyPasswordViewController.h"
#include "account/CommonRigisterViewController.h"
#include "account/EditUserInfoViewController.h"
#include "account/VipCenterViewController.h"
#include "account/BVMyBlackViewController.h"
#include "account/BVMyFansViewController.h"
#include "account/BVMyFriendsViewController.h"
#include "account/BVMyFavouriteViewController.h"
#include "account/BVMyInfoViewController.h"
#include "account/BVSignInViewController.h"
#include "account/BVSignUpViewController.h"
#include "account/BVUserInfoViewController.h"
#include "account/BVUserCenterViewController.h"
#include "shell/ScreenRegistry.h"

void registerAccountScreens()
{
    ScreenRegistry::shared().registerScreen(QStringLiteral("BVUserCenterViewController"),
                                            [] { return new BVUserCenterViewController; });
    ScreenRegistry::shared().registerScreen(QStringLiteral("BVSignInViewController"),
                                            [] { return new BVSignInViewController; });
    ScreenRegistry::shared().registerScreen(QStringLiteral("BVMyInfoViewController"),
                                            [] { return new BVMyInfoViewController; });
    ScreenRegistry::shared().registerScreen(QStringLiteral("BVMyFriendsViewController"),
                                            [] { return new BVMyFriendsViewController; });
    ScreenRegistry::shared().registerScreen(QStringLiteral("BVMyFansViewController"),
                                            [] { return new BVMyFansViewController; });
    ScreenRegistry::shared().registerScreen<BVMyBlackViewController>(QStringLiteral("BVMyBlackViewController"));
    // Another member's profile: its parameter set, or the member id as the route's item.
    ScreenRegistry::shared().registerScreen<BVUserInfoViewController, MemberProfileScreen>(
        QStringLiteral("BVUserInfoViewController"));
    ScreenRegistry::shared().registerScreen(QStringLiteral("BVMyFavouriteViewController"),
                                            [] { return new BVMyFavouriteViewController; });
    ScreenRegistry::shared().registerScreen(QStringLiteral("BVModifyPasswordViewController"),
                                            [] { return new BVModifyPasswordViewController; });
    ScreenRegistry::shared().registerScreen<BVSignUpViewController>(QStringLiteral("BVSignUpViewController"));
    // The older member screens: no screen of the program opens them.
    ScreenRegistry::shared().registerScreen(QStringLiteral("VipCenterViewController"),
                                            [] { return new VipCenterViewController; });
    ScreenRegistry::shared().registerScreen(QStringLiteral("EditUserInfoViewController"),
                                            [] { return new EditUserInfoViewController; });
    ScreenRegistry::shared().registerScreen(QStringLiteral("CommonRigisterViewController"),
                                            [] { return new CommonRigisterViewController; });
}
