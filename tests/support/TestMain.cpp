#include "platform/Scheduler.h"
#include "platform/WebEngineSetup.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::prepareWebEngineBeforeApplication();
    QApplication app(argc, argv);
    platform::Scheduler::instance().useVirtualClock();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
