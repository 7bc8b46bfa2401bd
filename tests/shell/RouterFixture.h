#pragma once

#include "ShellTestScreens.h"

#include "core/ConfigFixture.h"

#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/views/Animation.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

namespace shelltest {

// A temporary package and home, the named screens registered and a fresh virtual clock.
class ShellPackageTest : public configtest::TempPackageTest {
protected:
    void SetUp() override
    {
        TempPackageTest::SetUp();
        m_previousHome = platform::Paths::home();
        platform::Scheduler::instance().reset();
        platform::Paths::setHome(testsupport::makeTempDir());
        platform::UserDefaults::standard().resetForTesting();
        registerNamedScreens();
    }

    void TearDown() override
    {
        ScreenRegistry::shared().resetForTesting();
        platform::Scheduler::instance().reset();
        platform::Paths::setHome(m_previousHome);
        platform::UserDefaults::standard().resetForTesting();
        TempPackageTest::TearDown();
    }

    // Runs what is due after `seconds` and the deletions that asked to happen later.
    static void advance(double seconds)
    {
        platform::Scheduler::instance().advance(seconds);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QString m_previousHome;
};

} // namespace shelltest
