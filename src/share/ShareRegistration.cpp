#include "share/ShareRegistration.h"

#include "share/ShareView.h"
#include "share/SinaWeibo.h"
#include "shell/ShellServices.h"

void registerShareServices()
{
    auto &services = ShellServices::shared();
    services.makeSharePanel = [](ui::NavigationController *controller) {
        return new ShareView(nullptr, controller);
    };
    services.makeSinaWeibo = [](const QString &appKey, const QString &appSecret, const QString &redirectURI) {
        return std::unique_ptr<SinaWeiboClient>(std::make_unique<SinaWeibo>(appKey, appSecret, redirectURI));
    };
    // No WeChat or QQ app lives on this machine to take a share.
    services.isWXAppInstalled = [] { return false; };
    services.isQQInstalled = [] { return false; };
}
