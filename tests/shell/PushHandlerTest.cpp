/*
 * Tests PushHandler, the shared object that registers for remote notifications, stores the device
 * token, starts the push service from the package's keys and routes the link a push carries. Each
 * test runs on a copied sample package and a fresh home, with caches and defaults cleared. The
 * router is replaced by a lambda that records each link and returns nullptr, and the log sink
 * collects lines. Notifications arrive through RemoteNotifications with an application state, so
 * tests can check routing, the alert shown while active, and the badge reset.
 */
#include "PushTestSupport.h"

#include "core/config/ConfigurationFiles.h"

#include "platform/overlays/AlertView.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"

#include "support/TestSupport.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace pushtest {
namespace {

using platform::vendor::ApplicationState;
using platform::vendor::PushService;
using platform::vendor::RemoteNotifications;

// A copy of the sample package, a fresh home, a key window for alerts, and the push road with
// its router seam recording the links it is asked for.
class PushHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous package and home are kept so TearDown can restore them for tests that
        // follow.
        m_previousPackage = platform::Paths::packageDir();
        m_previousHome = platform::Paths::home();
        platform::Paths::setHome(testsupport::makeTempDir());
        m_package = testsupport::makeTempDir();
        const QString source = QStringLiteral(BV_PACKAGE_DIR);
        QDir(m_package).mkpath(QStringLiteral("ConfigureFiles"));
        for (const QString &name : QDir(source + QStringLiteral("/ConfigureFiles")).entryList(QDir::Files))
            QFile::copy(source + QStringLiteral("/ConfigureFiles/") + name, m_package + QStringLiteral("/ConfigureFiles/") + name);
        for (const QString &name : { QStringLiteral("Info.json"), QStringLiteral("content_api.json") })
            QFile::copy(source + u'/' + name, m_package + u'/' + name);
        platform::Paths::setPackageDir(m_package);
        // Each cached reader is reset after the package switch, so nothing loaded from an earlier
        // package is served.
        platform::AppInfo::current().resetForTesting();
        ConfigurationFiles::clearCache();
        platform::UserDefaults::standard().resetForTesting();
        platform::Application::shared().resetForTesting();
        resetAll();
        m_window = std::make_unique<ui::Window>();
        m_window->makeKey();
        // The router returns nullptr, so no screen opens; only the recorded link is checked.
        PushHandler::shared().setRouter([this](const QString &link) {
            m_routed << link;
            return nullptr;
        });
        platform::Log::setSink([this](const QString &line) { m_lines << line; });
    }

    void TearDown() override
    {
        // The sink is detached first because its lambda captures this, and the fixture is about to
        // be destroyed.
        platform::Log::setSink(nullptr);
        resetAll();
        m_window.reset();
        platform::Application::shared().resetForTesting();
        ConfigurationFiles::clearCache();
        platform::Paths::setPackageDir(m_previousPackage);
        platform::Paths::setHome(m_previousHome);
        platform::UserDefaults::standard().resetForTesting();
        platform::AppInfo::current().resetForTesting();
    }

    static QJsonObject payload(const QString &link)
    {
        // Builds a payload with the alert text under aps and the link under push_extend.
        return QJsonObject { { QStringLiteral("aps"), QJsonObject { { QStringLiteral("alert"), QStringLiteral("投票开始了") } } },
                             { QStringLiteral("push_extend"), link } };
    }

    QString m_package;
    QString m_previousPackage;
    QString m_previousHome;
    std::unique_ptr<ui::Window> m_window;
    QStringList m_routed;
    QStringList m_lines;
};

TEST_F(PushHandlerTest, TokenBytesBecomeLowerCaseHexText)
{
    // Each byte becomes two lower-case hex digits, so the bytes 0xFF 0xEE come out as ffee.
    EXPECT_EQ(PushHandler::deviceTokenText(QByteArray::fromHex("0a1b2c3d")), QStringLiteral("0a1b2c3d"));
    EXPECT_EQ(PushHandler::deviceTokenText(QByteArray::fromHex("FFEE")), QStringLiteral("ffee"));
}

TEST_F(PushHandlerTest, TokenIsStoredAndGivenToTheInstallationWithBothChannels)
{
    PushHandler::shared().initNotification();
    ASSERT_TRUE(RemoteNotifications::shared().isRegistered());
    // Registration asks for badge, sound and alert together.
    const int all = RemoteNotifications::Badge | RemoteNotifications::Sound | RemoteNotifications::Alert;
    EXPECT_EQ(RemoteNotifications::shared().registeredTypes(), all);
    ASSERT_TRUE(PushService::shared().isStarted());

    // The same token is delivered twice. It is expected stored as hex text and given to the
    // service as bytes with the brimvale and ios channels, with two installation saves counted.
    RemoteNotifications::shared().deliverDeviceToken(QByteArray::fromHex("0a1b2c3d"));
    RemoteNotifications::shared().deliverDeviceToken(QByteArray::fromHex("0a1b2c3d"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("deviceTokenKey")), QStringLiteral("0a1b2c3d"));
    EXPECT_EQ(PushService::shared().deviceToken(), QByteArray::fromHex("0a1b2c3d"));
    EXPECT_EQ(PushService::shared().channels(), QStringList({ QStringLiteral("brimvale"), QStringLiteral("ios") }));
    EXPECT_EQ(PushService::shared().saveCount(), 2);
}

struct KeysCase {
    QJsonValue appId;
    QJsonValue appKey;
    bool started;
};

// Parameterised over the two push keys in system.json.
class PushKeysTest : public PushHandlerTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(PushKeysTest, PushServiceStartsOnlyWithBothKeys)
{
    setSystemValue(m_package, QStringLiteral("push"), QStringLiteral("avAppId"), GetParam().appId);
    setSystemValue(m_package, QStringLiteral("push"), QStringLiteral("avAppKey"), GetParam().appKey);
    PushHandler::shared().initNotification();
    EXPECT_EQ(PushService::shared().isStarted(), GetParam().started);
    EXPECT_TRUE(RemoteNotifications::shared().isRegistered());
}

// The service starts only with both keys as non-empty text. An empty id, a null key or a missing
// id each keep it stopped, while notification registration happens in every case.
INSTANTIATE_TEST_SUITE_P(Keys, PushKeysTest,
                         ::testing::Values(KeysCase { QJsonValue("id"), QJsonValue("key"), true },
                                           KeysCase { QJsonValue(""), QJsonValue("key"), false },
                                           KeysCase { QJsonValue("id"), QJsonValue(QJsonValue::Null), false },
                                           KeysCase { QJsonValue(QJsonValue::Undefined), QJsonValue("key"), false }));

TEST_F(PushHandlerTest, PushOpenedFromOutsideIsRoutedAndClearsTheBadge)
{
    PushHandler::shared().initNotification();
    platform::Application::shared().setApplicationIconBadgeNumber(3);
    // Inactive means the push was opened from outside. The link is routed at once, the badge drops
    // from 3 to 0, and no alert appears.
    RemoteNotifications::shared().deliverNotification(payload(QStringLiteral("vote#88#12")), ApplicationState::Inactive);
    EXPECT_EQ(m_routed, QStringList { QStringLiteral("vote#88#12") });
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
}

TEST_F(PushHandlerTest, PushWhileActiveAlertsFirstAndLooksOnlyOnRequest)
{
    PushHandler::shared().initNotification();
    // While active, an alert titled 推送消息 is shown instead of routing, and dismissing it with 我知道了
    // routes nothing.
    RemoteNotifications::shared().deliverNotification(payload(QStringLiteral("vote#88#12")), ApplicationState::Active);
    ASSERT_NE(PushHandler::shared().pushAlert(), nullptr);
    EXPECT_EQ(PushHandler::shared().pushAlert()->title(), QStringLiteral("推送消息"));
    EXPECT_EQ(PushHandler::shared().pushAlert()->message(), QStringLiteral("投票开始了"));
    EXPECT_TRUE(m_routed.isEmpty());
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("我知道了")));
    EXPECT_TRUE(m_routed.isEmpty());

    platform::Application::shared().setApplicationIconBadgeNumber(2);
    // A second push answered with 去看看 routes the link and clears the badge of 2.
    RemoteNotifications::shared().deliverNotification(payload(QStringLiteral("vote#88#12")), ApplicationState::Active);
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("去看看")));
    EXPECT_EQ(m_routed, QStringList { QStringLiteral("vote#88#12") });
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);
}

TEST_F(PushHandlerTest, OnlyWebAndContentLinksAreRouted)
{
    const QStringList accepted { QStringLiteral("vote#88#12"), QStringLiteral("https://127.0.0.1/a"),
                                 QStringLiteral("HTTP://127.0.0.1/b") };
    const QStringList refused { QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"),
                                QStringLiteral("tel:10086"), QStringLiteral("brimvale://open") };
    // Links are fed straight to receiveRemoteNotification. Content links and http or https in any
    // case are routed; each other scheme logs one Push link ignored line.
    for (const QString &link : accepted + refused)
        PushHandler::shared().receiveRemoteNotification(payload(link));
    EXPECT_EQ(m_routed, accepted);
    EXPECT_EQ(m_lines.filter(QStringLiteral("Push link ignored")).size(), refused.size());
}

TEST_F(PushHandlerTest, PushWithoutLinkOnlyClearsTheBadge)
{
    platform::Application::shared().setApplicationIconBadgeNumber(5);
    // A payload without push_extend still resets the badge to 0 and routes nothing.
    PushHandler::shared().receiveRemoteNotification(QJsonObject { { QStringLiteral("aps"), QJsonObject() } });
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(m_routed.isEmpty());
}

TEST_F(PushHandlerTest, BadgeResetSavesTheInstallation)
{
    PushHandler::shared().initNotification();
    PushService::shared().setBadge(4);
    // Resetting sets the service badge to 0 and saves the installation exactly once.
    PushHandler::shared().resetPushBadge();
    EXPECT_EQ(PushService::shared().badge(), 0);
    EXPECT_EQ(PushService::shared().savedInstallation().value(QStringLiteral("badge")).toInt(), 0);
    EXPECT_EQ(PushService::shared().saveCount(), 1);
}

} // namespace
} // namespace pushtest
