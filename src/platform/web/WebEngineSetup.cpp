/*
 * Sets process-wide switches the web engine reads at start-up; each environment variable is
 * written only when it is still empty, so a value the caller already set always wins.
 */
#include "platform/web/WebEngineSetup.h"

#include <QtCore/QCoreApplication>

#include <unistd.h>

namespace platform {

void prepareWebEngineBeforeApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") && ::getuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
    if (platformName == "offscreen" && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
}

} // namespace platform
