#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <cstdint>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>

class QTimer;

namespace platform {

class Timer;

// A cancellable reference to work scheduled with Scheduler::after(). Copies refer to the same
// work; destroying a handle does not cancel it.
class ScheduledHandle {
public:
    ScheduledHandle() = default;
    void cancel();
    bool isPending() const;

private:
    friend class Scheduler;
    explicit ScheduledHandle(std::uint64_t id) : m_id(id) {}
    std::uint64_t m_id { 0 };
};

// The main run loop's clock and queue. Every delay, timer and animation on the main thread goes
// through here (a worker's own waits, such as the chat connection's, stay on its thread). In the program it runs on Qt's event loop and the wall clock; in tests a virtual
// clock replaces both and advance() fires what is due, in time order.
//
// Threads: everything but postFromAnyThread() belongs to the main thread (the thread of the
// QCoreApplication); debug builds assert it. A worker reaches the main thread only through
// postFromAnyThread().
class Scheduler {
public:
    using Callback = std::function<void()>;

    static Scheduler &instance();

    // Seconds since 1970-01-01 UTC.
    double now() const;
    QDateTime currentDateTime() const;
    QTimeZone timeZone() const { return m_timeZone; }
    void setTimeZone(const QTimeZone &zone) { m_timeZone = zone; }

    // Runs on the next turn of the loop, after work already posted. Main thread only.
    void post(Callback callback);
    // The one way from another thread to the main thread: callable from any thread; the work
    // runs on the main thread, after what that thread posted before, in the order posted. With
    // the real clock a queued wake-up brings it into the main loop (nothing is lost while the
    // loop is busy: it runs when the loop turns); on the virtual clock the next advance() runs
    // it. Called on the main thread it is post().
    void postFromAnyThread(Callback callback);
    static bool isMainThread();
    // Runs once `seconds` from now (0 or less: the next turn).
    ScheduledHandle after(double seconds, Callback callback);

    // Virtual clock: time stands still until advance() moves it.
    void useVirtualClock(double startTime = 1767225600.0 /* 2026-01-01 00:00:00 UTC */);
    void useRealClock();
    bool isVirtual() const { return m_virtual; }
    void setNow(double time);
    // Moves the virtual clock forward, running everything due up to the new time in order,
    // including work that the callbacks schedule inside the window.
    void advance(double seconds);
    // Runs what is due now (posted work included) without moving the clock.
    void runPending() { advance(0); }
    // Drops all scheduled work (tests start from a clean queue).
    void reset();
    // Scheduled work, including work posted from other threads not yet taken in.
    std::size_t pendingCount() const;

private:
    friend class Timer;
    friend class ScheduledHandle;

    struct Entry {
        double due;
        std::uint64_t seq;
        Callback callback;
    };

    Scheduler();
    std::uint64_t schedule(double due, Callback callback);
    void cancel(std::uint64_t id);
    bool isPending(std::uint64_t id) const { return m_entries.count(id) != 0; }
    bool runNextDue(double limit);
    void armRealTimer();
    void onRealTimer();
    // Main thread: moves the work posted from other threads into the queue, in order.
    void takeIncoming();

    bool m_virtual { false };
    double m_virtualNow { 0 };
    QTimeZone m_timeZone;
    std::uint64_t m_nextId { 1 };
    std::map<std::uint64_t, Entry> m_entries;           // by id
    std::set<std::pair<std::pair<double, std::uint64_t>, std::uint64_t>> m_order; // ((due, seq), id)
    QTimer *m_realTimer { nullptr };

    mutable std::mutex m_incomingMutex;          // guards the two members below
    std::deque<Callback> m_incoming;
    bool m_wakeQueued { false };
};

// A timer on the scheduler: one-shot or repeating, with a readable and settable fire date,
// pause and resume. The scheduler keeps a valid timer alive; invalidate() releases it.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using FireCallback = std::function<void(Timer &)>;

    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, FireCallback fire);
    ~Timer();

    double interval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    bool isValid() const { return m_valid; }
    // Valid and waiting on the scheduler for its fire date (false once Scheduler::reset() has
    // dropped its entry, and while paused).
    bool isScheduled() const;
    double fireDate() const { return m_fireDate; }
    void setFireDate(double date);
    void invalidate();
    // Fires now without changing the schedule of a repeating timer; a one-shot timer ends.
    void fire();

    // Pause keeps the time left to the fire date; resume fires after exactly that remainder.
    // Pausing twice keeps the first remainder; resuming a timer that is not paused does nothing.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    double remainingWhenPaused() const { return m_remaining; }

    static constexpr double distantFuture() { return 64092211200.0; /* 4001-01-01 */ }

private:
    Timer(double interval, bool repeats, FireCallback fire);
    void arm();
    void disarm();
    void onDue();

    double m_interval;
    bool m_repeats;
    FireCallback m_fire;
    bool m_valid { true };
    double m_fireDate { 0 };
    std::uint64_t m_entry { 0 };
    std::shared_ptr<Timer> m_selfWhileValid;
    bool m_paused { false };
    double m_remaining { 0 };
};

} // namespace platform
