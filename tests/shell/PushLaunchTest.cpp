/*
 * Tests how the real AppDelegate handles a push that launches the app, a WeChat show-message and a
 * foreign URL. SetUp clears the shared push, vendor and URL state with pushtest::resetAll,
 * registers the push services and then installs a router on PushHandler. The router only records
 * each link in m_routed and returns nullptr, so no screen opens and each test can check what would
 * have been routed. TearDown clears the same state again before the base fixture ends, so
 * singletons do not carry state from one test into the next.
 */
#include "PushTestSupport.h"
#include "ShellFixture.h"

#include "shell/PushRegistration.h"

#include "platform/controls/Label.h"

namespace shelltest {
namespace {

using platform::vendor::RemoteNotifications;

// The push and link roads through the real application delegate.
class PushLaunchTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The clearing has to come before registerPushServices, or the registration would land in
        // singletons that still hold the previous test's state.
        pushtest::resetAll();
        registerPushServices();
        PushHandler::shared().setRouter([this](const QString &link) {
            m_routed << link;
            return nullptr;
        });
    }

    void TearDown() override
    {
        pushtest::resetAll();
        ShellTest::TearDown();
    }

    QStringList m_routed;
};

TEST_F(PushLaunchTest, PushThatLaunchesTheAppIsNotRouted)
{
    // The payload has an alert under aps and a push_extend link, so routing would have something
    // to follow if it happened at launch.
    const QJsonObject payload { { QStringLiteral("aps"), QJsonObject { { QStringLiteral("alert"), QStringLiteral("hi") } } },
                                { QStringLiteral("push_extend"), QStringLiteral("vote#88#12") } };
    // The delegate is built here rather than through launch() so that the launch options can carry
    // the notification payload.
    m_app = std::make_unique<AppDelegate>();
    platform::Application::shared().setDelegate(m_app.get());
    platform::Application::shared().dispatchDidFinishLaunching(RemoteNotifications::launchOptionsWithNotification(payload));
    // Gives any delayed routing two seconds to run before the router is checked for silence.
    advance(2);
    EXPECT_TRUE(m_routed.isEmpty());
    EXPECT_TRUE(RemoteNotifications::shared().isRegistered());
    EXPECT_EQ(platform::vendor::WXApi::shared().registeredAppId(), QStringLiteral("wx0000sampleappid"));
    ASSERT_NE(IncomingURLDispatcher::shared().sinaweibo(), nullptr);
}

TEST_F(PushLaunchTest, WeChatShowMessageGoesToTheUploadOverlay)
{
    AppDelegate &app = launch();
    platform::vendor::WXMediaMessage message;
    message.title = QStringLiteral("T");
    message.description = QStringLiteral("D");
    message.extInfo = QStringLiteral("E");
    message.thumbData = QByteArray(3, 'x');
    ASSERT_TRUE(platform::vendor::WXApi::shared().sendShowMessage(message));
    ASSERT_NE(app.lblUpload(), nullptr);
    EXPECT_EQ(app.lblUpload()->text(), QStringLiteral("标题：T \n内容：D \n附带信息：E \n缩略图:3 bytes\n\n"));
}

TEST_F(PushLaunchTest, ApplicationDelegateRefusesForeignUrls)
{
    launch();
    EXPECT_FALSE(platform::Application::shared().dispatchOpenURL(QUrl(QStringLiteral("https://127.0.0.1/wx"))));
}

} // namespace
} // namespace shelltest
