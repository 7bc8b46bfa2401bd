#pragma once

#include <QtCore/QString>

#include <functional>
#include <mutex>
#include <utility>

namespace testsupport {

// Spins the Qt event loop (network replies, sockets) until the predicate holds or the real-time
// limit passes; the scheduler's virtual clock does not move.
bool waitUntil(const std::function<bool()> &predicate, int limitMs = 10000);

// The one wait of the tests: spins the event loop (network replies, other threads' hand-overs)
// until the predicate holds, running what they post on the virtual clock without moving it;
// false after `limitMs` of real time. A proof that something did not happen is a drain
// (support/Drain.h), never a wait that runs out.
bool waitFor(const std::function<bool()> &predicate, int limitMs = 10000);

// A fresh empty folder under the system temporary folder, removed at process exit.
QString makeTempDir();

// A value the test changes between requests while the sample server's threads read it in a
// route (the reply a route gives, say): each read takes a copy under a lock.
template <typename T>
class SharedValue {
public:
    explicit SharedValue(T value = T()) : m_value(std::move(value)) {}

    void set(T value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }

    T get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    T m_value;
};

} // namespace testsupport
