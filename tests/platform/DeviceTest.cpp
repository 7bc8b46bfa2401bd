/*
 * Tests the shared Device singleton: its defaults, its test setters and reset, the vendor
 * identifier kept per home, orientation changes and their notices, the quarter-turn table, and the
 * window's Control-arrow keys. Every test runs in a fresh home through FreshHomeTest, and TearDown
 * resets the device so a size or orientation set by one test does not reach the next. Orientation
 * changes reach observers through the default NotificationCenter. A change made on another thread
 * arrives later through the scheduler, so that test polls with waitFor.
 */
#include "platform/device/Device.h"

#include "platform/navigation/Window.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/View.h"

#include "PlatformTestHome.h"
#include "support/TestSupport.h"

#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtTest/QTest>

#include <thread>

#include <gtest/gtest.h>

#include <sys/utsname.h>

using platform::Device;

class DeviceTest : public FreshHomeTest {
protected:
    // Device::current() outlives each test, so its overrides and orientation are cleared here
    // before the fresh home is torn down.
    void TearDown() override
    {
        Device::current().resetForTesting();
        FreshHomeTest::TearDown();
    }
};

TEST_F(DeviceTest, DefaultsArePhoneSizedAndModelIsTheMachine)
{
    Device &device = Device::current();
    // Reset first so values left by an earlier setter cannot hide the defaults: 375 by 667 points
    // at scale 2, in portrait.
    device.resetForTesting();
    EXPECT_EQ(device.screenSize(), QSizeF(375, 667));
    EXPECT_DOUBLE_EQ(device.scale(), 2.0);
    EXPECT_EQ(device.orientation(), Device::Orientation::Portrait);
    // The model identifier must equal the machine field that uname reports, so the expected value
    // is read the same way at test time instead of being written in.
    struct utsname name {};
    ASSERT_EQ(::uname(&name), 0);
    EXPECT_EQ(device.modelIdentifier(), QString::fromUtf8(name.machine));
    EXPECT_FALSE(device.systemName().isEmpty());
    EXPECT_FALSE(device.systemVersion().isEmpty());
}

TEST_F(DeviceTest, ValuesCanBeSetForTestsAndReset)
{
    Device &device = Device::current();
    device.setScreenSize(QSizeF(320, 568));
    device.setScale(3.0);
    device.setModelIdentifier(QStringLiteral("iPhone7,2"));
    device.setSystemVersion(QStringLiteral("8.1"));
    EXPECT_EQ(device.screenSize(), QSizeF(320, 568));
    EXPECT_DOUBLE_EQ(device.scale(), 3.0);
    EXPECT_EQ(device.modelIdentifier(), "iPhone7,2");
    EXPECT_EQ(device.systemVersion(), "8.1");
    device.resetForTesting();
    EXPECT_EQ(device.screenSize(), QSizeF(375, 667));
    EXPECT_NE(device.modelIdentifier(), "iPhone7,2");
}

TEST_F(DeviceTest, IdentifierForVendorIsStablePerHome)
{
    Device &device = Device::current();
    const QString first = device.identifierForVendor();
    // A 36-character identifier is the hyphenated UUID form (32 hex digits plus 4 hyphens), and
    // matching its upper-case copy shows it is kept in upper case.
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toUpper());
    EXPECT_FALSE(QUuid::fromString(first).isNull());
    // Clearing user defaults and changing the bundle identifier leave the identifier unchanged.
    // Only pointing Paths at a new temporary home gives a different one.
    platform::UserDefaults::standard().resetForTesting();
    platform::AppInfo::current().setBundleIdentifier(QStringLiteral("com.brimvale.test"));
    EXPECT_EQ(device.identifierForVendor(), first);
    platform::Paths::setHome(testsupport::makeTempDir());
    EXPECT_NE(device.identifierForVendor(), first);
}

TEST_F(DeviceTest, SetOrientationPostsOneNoticePerChange)
{
    Device &device = Device::current();
    int notices = 0;
    platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserver(
        Device::OrientationDidChangeNotification, [&](const platform::Notification &notice) {
            // The observer sees LandscapeLeft already set when the notice arrives, so the value is
            // stored before the notice is posted.
            EXPECT_EQ(notice.sender, &device);
            EXPECT_EQ(device.orientation(), Device::Orientation::LandscapeLeft);
            ++notices;
        });
    device.setOrientation(Device::Orientation::LandscapeLeft);
    EXPECT_EQ(notices, 1);
    // Setting the same orientation again posts nothing, so the count stays at 1.
    device.setOrientation(Device::Orientation::LandscapeLeft);
    EXPECT_EQ(notices, 1);
    // LandscapeLeft's underlying value is 3.
    EXPECT_EQ(int(device.orientation()), 3);
}

TEST_F(DeviceTest, OrientationSetOnAWorkerChangesOnTheMainThread)
{
    Device &device = Device::current();
    Qt::HANDLE noticeThread = nullptr;
    platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserver(
        Device::OrientationDidChangeNotification,
        [&](const platform::Notification &) { noticeThread = QThread::currentThreadId(); });
    // Joining the worker is not enough, because the change is queued. The test waits until the
    // observer records its thread, then checks that this is the test's own thread.
    std::thread worker([&] { device.setOrientation(Device::Orientation::FaceUp); });
    worker.join();
    // The change comes through the scheduler, on the main thread.
    ASSERT_TRUE(testsupport::waitFor([&] { return noticeThread != nullptr; }));
    EXPECT_EQ(noticeThread, QThread::currentThreadId());
    EXPECT_EQ(device.orientation(), Device::Orientation::FaceUp);
}

TEST_F(DeviceTest, TurningGoesRoundAQuarterAtATime)
{
    using O = Device::Orientation;
    // Left turns walk Portrait, LandscapeLeft, PortraitUpsideDown, LandscapeRight and back to
    // Portrait, and Right turns go the other way. In the two cases shown, turning FaceUp and
    // Unknown gives the same result as turning Portrait.
    struct Case {
        O from;
        Device::Turn turn;
        O to;
    } cases[] = {
        { O::Portrait, Device::Turn::Left, O::LandscapeLeft },
        { O::LandscapeLeft, Device::Turn::Left, O::PortraitUpsideDown },
        { O::PortraitUpsideDown, Device::Turn::Left, O::LandscapeRight },
        { O::LandscapeRight, Device::Turn::Left, O::Portrait },
        { O::Portrait, Device::Turn::Right, O::LandscapeRight },
        { O::LandscapeLeft, Device::Turn::Right, O::Portrait },
        { O::FaceUp, Device::Turn::Right, O::LandscapeRight },
        { O::Unknown, Device::Turn::Left, O::LandscapeLeft },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Device::turned(c.from, c.turn), c.to) << int(c.from);
    EXPECT_TRUE(Device::isLandscape(O::LandscapeRight));
    // FaceDown is not landscape, and upside-down portrait still counts as portrait.
    EXPECT_FALSE(Device::isLandscape(O::FaceDown));
    EXPECT_TRUE(Device::isPortrait(O::PortraitUpsideDown));
}

TEST_F(DeviceTest, WindowDeveloperKeysTurnTheDevice)
{
    ui::Window window;
    // From the reset Portrait, Control-Left gives LandscapeLeft. Two Control-Right presses then go
    // through Portrait to LandscapeRight, and an arrow without Control changes nothing.
    QTest::keyClick(&window, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Device::current().orientation(), Device::Orientation::LandscapeLeft);
    QTest::keyClick(&window, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Device::current().orientation(), Device::Orientation::LandscapeRight);
    QTest::keyClick(&window, Qt::Key_Left);
    EXPECT_EQ(Device::current().orientation(), Device::Orientation::LandscapeRight);
}
