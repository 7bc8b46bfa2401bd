#pragma once

#include "InFlightRequests.h"

#include "account/AccountRegistration.h"
#include "content/ContentRegistration.h"
#include "settings/SettingsRegistration.h"
#include "share/ShareRegistration.h"
#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellRegistration.h"
#include "shell/ShellServices.h"
#include "weather/WeatherRegistration.h"

#include "core/config/ConfigurationFiles.h"
#include "core/crash/CKCrashReporter.h"
#include "core/session/MemberSession.h"
#include "core/store/DataBase.h"

#include "platform/device/AppInfo.h"
#include "platform/device/Reachability.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"

#include "support/PackageFiles.h"
#include "support/screen/ScreenTest.h"
#include "support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace shelltest {

// Registers the shell's screens and the stand-in libraries' screens and services, as the program
// does, but neither push services nor the lists, media, community and chat screens: module screens
// here are the tests' own, and nothing reaches a server unless a test asks for it.
inline void registerLibraries()
{
    ScreenRegistry::shared().resetForTesting();
    ShellServices::shared().resetForTesting();
    registerShellScreens();
    registerContentScreens();
    registerShareServices();
    registerAccountScreens();
    registerSettingsScreens();
    registerWeatherServices();
}

// A copy of the sample package's configuration (the images shared by a link), editable per
// test, a fresh home, and a launched or launchable application delegate.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screentest::resetProcessServices();
        platform::Paths::setHome(testsupport::makeTempDir());
        makePackage(WithGuideImages::Yes);
        registerLibraries();
        platform::Log::setSink([this](const QString &line) { m_lines << line; });
    }

    void TearDown() override
    {
        EXPECT_TRUE(finishRequestsInFlight());
        platform::Log::setSink(nullptr);
        finishApp();
        screentest::resetProcessServices();
    }

    enum class WithGuideImages { Yes, No };

    void makePackage(WithGuideImages guide)
    {
        m_package = testsupport::makeTempDir();
        const QString source = QStringLiteral(BV_PACKAGE_DIR);
        QDir(m_package).mkpath(QStringLiteral("ConfigureFiles"));
        for (const QString &name : QDir(source + QStringLiteral("/ConfigureFiles")).entryList(QDir::Files))
            QFile::copy(source + QStringLiteral("/ConfigureFiles/") + name, m_package + QStringLiteral("/ConfigureFiles/") + name);
        QFile::copy(source + QStringLiteral("/Info.json"), m_package + QStringLiteral("/Info.json"));
        // The client API goes to a port nothing listens on, so a sample server that a developer
        // runs on the package's own port never answers these tests.
        ASSERT_TRUE(testsupport::pointApiAt(m_package, QStringLiteral("http://127.0.0.1:1")));
        if (guide == WithGuideImages::Yes) {
            QFile::link(source + QStringLiteral("/Images"), m_package + QStringLiteral("/Images"));
        } else {
            QDir(m_package).mkpath(QStringLiteral("Images"));
            for (const QString &name : QDir(source + QStringLiteral("/Images")).entryList(QDir::Files)) {
                if (!name.startsWith(QStringLiteral("guide_")))
                    QFile::link(source + QStringLiteral("/Images/") + name, m_package + QStringLiteral("/Images/") + name);
            }
        }
        platform::Paths::setPackageDir(m_package);
        platform::AppInfo::current().resetForTesting();
        ConfigurationFiles::clearCache();
    }

    // Rewrites one member of a section of system.json.
    void setSystemValue(const QString &section, const QString &key, const QJsonValue &value)
    {
        ASSERT_TRUE(testsupport::editSystemJson(m_package, [&](QJsonObject &root) {
            QJsonObject part = root.value(section).toObject();
            part.insert(key, value);
            root.insert(section, part);
        }));
        ConfigurationFiles::clearCache();
    }

    AppDelegate &launch()
    {
        m_app = std::make_unique<AppDelegate>();
        platform::Application::shared().setDelegate(m_app.get());
        platform::Application::shared().dispatchDidFinishLaunching();
        // The launch's next turn (after its first frame): the main screen and the services.
        platform::Scheduler::instance().runPending();
        return *m_app;
    }

    void finishApp()
    {
        if (!m_app)
            return;
        platform::Application::shared().setDelegate(nullptr);
        m_app.reset();
        // Deferred deletions of views and screens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void advance(double seconds) { platform::Scheduler::instance().advance(seconds); }

    std::unique_ptr<AppDelegate> m_app;
    QString m_package;
    QStringList m_lines;
};

} // namespace shelltest
