/*
 * Routes remote notifications for the whole app through one shared instance. initNotification
 * installs token and payload handlers on RemoteNotifications that forward to shared(), asks for
 * registration, then configures PushService from the system push config. A device token is stored
 * as hex in user defaults, passed to DeviceRegistration, and handed to PushService with two
 * channels. A payload received while the app is not active is routed at once; while active, it
 * waits behind an alert whose second button routes it. Routing goes through m_router when set,
 * else through Navigator, and only onto the root navigation.
 */
#include "shell/PushHandler.h"

#include "shell/AppDelegate.h"
#include "shell/DeviceRegistration.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"

#include "core/config/Json_Decoder.h"

#include "platform/device/Device.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/vendor/PushService.h"

using platform::vendor::ApplicationState;
using platform::vendor::PushService;
using platform::vendor::RemoteNotifications;

PushHandler &PushHandler::shared()
{
    // A function-local static, made on the first call; the private constructor makes this the only
    // instance.
    static PushHandler s_shared;
    return s_shared;
}

QString PushHandler::deviceTokenText(const QByteArray &token)
{
    // toHex yields two lower-case digits per byte, so the bytes 0x0A 0xFF become "0aff".
    return QString::fromLatin1(token.toHex());
}

bool PushHandler::isAcceptedLink(const QString &outLink)
{
    // Only the link is given, with empty module, item and address; any route kind other than None
    // accepts it.
    return Navigator::routeForLink(outLink, QString(), QString(), QString()).kind != Navigator::Route::Kind::None;
}

void PushHandler::initNotification()
{
    auto &notifications = RemoteNotifications::shared();
    // Neither handler captures anything; each reaches the instance through shared() when it is
    // called.
    notifications.setDeviceTokenHandler(
        [](const QByteArray &token) { PushHandler::shared().didRegisterForRemoteNotificationsWithDeviceToken(token); });
    notifications.setNotificationHandler([](const QJsonObject &payload, ApplicationState state) {
        PushHandler::shared().didReceiveRemoteNotification(payload, state);
    });
    const int types = RemoteNotifications::Badge | RemoteNotifications::Sound | RemoteNotifications::Alert;
    // Only the text before the first dot is parsed: "8.1" gives 8 and the settings-then-register
    // path, "7.1.2" gives 7 and the older call taking the types; a non-numeric version gives 0.
    if (platform::Device::current().systemVersion().section(QLatin1Char('.'), 0, 0).toInt() >= 8) {
        notifications.registerUserNotificationSettings(types);
        notifications.registerForRemoteNotifications();
    } else {
        notifications.registerForRemoteNotifications(types);
    }
    initAVOS();
}

void PushHandler::initAVOS()
{
    const QJsonObject push = Json_Decoder::get_systemPush();
    const QString appId = platform::json::textOrEmpty(push.value(QStringLiteral("avAppId")));
    const QString appKey = platform::json::textOrEmpty(push.value(QStringLiteral("avAppKey")));
    // The key is handed to the log before the empty check, so this happens even when the id is
    // missing.
    platform::Log::addSecretValue(appKey);
    if (appId.isEmpty() || appKey.isEmpty())
        return;
    PushService::shared().setApplicationId(appId, appKey);
}

void PushHandler::resetPushBadge()
{
    auto &service = PushService::shared();
    // The badge is written and saved only when it is not already 0.
    if (service.badge() != 0) {
        service.setBadge(0);
        service.saveEventually();
    }
}

void PushHandler::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token)
{
    auto &defaults = platform::UserDefaults::standard();
    // The token text is stored and synchronized before DeviceRegistration is asked to send it.
    defaults.setString(QStringLiteral("deviceTokenKey"), deviceTokenText(token));
    defaults.synchronize();
    DeviceRegistration::shared().sendDeviceTokenToServer();
    auto &service = PushService::shared();
    service.setDeviceTokenFromData(token);
    service.addUniqueObject(QStringLiteral("brimvale"), QStringLiteral("channels"));
    service.addUniqueObject(QStringLiteral("ios"), QStringLiteral("channels"));
    service.saveInBackground();
}

void PushHandler::didReceiveRemoteNotification(const QJsonObject &payload, ApplicationState state)
{
    const QString alert = platform::json::textOrEmpty(platform::json::valueForKeyPath(payload, QStringLiteral("aps.alert")));
    // The alert text is read before this check but used only on the active path.
    if (state != ApplicationState::Active) {
        receiveRemoteNotification(payload);
        return;
    }
    // A push alert still showing is deleted, so at most one exists and its payload is replaced;
    // when none exists, data() is null and the delete does nothing.
    delete m_pushAlert.data();
    m_alertPayload = payload;
    m_pushAlert = ui::AlertView::present(QStringLiteral("推送消息"), alert, QStringLiteral("我知道了"),
                                         { QStringLiteral("去看看") },
                                         [](int index) { PushHandler::shared().pushAlertClickedButtonAtIndex(index); });
}

void PushHandler::pushAlertClickedButtonAtIndex(int index)
{
    // The payload is copied and cleared before routing, so a later tap cannot route it again; any
    // index other than 1 just drops it.
    const QJsonObject payload = m_alertPayload;
    m_alertPayload = QJsonObject();
    if (index == 1)
        receiveRemoteNotification(payload);
}

void PushHandler::receiveRemoteNotification(const QJsonObject &payload)
{
    // The icon badge is cleared even when the payload carries no link or a refused one.
    platform::Application::shared().setApplicationIconBadgeNumber(0);
    const QString outLink = platform::json::textOrEmpty(payload.value(QStringLiteral("push_extend")));
    if (outLink.isEmpty())
        return;
    if (!isAcceptedLink(outLink)) {
        platform::Log::line(QStringLiteral("Push link ignored: not a web or content link"));
        return;
    }
    ui::ViewController *screen = m_router
        ? m_router(outLink)
        : Navigator::navigateToControllerWithOutLink(outLink, QString(), QString(), QString());
    // A pushed notification opens on the root stack only.
    if (!Navigator::appNavigation()) {
        // The screen is made before the check, so it is deleted here when no root navigation can
        // show it.
        delete screen;
        return;
    }
    Navigator::show(screen, nullptr);
}

void PushHandler::resetForTesting()
{
    // Returns the instance to its start state: no alert, no payload, and routing through Navigator
    // again.
    delete m_pushAlert.data();
    m_pushAlert.clear();
    m_alertPayload = QJsonObject();
    m_router = nullptr;
}
