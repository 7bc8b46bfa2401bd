#include "platform/im/XmppSession.h"

#include "platform/LoadableModule.h"
#include "platform/im/XmppEngine.h"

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
    ~UnreachableSession()
    {
        close();
        if (m_thread.joinable() && !isOnSessionThread())
            m_thread.join();
    }

    void connect()
    {
        std::unique_lock lock(m_mutex);
        if (m_thread.joinable() && std::this_thread::get_id() == m_threadId) {
            m_stopRequested = false;
        } else if (!m_thread.joinable() || m_stopRequested) {
            // A thread that was told to stop ends before the next one starts.
            if (m_thread.joinable()) {
                lock.unlock();
                m_thread.join();
                lock.lock();
            }
            m_stopRequested = false;
            m_commands.clear();
            m_thread = std::thread([this] { run(); });
            m_threadId = m_thread.get_id();
        }
        // As a connection that fails: not told once the session is closed.
        m_commands.push_back([this] {
            {
                std::lock_guard hold(m_mutex);
                if (m_stopRequested)
                    return;
            }
            m_listener.sessionEnded(SessionEnd::Unreachable);
        });
        m_wake.notify_one();
    }

    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_thread.joinable() || m_stopRequested)
                return;
            m_stopRequested = true;
        }
        m_wake.notify_one();
        if (!isOnSessionThread())
            m_thread.join();
    }

    bool isOnSessionThread() const { return m_thread.joinable() && std::this_thread::get_id() == m_threadId; }

    // Calls `answer` on the session thread, or at once when there is none.
    void answer(std::function<void()> answer)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_thread.joinable() && !m_stopRequested) {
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
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopRequested || !m_commands.empty(); });
            std::deque<std::function<void()>> work = std::exchange(m_commands, {});
            const bool stop = m_stopRequested;
            lock.unlock();
            for (auto &command : work)
                command();
            if (stop)
                break;
            lock.lock();
        }
        m_listener.sessionThreadEnding();
    }

    XmppSession::Listener &m_listener;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    std::thread::id m_threadId;
    std::deque<std::function<void()>> m_commands;
    bool m_stopRequested { false };
};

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
