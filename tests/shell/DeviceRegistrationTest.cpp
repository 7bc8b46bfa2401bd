/*
 * Drives DeviceRegistration and PushHandler against the in-process server and checks what each
 * request carries and what the program does with each reply. Every test starts from reset push
 * state, application and app info, a fresh key window and a device reporting iOS 9.3. The server
 * records requests by path, so a test first waits for the expected count before reading form
 * fields or query values. Tests change the server's behaviour through added routes, shared server
 * state, delays and dropped connections. A parameterised suite ties the package's appInfo debug
 * value to the registration's debug flag and to the version check's versionType.
 */
#include "InFlightRequests.h"
#include "PushTestSupport.h"

#include "core/RequestFixture.h"

#include "core/DeviceExtend.h"
#include "core/StringAdditions.h"

#include "platform/overlays/AlertView.h"

#include <QtCore/QSet>

namespace requesttest {
namespace {

// Registration, launch statistics, switches and version check against the in-process server.
class DeviceRegistrationTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        pushtest::resetAll();
        platform::Application::shared().resetForTesting();
        platform::AppInfo::current().resetForTesting();
        auto &device = platform::Device::current();
        // Together with the version below, this gives the registration's "system" field; the two
        // values are joined by a space, as in "iOS 9.3".
        device.setSystemName(QStringLiteral("iOS"));
        device.setSystemVersion(QStringLiteral("9.3"));
        m_window = std::make_unique<ui::Window>();
        m_window->makeKey();
    }

    void TearDown() override
    {
        // Checked before anything is reset, so a request the test left running either finishes
        // against intact state or fails this expectation.
        EXPECT_TRUE(shelltest::finishRequestsInFlight());
        pushtest::resetAll();
        // Released before the application is reset, which is the reverse of the order SetUp used.
        m_window.reset();
        platform::Application::shared().resetForTesting();
        platform::AppInfo::current().resetForTesting();
        ServerTest::TearDown();
    }

    // Copying the fields into a QMap lets EXPECT_EQ compare the whole key set, so a single extra
    // or missing field fails the comparison, not just a wrong value.
    static QMap<QString, QString> form(const server::ServerRequest &request)
    {
        QMap<QString, QString> fields;
        for (auto it = request.form.begin(); it != request.form.end(); ++it)
            fields.insert(it.key(), it.value());
        return fields;
    }

    bool waitForRequests(const QString &path, int count)
    {
        // Uses >= so that more requests than asked for still pass; it returns false when waitFor
        // gives up, and every caller ASSERTs on the result.
        return waitFor([&] { return m_server->requests(path).size() >= count; });
    }

    std::unique_ptr<ui::Window> m_window;
};

TEST_F(DeviceRegistrationTest, RegistrationAndStatisticsCarryExactlyTheirFields)
{
    // The stored point reappears as "lati"/"long" in the registration and as "gpsLati"/"gpsLong"
    // in the statistics, formatted as 30.25 and 120.5 with no padding.
    platform::UserDefaults::standard().setPoint(QStringLiteral("lastLocateKey"), QPointF(30.25, 120.5));
    // This single call produces both the register request and the activate request.
    DeviceRegistration::shared().sendDeviceInfoToServer();
    ASSERT_TRUE(waitForRequests(QStringLiteral("/mobile/register"), 1));
    ASSERT_TRUE(waitForRequests(QStringLiteral("/brimvale/activate"), 1));

    // The same identifier is the deviceToken of both requests. Before any real push token arrives,
    // the pushToken is the md5 of the identifier followed by the bundle string.
    const QString identifier = DeviceRegistration::perInstallIdentifier();
    ASSERT_FALSE(identifier.isEmpty());
    const QMap<QString, QString> expectedRegistration {
        { "appid", "5" },
        { "appkey", "Qk7rTz2PwXm9LbVn4HsYc8DjEa6GuFt3" },
        { "system", "iOS 9.3" },
        { "types", DeviceExtend::platform() },
        { "debug", "1" },
        { "program_version", "1.0.0" },
        { "deviceToken", identifier },
        { "program_name", "Brimvale" },
        { "pushToken", StringAdditions::md5Hash(identifier + QStringLiteral("com.brimvale.sample")) },
        { "lati", "30.25" },
        { "long", "120.5" },
    };
    EXPECT_EQ(form(m_server->requests(QStringLiteral("/mobile/register")).first()), expectedRegistration);

    // "install" is 1 here because no activation has yet succeeded in this fresh state.
    const QMap<QString, QString> expectedStatistics {
        { "app_id", "1001" }, { "deviceToken", identifier }, { "debug", "1" }, { "source", "2" },
        { "gpsLati", "30.25" }, { "gpsLong", "120.5" }, { "install", "1" },
    };
    EXPECT_EQ(form(m_server->requests(QStringLiteral("/brimvale/activate")).first()), expectedStatistics);
}

TEST_F(DeviceRegistrationTest, InstallIsSentUntilTheFirstSuccessThenOmitted)
{
    m_server->addRoute(QStringLiteral("POST"), QStringLiteral("/brimvale/activate"),
                       [](server::ServerRequest &, server::ServerState &state) {
                           // While the state flag is set, the route answers with error code 5, so
                           // the activation counts as a failure.
                           if (state.value(QStringLiteral("test"), QStringLiteral("busy")).toBool())
                               return server::error(5, QStringLiteral("busy"));
                           return server::ok();
                       });
    m_server->state().setValue(QStringLiteral("test"), QStringLiteral("busy"), true);
    DeviceRegistration::shared().sendStartApplicationToServer();
    ASSERT_TRUE(waitForRequests(QStringLiteral("/brimvale/activate"), 1));
    drain();
    // A failed activation leaves the first-install flag unset, so the next call must still send
    // install.
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(QStringLiteral("firstInstall_register")));

    m_server->state().setValue(QStringLiteral("test"), QStringLiteral("busy"), false);
    DeviceRegistration::shared().sendStartApplicationToServer();
    ASSERT_TRUE(waitForRequests(QStringLiteral("/brimvale/activate"), 2));
    // The flag is stored after the reply, not when the request is sent, so the test waits for it.
    ASSERT_TRUE(waitFor([] { return platform::UserDefaults::standard().boolForKey(QStringLiteral("firstInstall_register")); }));

    DeviceRegistration::shared().sendStartApplicationToServer();
    ASSERT_TRUE(waitForRequests(QStringLiteral("/brimvale/activate"), 3));
    const auto requests = m_server->requests(QStringLiteral("/brimvale/activate"));
    EXPECT_EQ(requests.at(0).param(QStringLiteral("install")), QStringLiteral("1"));
    EXPECT_EQ(requests.at(1).param(QStringLiteral("install")), QStringLiteral("1"));
    // Once the flag is set, the field is left out entirely rather than sent as 0.
    EXPECT_FALSE(requests.at(2).hasParam(QStringLiteral("install")));
}

TEST_F(DeviceRegistrationTest, NoStoredLocationSendsNoCoordinates)
{
    // No lastLocateKey point is stored, so the client sends neither coordinate key at all, rather
    // than sending zeros.
    DeviceRegistration::shared().sendDeviceInfoToServer();
    ASSERT_TRUE(waitForRequests(QStringLiteral("/mobile/register"), 1));
    ASSERT_TRUE(waitForRequests(QStringLiteral("/brimvale/activate"), 1));
    const auto registration = m_server->requests(QStringLiteral("/mobile/register")).first();
    const auto statistics = m_server->requests(QStringLiteral("/brimvale/activate")).first();
    for (const char *key : { "lati", "long" })
        EXPECT_FALSE(registration.hasParam(QLatin1String(key))) << key;
    for (const char *key : { "gpsLati", "gpsLong" })
        EXPECT_FALSE(statistics.hasParam(QLatin1String(key))) << key;
}

TEST_F(DeviceRegistrationTest, PushTokenFallsBackUntilTheRealTokenArrivesThenRegistersAgain)
{
    // Without a delivered token, registration falls back to the md5-based pushToken checked below.
    PushHandler::shared().initNotification();
    DeviceRegistration::shared().sendDeviceTokenToServer();
    ASSERT_TRUE(waitForRequests(QStringLiteral("/mobile/register"), 1));
    const QString identifier = DeviceRegistration::perInstallIdentifier();
    EXPECT_EQ(m_server->requests(QStringLiteral("/mobile/register")).at(0).param(QStringLiteral("pushToken")),
              StringAdditions::md5Hash(identifier + QStringLiteral("com.brimvale.sample")));

    // The raw bytes 0a 1b 2c 3d arrive as the token. They trigger a second registration whose
    // pushToken is their lowercase hex, while deviceToken stays the per-install identifier.
    ASSERT_TRUE(platform::vendor::RemoteNotifications::shared().deliverDeviceToken(QByteArray::fromHex("0a1b2c3d")));
    ASSERT_TRUE(waitForRequests(QStringLiteral("/mobile/register"), 2));
    const auto second = m_server->requests(QStringLiteral("/mobile/register")).at(1);
    EXPECT_EQ(second.param(QStringLiteral("pushToken")), QStringLiteral("0a1b2c3d"));
    EXPECT_EQ(second.param(QStringLiteral("deviceToken")), identifier);
}

TEST_F(DeviceRegistrationTest, PerInstallIdentifierIsMadeOnceAndKeptInTheKeychain)
{
    const QString first = DeviceRegistration::perInstallIdentifier();
    // 36 characters is the length of a hyphenated UUID string.
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(platform::Keychain::shared().value(QStringLiteral("com.brimvale.sample")).toString(), first);
    platform::Keychain::shared().resetForTesting();
    // After the keychain's test reset, the same identifier still comes back.
    EXPECT_EQ(DeviceRegistration::perInstallIdentifier(), first);

    // A stored empty string is treated like no value, so a new, different identifier is made.
    platform::Keychain::shared().setValue(QStringLiteral("com.brimvale.sample"), QString(""));
    const QString remade = DeviceRegistration::perInstallIdentifier();
    EXPECT_FALSE(remade.isEmpty());
    EXPECT_NE(remade, first);
}

struct DebugCase {
    // Written into the package's appInfo as "debug"; the Undefined case is also covered.
    QJsonValue debug;
    // The "debug" field expected in the register request.
    const char *registrationDebug;
    const char *versionType; // nullptr: no version check
};

class DebugSwitchTest : public DeviceRegistrationTest, public ::testing::WithParamInterface<DebugCase> {};

TEST_P(DebugSwitchTest, DebugValueDecidesDebugFlagAndVersionCheck)
{
    // The debug value has to be in place before the calls below, because both calls read it.
    pushtest::setSystemValue(m_package, QStringLiteral("appInfo"), QStringLiteral("debug"), GetParam().debug);
    DeviceRegistration::shared().sendDeviceTokenToServer();
    DeviceRegistration::shared().checkVersion();
    ASSERT_TRUE(waitForRequests(QStringLiteral("/mobile/register"), 1));
    EXPECT_EQ(m_server->requests(QStringLiteral("/mobile/register")).first().param(QStringLiteral("debug")),
              QLatin1String(GetParam().registrationDebug));
    const QString checkPath = QStringLiteral("/app/1001/checkupdate");
    if (!GetParam().versionType) {
        // Nothing is awaited in this case, so the test drains pending work before it concludes
        // that no check was sent.
        drain();
        EXPECT_TRUE(m_server->requests(checkPath).isEmpty());
        return;
    }
    ASSERT_TRUE(waitForRequests(checkPath, 1));
    const auto check = m_server->requests(checkPath).first();
    EXPECT_EQ(check.query.value(QStringLiteral("versionType")), QLatin1String(GetParam().versionType));
    EXPECT_EQ(check.query.value(QStringLiteral("clientType")), QStringLiteral("2"));
    // clientType and currentVersion stay fixed whatever the debug value is.
    EXPECT_EQ(check.query.value(QStringLiteral("currentVersion")), QStringLiteral("1"));
}

// 0 gives debug "0" and no check; 1 gives "1" and versionType "debug"; Undefined gives "0" and
// "release".
INSTANTIATE_TEST_SUITE_P(Values, DebugSwitchTest,
                         ::testing::Values(DebugCase { QJsonValue(0), "0", nullptr },
                                           DebugCase { QJsonValue(1), "1", "debug" },
                                           DebugCase { QJsonValue(QJsonValue::Undefined), "0", "release" }));

TEST_F(DeviceRegistrationTest, IsLastVersionFalseStillMeansUpToDate)
{
    m_server->addRoute(QStringLiteral("GET"), QStringLiteral("/app/([^/]+)/checkupdate"),
                       [](server::ServerRequest &, server::ServerState &) {
                           // The reply says isLastVersion is false but names no newer build.
                           return server::ok(QJsonObject { { QStringLiteral("isLastVersion"), false } });
                       });
    DeviceRegistration::shared().checkVersion();
    // The client logs its up-to-date line to the console and shows no alert.
    ASSERT_TRUE(waitFor([this] { return m_lines.contains(QStringLiteral("最新版本")); }));
    EXPECT_EQ(DeviceRegistration::shared().versionAlert(), nullptr);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
}

TEST_F(DeviceRegistrationTest, NewerVersionAlertOpensTheDownloadAddress)
{
    // A latest build of 2 on the server makes the check report a newer version.
    m_server->state().setValue(QStringLiteral("app"), QStringLiteral("latestBuild"), 2);
    DeviceRegistration::shared().checkVersion();
    ASSERT_TRUE(waitFor([] { return DeviceRegistration::shared().versionAlert() != nullptr; }));
    ui::AlertView *alert = DeviceRegistration::shared().versionAlert();
    EXPECT_EQ(alert->title(), QStringLiteral("新版本更新提示"));
    EXPECT_EQ(alert->message(), QStringLiteral("有新版本更新,是否前往更新"));
    // Index 0 is the dismiss button; the update button is tapped by its title below.
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("知道了"));
    const QString download = url(QStringLiteral("/app/1001/download"));
    // The download address is stored under "updataUrl" as soon as the alert appears, before any
    // tap.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("updataUrl")), download);

    // Tapping opens exactly one URL, the stored download address.
    ASSERT_TRUE(ui::AlertView::tapButton(QStringLiteral("前往更新")));
    ASSERT_EQ(platform::Application::shared().openedURLs().size(), 1);
    EXPECT_EQ(platform::Application::shared().openedURLs().first(), QUrl(download));
}

TEST_F(DeviceRegistrationTest, AppSwitchDefaultsToOneThenFollowsTheServer)
{
    m_server->addRoute(QStringLiteral("GET"), QStringLiteral("/app/getappinfo"), [](server::ServerRequest &, server::ServerState &) {
        return server::ok(QJsonObject { { QStringLiteral("openMobileRegister"), 0 } });
    });
    // The 0.2 s delay keeps the reply from arriving before the synchronous check that follows.
    m_server->setDelay(QStringLiteral("/app/getappinfo"), 0.2);
    DeviceRegistration::shared().initAppParams();
    // initAppParams writes "1" before the reply arrives, so the switch defaults to on.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("openMobileRegister")), QStringLiteral("1"));
    ASSERT_TRUE(waitFor([] {
        // The server's 0 later overwrites the default.
        return platform::UserDefaults::standard().stringForKey(QStringLiteral("openMobileRegister")) == QLatin1String("0");
    }));
}

TEST_F(DeviceRegistrationTest, FailuresOnlyReachTheConsole)
{
    for (const char *path : { "/mobile/register", "/brimvale/activate", "/app/1001/checkupdate" })
        m_server->setDropConnection(QLatin1String(path));
    DeviceRegistration::shared().sendDeviceInfoToServer();
    DeviceRegistration::shared().checkVersion();
    ASSERT_TRUE(waitFor([this] {
        return m_lines.contains(QStringLiteral("upload failed")) && m_lines.contains(QStringLiteral("发送设备信息失败"))
            && m_lines.contains(QStringLiteral("检查更新请求失败"));
    }));
    // Failures are only logged; no version alert is created.
    EXPECT_EQ(DeviceRegistration::shared().versionAlert(), nullptr);
}

} // namespace
} // namespace requesttest
