#include "platform/im/xmpp/StropheSession.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace platform::im {
namespace {

// How many stanzas that are already waiting on the socket join one batch.
constexpr int kBatchLimit = 500;
// A connection that is being made is looked at this often (the socket is not yet known to be
// up); one that is up wakes for its data, its wake-up descriptor and libstrophe's own timers.
constexpr int kConnectingPollMs = 5;
constexpr int kConnectedPollMs = 250;

std::once_flag s_initialized;

} // namespace

thread_local StropheSession *StropheSession::t_current = nullptr;

void StropheSession::start(std::function<void()> command)
{
    // A connect made from a callback keeps the thread it runs on, unless a close from another
    // thread is waiting for it to end: the close wins.
    if (onSessionThread()) {
        {
            std::lock_guard lock(mutex);
            if (joining)
                return;
            stopRequested = false;
            commands.push_back(std::move(command));
        }
        wake();
        return;
    }
    std::lock_guard life(lifecycle);
    {
        std::lock_guard lock(mutex);
        if (running && !stopRequested) {
            commands.push_back(std::move(command));
            wake();
            return;
        }
        joining = true;
    }
    // A thread that was told to stop ends by itself before the next one starts.
    if (thread.joinable())
        thread.join();
    {
        std::lock_guard lock(mutex);
        joining = false;
        running = true;
        stopRequested = false;
        commands.clear();
        commands.push_back(std::move(command));
    }
    thread = std::thread([this] { run(); });
}

bool StropheSession::post(std::function<void()> command)
{
    {
        std::lock_guard lock(mutex);
        if (!running || stopRequested)
            return false;
        commands.push_back(std::move(command));
    }
    wake();
    return true;
}

void StropheSession::stop()
{
    if (onSessionThread()) {
        {
            std::lock_guard lock(mutex);
            stopRequested = true;
        }
        wake();
        return;
    }
    std::lock_guard life(lifecycle);
    {
        std::lock_guard lock(mutex);
        if (!running)
            return;
        stopRequested = true;
        joining = true;
    }
    wake();
    if (thread.joinable())
        thread.join();
    std::lock_guard lock(mutex);
    running = false;
    joining = false;
}

void StropheSession::wake()
{
    const uint64_t one = 1;
    if (wakeFd >= 0)
        (void)::write(wakeFd, &one, sizeof one);
}

void StropheSession::run()
{
    // libstrophe writes with plain send(): on a connection the server has closed, the write
    // fails with EPIPE instead of ending the program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    t_current = this;
    std::call_once(s_initialized, [] { xmpp_initialize(); });
    log.handler = &StropheSession::logHandler;
    log.userdata = this;
    ctx = xmpp_ctx_new(nullptr, &log);
    for (;;) {
        std::deque<std::function<void()>> work;
        bool stop = false;
        {
            std::lock_guard lock(mutex);
            work.swap(commands);
            stop = stopRequested;
        }
        for (auto &command : work)
            command();
        if (stop) {
            // Once told to stop, no command is taken any more; those taken before have run. A
            // connect made by one of them on this thread keeps the thread going.
            std::lock_guard lock(mutex);
            if (stopRequested && commands.empty())
                break;
            continue;
        }
        if (conn) {
            xmpp_run_once(ctx, 0);
            gatherBurst();
            afterRun();
        }
        waitForWork();
    }
    endConnection();
    listener.sessionThreadEnding();
    xmpp_ctx_free(ctx);
    ctx = nullptr;
    t_current = nullptr;
}

// Stanzas already waiting on the socket join the batch, so the messages that were kept while
// the user was offline reach the listener together.
void StropheSession::gatherBurst()
{
    for (int round = 0; round < kBatchLimit && conn && connected && !awaitingPresence && socketFd >= 0 && !arrived.isEmpty();
         ++round) {
        pollfd ready { socketFd, POLLIN, 0 };
        if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN))
            break;
        xmpp_run_once(ctx, 0);
    }
}

void StropheSession::afterRun()
{
    for (const QString &id : std::exchange(refused, {}))
        listener.sessionSendFailed(id);
    // What waited offline comes before the presence: it is held until then and delivered as one
    // batch.
    if (!arrived.isEmpty() && !awaitingPresence) {
        const QList<XmppMessage> batch = std::exchange(arrived, {});
        listener.sessionArrived(batch);
    }
    // What was read from the server's offline store leaves it once the listener has stored it.
    if (arrived.isEmpty() && !spoolDelivered.isEmpty())
        removeFromSpool();
    if (connectedPending) {
        connectedPending = false;
        listener.sessionConnected();
        checkSpool();
    }
    if (conn && disconnected) {
        xmpp_conn_release(conn);
        conn = nullptr;
    }
}

// Sleeps until there is work: a command, the socket, or libstrophe's own timers.
void StropheSession::waitForWork()
{
    pollfd fds[2] { { wakeFd, POLLIN, 0 }, { -1, POLLIN, 0 } };
    nfds_t count = 1;
    int timeout = -1;
    if (conn) {
        if (connected && socketFd >= 0) {
            // What is queued leaves before the thread sleeps, not with whatever comes next: an
            // answer libstrophe queued while reading at once, stanzas queued by the handlers as
            // soon as the socket takes them.
            if (std::exchange(answerQueued, false))
                return;
            fds[1].fd = socketFd;
            if (xmpp_conn_send_queue_len(conn) > 0)
                fds[1].events |= POLLOUT;
            count = 2;
            timeout = kConnectedPollMs;
        } else {
            timeout = kConnectingPollMs;
        }
    }
    {
        std::lock_guard lock(mutex);
        if (!commands.empty() || stopRequested)
            return;
    }
    ::poll(fds, count, timeout);
    if (fds[0].revents & POLLIN) {
        uint64_t drained = 0;
        (void)::read(wakeFd, &drained, sizeof drained);
    }
}

} // namespace platform::im
