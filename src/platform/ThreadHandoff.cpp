#include "platform/ThreadHandoff.h"

#include <QtCore/QRunnable>
#include <QtCore/QThreadPool>

#include <atomic>
#include <utility>

namespace platform {

namespace {

std::atomic<int> s_inFlight { 0 };

// The task itself is the address of its hand-off; the pool is the address of the hand-back
// that waitForPool() takes.
class HandedOverWork final : public QRunnable {
public:
    HandedOverWork(QThreadPool &pool, std::function<void()> work)
        : m_pool(&pool)
        , m_work(std::move(work))
    {
        ++s_inFlight;
    }
    // After run() when the pool deletes it, or unrun when the pool is cleared.
    ~HandedOverWork() override { --s_inFlight; }

    void run() override
    {
        BV_HANDOFF_ACQUIRE(this);
        {
            const std::function<void()> work = std::move(m_work);
            if (work)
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
    auto *task = new HandedOverWork(pool, std::move(work));
    BV_HANDOFF_RELEASE(task);
    pool.start(task);
}

int poolWorkInFlight()
{
    return s_inFlight.load();
}

bool waitForPool(QThreadPool &pool, int msecs)
{
    const bool done = pool.waitForDone(msecs);
    if (done)
        BV_HANDOFF_ACQUIRE(&pool);
    return done;
}

} // namespace platform
