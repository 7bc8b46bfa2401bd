/*
 * Implements XmppEngine over libstrophe by handing each call to a StropheSession: connect starts
 * it with a task that opens the connection, and the other calls post tasks to it. Completion
 * callbacks are held in a shared_ptr, so the posted task and the fallback path below reach the
 * same callback. When post reports that nothing was queued, that callback gets false at once. The
 * destructor runs close before it closes the wake eventfd made in the constructor. bvXmppCreate is
 * the exported C entry point that builds one engine for a listener.
 */
#include "platform/im/xmpp/StropheSession.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <memory>

namespace platform::im {
namespace {

// The session over libstrophe, as XmppSession hands it its calls.
class StropheEngine final : public XmppEngine {
public:
    explicit StropheEngine(XmppSession::Listener &listener);
    ~StropheEngine() override;

    void connect(const XmppAccount &account) override;
    void close() override;
    void abandonConnecting() override;
    bool isOnSessionThread() const override;
    void send(const XmppMessage &message, std::function<void(bool)> written) override;
    void checkOfflineStore() override;
    void setBlocked(const QString &userId, bool blocked, std::function<void(bool)> done) override;

private:
    std::unique_ptr<StropheSession> d;
};

} // namespace

StropheEngine::StropheEngine(XmppSession::Listener &listener) : d(std::make_unique<StropheSession>(listener))
{
    // Non-blocking and close-on-exec; eventfd returns -1 on failure, which the destructor checks
    // before closing.
    d->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

StropheEngine::~StropheEngine()
{
    // stop runs before the wake descriptor is closed.
    close();
    if (d->wakeFd >= 0)
        ::close(d->wakeFd);
}

bool StropheEngine::isOnSessionThread() const
{
    return d->onSessionThread();
}

void StropheEngine::connect(const XmppAccount &account)
{
    d->start([impl = d.get(), account] { impl->startConnection(account); });
}

void StropheEngine::close()
{
    d->stop();
}

void StropheEngine::abandonConnecting()
{
    d->post([impl = d.get()] {
        // Nothing is abandoned when there is no connection, or when it is connected and no longer
        // awaiting presence; only an attempt still in progress is cut off.
        if (!impl->conn || (impl->connected && !impl->awaitingPresence))
            return;
        // The attempt is marked as timed out before the disconnect is asked for.
        impl->timedOut = true;
        xmpp_disconnect(impl->conn);
    });
}

void StropheEngine::send(const XmppMessage &message, std::function<void(bool)> written)
{
    // One callback object that both the posted task and the not-queued branch below can call.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(written));
    const bool queued = d->post([impl = d.get(), message, shared] {
        const bool ok = impl->writeMessage(message);
        if (*shared)
            (*shared)(ok);
    });
    // When the task was not queued the message was never written, so the caller hears false here;
    // an empty callback is skipped.
    if (!queued && *shared)
        (*shared)(false);
}

void StropheEngine::checkOfflineStore()
{
    d->post([impl = d.get()] { impl->checkSpool(); });
}

void StropheEngine::setBlocked(const QString &userId, bool blocked, std::function<void(bool)> done)
{
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(done));
    const bool queued = d->post([impl = d.get(), userId, blocked, shared] { impl->block(userId, blocked, *shared); });
    if (!queued && *shared)
        (*shared)(false);
}

} // namespace platform::im

extern "C" Q_DECL_EXPORT platform::im::XmppEngine *bvXmppCreate(platform::im::XmppSession::Listener *listener)
{
    return new platform::im::StropheEngine(*listener);
}
