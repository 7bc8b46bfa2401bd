/*
 * Adds each account screen to the shared ScreenRegistry, keyed by a string that repeats its class
 * name exactly. Two screens also carry a second type, LoginScreen or MemberProfileScreen; the rest
 * are registered by class alone.
 */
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
    // The registry is one shared instance, so these registrations join those made elsewhere, such
    // as the LoginViewController one.
    ScreenRegistry &registry = ScreenRegistry::shared();
    registry.registerScreen<BVUserCenterViewController>(QStringLiteral("BVUserCenterViewController"));
    // Registered as a LoginScreen, like LoginViewController in the route screens, so the registry
    // holds two screens of that type under different names.
    registry.registerScreen<BVSignInViewController, LoginScreen>(QStringLiteral("BVSignInViewController"));
    registry.registerScreen<BVMyInfoViewController>(QStringLiteral("BVMyInfoViewController"));
    registry.registerScreen<BVMyFriendsViewController>(QStringLiteral("BVMyFriendsViewController"));
    registry.registerScreen<BVMyFansViewController>(QStringLiteral("BVMyFansViewController"));
    registry.registerScreen<BVMyBlackViewController>(QStringLiteral("BVMyBlackViewController"));
    // Another member's profile: its parameter set, or the member id as the route's item.
    registry.registerScreen<BVUserInfoViewController, MemberProfileScreen>(QStringLiteral("BVUserInfoViewController"));
    registry.registerScreen<BVMyFavouriteViewController>(QStringLiteral("BVMyFavouriteViewController"));
    registry.registerScreen<BVModifyPasswordViewController>(QStringLiteral("BVModifyPasswordViewController"));
    registry.registerScreen<BVSignUpViewController>(QStringLiteral("BVSignUpViewController"));
    // The older member screens: no screen of the program opens them.
    registry.registerScreen<VipCenterViewController>(QStringLiteral("VipCenterViewController"));
    registry.registerScreen<EditUserInfoViewController>(QStringLiteral("EditUserInfoViewController"));
    registry.registerScreen<CommonRigisterViewController>(QStringLiteral("CommonRigisterViewController"));
}
