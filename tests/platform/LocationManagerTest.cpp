/*
 * Tests a location manager that replays NMEA logs as its position source, and a geocoder that
 * turns coordinates into placemarks from a place table. Each test first sets the static device
 * settings: authorization, source name, timeout and log. It then drives a manager whose three
 * callbacks record fixes, errors and authorization changes into vectors. Some results arrive
 * through the real Qt event loop (waitForFixOrError) and others through the scheduler's pending
 * queue (runPending), so each step drains whichever one its call hands work to. The settings are
 * reset in both SetUp and TearDown, so no test inherits another's log or permission.
 */
#include "platform/location/Geocoder.h"
#include "platform/location/LocationManager.h"
#include "platform/runtime/Scheduler.h"

#include "support/NmeaLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using platform::Coordinate;
using platform::Geocoder;
using platform::Location;
using platform::LocationManager;

namespace {

// Built from BV_SOURCE_DIR at compile time, so the log is read from the source tree. Both the
// replay test and the permission rows of the failure table use it.
const QString kSampleLog = QStringLiteral(BV_SOURCE_DIR "/tools/location/hangzhou-wensanlu.nmea");

class LocationManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device settings are static and shared by every manager. Each test therefore starts
        // from the defaults with when-in-use permission granted, and tests that need another
        // status overwrite it after this.
        LocationManager::resetDeviceSettingsForTesting();
        LocationManager::deviceSettings().authorization = LocationManager::AuthorizationStatus::AuthorizedWhenInUse;
        // The callbacks only record. The assertions read the vectors after waiting, so a callback
        // that fires twice shows up as a failed size check.
        manager.didUpdateLocation = [this](const Location &location) { fixes.push_back(location); };
        manager.didFail = [this](LocationManager::Error error) { errors.push_back(error); };
        manager.didChangeAuthorization = [this](LocationManager::AuthorizationStatus status) { statuses.push_back(status); };
    }
    // Resetting again here keeps a log path or a refused status set by one test from reaching the
    // next.
    void TearDown() override { LocationManager::resetDeviceSettingsForTesting(); }

    // The engine replays the log on Qt's own timers: wait on the real loop, delivering what the
    // scheduler was handed.
    bool waitForFixOrError()
    {
        // This is true once either vector is non-empty. The callers assert on it, so a wait that
        // ends without any result fails the test.
        return testsupport::waitFor([this] { return !fixes.empty() || !errors.empty(); });
    }

    LocationManager manager;
    std::vector<Location> fixes;
    std::vector<LocationManager::Error> errors;
    std::vector<LocationManager::AuthorizationStatus> statuses;
};

TEST_F(LocationManagerTest, SampleLogReplaysTheWensanRoadFix)
{
    // The log is installed before the request, because the request starts reading the source at
    // once.
    LocationManager::useNmeaLog(kSampleLog);
    ASSERT_TRUE(LocationManager::locationServicesEnabled());
    // A one-shot request: after a single fix the manager stops, which the size and isUpdating
    // checks below confirm.
    manager.requestLocation();
    ASSERT_TRUE(waitForFixOrError());
    ASSERT_TRUE(errors.empty());
    ASSERT_EQ(fixes.size(), 1u);
    // A tolerance of 1e-4 degrees is about 11 metres of latitude, so the fix must match the log's
    // position, not just any point nearby.
    EXPECT_NEAR(fixes[0].coordinate.latitude, 30.278, 1e-4);
    EXPECT_NEAR(fixes[0].coordinate.longitude, 120.138, 1e-4);
    EXPECT_TRUE(fixes[0].coordinate.isValid());
    ASSERT_TRUE(manager.location().has_value());
    EXPECT_FALSE(manager.isUpdating());

    std::optional<QList<platform::Placemark>> found;
    Geocoder geocoder;
    // The completion is queued on the scheduler rather than called inline. Running the pending
    // work below is what delivers it.
    geocoder.reverseGeocodeLocation(fixes[0], [&found](const QList<platform::Placemark> &placemarks) { found = placemarks; });
    EXPECT_FALSE(found.has_value()) << "the completion comes a turn later";
    platform::Scheduler::instance().runPending();
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1);
    const QVariantMap address = found->first().addressDictionary;
    // The expected State, City and Street values are the same as the Wensan Road row in the place
    // table test below.
    EXPECT_EQ(address.value("State").toString(), QStringLiteral("浙江省"));
    EXPECT_EQ(address.value("City").toString(), QStringLiteral("杭州市"));
    EXPECT_EQ(address.value("Street").toString(), QStringLiteral("文三路"));
}

TEST_F(LocationManagerTest, UpdatesWaitForPermissionAndStartWhenItIsGiven)
{
    // The log is built from two coordinate pairs, so there is still something to deliver once
    // permission arrives.
    LocationManager::useNmeaLog(testsupport::writeNmeaLog({ { 22.2820, 114.1580 }, { 22.2821, 114.1581 } }));
    // This overrides the grant made in SetUp: starting updates must hold off until the user
    // answers.
    LocationManager::deviceSettings().authorization = LocationManager::AuthorizationStatus::NotDetermined;
    manager.startUpdatingLocation();
    // Draining the scheduler here shows that nothing was delivered while permission was
    // undetermined.
    platform::Scheduler::instance().runPending();
    EXPECT_TRUE(fixes.empty());
    EXPECT_TRUE(errors.empty());

    // Granting reports one status change through the scheduler, and only then does the pending
    // start begin delivering fixes.
    manager.requestWhenInUseAuthorization();
    platform::Scheduler::instance().runPending();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0], LocationManager::AuthorizationStatus::AuthorizedWhenInUse);
    ASSERT_TRUE(waitForFixOrError());
    ASSERT_FALSE(fixes.empty());
    EXPECT_NEAR(fixes[0].coordinate.latitude, 22.282, 1e-4);
    // Continuous updates keep running until they are stopped, unlike requestLocation.
    manager.stopUpdatingLocation();
    EXPECT_FALSE(manager.isUpdating());

    // A second request after the status is settled must not fire didChangeAuthorization again.
    manager.requestWhenInUseAuthorization();
    platform::Scheduler::instance().runPending();
    EXPECT_EQ(statuses.size(), 1u) << "the user is asked once";
}

TEST_F(LocationManagerTest, SourceProblemsAreFailures)
{
    struct Case {
        const char *name;
        QString log;
        LocationManager::AuthorizationStatus authorization;
        LocationManager::Error expected;
    };
    // No source, Denied and Restricted all map to Error::Denied. Only a log that holds no fix ends
    // in TimedOut.
    const QList<Case> cases {
        { "no source: services off", QString(), LocationManager::AuthorizationStatus::AuthorizedWhenInUse,
          LocationManager::Error::Denied },
        { "permission refused", kSampleLog, LocationManager::AuthorizationStatus::Denied, LocationManager::Error::Denied },
        { "restricted", kSampleLog, LocationManager::AuthorizationStatus::Restricted, LocationManager::Error::Denied },
        { "a log without a fix times out", testsupport::writeNmeaLog({}),
          LocationManager::AuthorizationStatus::AuthorizedWhenInUse, LocationManager::Error::TimedOut },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Settings are reset for each row so that one row's log or status does not carry into the
        // next. The first row depends on this to have no log at all.
        LocationManager::resetDeviceSettingsForTesting();
        if (!c.log.isEmpty())
            LocationManager::useNmeaLog(c.log);
        LocationManager::deviceSettings().authorization = c.authorization;
        // A 0.3 second timeout makes the row with the empty log fail quickly.
        LocationManager::deviceSettings().requestTimeout = 0.3;
        // The vectors are shared across rows, so they are emptied before each request.
        fixes.clear();
        errors.clear();
        manager.requestLocation();
        ASSERT_TRUE(waitForFixOrError());
        EXPECT_TRUE(fixes.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.expected);
        // A failure ends the request and leaves the manager idle.
        EXPECT_FALSE(manager.isUpdating());
    }
}

// The positioning module is there but Qt has no source of that name.
TEST_F(LocationManagerTest, ASourceQtDoesNotHaveFailsAsUnknown)
{
    // A name Qt cannot resolve gives exactly one error, Unknown, rather than Denied or TimedOut.
    LocationManager::deviceSettings().sourceName = QStringLiteral("bv-no-such-source");
    manager.requestLocation();
    ASSERT_TRUE(waitForFixOrError());
    EXPECT_TRUE(fixes.empty());
    EXPECT_EQ(errors, std::vector<LocationManager::Error> { LocationManager::Error::Unknown });
    EXPECT_FALSE(manager.isUpdating());
}

TEST_F(LocationManagerTest, ResultsOfAManagerThatIsGoneAreDropped)
{
    LocationManager::deviceSettings().sourceName.clear();
    bool called = false;
    {
        // The manager is destroyed before the scheduler runs. Anything its start queued must then
        // be dropped instead of calling didFail on an object that no longer exists.
        LocationManager shortLived;
        shortLived.didFail = [&called](LocationManager::Error) { called = true; };
        shortLived.startUpdatingLocation();
    }
    platform::Scheduler::instance().runPending();
    // The flag outlives the manager, so a callback that was delivered anyway would show up here.
    EXPECT_FALSE(called);
}

TEST(GeocoderTest, PlaceTableGivesTheNearestPlaceWithinItsRadius)
{
    struct Case {
        const char *name;
        Coordinate at;
        QString state, city, street; // empty state: no placemark
    };
    // The rows cover a direct hit, a province-level place with no city key, a city named without
    // the suffix its region carries, a place beside a neighbouring one where the nearer must win,
    // an ordinary city, open sea outside every radius, and an invalid coordinate.
    const QList<Case> cases {
        { "Wensan Road", { 30.2781, 120.1379 }, "浙江省", "杭州市", "文三路" },
        { "Beijing has no city", { 39.9, 116.4 }, "北京市", "", "长安街" },
        { "Hong Kong without the suffix", { 22.28, 114.16 }, "香港特别行政区", "香港", "皇后大道中" },
        { "Yueqing beside Wenzhou", { 28.12, 120.96 }, "浙江省", "乐清市", "旭阳路" },
        { "Changsha", { 28.2, 112.98 }, "湖南省", "长沙市", "五一大道" },
        { "the open sea", { 10.0, 150.0 }, "", "", "" },
        { "no fix yet", { -200, -200 }, "", "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // placemarksFor answers synchronously, so no scheduler turn is needed here, unlike
        // reverseGeocodeLocation.
        const QList<platform::Placemark> found = Geocoder::placemarksFor(c.at);
        if (c.state.isEmpty()) {
            EXPECT_TRUE(found.isEmpty());
            continue;
        }
        ASSERT_EQ(found.size(), 1);
        const QVariantMap address = found.first().addressDictionary;
        EXPECT_EQ(address.value("State").toString(), c.state);
        // City must be absent, not just empty, when the place has none, as in the Beijing row.
        EXPECT_EQ(address.contains("City"), !c.city.isEmpty());
        EXPECT_EQ(address.value("City").toString(), c.city);
        EXPECT_EQ(address.value("Street").toString(), c.street);
    }
}

} // namespace
