// The launch's services (reachability, the app switches, push, device registration and launch
// statistics, the version check, the crash reporter) start in the idle turn after the first list
// rows are painted, never before them, and each reaches the server once. Driven through the
// launched application against the sample server.
#include "AppRegistration.h"

#include "shell/AppDelegate.h"
#include "shell/FirstRowsTurn.h"

#include "platform/Reachability.h"
#include "platform/Window.h"

#include "support/screen/ScreenTest.h"

namespace {

class LaunchServicesTest : public screentest::ScreenTest {
protected:
    void registerScreens() override { registerAllLibraries(); }
};

TEST_F(LaunchServicesTest, StartInTheIdleTurnAfterTheFirstRowsArePainted)
{
    AppDelegate &app = launchApp();
    int rowFrames = 0;
    QObject::connect(window(), &ui::Window::framePainted, window(), [&] {
        if (FirstRowsTurn::showsTableRows(window()->rootView()))
            ++rowFrames;
    });
    // The main screen is built; nothing of the services has run.
    EXPECT_TRUE(app.launchLog().contains("setRootViewController"));
    EXPECT_FALSE(app.launchLog().contains("startReachabilityMonitoring"));
    EXPECT_EQ(sent("/mobile/register"), 0);

    bool startedBeforeRows = false;
    ASSERT_TRUE(waitFor([&] {
        startedBeforeRows = startedBeforeRows || (app.launchLog().contains("sendDeviceInfoToServer") && rowFrames == 0);
        return app.launchLog().contains("crashReporter");
    }, 30000));
    EXPECT_FALSE(startedBeforeRows);
    EXPECT_GT(rowFrames, 0);
    EXPECT_NE(app.startImage(), nullptr) << "the splash still covers the screen";
    EXPECT_TRUE(platform::Reachability::shared().isMonitoring());

    drain();
    for (const char *path : { "/app/getappinfo", "/mobile/register", "/brimvale/activate", "/app/1001/checkupdate" }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(sent(path), 1);
    }
}

TEST_F(LaunchServicesTest, WithoutRowsStartOnceTheSplashHasGone)
{
    // Offline on a first start: no list reply, so no rows.
    m_server->stop();
    AppDelegate &app = launchApp();
    drain();
    advance(AppDelegate::kSplashSeconds + AppDelegate::kSplashFinishSeconds - 0.1);
    drain();
    EXPECT_FALSE(app.launchLog().contains("startReachabilityMonitoring"));
    ASSERT_NE(app.firstRowsTurn(), nullptr);
    EXPECT_FALSE(app.firstRowsTurn()->hasCome());

    advance(0.2);
    EXPECT_TRUE(app.firstRowsTurn()->hasCome());
    EXPECT_TRUE(app.launchLog().contains("crashReporter"));
}

} // namespace
