/*
 * Fills the shell's service hooks with factories and checks from this module. Base screens can
 * then create the share panel and the Sina Weibo client, and ask whether WeChat or QQ is
 * installed, through ShellServices alone.
 */
#include "share/ShareRegistration.h"

#include "share/ShareView.h"
#include "share/SinaWeibo.h"
#include "shell/ShellServices.h"

#include "platform/vendor/TencentApi.h"
#include "platform/vendor/WeChatApi.h"

void registerShareServices()
{
    auto &services = ShellServices::shared();
    services.makeSharePanel = [](QObject *shareDelegate, ui::NavigationController *controller) {
        // The panel is returned as a raw pointer, so the calling screen takes ownership of it.
        return new ShareView(shareDelegate, controller);
    };
    services.makeSinaWeibo = [](const QString &appKey, const QString &appSecret, const QString &redirectURI) {
        // The concrete SinaWeibo is returned as the SinaWeiboClient interface the hook expects,
        // and ownership passes to the caller.
        return std::unique_ptr<SinaWeiboClient>(std::make_unique<SinaWeibo>(appKey, appSecret, redirectURI));
    };
    services.isWXAppInstalled = [] { return platform::vendor::WXApi::shared().isWXAppInstalled(); };
    services.isQQInstalled = [] { return platform::vendor::QQApp::shared().isQQInstalled(); };
}
