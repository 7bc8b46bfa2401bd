/*
 * Helpers shared by the push tests. ForwardingDelegate sends each opened URL to
 * IncomingURLDispatcher and accepts every other lifecycle call without doing anything. resetAll
 * returns the vendor SDK singletons, the shell's push and registration objects, the keychain and
 * the device to their reset state. setSystemValue edits the package's system.json on disk and then
 * drops the configuration cache, so the next read sees the edit. NotificationRecorder observes the
 * two WeChat notifications posted by the dispatcher and keeps their names and user info in the
 * order they arrived.
 */
#pragma once

#include "shell/DeviceRegistration.h"
#include "shell/IncomingURLDispatcher.h"
#include "shell/PushHandler.h"

#include "core/config/ConfigurationFiles.h"

#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/navigation/Window.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/storage/Keychain.h"
#include "platform/vendor/PushService.h"
#include "platform/vendor/RemoteNotifications.h"
#include "platform/vendor/SinaWeiboApp.h"
#include "platform/vendor/TencentApi.h"
#include "platform/vendor/WeChatApi.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace pushtest {

// Hands incoming URLs to the dispatcher, as the application delegate does.
class ForwardingDelegate : public platform::ApplicationDelegate {
public:
    bool didFinishLaunching(const QVariantMap &) override { return true; }
    void didBecomeActive() override {}
    void willResignActive() override {}
    void willTerminate() override {}
    // The result is the dispatcher's answer, so a URL the dispatcher refuses is also refused by
    // the application.
    bool openURL(const QUrl &url) override { return IncomingURLDispatcher::shared().openURL(url); }
};

// Every stand-in and shell object of this area back to its starting state.
inline void resetAll()
{
    platform::vendor::PushService::shared().resetForTesting();
    platform::vendor::RemoteNotifications::shared().resetForTesting();
    platform::vendor::WXApi::shared().resetForTesting();
    platform::vendor::QQApp::shared().resetForTesting();
    platform::vendor::SinaWeiboApp::shared().resetForTesting();
    PushHandler::shared().resetForTesting();
    DeviceRegistration::shared().resetForTesting();
    IncomingURLDispatcher::shared().resetForTesting();
    platform::Keychain::shared().resetForTesting();
    platform::Device::current().resetForTesting();
}

// Rewrites one member of a section of the package's system.json; an undefined value removes it.
inline void setSystemValue(const QString &package, const QString &section, const QString &key, const QJsonValue &value)
{
    const QString path = package + QStringLiteral("/ConfigureFiles/system.json");
    QFile file(path);
    // ASSERT_TRUE inside a void helper records a fatal failure and returns only from this helper,
    // so the file is left unchanged and the caller carries on.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // If the section is missing or is not an object, toObject gives an empty object, so writing a
    // key creates the section.
    QJsonObject part = root.value(section).toObject();
    if (value.isUndefined())
        part.remove(key);
    else
        part.insert(key, value);
    // QJsonObject is a value type, so part has to be put back into root or the edit would be lost.
    root.insert(section, part);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
    file.close();
    // Without clearing the cache, readers could keep serving the system.json they loaded before
    // the rewrite.
    ConfigurationFiles::clearCache();
}

// Collects the names and user info of the notifications the share panel and sign-in observe.
class NotificationRecorder {
public:
    NotificationRecorder()
    {
        for (const QString &name : { IncomingURLDispatcher::kShowWeiXinNotification,
                                     IncomingURLDispatcher::kReviceWeiXinCodeNotification }) {
            // Each observer's token is kept for the recorder's whole life, and each callback
            // captures this.
            m_tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, [this](const platform::Notification &note) {
                    // Names and infos are appended together, so entry i of each list describes the
                    // same notification.
                    m_names << note.name;
                    m_infos << note.userInfo;
                }));
        }
    }
    QStringList names() const { return m_names; }
    QList<QVariantMap> infos() const { return m_infos; }

private:
    std::vector<platform::ObserverToken> m_tokens;
    QStringList m_names;
    QList<QVariantMap> m_infos;
};

} // namespace pushtest
