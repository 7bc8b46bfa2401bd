/*
 * Tests the main-thread scheduler's virtual clock, its queue of posted and delayed work,
 * cancellation, cross-thread posting and reset, and the Timer built on it: repeating, pausing and
 * resuming, moving the fire date and invalidating. The fixture resets the singleton and pins the
 * virtual clock at 1000, so every expected time is 1000 plus the advances made. advance moves the
 * clock by the given span and runs the work falling due inside it in time order, including work
 * that callbacks schedule within that span.
 */
#include "platform/runtime/Scheduler.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::Scheduler;
using platform::Timer;

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Scheduler::instance().reset();
        Scheduler::instance().useVirtualClock(1000.0);
    }
    // Bound once per fixture; the singleton is the same object in every test.
    Scheduler &s = Scheduler::instance();
};

TEST_F(SchedulerTest, AdvanceRunsDueWorkInTimeOrder)
{
    std::vector<int> order;
    s.after(2.0, [&] { order.push_back(2); });
    s.after(0.5, [&] { order.push_back(1); });
    s.post([&] { order.push_back(0); });
    s.after(3.5, [&] { order.push_back(3); });
    // Posted work runs first, at 1000, then 1000.5 and 1002; the 3.5 one is due at 1003.5, past
    // the end of the window at 1003.
    s.advance(3.0);
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2 }));
    EXPECT_DOUBLE_EQ(s.now(), 1003.0);
    s.advance(0.5);
    EXPECT_EQ(order.back(), 3);
}

TEST_F(SchedulerTest, CallbacksScheduledFromCallbacksRunInsideTheWindow)
{
    std::vector<std::pair<int, double>> fired;
    // This runs at 1001. The post it makes runs before the window ends at 1001.5, but the
    // follow-up is due at 1002 and waits for the next advance.
    s.after(1.0, [&] {
        fired.push_back({ 1, s.now() });
        s.after(1.0, [&] { fired.push_back({ 2, s.now() }); });
        s.post([&] { fired.push_back({ 3, s.now() }); });
    });
    s.advance(1.5);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1].first, 3);
    EXPECT_DOUBLE_EQ(fired[1].second, 1001.0);
    s.advance(0.5);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_DOUBLE_EQ(fired[2].second, 1002.0);
}

TEST_F(SchedulerTest, CancelledWorkNeverRuns)
{
    bool ran = false;
    auto handle = s.after(1.0, [&] { ran = true; });
    EXPECT_TRUE(handle.isPending());
    handle.cancel();
    EXPECT_FALSE(handle.isPending());
    s.advance(5);
    EXPECT_FALSE(ran);
}

TEST_F(SchedulerTest, RepeatingTimerKeepsItsIntervalAndStopsWhenInvalidated)
{
    std::vector<double> times;
    // Starting at 1000 with a 2 s interval, seven seconds give fires at 1002, 1004 and 1006; 1008
    // is past 1007.
    auto timer = Timer::scheduled(2.0, true, [&](Timer &) { times.push_back(s.now()); });
    s.advance(7.0);
    EXPECT_EQ(times, (std::vector<double> { 1002.0, 1004.0, 1006.0 }));
    timer->invalidate();
    s.advance(10.0);
    EXPECT_EQ(times.size(), 3u);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(SchedulerTest, PausedTimerFiresTheRemainderAfterResume)
{
    int fired = 0;
    double firedAt = 0;
    // Due at 1005. Paused at 1002 with 3 s left; the second pause at 1003 keeps that 3. Resuming
    // at 1012 makes it due at 1015, so 1014.9 is too early and 1015 fires.
    auto timer = Timer::scheduled(5.0, false, [&](Timer &) { ++fired; firedAt = s.now(); });
    s.advance(2.0); // 3 s left
    timer->pause();
    s.advance(1.0);
    timer->pause(); // a second pause keeps the first remainder
    EXPECT_DOUBLE_EQ(timer->remainingWhenPaused(), 3.0);
    s.advance(9.0);
    EXPECT_EQ(fired, 0);
    timer->resume();
    s.advance(2.9);
    EXPECT_EQ(fired, 0);
    s.advance(0.1);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(firedAt, 1015.0);
}

TEST_F(SchedulerTest, ResumingATimerThatWasNeverPausedChangesNothing)
{
    auto timer = Timer::scheduled(4.0, true, [](Timer &) {});
    const double before = timer->fireDate();
    timer->resume();
    EXPECT_DOUBLE_EQ(timer->fireDate(), before);
    timer->invalidate();
}

TEST_F(SchedulerTest, RepeatingTimerResumedFiresOnceThenAtItsInterval)
{
    std::vector<double> times;
    // Due at 1010 but paused at 1007 with 3 s left; resumed at 1017 it fires at 1020, then every
    // 10 s, so 1030 falls before 1031 and 1040 does not.
    auto timer = Timer::scheduled(10.0, true, [&](Timer &) { times.push_back(s.now()); });
    s.advance(7.0);
    timer->pause();
    s.advance(10.0);
    timer->resume(); // 3 s left at 1017
    s.advance(14.0);
    EXPECT_EQ(times, (std::vector<double> { 1020.0, 1030.0 }));
    timer->invalidate();
}

TEST_F(SchedulerTest, SettingTheFireDateMovesTheTimer)
{
    int fired = 0;
    auto timer = Timer::scheduled(10.0, false, [&](Timer &) { ++fired; });
    // Moves the one-shot from 1010 to 1001; after its single fire the timer is no longer valid.
    timer->setFireDate(s.now() + 1.0);
    s.advance(1.0);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(SchedulerTest, WorkPostedFromAThreadRunsOnTheMainThreadAtTheNextAdvanceInOrder)
{
    std::vector<std::pair<int, bool>> ran;
    s.post([&] { ran.push_back({ -1, Scheduler::isMainThread() }); });
    std::thread worker([&] {
        EXPECT_FALSE(Scheduler::isMainThread());
        for (int i = 0; i < 50; ++i)
            s.postFromAnyThread([&ran, i] { ran.push_back({ i, Scheduler::isMainThread() }); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    // Nothing runs until the main thread advances; the one main-thread post and the 50 from the
    // worker are all counted as pending.
    EXPECT_EQ(s.pendingCount(), 51u);
    s.advance(0);
    ASSERT_EQ(ran.size(), 51u);
    for (int i = 0; i < 51; ++i) {
        // One queue in post order: the main-thread post first as -1, then the worker's 0 to 49,
        // all run on the main thread.
        EXPECT_EQ(ran[std::size_t(i)].first, i - 1);
        EXPECT_TRUE(ran[std::size_t(i)].second);
    }
    EXPECT_EQ(s.pendingCount(), 0u);
}

TEST_F(SchedulerTest, PostFromAnyThreadOnTheMainThreadIsPost)
{
    std::vector<int> order;
    s.post([&] { order.push_back(1); });
    // Called on the main thread, it queues like post, between the two posts around it.
    s.postFromAnyThread([&] { order.push_back(2); });
    s.post([&] { order.push_back(3); });
    s.runPending();
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));
}

TEST_F(SchedulerTest, ResetDropsWorkPostedFromThreads)
{
    bool ran = false;
    std::thread([&] { s.postFromAnyThread([&] { ran = true; }); }).join();
    // Work posted from another thread is still queued at reset and is dropped with the rest.
    s.reset();
    s.advance(1);
    EXPECT_FALSE(ran);
}

} // namespace
