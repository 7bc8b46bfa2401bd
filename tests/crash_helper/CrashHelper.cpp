// A tiny program the crash reporter tests run and let crash: crash_helper <home> <kind>.
// kinds: segv, abort, fpe, throw, throw-empty, handled (catches its own exception and exits 0).

#include "core/crash/CustomCrashReporter.h"
#include "platform/storage/Paths.h"

#include <QtCore/QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

int *volatile s_nowhere = nullptr;
volatile int s_one = 1;
volatile int s_zero = 0;

// The faults are the point: the undefined-behaviour checks of a sanitizer build leave them to
// the signal.
__attribute__((noinline, no_sanitize("undefined"))) void writeThroughNull()
{
    *s_nowhere = 1;
}

__attribute__((noinline)) void abortNow()
{
    std::abort();
}

__attribute__((noinline, no_sanitize("undefined"))) int divideByZero()
{
    return s_one / s_zero;
}

__attribute__((noinline)) void throwUncaught(const char *reason)
{
    throw std::runtime_error(reason);
}

__attribute__((noinline)) void crash(const char *kind)
{
    if (std::strcmp(kind, "segv") == 0)
        writeThroughNull();
    else if (std::strcmp(kind, "abort") == 0)
        abortNow();
    else if (std::strcmp(kind, "fpe") == 0)
        std::printf("%d\n", divideByZero());
    else if (std::strcmp(kind, "throw") == 0)
        throwUncaught("the list index 7 is beyond 0 .. 2 & more=yes");
    else if (std::strcmp(kind, "throw-empty") == 0)
        throwUncaught("");
    else if (std::strcmp(kind, "handled") == 0) {
        try {
            throwUncaught("handled inside");
        } catch (const std::exception &) {
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    platform::Paths::setHome(QString::fromLocal8Bit(argv[1]));
    CustomCrashReporter::sharedReporter().setCatchExceptions(true);
    crash(argv[2]);
    return 0;
}
