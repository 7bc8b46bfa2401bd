/*
 * Exercises the default notification center, which every test shares: posting by name with a
 * sender and user info, filtering by sender, and the lifetime of registrations held by
 * ObserverToken. It also covers observers removed or added while a post is running. Each test
 * posts under its own name, so observers from different tests stay apart.
 */
#include "platform/runtime/NotificationCenter.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <optional>

using platform::Notification;
using platform::NotificationCenter;
using platform::ObserverToken;

TEST(NotificationCenter, PostReachesObserversOfTheNameInOrderWithUserInfo)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QStringList calls;
    // Observers of one name run in the order they were added. The first reads the user info posted
    // with the notification, so the expected list starts with "first:v".
    ObserverToken first = center.addObserver("nc.order", [&](const Notification &n) {
        calls << "first:" + n.userInfo.value("value").toString();
    });
    ObserverToken second = center.addObserver("nc.order", [&](const Notification &) { calls << "second"; });
    // This observer is registered on another name only, and its absence from calls shows a post
    // reaches no other name. All three tokens must live to the end of the test, because a
    // destroyed token unregisters.
    ObserverToken other = center.addObserver("nc.other", [&](const Notification &) { calls << "other"; });
    center.post("nc.order", nullptr, { { "value", "v" } });
    EXPECT_EQ(calls, (QStringList { "first:v", "second" }));
}

TEST(NotificationCenter, SenderFilterOnlyLetsThatSenderThrough)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    int a = 0, b = 0;
    int fromA = 0, fromAny = 0;
    // The last argument, &a, limits this observer to posts whose sender is that address. a and b
    // serve only as two distinct addresses.
    ObserverToken onlyA = center.addObserver("nc.sender", [&](const Notification &) { ++fromA; }, &a);
    ObserverToken any = center.addObserver("nc.sender", [&](const Notification &n) {
        ++fromAny;
        EXPECT_TRUE(n.sender == &a || n.sender == &b || n.sender == nullptr);
    });
    center.post("nc.sender", &a);
    center.post("nc.sender", &b);
    // This post has no sender. The filtered observer skips it and the unfiltered one still gets
    // it, so the counts end at 1 and 3.
    center.post("nc.sender");
    EXPECT_EQ(fromA, 1);
    EXPECT_EQ(fromAny, 3);
}

TEST(NotificationCenter, DestroyedTokenUnregisters)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    int calls = 0;
    {
        ObserverToken token = center.addObserver("nc.scope", [&](const Notification &) { ++calls; });
        EXPECT_EQ(center.observerCount("nc.scope"), 1u);
        center.post("nc.scope");
    }
    // The token went out of scope at the closing brace, so this post reaches nobody and the count
    // stays 1.
    center.post("nc.scope");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount("nc.scope"), 0u);
}

TEST(NotificationCenter, MovedTokenKeepsTheObserverAndResetRemovesIt)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    int calls = 0;
    ObserverToken moved;
    {
        ObserverToken token = center.addObserver("nc.move", [&](const Notification &) { ++calls; });
        moved = std::move(token);
        // The moved-from token is inactive, so destroying it at the brace leaves the registration
        // owned by moved.
        EXPECT_FALSE(token.isActive());
    }
    center.post("nc.move");
    // reset unregisters at once, so only the post before it counts.
    moved.reset();
    center.post("nc.move");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, ObserverRemovedDuringAPostIsNotCalled)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    std::optional<ObserverToken> second;
    bool secondCalled = false;
    // This callback destroys the second token in the middle of the post. The test requires that
    // post not call an observer that was unregistered earlier in the same post.
    ObserverToken first = center.addObserver("nc.remove", [&](const Notification &) { second.reset(); });
    second = center.addObserver("nc.remove", [&](const Notification &) { secondCalled = true; });
    center.post("nc.remove");
    EXPECT_FALSE(secondCalled);
}

TEST(NotificationCenter, ObserverRemovingItselfDuringAPostIsSafe)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    int calls = 0;
    ObserverToken self;
    self = center.addObserver("nc.self", [&](const Notification &) {
        ++calls;
        // The observer unregisters itself while it is running, so the second post finds nothing to
        // call.
        self.reset();
    });
    center.post("nc.self");
    center.post("nc.self");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, ObserverAddedDuringAPostWaitsForTheNextPost)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    int lateCalls = 0;
    std::optional<ObserverToken> late;
    ObserverToken first = center.addObserver("nc.add", [&](const Notification &) {
        // The guard adds the late observer only once. The post that added it does not call it;
        // only the next post does.
        if (!late)
            late = center.addObserver("nc.add", [&](const Notification &) { ++lateCalls; });
    });
    center.post("nc.add");
    EXPECT_EQ(lateCalls, 0);
    center.post("nc.add");
    EXPECT_EQ(lateCalls, 1);
}
