#pragma once

#include "platform/overlays/AlertView.h"
#include "platform/vendor/RemoteNotifications.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

namespace ui {
class ViewController;
}

// Remote notifications and the push service: registration at start-up, the device token
// handed to the push service and the content server, and pushes turned into screens.
class PushHandler {
public:
    // Makes the screen for a push's link; pushes it on the root navigation controller when one
    // comes back. Replaceable for tests.
    using Router = std::function<ui::ViewController *(const QString &outLink)>;

    static PushHandler &shared();

    // Registers for remote notifications, then starts the push service.
    void initNotification();
    // Starts the push service only when both keys are set.
    void initAVOS();
    // Badge 0 on the push installation, saved when possible.
    void resetPushBadge();

    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token);
    void didReceiveRemoteNotification(const QJsonObject &payload, platform::vendor::ApplicationState state);
    // Clears the badge and opens the push's link, when it has an acceptable one.
    void receiveRemoteNotification(const QJsonObject &payload);
    // The push alert's buttons: 1 ("去看看") routes the push, 0 only dismisses.
    void pushAlertClickedButtonAtIndex(int index);

    // Lower-case hexadecimal without separators.
    static QString deviceTokenText(const QByteArray &token);
    // Web links and the app's own content links; anything else is refused.
    static bool isAcceptedLink(const QString &outLink);

    void setRouter(Router router) { m_router = std::move(router); }
    ui::AlertView *pushAlert() const { return m_pushAlert.data(); }

    void resetForTesting();

private:
    PushHandler() = default;

    Router m_router;
    QPointer<ui::AlertView> m_pushAlert;
    QJsonObject m_alertPayload;
};
