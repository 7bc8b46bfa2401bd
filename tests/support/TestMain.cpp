#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"
#include "platform/vendor/PhotoLibrary.h"
#include "platform/web/WebEngineSetup.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine's sandbox and GPU process cannot run on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    platform::prepareWebEngineBeforeApplication();
    QApplication app(argc, argv);
    // Work a test left on a pool (a download's decode) ends before main() returns, while the
    // application and the statics that work uses are whole.
    const platform::PoolWorkEnd poolWorkEnd;
    platform::Scheduler::instance().useVirtualClock();
    // The picker shows the generated library of each test's home, never the Pictures folder of
    // whoever runs the tests.
    platform::vendor::PhotoLibrary::setPicturesLocationForTesting(QString());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
