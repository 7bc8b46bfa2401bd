#include "platform/runtime/Scheduler.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <thread>

namespace platform {

#define BV_ASSERT_MAIN_THREAD() \
    Q_ASSERT_X(Scheduler::isMainThread(), "Scheduler", "used off the main thread (workers use postFromAnyThread)")

void ScheduledHandle::cancel()
{
    if (m_id)
        Scheduler::instance().cancel(m_id);
}

bool ScheduledHandle::isPending() const
{
    return m_id && Scheduler::instance().isPending(m_id);
}

Scheduler &Scheduler::instance()
{
    // Never destroyed: a worker may still hand work over while the process ends (a thread pool
    // whose application object is gone), and the queue must outlive it.
    static Scheduler *s_instance = new Scheduler;
    return *s_instance;
}

Scheduler::Scheduler()
    : m_timeZone(QTimeZone::systemTimeZone())
{
}

double Scheduler::now() const
{
    if (m_virtual)
        return m_virtualNow;
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QDateTime Scheduler::currentDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(qint64(now() * 1000.0), m_timeZone);
}

namespace {

// The thread that loaded the program: the main thread when there is no application object
// (before it is made, or after it is gone while workers still finish).
const std::thread::id s_loadingThread = std::this_thread::get_id();

} // namespace

bool Scheduler::isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? QThread::currentThread() == app->thread() : std::this_thread::get_id() == s_loadingThread;
}

void Scheduler::post(Callback callback)
{
    schedule(now(), std::move(callback));
}

void Scheduler::postFromAnyThread(Callback callback)
{
    if (isMainThread()) {
        post(std::move(callback));
        return;
    }
    std::lock_guard lock(m_incomingMutex);
    m_incoming.push_back(std::move(callback));
    if (m_wakeQueued)
        return;
    m_wakeQueued = true;
    // One queued wake-up per batch; posting an event is Qt's thread-safe road into the loop. The
    // wake-up captures nothing, is queued under the lock, and takeIncoming() takes the lock
    // before anything else: the hand-over is ordered by our own lock, not only by Qt's queue.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { instance().takeIncoming(); }, Qt::QueuedConnection);
}

void Scheduler::takeIncoming()
{
    BV_ASSERT_MAIN_THREAD();
    std::deque<Callback> incoming;
    {
        std::lock_guard lock(m_incomingMutex);
        incoming.swap(m_incoming);
        m_wakeQueued = false;
    }
    for (Callback &callback : incoming)
        schedule(now(), std::move(callback));
}

std::size_t Scheduler::pendingCount() const
{
    std::lock_guard lock(m_incomingMutex);
    return m_entries.size() + m_incoming.size();
}

ScheduledHandle Scheduler::after(double seconds, Callback callback)
{
    return ScheduledHandle(schedule(now() + std::max(0.0, seconds), std::move(callback)));
}

void Scheduler::useVirtualClock(double startTime)
{
    m_virtual = true;
    m_virtualNow = startTime;
    if (m_realTimer)
        m_realTimer->stop();
}

void Scheduler::useRealClock()
{
    m_virtual = false;
    armRealTimer();
}

void Scheduler::setNow(double time)
{
    m_virtualNow = time;
}

void Scheduler::reset()
{
    BV_ASSERT_MAIN_THREAD();
    {
        std::lock_guard lock(m_incomingMutex);
        m_incoming.clear();
    }
    m_entries.clear();
    m_order.clear();
    if (m_realTimer)
        m_realTimer->stop();
}

std::uint64_t Scheduler::schedule(double due, Callback callback)
{
    BV_ASSERT_MAIN_THREAD();
    const std::uint64_t id = m_nextId++;
    m_entries.emplace(id, Entry { due, id, std::move(callback) });
    m_order.insert({ { due, id }, id });
    armRealTimer();
    return id;
}

void Scheduler::cancel(std::uint64_t id)
{
    BV_ASSERT_MAIN_THREAD();
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    m_order.erase({ { it->second.due, it->second.seq }, id });
    m_entries.erase(it);
}

bool Scheduler::runNextDue(double limit)
{
    if (m_order.empty())
        return false;
    auto first = m_order.begin();
    if (first->first.first > limit)
        return false;
    const std::uint64_t id = first->second;
    m_order.erase(first);
    auto it = m_entries.find(id);
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    if (m_virtual)
        m_virtualNow = std::max(m_virtualNow, entry.due);
    if (entry.callback)
        entry.callback();
    return true;
}

void Scheduler::advance(double seconds)
{
    if (!m_virtual)
        return;
    takeIncoming();
    const double target = m_virtualNow + std::max(0.0, seconds);
    while (runNextDue(target)) {
    }
    m_virtualNow = std::max(m_virtualNow, target);
}

void Scheduler::armRealTimer()
{
    if (m_virtual || m_order.empty() || !QCoreApplication::instance())
        return;
    if (!m_realTimer) {
        m_realTimer = new QTimer(QCoreApplication::instance());
        m_realTimer->setSingleShot(true);
        m_realTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_realTimer, &QTimer::timeout, [this] { onRealTimer(); });
    }
    const double wait = m_order.begin()->first.first - now();
    const double ms = std::clamp(wait * 1000.0, 0.0, double(INT_MAX / 2));
    m_realTimer->start(int(ms));
}

void Scheduler::onRealTimer()
{
    // Run what is due now, but not what those callbacks post for "now": that waits a turn, so
    // Qt events get their share of the loop.
    BV_ASSERT_MAIN_THREAD();
    takeIncoming();
    const double limit = now();
    const std::uint64_t lastId = m_nextId;
    while (!m_order.empty() && m_order.begin()->first.first <= limit && m_order.begin()->second < lastId)
        runNextDue(limit);
    armRealTimer();
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, FireCallback fire)
{
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(fire)));
    timer->m_selfWhileValid = timer;
    timer->m_fireDate = Scheduler::instance().now() + std::max(0.0, interval);
    timer->arm();
    return timer;
}

Timer::Timer(double interval, bool repeats, FireCallback fire)
    : m_interval(interval)
    , m_repeats(repeats)
    , m_fire(std::move(fire))
{
}

Timer::~Timer()
{
    disarm();
}

void Timer::arm()
{
    disarm();
    if (!m_valid || m_fireDate >= distantFuture())
        return;
    std::weak_ptr<Timer> weak = weak_from_this();
    m_entry = Scheduler::instance().schedule(m_fireDate, [weak] {
        if (auto timer = weak.lock())
            timer->onDue();
    });
}

void Timer::disarm()
{
    if (m_entry) {
        Scheduler::instance().cancel(m_entry);
        m_entry = 0;
    }
}

void Timer::setFireDate(double date)
{
    if (!m_valid)
        return;
    m_fireDate = date;
    arm();
}

void Timer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    disarm();
    m_fire = nullptr;
    // Releasing the scheduler's reference may destroy the timer: do it last.
    auto self = std::move(m_selfWhileValid);
}

void Timer::fire()
{
    if (!m_valid)
        return;
    auto keepAlive = shared_from_this();
    if (m_fire)
        m_fire(*this);
    if (!m_repeats)
        invalidate();
}

bool Timer::isScheduled() const
{
    return m_valid && !m_paused && m_entry != 0 && Scheduler::instance().isPending(m_entry);
}

void Timer::onDue()
{
    m_entry = 0;
    auto keepAlive = shared_from_this();
    if (m_repeats && m_interval > 0) {
        // The next fire date follows the one just reached, skipping any that were missed.
        const double now = Scheduler::instance().now();
        double next = m_fireDate + m_interval;
        if (next <= now)
            next = m_fireDate + m_interval * (std::floor((now - m_fireDate) / m_interval) + 1);
        m_fireDate = next;
        arm();
        if (m_fire)
            m_fire(*this);
    } else {
        if (m_fire)
            m_fire(*this);
        invalidate();
    }
}

void Timer::pause()
{
    if (!m_valid || m_paused)
        return;
    m_remaining = m_fireDate - Scheduler::instance().now();
    setFireDate(distantFuture());
    m_paused = true;
}

void Timer::resume()
{
    if (!m_valid || !m_paused)
        return;
    setFireDate(Scheduler::instance().now() + m_remaining);
    m_paused = false;
}

} // namespace platform
