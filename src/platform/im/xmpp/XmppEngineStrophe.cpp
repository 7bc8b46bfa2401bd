#include "platform/im/XmppEngine.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <strophe.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::im {
namespace {

constexpr const char *kPayloadNs = "urn:x-brimvale:im:1";
constexpr const char *kPayloadName = "content";
constexpr const char *kResource = "brimvale";
constexpr const char *kBlockingNs = "urn:xmpp:blocking";
constexpr const char *kPubsubEventNs = "http://jabber.org/protocol/pubsub#event";
constexpr const char *kGroupMessagesNode = "urn:xmpp:mucsub:nodes:messages";
constexpr const char *kDelayNs = "urn:xmpp:delay";
constexpr const char *kOfflineNs = "http://jabber.org/protocol/offline";
constexpr const char *kStreamManagementNs = "urn:xmpp:sm:3";
// How many stanzas that are already waiting on the socket join one batch.
constexpr int kBatchLimit = 500;
// A connection that is being made is looked at this often (the socket is not yet known to be
// up); one that is up wakes for its data, its wake-up descriptor and libstrophe's own timers.
constexpr int kConnectingPollMs = 5;
constexpr int kConnectedPollMs = 250;
// How long an orderly end of the stream may take before the connection is dropped.
constexpr qint64 kCloseWaitMs = 1000;

std::once_flag s_initialized;

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// A libstrophe-allocated string, freed with its context.
class OwnedText {
public:
    OwnedText(xmpp_ctx_t *ctx, char *value) : m_ctx(ctx), m_value(value) {}
    ~OwnedText()
    {
        if (m_value)
            xmpp_free(m_ctx, m_value);
    }
    OwnedText(const OwnedText &) = delete;
    OwnedText &operator=(const OwnedText &) = delete;
    QString toString() const { return text(m_value); }
    QByteArray bytes() const { return QByteArray(m_value); }
    bool isNull() const { return !m_value; }

private:
    xmpp_ctx_t *m_ctx;
    char *m_value;
};

xmpp_stanza_t *childByNameAndNs(xmpp_stanza_t *parent, const char *name, const char *ns)
{
    for (xmpp_stanza_t *child = xmpp_stanza_get_children(parent); child; child = xmpp_stanza_get_next(child)) {
        const char *childName = xmpp_stanza_get_name(child);
        const char *childNs = xmpp_stanza_get_ns(child);
        if (childName && std::strcmp(childName, name) == 0 && (!ns || (childNs && std::strcmp(childNs, ns) == 0)))
            return child;
    }
    return nullptr;
}

// The parts of a JID ("node@domain/resource"), as libstrophe's xmpp_jid_* give them, without a
// copy of the address per part.
struct JidParts {
    QString node;
    QString domain;
    QString resource;
};

JidParts splitJid(const QString &jid)
{
    JidParts parts;
    const qsizetype slash = jid.indexOf(u'/');
    const QStringView bare = slash < 0 ? QStringView(jid) : QStringView(jid).left(slash);
    const qsizetype at = bare.indexOf(u'@');
    if (at >= 0)
        parts.node = bare.left(at).toString();
    parts.domain = bare.mid(at + 1).toString();
    if (slash >= 0)
        parts.resource = jid.mid(slash + 1);
    return parts;
}

// Whether a text payload says no more than its body: such a message travels as the body alone.
bool isPlainText(const XmppMessage &message)
{
    if (message.objectName != QLatin1String("text"))
        return false;
    return message.payload.isEmpty()
        || (message.payload.size() == 1 && message.payload.value(QLatin1String("content")).toString() == message.body);
}

qint64 parseSentTime(const QString &value)
{
    bool ok = false;
    const qint64 time = value.toLongLong(&ok);
    return ok && time > 0 ? time : 0;
}

struct Session {
    explicit Session(XmppSession::Listener &listener) : listener(listener) {}

    XmppSession::Listener &listener;
    // Held by the threads that start or join the session thread (never by the session thread
    // itself), so `thread` has one user at a time.
    std::mutex lifecycle;
    std::thread thread;
    // The commands and the thread's state, as every thread sees them.
    std::mutex mutex;
    std::deque<std::function<void()>> commands;
    // A thread was started and not yet joined.
    bool running { false };
    bool stopRequested { false };
    // Another thread waits for the session thread to end: nothing revives it.
    bool joining { false };
    int wakeFd { -1 };

    // Everything below belongs to the session thread.
    xmpp_log_t log {};
    xmpp_ctx_t *ctx { nullptr };
    xmpp_conn_t *conn { nullptr };
    int socketFd { -1 };
    bool connected { false };
    bool disconnected { false };
    bool authRefused { false };
    // TLS was required and did not come up: the server offered none, or its certificate was
    // refused (for that reason).
    bool tlsNotOffered { false };
    QString certificateRefused;
    QString tlsError;
    bool silentEnd { false };
    bool timedOut { false };
    bool awaitingPresence { false };
    // The presence came back: the connection is made once what arrived with it is delivered.
    bool connectedPending { false };
    // libstrophe answered the server's acknowledgement request while reading: the answer is only
    // queued, and leaves at the next turn of the loop.
    bool answerQueued { false };
    XmppAccount account;
    QList<XmppMessage> arrived;
    // Ids of sent messages the server answered with an error. They are told after the turn's
    // commands, once every message sent has been stored.
    QStringList refused;
    QHash<QString, std::function<void(const char *type, xmpp_stanza_t *)>> pendingIq;
    int iqNumber { 0 };
    // The server's offline store is read again while connected (see checkSpool()): a read is
    // on its way, another is due after it, the store's entries read so far and those whose
    // messages are delivered and may go, and the senders heard live on this connection.
    bool spoolReading { false };
    bool spoolAgain { false };
    QStringList spoolRead;
    QStringList spoolDelivered;
    QSet<QString> liveSenders;

    static thread_local Session *t_current;

    bool onSessionThread() const { return t_current == this; }
    // Queues a command for the session thread, starting the thread when there is none or it
    // was told to stop.
    void start(std::function<void()> command);
    // Queues a command while the thread runs and has not been told to stop; false otherwise
    // (the command is dropped).
    bool post(std::function<void()> command);
    void stop();
    void wake();
    void run();
    void waitForWork();
    void afterRun();
    void gatherBurst();

    void startConnection(const XmppAccount &next);
    void endConnection();
    void onConnectionEvent(xmpp_conn_event_t event, bool conflict);
    void onMessage(xmpp_stanza_t *stanza);
    void onIq(xmpp_stanza_t *stanza);
    void onPresence(xmpp_stanza_t *stanza);
    void onAckRequest(xmpp_stanza_t *stanza);
    void readMessage(xmpp_stanza_t *message, bool fromGroupEvent, xmpp_stanza_t *outerDelay);
    QString nextIqId(const char *prefix);
    void sendIq(const char *type, xmpp_stanza_t *child, std::function<void(const char *, xmpp_stanza_t *)> answer);
    void requestBlocklist();
    void checkSpool();
    void removeFromSpool();
    bool writeMessage(const XmppMessage &message);
    void block(const QString &userId, bool blocked, const std::function<void(bool)> &done);

    static void logHandler(void *userdata, xmpp_log_level_t level, const char *area, const char *msg);
    static int certificateHandler(const xmpp_tlscert_t *cert, const char *const errormsg);
    static int sockoptHandler(xmpp_conn_t *conn, void *sock);
    static void connHandler(xmpp_conn_t *conn, xmpp_conn_event_t event, int error, xmpp_stream_error_t *streamError,
                            void *userdata);
    // libstrophe's stanza handler for one kind of stanza, handled by `handle`.
    template <void (Session::*handle)(xmpp_stanza_t *)>
    static int stanzaHandler(xmpp_conn_t *conn, xmpp_stanza_t *stanza, void *userdata);
};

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
    std::unique_ptr<Session> d;
};

} // namespace

thread_local Session *Session::t_current = nullptr;

StropheEngine::StropheEngine(XmppSession::Listener &listener) : d(std::make_unique<Session>(listener))
{
    d->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

StropheEngine::~StropheEngine()
{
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
        if (!impl->conn || (impl->connected && !impl->awaitingPresence))
            return;
        impl->timedOut = true;
        xmpp_disconnect(impl->conn);
    });
}

void StropheEngine::send(const XmppMessage &message, std::function<void(bool)> written)
{
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(written));
    const bool queued = d->post([impl = d.get(), message, shared] {
        const bool ok = impl->writeMessage(message);
        if (*shared)
            (*shared)(ok);
    });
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

void Session::start(std::function<void()> command)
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

bool Session::post(std::function<void()> command)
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

void Session::stop()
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

void Session::wake()
{
    const uint64_t one = 1;
    if (wakeFd >= 0)
        (void)::write(wakeFd, &one, sizeof one);
}

void Session::run()
{
    // libstrophe writes with plain send(): on a connection the server has closed, the write
    // fails with EPIPE instead of ending the program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    t_current = this;
    std::call_once(s_initialized, [] { xmpp_initialize(); });
    log.handler = &Session::logHandler;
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
void Session::gatherBurst()
{
    for (int round = 0; round < kBatchLimit && conn && connected && !awaitingPresence && socketFd >= 0 && !arrived.isEmpty();
         ++round) {
        pollfd ready { socketFd, POLLIN, 0 };
        if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN))
            break;
        xmpp_run_once(ctx, 0);
    }
}

void Session::afterRun()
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
void Session::waitForWork()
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

void Session::startConnection(const XmppAccount &next)
{
    endConnection();
    account = next;
    connected = false;
    awaitingPresence = false;
    connectedPending = false;
    answerQueued = false;
    disconnected = false;
    authRefused = false;
    tlsNotOffered = false;
    certificateRefused.clear();
    tlsError.clear();
    silentEnd = false;
    timedOut = false;
    spoolReading = false;
    spoolAgain = false;
    spoolRead.clear();
    spoolDelivered.clear();
    liveSenders.clear();
    log.handler = &Session::logHandler;
    conn = xmpp_conn_new(ctx);
    // The password (the chat token) goes as SASL PLAIN. Where TLS is required, libstrophe asks
    // for STARTTLS first and ends the connection before authenticating when the server offers
    // none or the handshake fails; the certificate is verified for the chat domain against the
    // system's store and the settings' CA file, and one that does not verify is refused. Plain
    // otherwise: a loopback server.
    if (account.requireTls) {
        xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_MANDATORY_TLS);
        if (!account.caFile.isEmpty())
            xmpp_conn_set_cafile(conn, account.caFile.toUtf8().constData());
        xmpp_conn_set_certfail_handler(conn, &Session::certificateHandler);
    } else {
        xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_DISABLE_TLS);
    }
    const QByteArray jid = (XmppSession::userJid(account.userId, account.domain) + u'/' + QLatin1String(kResource)).toUtf8();
    xmpp_conn_set_jid(conn, jid.constData());
    xmpp_conn_set_pass(conn, account.password.toUtf8().constData());
    xmpp_conn_set_sockopt_callback(conn, &Session::sockoptHandler);
    xmpp_handler_add(conn, &Session::stanzaHandler<&Session::onMessage>, nullptr, "message", nullptr, this);
    xmpp_handler_add(conn, &Session::stanzaHandler<&Session::onIq>, nullptr, "iq", nullptr, this);
    xmpp_handler_add(conn, &Session::stanzaHandler<&Session::onPresence>, nullptr, "presence", nullptr, this);
    xmpp_handler_add(conn, &Session::stanzaHandler<&Session::onAckRequest>, kStreamManagementNs, "r", nullptr, this);
    const QByteArray host = account.host.toUtf8();
    if (xmpp_connect_client(conn, host.constData(), static_cast<unsigned short>(account.port), &Session::connHandler, this)
        != XMPP_EOK) {
        xmpp_conn_release(conn);
        conn = nullptr;
        listener.sessionEnded(SessionEnd::Unreachable, QString());
    }
}

void Session::endConnection()
{
    if (!conn)
        return;
    silentEnd = true;
    if (!disconnected) {
        xmpp_disconnect(conn);
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + kCloseWaitMs;
        while (!disconnected && QDateTime::currentMSecsSinceEpoch() < deadline)
            xmpp_run_once(ctx, 20);
    }
    xmpp_conn_release(conn);
    conn = nullptr;
    socketFd = -1;
    connected = false;
    arrived.clear();
    // A stream that did not end in time leaves its questions unanswered by the server.
    for (const auto &answer : std::exchange(pendingIq, {}))
        answer(nullptr, nullptr);
}

void Session::onConnectionEvent(xmpp_conn_event_t event, bool conflict)
{
    if (event == XMPP_CONN_CONNECT) {
        connected = true;
        // The log is only read for the outcome of the sign-in; afterwards it costs nothing.
        log.handler = nullptr;
        // The connection counts as made once the server has taken the user's presence (it
        // sends it back to the user, after what waited offline): until then the server would
        // keep messages to the user offline rather than deliver them.
        awaitingPresence = true;
        xmpp_stanza_t *presence = xmpp_presence_new(ctx);
        xmpp_send(conn, presence);
        xmpp_stanza_release(presence);
        requestBlocklist();
        return;
    }
    if (event != XMPP_CONN_DISCONNECT && event != XMPP_CONN_FAIL)
        return;
    const bool wasConnected = connected;
    connected = false;
    // What arrived is kept even when the presence never came back.
    awaitingPresence = false;
    disconnected = true;
    socketFd = -1;
    const auto answers = std::exchange(pendingIq, {});
    for (const auto &answer : answers)
        answer(nullptr, nullptr);
    if (silentEnd)
        return;
    SessionEnd end = SessionEnd::Unreachable;
    QString reason;
    if (timedOut) {
        end = SessionEnd::TimedOut;
    } else if (conflict) {
        end = SessionEnd::Conflict;
    } else if (wasConnected) {
        end = SessionEnd::Dropped;
    } else if (!certificateRefused.isEmpty()) {
        end = SessionEnd::Insecure;
        reason = QStringLiteral("its certificate did not verify (%1)").arg(certificateRefused);
    } else if (tlsNotOffered) {
        end = SessionEnd::Insecure;
        reason = QStringLiteral("it offers no TLS");
    } else if (!tlsError.isEmpty()) {
        end = SessionEnd::Insecure;
        reason = QStringLiteral("TLS did not start (%1)").arg(tlsError);
    } else if (authRefused) {
        end = SessionEnd::Refused;
    }
    listener.sessionEnded(end, reason);
}

void Session::onMessage(xmpp_stanza_t *stanza)
{
    const char *type = xmpp_stanza_get_type(stanza);
    if (type && std::strcmp(type, "error") == 0) {
        if (const char *id = xmpp_stanza_get_id(stanza))
            refused << text(id);
        return;
    }
    // A message read from the offline store names its entry there; it is removed once delivered
    // (also when it cannot be read, so that it does not come back at every reading).
    if (xmpp_stanza_t *offline = childByNameAndNs(stanza, "offline", kOfflineNs)) {
        if (xmpp_stanza_t *item = childByNameAndNs(offline, "item", nullptr)) {
            const QString node = text(xmpp_stanza_get_attribute(item, "node"));
            if (!node.isEmpty() && node.size() <= 64)
                spoolRead << node;
        }
    } else if (!childByNameAndNs(stanza, "delay", kDelayNs)) {
        // The server handles one sender's messages in order, and it may store one for this user
        // as absent just after it handed its offline store over at sign-in (it decided "absent"
        // before the sign-in and stored after). A later message of the same sender that comes
        // live shows that anything it sent before is delivered or stored by now: the store is
        // read again on the first live message of each sender.
        const QString from = text(xmpp_stanza_get_from(stanza));
        const QString sender = from.section(u'/', 0, 0);
        if (!sender.isEmpty() && !liveSenders.contains(sender)) {
            liveSenders.insert(sender);
            checkSpool();
        }
    }
    // A group message comes as an event of the group's messages node; it may have waited
    // offline, which the outer message's delay tells.
    if (xmpp_stanza_t *event = childByNameAndNs(stanza, "event", kPubsubEventNs)) {
        xmpp_stanza_t *items = childByNameAndNs(event, "items", nullptr);
        const char *node = items ? xmpp_stanza_get_attribute(items, "node") : nullptr;
        if (!node || std::strcmp(node, kGroupMessagesNode) != 0)
            return;
        for (xmpp_stanza_t *item = xmpp_stanza_get_children(items); item; item = xmpp_stanza_get_next(item)) {
            if (xmpp_stanza_t *inner = childByNameAndNs(item, "message", nullptr))
                readMessage(inner, true, childByNameAndNs(stanza, "delay", kDelayNs));
        }
        return;
    }
    readMessage(stanza, false, nullptr);
}

void Session::readMessage(xmpp_stanza_t *message, bool fromGroupEvent, xmpp_stanza_t *outerDelay)
{
    const JidParts from = splitJid(text(xmpp_stanza_get_from(message)));
    xmpp_stanza_t *payload = childByNameAndNs(message, kPayloadName, kPayloadNs);
    const OwnedText body(ctx, xmpp_message_get_body(message));
    if (!payload && body.isNull())
        return;

    XmppMessage arrival;
    const QString &localPart = from.node;
    if (from.domain == account.domain && localPart.startsWith(u'u') && !fromGroupEvent) {
        arrival.conversationType = ConversationType::Private;
        arrival.targetId = localPart.mid(1);
        arrival.senderUserId = arrival.targetId;
    } else if (from.domain == account.groupService && localPart.startsWith(u'g')) {
        arrival.conversationType = ConversationType::Group;
        arrival.targetId = localPart.mid(1);
        const QString sender = payload ? text(xmpp_stanza_get_attribute(payload, "sender")) : QString();
        const QString &nick = from.resource;
        arrival.senderUserId = !sender.isEmpty() ? sender : (nick.startsWith(u'u') ? nick.mid(1) : QString());
    } else {
        return;
    }
    if (!XmppSession::isValidId(arrival.targetId) || !XmppSession::isValidId(arrival.senderUserId))
        return;
    arrival.body = body.toString();
    if (payload) {
        arrival.messageUId = text(xmpp_stanza_get_attribute(payload, "uid"));
        arrival.objectName = text(xmpp_stanza_get_attribute(payload, "kind"));
        arrival.sentTime = parseSentTime(text(xmpp_stanza_get_attribute(payload, "sent")));
        // A plain text travels without JSON: its body is its content.
        const OwnedText json(ctx, xmpp_stanza_get_text(payload));
        if (!json.isNull())
            arrival.payload = QJsonDocument::fromJson(json.bytes()).object();
    }
    // A message of a plain client is a text: its body, without a payload object (as a plain
    // text of ours travels).
    if (arrival.objectName.isEmpty())
        arrival.objectName = QStringLiteral("text");
    if (arrival.messageUId.isEmpty() || arrival.messageUId.size() > 128)
        arrival.messageUId = text(xmpp_stanza_get_id(message));
    if (arrival.messageUId.isEmpty() || arrival.messageUId.size() > 128)
        arrival.messageUId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (arrival.sentTime == 0) {
        xmpp_stanza_t *delay = childByNameAndNs(message, "delay", kDelayNs);
        if (!delay)
            delay = outerDelay;
        const QString stamp = delay ? text(xmpp_stanza_get_attribute(delay, "stamp")) : QString();
        const QDateTime time = QDateTime::fromString(stamp, Qt::ISODateWithMs);
        arrival.sentTime = time.isValid() ? time.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
    }
    arrived.append(arrival);
}

void Session::onIq(xmpp_stanza_t *stanza)
{
    const char *type = xmpp_stanza_get_type(stanza);
    const QString id = text(xmpp_stanza_get_id(stanza));
    if (type && (std::strcmp(type, "result") == 0 || std::strcmp(type, "error") == 0)) {
        if (auto answer = pendingIq.take(id))
            answer(type, stanza);
        return;
    }
    // The server tells every connection of a change of the blocklist: acknowledged, and the
    // whole list read again.
    if (type && std::strcmp(type, "set") == 0
        && (childByNameAndNs(stanza, "block", kBlockingNs) || childByNameAndNs(stanza, "unblock", kBlockingNs))) {
        xmpp_stanza_t *result = xmpp_iq_new(ctx, "result", id.toUtf8().constData());
        xmpp_send(conn, result);
        xmpp_stanza_release(result);
        requestBlocklist();
    }
}

void Session::onAckRequest(xmpp_stanza_t *)
{
    answerQueued = true;
}

void Session::onPresence(xmpp_stanza_t *stanza)
{
    if (!awaitingPresence)
        return;
    if (xmpp_stanza_get_type(stanza))
        return;
    const QString from = text(xmpp_stanza_get_from(stanza));
    const QString own = XmppSession::userJid(account.userId, account.domain);
    if (from != own && !from.startsWith(own + u'/'))
        return;
    awaitingPresence = false;
    connectedPending = true;
}

QString Session::nextIqId(const char *prefix)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(++iqNumber);
}

void Session::sendIq(const char *type, xmpp_stanza_t *child,
                               std::function<void(const char *, xmpp_stanza_t *)> answer)
{
    const QString id = nextIqId(type);
    xmpp_stanza_t *iq = xmpp_iq_new(ctx, type, id.toUtf8().constData());
    xmpp_stanza_add_child(iq, child);
    xmpp_stanza_release(child);
    pendingIq.insert(id, std::move(answer));
    xmpp_send(conn, iq);
    xmpp_stanza_release(iq);
}

void Session::requestBlocklist()
{
    xmpp_stanza_t *query = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(query, "blocklist");
    xmpp_stanza_set_ns(query, kBlockingNs);
    sendIq("get", query, [this](const char *type, xmpp_stanza_t *answer) {
        if (!type || std::strcmp(type, "result") != 0)
            return;
        QStringList users;
        if (xmpp_stanza_t *list = childByNameAndNs(answer, "blocklist", kBlockingNs)) {
            for (xmpp_stanza_t *item = xmpp_stanza_get_children(list); item; item = xmpp_stanza_get_next(item)) {
                const QString jid = text(xmpp_stanza_get_attribute(item, "jid"));
                const QString suffix = u'@' + account.domain;
                if (jid.startsWith(u'u') && jid.endsWith(suffix)) {
                    const QString user = jid.mid(1, jid.size() - 1 - suffix.size());
                    if (XmppSession::isValidId(user))
                        users << user;
                }
            }
        }
        listener.sessionBlocklist(users);
    });
}

// Reads what the server's offline store still holds for the user (the flexible offline
// messages protocol): the server sends each message tagged with its entry, then answers.
void Session::checkSpool()
{
    if (!conn || !connected)
        return;
    if (spoolReading) {
        spoolAgain = true;
        return;
    }
    spoolReading = true;
    xmpp_stanza_t *offline = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(offline, "offline");
    xmpp_stanza_set_ns(offline, kOfflineNs);
    xmpp_stanza_t *fetch = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(fetch, "fetch");
    xmpp_stanza_add_child(offline, fetch);
    xmpp_stanza_release(fetch);
    sendIq("get", offline, [this](const char *type, xmpp_stanza_t *) {
        spoolReading = false;
        // The messages came before the answer; without an answer (the connection went) they
        // stay in the store for the next sign-in.
        if (type && std::strcmp(type, "result") == 0)
            spoolDelivered << std::exchange(spoolRead, {});
        else
            spoolRead.clear();
        if (std::exchange(spoolAgain, false))
            checkSpool();
    });
}

void Session::removeFromSpool()
{
    if (!conn || !connected) {
        spoolDelivered.clear();
        return;
    }
    xmpp_stanza_t *offline = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(offline, "offline");
    xmpp_stanza_set_ns(offline, kOfflineNs);
    for (const QString &node : std::exchange(spoolDelivered, {})) {
        xmpp_stanza_t *item = xmpp_stanza_new(ctx);
        xmpp_stanza_set_name(item, "item");
        xmpp_stanza_set_attribute(item, "action", "remove");
        xmpp_stanza_set_attribute(item, "node", node.toUtf8().constData());
        xmpp_stanza_add_child(offline, item);
        xmpp_stanza_release(item);
    }
    sendIq("set", offline, [](const char *, xmpp_stanza_t *) {});
}

bool Session::writeMessage(const XmppMessage &message)
{
    if (!conn || !connected)
        return false;
    const bool group = message.conversationType == ConversationType::Group;
    const QByteArray to = (group ? XmppSession::groupJid(message.targetId, account.groupService)
                                 : XmppSession::userJid(message.targetId, account.domain)).toUtf8();
    const QByteArray id = message.messageUId.toUtf8();
    xmpp_stanza_t *stanza = xmpp_message_new(ctx, group ? "groupchat" : "chat", to.constData(), id.constData());
    xmpp_message_set_body(stanza, message.body.toUtf8().constData());
    xmpp_stanza_t *payload = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(payload, kPayloadName);
    xmpp_stanza_set_ns(payload, kPayloadNs);
    xmpp_stanza_set_attribute(payload, "kind", message.objectName.toUtf8().constData());
    // A private message is the sender's own stanza, which names both; a group's reaches the
    // members as the room's.
    if (group) {
        xmpp_stanza_set_attribute(payload, "uid", id.constData());
        xmpp_stanza_set_attribute(payload, "sender", account.userId.toUtf8().constData());
    }
    xmpp_stanza_set_attribute(payload, "sent", QByteArray::number(message.sentTime).constData());
    if (!isPlainText(message)) {
        xmpp_stanza_t *json = xmpp_stanza_new(ctx);
        xmpp_stanza_set_text(json, QJsonDocument(message.payload).toJson(QJsonDocument::Compact).constData());
        xmpp_stanza_add_child(payload, json);
        xmpp_stanza_release(json);
    }
    xmpp_stanza_add_child(stanza, payload);
    xmpp_stanza_release(payload);
    xmpp_send(conn, stanza);
    xmpp_stanza_release(stanza);
    // Out on the socket before anyone hears it was written.
    xmpp_run_once(ctx, 0);
    return true;
}

void Session::block(const QString &userId, bool blocked, const std::function<void(bool)> &done)
{
    if (!conn || !connected || !XmppSession::isValidId(userId)) {
        if (done)
            done(false);
        return;
    }
    xmpp_stanza_t *change = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(change, blocked ? "block" : "unblock");
    xmpp_stanza_set_ns(change, kBlockingNs);
    xmpp_stanza_t *item = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(item, "item");
    xmpp_stanza_set_attribute(item, "jid", XmppSession::userJid(userId, account.domain).toUtf8().constData());
    xmpp_stanza_add_child(change, item);
    xmpp_stanza_release(item);
    sendIq("set", change, [done](const char *type, xmpp_stanza_t *) {
        if (done)
            done(type && std::strcmp(type, "result") == 0);
    });
}

void Session::logHandler(void *userdata, xmpp_log_level_t level, const char *area, const char *msg)
{
    // libstrophe tells a refused sign-in only in its log: every SASL mechanism failed. Nothing
    // of the log is printed (its lines carry the credentials).
    auto *impl = static_cast<Session *>(userdata);
    if (level != XMPP_LEVEL_ERROR || !area || !msg)
        return;
    if (std::strcmp(area, "auth") == 0 && std::strstr(msg, "authenticate"))
        impl->authRefused = true;
    // Required TLS that the server does not offer, or that cannot start (a CA file that cannot be
    // read), ends the connection before authenticating.
    if (std::strcmp(area, "xmpp") == 0 && std::strstr(msg, "TLS") && std::strstr(msg, "mandatory"))
        impl->tlsNotOffered = true;
    if (std::strcmp(area, "tls") == 0 && impl->tlsError.isEmpty())
        impl->tlsError = text(msg);
}

// A certificate that did not verify is refused (the connection ends before authenticating);
// the reason is kept for the log. Called on the session thread, inside the handshake.
int Session::certificateHandler(const xmpp_tlscert_t *, const char *const errormsg)
{
    if (t_current)
        t_current->certificateRefused = errormsg && *errormsg ? text(errormsg) : QStringLiteral("not verified");
    return 0;
}

int Session::sockoptHandler(xmpp_conn_t *conn, void *sock)
{
    const int fd = *static_cast<int *>(sock);
    if (t_current)
        t_current->socketFd = fd;
    // A message is one small write: it leaves at once rather than waiting for the previous
    // write's acknowledgement.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return xmpp_sockopt_cb_keepalive(conn, sock);
}

void Session::connHandler(xmpp_conn_t *, xmpp_conn_event_t event, int, xmpp_stream_error_t *streamError,
                                    void *userdata)
{
    auto *impl = static_cast<Session *>(userdata);
    impl->onConnectionEvent(event, streamError && streamError->type == XMPP_SE_CONFLICT);
}

template <void (Session::*handle)(xmpp_stanza_t *)>
int Session::stanzaHandler(xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata)
{
    (static_cast<Session *>(userdata)->*handle)(stanza);
    return 1;
}

} // namespace platform::im

extern "C" Q_DECL_EXPORT platform::im::XmppEngine *bvXmppCreate(platform::im::XmppSession::Listener *listener)
{
    return new platform::im::StropheEngine(*listener);
}
