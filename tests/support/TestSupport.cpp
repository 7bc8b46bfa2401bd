/*
 * Real-time-bounded waits on the Qt event loop, and temporary folders kept for the life of the
 * process. waitFor is waitUntil with the scheduler's due work run before each check.
 */
#include "support/TestSupport.h"

#include "platform/runtime/Scheduler.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <vector>

namespace testsupport {

bool waitUntil(const std::function<bool()> &predicate, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        // Sleeps up to 20 ms for new events instead of spinning between checks.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

bool waitFor(const std::function<bool()> &predicate, int limitMs)
{
    return waitUntil(
        [&] {
            platform::Scheduler::instance().runPending();
            return predicate();
        },
        limitMs);
}

QString makeTempDir()
{
    // Each QTemporaryDir stays alive in this static vector until exit, when its folder is removed.
    static std::vector<std::unique_ptr<QTemporaryDir>> s_dirs;
    s_dirs.push_back(std::make_unique<QTemporaryDir>());
    return s_dirs.back()->path();
}

} // namespace testsupport
