/*
 * Fills ShellServices' launch hooks with lambdas that forward to the DeviceRegistration,
 * IncomingURLDispatcher and PushHandler singletons. Each lambda captures nothing and reaches its
 * singleton only when the hook runs.
 */
#include "shell/PushRegistration.h"

#include "shell/DeviceRegistration.h"
#include "shell/IncomingURLDispatcher.h"
#include "shell/PushHandler.h"
#include "shell/ShellServices.h"

void registerPushServices()
{
    auto &services = ShellServices::shared();
    services.initAppParams = [] { DeviceRegistration::shared().initAppParams(); };
    services.sendDeviceInfoToServer = [] { DeviceRegistration::shared().sendDeviceInfoToServer(); };
    services.checkVersion = [] { DeviceRegistration::shared().checkVersion(); };
    services.initSinaWeibo = [] { IncomingURLDispatcher::shared().initSinaWeibo(); };
    services.initWeixin = [] { IncomingURLDispatcher::shared().initWeixin(); };
    services.initNotification = [] { PushHandler::shared().initNotification(); };
    services.resetPushBadge = [] { PushHandler::shared().resetPushBadge(); };
}
