/*
 * Tests platform::guard, which wraps a callable so that it runs only while a given QObject lives.
 * Once the object is destroyed, a call does nothing and answers false or an empty string where the
 * lambda returned a value. Scheduler work wrapped this way is dropped as well.
 */
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(GuardTest, CallsThroughWhileTheObjectLivesAndNotAfter)
{
    auto object = std::make_unique<QObject>();
    int sum = 0;
    // The guarded lambda converts to a std::function of the same signature, so callers can store
    // it like the lambda itself.
    std::function<void(int, int)> add = platform::guard(object.get(), [&](int a, int b) { sum += a + b; });
    add(1, 2);
    EXPECT_EQ(sum, 3);
    object.reset();
    add(10, 20);
    EXPECT_EQ(sum, 3);
}

TEST(GuardTest, AnswersADefaultOnceTheObjectIsGone)
{
    auto object = std::make_unique<QObject>();
    std::function<bool()> should = platform::guard(object.get(), [] { return true; });
    std::function<QString()> text = platform::guard(object.get(), [] { return QStringLiteral("x"); });
    EXPECT_TRUE(should());
    EXPECT_EQ(text(), "x");
    object.reset();
    EXPECT_FALSE(should());
    EXPECT_TRUE(text().isEmpty());
}

TEST(GuardTest, ScheduledWorkOfADestroyedObjectIsDroppedSilently)
{
    auto &scheduler = platform::Scheduler::instance();
    scheduler.reset();
    auto object = std::make_unique<QObject>();
    int ran = 0;
    scheduler.after(1.0, platform::guard(object.get(), [&] { ++ran; }));
    scheduler.post(platform::guard(object.get(), [&] { ++ran; }));
    // runPending runs only the posted item. The item due after 1.0 seconds runs at advance(2.0),
    // after its object is gone, and so adds nothing.
    scheduler.runPending();
    EXPECT_EQ(ran, 1);
    object.reset();
    scheduler.advance(2.0);
    EXPECT_EQ(ran, 1);
}

} // namespace
