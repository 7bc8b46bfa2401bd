/*
 * Runs database work for one SQLite file on a thread of its own, which holds its own named
 * connection. inDatabase and async push closures onto a deque guarded by a mutex and wake the
 * worker, which pops and runs them in queue order. inDatabase blocks the caller on a promise until
 * its item has run; async returns at once and posts `done` to the Scheduler. The destructor sets
 * the stop flag, but the worker still runs every item already queued before it closes and removes
 * its connection.
 */
#include "core/store/BVDatabaseQueue.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"

#include <QtSql/QSqlError>

#include <atomic>
#include <future>

namespace {

std::atomic<int> s_counter { 0 };

} // namespace

BVDatabaseQueue::BVDatabaseQueue(const QString &path)
    : m_path(path)
    , m_connectionName(QStringLiteral("bv_queue_%1").arg(++s_counter))
{
    m_thread = std::thread([this] { run(); });
}

BVDatabaseQueue::~BVDatabaseQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BVDatabaseQueue::run()
{
    {
        // The handle lives inside this block so it is gone before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(m_path);
        if (!db.open())
            platform::Log::line(db.lastError().text());
        for (;;) {
            std::function<void()> item;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_items.empty(); });
                // Once stopping is set, the loop breaks only when the queue is empty, so pending
                // items still run.
                if (m_items.empty())
                    break;
                item = std::move(m_items.front());
                m_items.pop_front();
            }
            item();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

void BVDatabaseQueue::inDatabase(const Work &work)
{
    std::promise<void> finished;
    auto future = finished.get_future();
    const QString name = m_connectionName;
    {
        std::lock_guard lock(m_mutex);
        // Capturing work and finished by reference holds only because the caller blocks on the
        // future until set_value.
        m_items.emplace_back([&work, &finished, name] {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            work(db);
            finished.set_value();
        });
    }
    m_wake.notify_one();
    future.wait();
}

void BVDatabaseQueue::async(Work work, std::function<void()> done)
{
    const QString name = m_connectionName;
    {
        std::lock_guard lock(m_mutex);
        m_items.emplace_back([work = std::move(work), done = std::move(done), name] {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            work(db);
            if (done)
                platform::Scheduler::instance().postFromAnyThread(done);
        });
    }
    m_wake.notify_one();
}
