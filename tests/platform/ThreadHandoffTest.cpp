// Work handed to thread pools: its end before main() returns.
#include "platform/runtime/ThreadHandoff.h"

#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

// What endPoolWork() does, seen in a process of its own (it ends the pools for good): the work
// under way runs to its end before it returns, the work queued behind it never runs, and work
// handed over afterwards is dropped at once, its captures destroyed.
int endWithWorkRunningAndQueued()
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    std::atomic<bool> running { false };
    std::atomic<bool> ranToItsEnd { false };
    std::atomic<bool> queuedRan { false };
    platform::startOnPool(pool, [&] {
        running = true;
        while (!platform::poolWorkEnded())
            std::this_thread::yield();
        ranToItsEnd = true;
    });
    platform::startOnPool(pool, [&] { queuedRan = true; });
    while (!running)
        std::this_thread::yield();

    platform::endPoolWork();
    const bool endedInOrder = ranToItsEnd && !queuedRan && platform::poolWorkInFlight() == 0;

    auto capture = std::make_shared<int>(0);
    std::atomic<bool> laterRan { false };
    platform::startOnPool(pool, [&laterRan, capture] { laterRan = true; });
    const bool laterDropped = capture.use_count() == 1 && platform::poolWorkInFlight() == 0;
    platform::waitForPool(pool);
    return endedInOrder && laterDropped && !laterRan && !queuedRan ? 0 : 1;
}

TEST(ThreadHandoffDeathTest, EndPoolWorkLetsTheRunningWorkEndAndDropsTheRest)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(endWithWorkRunningAndQueued()), ::testing::ExitedWithCode(0), "");
}

} // namespace
