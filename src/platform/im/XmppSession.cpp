#include "platform/im/XmppSession.h"

#include "platform/im/XmppEngine.h"
#include "platform/runtime/LoadableModule.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::im {
namespace {

LoadableModule &xmppModule()
{
    static LoadableModule module(QStringLiteral("libbv_xmpp.so"), QStringLiteral("BRIMVALE_XMPP_MODULE"),
#ifdef BV_XMPP_MODULE_PATH
                                 QStringLiteral(BV_XMPP_MODULE_PATH),
#else
                                 QString(),
#endif
                                 QStringLiteral("chat"));
    return module;
}

// Sessions may connect from several threads; the module is loaded by one of them.
std::mutex s_moduleMutex;

// Without the module no connection can be made. A session then behaves as one whose server is
// unreachable: its thread tells each connect so, answers what is sent or blocked with false, and
// ends on close(); before the first connect there is no thread and those answers come at once.
class UnreachableSession {
public:
    explicit UnreachableSession(XmppSession::Listener &listener) : m_listener(listener) {}
    ~UnreachableSession() { close(); }

    void connect()
    {
        // As a connection that fails: not told once the session is closed.
        auto command = [this] {
            {
                std::lock_guard hold(m_mutex);
                if (m_stopRequested)
                    return;
            }
            m_listener.sessionEnded(SessionEnd::Unreachable, QString());
        };
        if (isOnSessionThread()) {
            std::lock_guard lock(m_mutex);
            m_stopRequested = false;
            m_commands.push_back(command);
            m_wake.notify_one();
            return;
        }
        std::lock_guard life(m_lifecycle);
        {
            std::lock_guard lock(m_mutex);
            if (m_running && !m_stopRequested) {
                m_commands.push_back(command);
                m_wake.notify_one();
                return;
            }
        }
        // A thread that was told to stop ends by itself before the next one starts.
        if (m_thread.joinable())
            m_thread.join();
        {
            std::lock_guard lock(m_mutex);
            m_running = true;
            m_stopRequested = false;
            m_commands.clear();
            m_commands.push_back(command);
        }
        m_thread = std::thread([this] { run(); });
    }

    void close()
    {
        if (isOnSessionThread()) {
            std::lock_guard lock(m_mutex);
            m_stopRequested = true;
            m_wake.notify_one();
            return;
        }
        std::lock_guard life(m_lifecycle);
        {
            std::lock_guard lock(m_mutex);
            if (!m_running)
                return;
            m_stopRequested = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard lock(m_mutex);
        m_running = false;
    }

    // Known by the thread itself: the thread object is only touched by the threads that start
    // and join it.
    bool isOnSessionThread() const { return t_current == this; }

    // Calls `answer` on the session thread, or at once when there is none or it is stopping.
    void answer(std::function<void()> answer)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_running && !m_stopRequested) {
                m_commands.push_back(std::move(answer));
                m_wake.notify_one();
                return;
            }
        }
        answer();
    }

private:
    void run()
    {
        t_current = this;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopRequested || !m_commands.empty(); });
            std::deque<std::function<void()>> work = std::exchange(m_commands, {});
            const bool stop = m_stopRequested;
            lock.unlock();
            for (auto &command : work)
                command();
            lock.lock();
            if (stop && m_stopRequested && m_commands.empty())
                break;
        }
        lock.unlock();
        m_listener.sessionThreadEnding();
        t_current = nullptr;
    }

    XmppSession::Listener &m_listener;
    // Held by the threads that start or join the thread, never by the thread itself.
    std::mutex m_lifecycle;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_commands;
    // A thread was started and not yet joined.
    bool m_running { false };
    bool m_stopRequested { false };
    static thread_local const UnreachableSession *t_current;
};

thread_local const UnreachableSession *UnreachableSession::t_current = nullptr;

} // namespace

struct XmppSession::Impl {
    explicit Impl(Listener &listener) : listener(listener), unreachable(listener) {}
    ~Impl() { delete engine.load(); }

    // The engine of the module, made on the first connect; nullptr without the module.
    XmppEngine *makeEngine()
    {
        std::lock_guard lock(s_moduleMutex);
        if (XmppEngine *made = engine.load())
            return made;
        LoadableModule &module = xmppModule();
        if (!module.load("bvXmppCreate"))
            return nullptr;
        auto create = reinterpret_cast<BvXmppCreate>(module.resolve("bvXmppCreate"));
        XmppEngine *made = create(&listener);
        engine.store(made);
        return made;
    }

    Listener &listener;
    // Set once and kept: the calls of every thread go to it from then on.
    std::atomic<XmppEngine *> engine { nullptr };
    UnreachableSession unreachable;
};

XmppSession::XmppSession(Listener &listener) : d(std::make_unique<Impl>(listener)) {}

XmppSession::~XmppSession() = default;

bool XmppSession::isOnSessionThread() const
{
    if (XmppEngine *engine = d->engine.load())
        return engine->isOnSessionThread();
    return d->unreachable.isOnSessionThread();
}

// libstrophe (and the SSL libraries it links) is loaded here, by the first connect of the
// program: a session that never connects has no thread and answers every call at once.
void XmppSession::connect(const XmppAccount &account)
{
    XmppEngine *engine = d->engine.load();
    if (!engine)
        engine = d->makeEngine();
    if (engine)
        engine->connect(account);
    else
        d->unreachable.connect();
}

void XmppSession::close()
{
    if (XmppEngine *engine = d->engine.load())
        engine->close();
    else
        d->unreachable.close();
}

void XmppSession::abandonConnecting()
{
    if (XmppEngine *engine = d->engine.load())
        engine->abandonConnecting();
}

void XmppSession::send(const XmppMessage &message, std::function<void(bool)> written)
{
    if (XmppEngine *engine = d->engine.load()) {
        engine->send(message, std::move(written));
        return;
    }
    d->unreachable.answer([written = std::move(written)] {
        if (written)
            written(false);
    });
}

void XmppSession::checkOfflineStore()
{
    if (XmppEngine *engine = d->engine.load())
        engine->checkOfflineStore();
}

void XmppSession::setBlocked(const QString &userId, bool blocked, std::function<void(bool)> done)
{
    if (XmppEngine *engine = d->engine.load()) {
        engine->setBlocked(userId, blocked, std::move(done));
        return;
    }
    d->unreachable.answer([done = std::move(done)] {
        if (done)
            done(false);
    });
}

} // namespace platform::im
