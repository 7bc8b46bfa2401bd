#pragma once

#include <QtCore/QString>
#include <QtSql/QSqlDatabase>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A serial queue for one SQLite file: a worker thread with its own connection runs the work
// items one at a time, in the order they were queued.
class BVDatabaseQueue {
public:
    using Work = std::function<void(QSqlDatabase &)>;

    explicit BVDatabaseQueue(const QString &path);
    ~BVDatabaseQueue();
    BVDatabaseQueue(const BVDatabaseQueue &) = delete;
    BVDatabaseQueue &operator=(const BVDatabaseQueue &) = delete;

    QString path() const { return m_path; }

    // Runs the work on the queue and waits for it.
    void inDatabase(const Work &work);
    // Queues the work; `done` (when given) then runs on the main thread
    // (Scheduler::postFromAnyThread), in the order the work was queued.
    void async(Work work, std::function<void()> done = {});

private:
    void run();

    QString m_path;
    QString m_connectionName;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_items;
    bool m_stopping { false };
    std::thread m_thread;
};
