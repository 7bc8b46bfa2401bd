/*
 * Shared fixture for the weather tests. SetUp starts the in-process sample server on a free port
 * and gives each test a fresh home, defaults and scheduler. It also builds a throwaway package
 * whose configuration points at that server, and installs the weather services, a log sink and
 * notification observers. A test then calls start() to build the application delegate, drives the
 * real loop through waitFor, and inspects posted, lines, savedCities() and the server's recorded
 * requests. TearDown first drains outstanding transfers and background work, then undoes the setup
 * and restores the package directory and home that were current before.
 */
#pragma once

#include "weather/LocationWeatherService.h"
#include "weather/WeatherRegistration.h"

#include "shell/AppDelegate.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellServices.h"

#include "core/config/ConfigurationFiles.h"
#include "core/net/HttpTransfer.h"
#include "core/store/DataBase.h"

#include "platform/location/LocationManager.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/storage/Paths.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"

#include "SampleServer.h"

#include "support/Drain.h"
#include "support/NmeaLog.h"
#include "support/PackageFiles.h"
#include "support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace weathertest {

inline const QString kSampleLog = QStringLiteral(BV_SOURCE_DIR "/tools/location/hangzhou-wensanlu.nmea");

// A log replaying fixes at one place.
inline QString logAt(double latitude, double longitude)
{
    // The second fix is offset by 0.00001 degrees on both axes, so the replay holds two distinct
    // but practically identical positions.
    return testsupport::writeNmeaLog({ { latitude, longitude }, { latitude + 0.00001, longitude + 0.00001 } });
}

// The in-process sample server, the sample package's configuration pointed at it, a fresh home
// and defaults, the weather library's service installed; the application delegate is made by
// start() and runs the start-up part that concerns the weather.
class WeatherServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the server take any free port; a result of 0 means it did not start, and the
        // fatal assertion keeps the test body from running.
        ASSERT_NE(server.start(0), 0);
        // Saved so TearDown can put the process-wide paths back for whatever runs next.
        m_previousPackage = platform::Paths::packageDir();
        m_previousHome = platform::Paths::home();
        platform::Scheduler::instance().reset();
        platform::Paths::setHome(testsupport::makeTempDir());
        platform::UserDefaults::standard().resetForTesting();
        DataBase::closeDefalt();
        // The configuration files and Info.json are copied so that pointApiAt below works on this
        // temporary package and not on the source tree; Images is only linked.
        m_package = testsupport::makeTempDir();
        const QString source = QStringLiteral(BV_PACKAGE_DIR);
        QDir(m_package).mkpath(QStringLiteral("ConfigureFiles"));
        for (const QString &name : QDir(source + QStringLiteral("/ConfigureFiles")).entryList(QDir::Files))
            QFile::copy(source + QStringLiteral("/ConfigureFiles/") + name, m_package + QStringLiteral("/ConfigureFiles/") + name);
        QFile::copy(source + QStringLiteral("/Info.json"), m_package + QStringLiteral("/Info.json"));
        QFile::link(source + QStringLiteral("/Images"), m_package + QStringLiteral("/Images"));
        ASSERT_TRUE(testsupport::pointApiAt(m_package, server.baseUrl()));
        // The package directory is switched before the configuration cache is cleared, so
        // configuration read from here on comes from the temporary package.
        platform::Paths::setPackageDir(m_package);
        ConfigurationFiles::clearCache();
        ScreenRegistry::shared().resetForTesting();
        ShellServices::shared().resetForTesting();
        // Registration comes after both registries are reset, so the weather services go into
        // freshly reset registries.
        registerWeatherServices();
        platform::LocationManager::resetDeviceSettingsForTesting();
        // Every log line is appended to lines; the lambda holds this, so TearDown removes the sink
        // before the fixture is destroyed.
        platform::Log::setSink([this](const QString &line) { lines << line; });
        auto &center = platform::NotificationCenter::defaultCenter();
        for (const QString &name : { HomeWeatherService::kLocatingCompletedNotification,
                                     HomeWeatherService::kLocatingFailedNotification,
                                     HomeWeatherService::kWeatherViewNotification }) {
            // Only the names of these three notifications are recorded in posted, in arrival
            // order; the tokens are held in m_observers until TearDown clears them.
            m_observers.push_back(center.addObserver(name, [this](const platform::Notification &n) { posted << n.name; }));
        }
    }

    void TearDown() override
    {
        // Drained first, while the server, delegate and sinks still exist, so late replies land in
        // this test and any request still running fails it.
        EXPECT_TRUE(finishRequests());
        m_observers.clear();
        platform::Log::setSink(nullptr);
        // The delegate is destroyed, then queued deferred deletions are flushed, so those objects
        // are gone before the database is closed and the server stopped.
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DataBase::closeDefalt();
        platform::Scheduler::instance().reset();
        platform::LocationManager::resetDeviceSettingsForTesting();
        ConfigurationFiles::clearCache();
        platform::Paths::setPackageDir(m_previousPackage);
        platform::Paths::setHome(m_previousHome);
        platform::UserDefaults::standard().resetForTesting();
        ShellServices::shared().resetForTesting();
        server.stop();
    }

    // The start-up part of the weather: the image downloader, then initDefaultCity.
    AppDelegate &start()
    {
        // Calling start() again replaces the delegate, destroying the previous one.
        app = std::make_unique<AppDelegate>();
        app->initParameters();
        return *app;
    }

    // Needs start() first, since app is dereferenced; yields nullptr when the delegate's weather
    // service is not a LocationWeatherService.
    LocationWeatherService *service() const { return dynamic_cast<LocationWeatherService *>(app->weatherService()); }

    // Spins the real loop (the positioning engine, the network) and delivers what the scheduler
    // was handed, until the predicate holds.
    static bool waitFor(const std::function<bool()> &predicate) { return testsupport::waitFor(predicate); }

    // Every transfer and background download started so far has delivered its result
    // (testsupport::drain).
    static bool finishRequests()
    {
        testsupport::drain();
        // Both counters must be zero: network transfers and the platform pool's background work;
        // the drain alone does not decide the result.
        return testsupport::requestsInFlight() == 0 && platform::poolWorkInFlight() == 0;
    }

    QStringList savedCities() const
    {
        QStringList cities;
        for (const QVariant &city : platform::UserDefaults::standard().arrayForKey(HomeWeatherService::kWeatherCityKey))
            cities << city.toString();
        return cities;
    }

    QList<server::ServerRequest> forecastRequests() const { return server.requests(QStringLiteral("/weather/detail")); }

    server::SampleServer server;
    std::unique_ptr<AppDelegate> app;
    QStringList posted;
    QStringList lines;

private:
    QString m_package;
    QString m_previousPackage;
    QString m_previousHome;
    std::vector<platform::ObserverToken> m_observers;
};

} // namespace weathertest
