#include "platform/Device.h"

#include "PlatformTestHome.h"

#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <sys/utsname.h>

using platform::Device;

class DeviceTest : public FreshHomeTest {
protected:
    void TearDown() override
    {
        Device::current().resetForTesting();
        FreshHomeTest::TearDown();
    }
};

TEST_F(DeviceTest, DefaultsArePhoneSizedAndModelIsTheMachine)
{
    Device &device = Device::current();
    device.resetForTesting();
    EXPECT_EQ(device.screenSize(), QSizeF(375, 667));
    EXPECT_DOUBLE_EQ(device.scale(), 2.0);
    EXPECT_EQ(device.orientation(), Device::Orientation::Portrait);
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
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toUpper());
    EXPECT_FALSE(QUuid::fromString(first).isNull());
    platform::UserDefaults::standard().resetForTesting();
    platform::AppInfo::current().setBundleIdentifier(QStringLiteral("com.brimvale.test"));
    EXPECT_EQ(device.identifierForVendor(), first);
    platform::Paths::setHome(testsupport::makeTempDir());
    EXPECT_NE(device.identifierForVendor(), first);
}
