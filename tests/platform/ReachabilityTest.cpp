/*
 * Checks the shared reachability object: its starting status, the change notification it posts,
 * which statuses count as reachable, and that monitoring reports a known status once the scheduler
 * runs pending work. Statuses are forced with setStatusForTesting, and an observer reads each
 * posted status back as an int from the notification's userInfo. The fixture resets the singleton
 * before and after every test, so a status or monitoring flag set in one test cannot leak into the
 * next.
 */
#include "platform/device/Reachability.h"

#include "platform/runtime/LaunchPlugins.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::Reachability;

namespace {

class ReachabilityTest : public ::testing::Test {
protected:
    // The reset runs on both sides: SetUp clears state left by any earlier test, and TearDown
    // leaves Unknown for whatever runs next.
    void SetUp() override { Reachability::shared().resetForTesting(); }
    void TearDown() override { Reachability::shared().resetForTesting(); }
};

} // namespace

TEST_F(ReachabilityTest, StartsUnknownAndUnreachable)
{
    EXPECT_EQ(Reachability::shared().status(), Reachability::Status::Unknown);
    EXPECT_FALSE(Reachability::shared().isReachable());
}

TEST_F(ReachabilityTest, ChangesPostTheNotificationOncePerChange)
{
    Reachability &reach = Reachability::shared();
    std::vector<int> posted;
    const void *sender = nullptr;
    // The observer captures the locals by reference and records each posted status as an int,
    // along with who posted it.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        Reachability::changedNotification, [&](const platform::Notification &n) {
            posted.push_back(n.userInfo.value("status").toInt());
            sender = n.sender;
        });
    reach.setStatusForTesting(Reachability::Status::ViaWiFi);
    // Setting the same status again is not a change, so four calls with three distinct changes
    // give three posts, not four.
    reach.setStatusForTesting(Reachability::Status::ViaWiFi);
    reach.setStatusForTesting(Reachability::Status::NotReachable);
    reach.setStatusForTesting(Reachability::Status::ViaWWAN);
    EXPECT_EQ(posted, (std::vector<int> { int(Reachability::Status::ViaWiFi), int(Reachability::Status::NotReachable),
                                          int(Reachability::Status::ViaWWAN) }));
    EXPECT_EQ(sender, &reach);
    EXPECT_TRUE(reach.isReachable());
}

TEST_F(ReachabilityTest, ReachableOnlyViaWiFiOrWWAN)
{
    struct Case { Reachability::Status status; bool reachable; };
    // All four statuses are covered; only the two Via statuses are reachable, and Unknown counts
    // as unreachable just as NotReachable does.
    for (const Case &c : { Case { Reachability::Status::Unknown, false }, Case { Reachability::Status::NotReachable, false },
                           Case { Reachability::Status::ViaWWAN, true }, Case { Reachability::Status::ViaWiFi, true } }) {
        Reachability::shared().setStatusForTesting(c.status);
        EXPECT_EQ(Reachability::shared().isReachable(), c.reachable);
    }
}

// The first report comes in the next turn: the turn that starts monitoring (the launch's) sees
// the status not yet determined, and requests go out.
TEST_F(ReachabilityTest, MonitoringGivesAKnownStatusFromTheNextTurn)
{
    Reachability &reach = Reachability::shared();
    reach.startMonitoring();
    EXPECT_TRUE(reach.isMonitoring());
    EXPECT_EQ(reach.status(), Reachability::Status::Unknown);
    // runPending plays the next turn, where the status stops being Unknown.
    platform::Scheduler::instance().runPending();
    EXPECT_NE(reach.status(), Reachability::Status::Unknown);
}

// As a launch does it: the backends are loaded on a worker first; monitoring on the main thread
// then finds them loaded and still gives a known status.
TEST_F(ReachabilityTest, MonitoringAfterTheLaunchPluginsLoadedOnAWorker)
{
    // Joining before startMonitoring makes sure the worker has finished loading the backends
    // before the main thread looks for them.
    std::thread worker([] { platform::loadLaunchPlugins(); });
    worker.join();
    Reachability &reach = Reachability::shared();
    reach.startMonitoring();
    platform::Scheduler::instance().runPending();
    EXPECT_TRUE(reach.isMonitoring());
    EXPECT_NE(reach.status(), Reachability::Status::Unknown);
}
