/*
 * Checks two process-wide singletons: app metadata read from an Info.json in a package folder, and
 * the shared Application that forwards lifecycle events to a delegate, passes opened URLs to an
 * opener and keeps a badge number. Loading tolerates absent fields and skips URL-type entries that
 * are not objects, and setters can override any value without a load. Both singletons outlive each
 * test, so each fixture's TearDown resets them. Without that reset, loaded values, a delegate or
 * recorded URLs would leak into the next test.
 */
#include "platform/device/AppInfo.h"
#include "platform/runtime/Application.h"

#include "support/TestSupport.h"

#include <QtCore/QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::AppInfo;
using platform::Application;
using platform::UrlType;

namespace {

// Writes the bytes unchanged as Info.json in the given folder. A failing ASSERT_TRUE here only
// returns from this helper, so callers then see load() fail rather than the test stopping at this
// point.
void writeInfo(const QString &dir, const QByteArray &json)
{
    QFile file(dir + "/Info.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
}

class AppInfoTest : public ::testing::Test {
protected:
    void TearDown() override { AppInfo::current().resetForTesting(); }
};

} // namespace

TEST_F(AppInfoTest, ReadsTheSamplePackage)
{
    AppInfo &info = AppInfo::current();
    ASSERT_TRUE(info.load(QStringLiteral(BV_PACKAGE_DIR)));
    EXPECT_EQ(info.bundleIdentifier(), "com.brimvale.sample");
    EXPECT_FALSE(info.displayName().isEmpty());
    EXPECT_EQ(info.shortVersion(), "1.0.0");
    EXPECT_EQ(info.buildVersion(), "1");
    ASSERT_EQ(info.urlTypes().size(), 1);
    EXPECT_EQ(info.urlTypes().first().scheme(), "brimvale");
    EXPECT_EQ(info.urlTypes().first().role, QStringLiteral("Editor"));
}

TEST_F(AppInfoTest, UrlTypesAcceptASingleSchemeAndAnAbsentRole)
{
    const QString dir = testsupport::makeTempDir();
    // shortVersion is a JSON number and comes back as the string "2.1". The object with an empty
    // "schemes" list still counts as a URL type, and the bare string "junk" is dropped, which
    // leaves 2 types. buildVersion is absent, so it reads as empty.
    writeInfo(dir, R"({"bundleIdentifier": "x.y", "shortVersion": 2.1,
                      "urlTypes": [{"scheme": "myapp"}, {"schemes": []}, "junk"]})");
    AppInfo &info = AppInfo::current();
    ASSERT_TRUE(info.load(dir));
    EXPECT_EQ(info.shortVersion(), "2.1");
    EXPECT_TRUE(info.buildVersion().isEmpty());
    ASSERT_EQ(info.urlTypes().size(), 2);
    EXPECT_EQ(info.urlTypes()[0].scheme(), "myapp");
    EXPECT_FALSE(info.urlTypes()[0].role.has_value());
    // A URL type with no schemes answers scheme() with a null QString.
    EXPECT_EQ(info.urlTypes()[1].scheme(), QString());
}

TEST_F(AppInfoTest, MissingOrBrokenFileLeavesEverythingEmpty)
{
    const QString dir = testsupport::makeTempDir();
    // A missing file and a truncated JSON text both make load() return false, and no field keeps a
    // value.
    EXPECT_FALSE(AppInfo::current().load(dir));
    writeInfo(dir, "[1, 2");
    EXPECT_FALSE(AppInfo::current().load(dir));
    EXPECT_TRUE(AppInfo::current().bundleIdentifier().isEmpty());
    EXPECT_TRUE(AppInfo::current().urlTypes().isEmpty());
}

TEST_F(AppInfoTest, ValuesCanBeSetForTests)
{
    AppInfo &info = AppInfo::current();
    info.setShortVersion(QStringLiteral("中文版"));
    // The first member is the list of schemes, and scheme() answers its first entry; the second
    // member is the optional role.
    info.setUrlTypes({ UrlType { { QStringLiteral("a") }, QStringLiteral("Viewer") } });
    EXPECT_EQ(info.shortVersion(), "中文版");
    EXPECT_EQ(info.urlTypes().first().role, QStringLiteral("Viewer"));
}

namespace {

// Mocks the five callbacks that the dispatch methods below reach; unexpected calls fail under
// gmock's default rules.
class MockDelegate : public platform::ApplicationDelegate {
public:
    MOCK_METHOD(bool, didFinishLaunching, (const QVariantMap &), (override));
    MOCK_METHOD(void, didBecomeActive, (), (override));
    MOCK_METHOD(void, willResignActive, (), (override));
    MOCK_METHOD(void, willTerminate, (), (override));
    MOCK_METHOD(bool, openURL, (const QUrl &), (override));
};

class ApplicationTest : public ::testing::Test {
protected:
    void TearDown() override { Application::shared().resetForTesting(); }
};

} // namespace

TEST_F(ApplicationTest, LifecycleEventsReachTheDelegateInOrder)
{
    MockDelegate delegate;
    Application &app = Application::shared();
    app.setDelegate(&delegate);
    const QVariantMap options { { "launch", 1 } };
    ::testing::InSequence order;
    EXPECT_CALL(delegate, didFinishLaunching(options)).WillOnce(::testing::Return(true));
    EXPECT_CALL(delegate, didBecomeActive());
    EXPECT_CALL(delegate, willResignActive());
    EXPECT_CALL(delegate, openURL(QUrl("brimvale://open?id=1"))).WillOnce(::testing::Return(true));
    EXPECT_CALL(delegate, willTerminate());
    EXPECT_TRUE(app.dispatchDidFinishLaunching(options));
    app.dispatchDidBecomeActive();
    app.dispatchWillResignActive();
    EXPECT_TRUE(app.dispatchOpenURL(QUrl("brimvale://open?id=1")));
    app.dispatchWillTerminate();
}

TEST_F(ApplicationTest, WithoutADelegateNothingIsHandled)
{
    Application &app = Application::shared();
    // With no delegate set, the dispatch methods that return a value answer false, and the void
    // one must simply do nothing.
    EXPECT_FALSE(app.dispatchDidFinishLaunching());
    EXPECT_FALSE(app.dispatchOpenURL(QUrl("brimvale://x")));
    app.dispatchDidBecomeActive();
}

TEST_F(ApplicationTest, OpenURLIsRecordedAndPassedToTheOpener)
{
    Application &app = Application::shared();
    QList<QUrl> passed;
    // The opener sees each URL that openURL accepts. The empty QUrl below is refused with false
    // and is neither recorded nor passed on, so both lists hold the one https URL.
    app.setOpener([&](const QUrl &url) { passed.append(url); return true; });
    EXPECT_TRUE(app.openURL(QUrl("https://example.com/app.apk")));
    EXPECT_FALSE(app.openURL(QUrl()));
    EXPECT_EQ(app.openedURLs(), QList<QUrl> { QUrl("https://example.com/app.apk") });
    EXPECT_EQ(passed, app.openedURLs());
}

TEST_F(ApplicationTest, BadgeNumberIsKept)
{
    Application &app = Application::shared();
    app.setApplicationIconBadgeNumber(5);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 5);
    // Zero is stored like any other value rather than being treated as unset.
    app.setApplicationIconBadgeNumber(0);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}
