/*
 * For a password sign-in, returns to the nearest user centre when this screen is still stacked,
 * and otherwise stays.
 */
#include "account/BVSignInViewController.h"

#include "account/BVUserCenterViewController.h"

#include "shell/Navigator.h"

void BVSignInViewController::leaveAfterPasswordSignIn()
{
    if (!Navigator::isOnStack(this))
        return;
    if (auto *centre = Navigator::findOnStack<BVUserCenterViewController>(this))
        Navigator::popTo(centre, true);
}
