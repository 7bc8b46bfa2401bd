#include "platform/runtime/ThreadHandoff.h"

#include <QtCore/QRunnable>
#include <QtCore/QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::atomic<bool> s_ended { false };

// Work in flight; endPoolWork() waits on it under our own lock, which ThreadSanitizer sees.
struct InFlight {
    std::mutex mutex;
    std::condition_variable none;
    int count { 0 };
};

// Never destroyed: the last piece of work may end while the process's statics go.
InFlight &inFlight()
{
    static InFlight *s_inFlight = new InFlight;
    return *s_inFlight;
}

// The task itself is the address of its hand-off; the pool is the address of the hand-back
// that waitForPool() takes.
class HandedOverWork final : public QRunnable {
public:
    HandedOverWork(QThreadPool &pool, std::function<void()> work)
        : m_pool(&pool)
        , m_work(std::move(work))
    {
        std::lock_guard lock(inFlight().mutex);
        ++inFlight().count;
    }
    // After run() when the pool deletes it, or unrun when the pool is cleared.
    ~HandedOverWork() override
    {
        m_work = {};
        std::lock_guard lock(inFlight().mutex);
        if (--inFlight().count == 0)
            inFlight().none.notify_all();
    }

    void run() override
    {
        BV_HANDOFF_ACQUIRE(this);
        {
            const std::function<void()> work = std::move(m_work);
            if (work && !s_ended.load())
                work();
        }
        BV_HANDOFF_RELEASE(m_pool);
    }

private:
    QThreadPool *m_pool;
    std::function<void()> m_work;
};

} // namespace

void startOnPool(QThreadPool &pool, std::function<void()> work)
{
    if (s_ended.load())
        return;
    auto *task = new HandedOverWork(pool, std::move(work));
    BV_HANDOFF_RELEASE(task);
    pool.start(task);
}

int poolWorkInFlight()
{
    std::lock_guard lock(inFlight().mutex);
    return inFlight().count;
}

bool waitForPool(QThreadPool &pool, int msecs)
{
    const bool done = pool.waitForDone(msecs);
    if (done)
        BV_HANDOFF_ACQUIRE(&pool);
    return done;
}

bool poolWorkEnded()
{
    return s_ended.load();
}

void endPoolWork()
{
    s_ended = true;
    std::unique_lock lock(inFlight().mutex);
    inFlight().none.wait(lock, [] { return inFlight().count == 0; });
}

} // namespace platform
