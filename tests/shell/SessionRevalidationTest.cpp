/*
 * Launches the application delegate against the in-process server with a session already stored,
 * and checks when and how that session is checked. Nothing may ask /member/detail before the
 * splash ends. At the splash's end, one request is made, and its reply decides whether the
 * delegate stays signed in and how many login notifications are posted. The fixture counts those
 * notifications in m_logins. TearDown drops the delegate and signs out so that each test starts
 * clean.
 */
#include "InFlightRequests.h"
#include "ShellFixture.h"

#include "core/RequestFixture.h"

#include "platform/runtime/NotificationCenter.h"

namespace requesttest {
namespace {

// The launch against the in-process sample server: the stored session is checked when the
// splash ends.
class SessionRevalidationTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        shelltest::registerLibraries();
        platform::Application::shared().resetForTesting();
        // Each login notification raises m_logins; the token in m_login keeps the observer
        // registered for the fixture's life.
        m_login = platform::NotificationCenter::defaultCenter().addObserver(
            MemberSession::kHasLoginNotification, [this](const platform::Notification &) { ++m_logins; });
    }

    void TearDown() override
    {
        // Requests still in flight are finished while the delegate exists, before it is detached
        // and destroyed.
        EXPECT_TRUE(shelltest::finishRequestsInFlight());
        // The application is detached from the delegate before reset(), so it never holds a
        // pointer to a freed delegate.
        platform::Application::shared().setDelegate(nullptr);
        m_app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CKCrashReporter::resetForTesting();
        // Leaves the shared session signed out so the next test's launch does not start signed in.
        MemberSession::shared().setHasLogined(false);
        ServerTest::TearDown();
    }

    void launch()
    {
        m_app = std::make_unique<AppDelegate>();
        platform::Application::shared().setDelegate(m_app.get());
        platform::Application::shared().dispatchDidFinishLaunching();
    }

    std::unique_ptr<AppDelegate> m_app;
    platform::ObserverToken m_login;
    int m_logins { 0 };
};

TEST_F(SessionRevalidationTest, NothingIsAskedBeforeTheSplashEnds)
{
    signIn("1001", kToken1001);
    launch();
    // Stops 0.01 s short of the splash's length, so the check that runs when the splash ends has
    // not yet been reached.
    platform::Scheduler::instance().advance(AppDelegate::kSplashSeconds - 0.01);
    drain();
    EXPECT_TRUE(m_server->requests("/member/detail").isEmpty());
}

struct Reply {
    const char *token;
    int failureStatus;
    bool signedIn;
    int logins;
};

TEST_F(SessionRevalidationTest, EachServerReplyAtTheSplashEnd)
{
    // Each row gives a stored token, the failure status set on /member/detail, the expected
    // hasLogined() and the expected number of login notifications.
    const Reply replies[] = {
        { "tok-1001-6f1c9a7e2b4d", 0, true, 1 },
        { "tok-revoked-000000", 0, false, 1 },
        { "tok-1001-6f1c9a7e2b4d", 500, true, 0 },
    };
    for (const Reply &reply : replies) {
        SCOPED_TRACE(reply.token);
        SCOPED_TRACE(reply.failureStatus);
        m_server->setFailureStatus("/member/detail", reply.failureStatus);
        signIn("1001", QString::fromLatin1(reply.token));
        m_logins = 0;
        // The server's requests and the log lines accumulate across rows, so each row compares
        // against counts taken before its own launch.
        const auto before = m_server->requests("/member/detail").size();
        const auto lines = m_lines.size();
        launch();
        platform::Scheduler::instance().advance(AppDelegate::kSplashSeconds);
        // Waits for either a login notification or the failure log line written after this row's
        // launch.
        EXPECT_TRUE(waitFor([&] {
            return m_logins > 0 || m_lines.mid(lines).contains(QStringLiteral("自动登录失败"));
        }));
        drain();
        // Exactly one check per launch, whatever the reply.
        EXPECT_EQ(m_server->requests("/member/detail").size(), before + 1);
        EXPECT_EQ(m_app->hasLogined(), reply.signedIn);
        EXPECT_EQ(m_logins, reply.logins);
        // Detaches and frees this row's delegate before the next row launches a new one.
        platform::Application::shared().setDelegate(nullptr);
        m_app.reset();
    }
}

} // namespace
} // namespace requesttest
