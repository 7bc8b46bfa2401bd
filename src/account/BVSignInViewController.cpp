#include "account/BVSignInViewController.h"

#include "account/BVUserCenterViewController.h"

#include "platform/NavigationController.h"

void BVSignInViewController::leaveAfterPasswordSignIn()
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    for (ui::ViewController *screen : navigation->viewControllers()) {
        if (qobject_cast<BVUserCenterViewController *>(screen)) {
            navigation->popToViewController(screen, true);
            return;
        }
    }
}
