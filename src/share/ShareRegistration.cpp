#include "share/ShareRegistration.h"

#include "share/ShareView.h"
#include "shell/ShellServices.h"

void registerShareServices()
{
    auto &services = ShellServices::shared();
    services.makeSharePanel = [](ui::NavigationController *controller) {
        return new ShareView(nullptr, controller);
    };
    // No WeChat or QQ app lives on this machine to take a share.
    services.isWXAppInstalled = [] { return false; };
    services.isQQInstalled = [] { return false; };
}
