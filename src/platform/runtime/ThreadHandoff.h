#pragma once

#include <functional>

class QThreadPool;

// ThreadSanitizer sees our own locks and atomics but not Qt's: Qt is not built with it and its
// mutexes wait on futexes directly, so work handed to another thread through Qt (a thread pool,
// a queued call, a posted event) looks unsynchronised with the thread that prepared it. At such a
// hand-off the sending side calls BV_HANDOFF_RELEASE(address) last and the receiving side
// BV_HANDOFF_ACQUIRE(address) first, with an address that belongs to that one hand-off: the
// sanitizer then knows the order Qt's own locking keeps. In other builds both are nothing.
#if defined(__SANITIZE_THREAD__)
#define BV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BV_THREAD_SANITIZER 1
#endif
#endif

#if defined(BV_THREAD_SANITIZER)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
#define BV_HANDOFF_RELEASE(address) __tsan_release(const_cast<void *>(static_cast<const volatile void *>(address)))
#define BV_HANDOFF_ACQUIRE(address) __tsan_acquire(const_cast<void *>(static_cast<const volatile void *>(address)))
#else
#define BV_HANDOFF_RELEASE(address) static_cast<void>(0)
#define BV_HANDOFF_ACQUIRE(address) static_cast<void>(0)
#endif

namespace platform {

// Runs `work` on one of the pool's threads (QThreadPool::start). The work and what it holds are
// destroyed on that thread once it has run, or on the thread that clears the pool when
// QThreadPool::clear() drops it unrun. After endPoolWork() the work is dropped unrun.
void startOnPool(QThreadPool &pool, std::function<void()> work);

// QThreadPool::waitForDone(); when it answers true the caller also sees everything the work
// started with startOnPool() wrote.
bool waitForPool(QThreadPool &pool, int msecs = -1);

// Work handed to any pool with startOnPool() that has not yet run to its end (or been dropped
// unrun). What such work posts to the main thread is on the scheduler once it is counted out.
int poolWorkInFlight();

// Ends the work of every pool for good: work not yet begun is dropped unrun, work under way runs
// to its end and is waited for, and work handed over later is dropped at once. The program's
// main() and the tests' main() call it before they return, so that nothing handed to a pool runs
// while the process's statics are destroyed.
void endPoolWork();
// Whether endPoolWork() has begun.
bool poolWorkEnded();

// Calls endPoolWork() when it goes out of scope. A main() holds one from just after its
// application object, so that every way out of main() ends the work first, while the application
// and whatever else main() holds are still whole.
class PoolWorkEnd {
public:
    PoolWorkEnd() = default;
    PoolWorkEnd(const PoolWorkEnd &) = delete;
    PoolWorkEnd &operator=(const PoolWorkEnd &) = delete;
    ~PoolWorkEnd() { endPoolWork(); }
};

} // namespace platform
