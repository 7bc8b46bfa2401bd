// A text from member A to member B through the chat service's stand-in (the app's side: the
// message stored, handed to the connection's thread, sent to ejabberd, received by B's client,
// stored and handed to its delegate) against two bare libstrophe clients exchanging the same
// text through the same ejabberd, in the same run. The chat server is the tests' helper
// (tests/support/ChatServer): one ejabberd on free loopback ports with a temporary spool.
// Prints the median and 90th percentile of each, from the send call to the receiver's handler,
// and their ratio (its goal is in goals.tsv).
#include "BenchFigures.h"
#include "support/ChatServer.h"

#include "ChatService.h"

#include "platform/im/RCIMClient.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <strophe.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUp = 20;
constexpr int kRuns = 200;
constexpr int kLimitMs = 10000;
const QString kText = QStringLiteral("周末一起去爬山吗？早上八点在文三路集合。");

bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kLimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        platform::Scheduler::instance().runPending();
        if (done())
            return true;
    }
    return false;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(double(values.size()) * fraction))];
}

// B's side of the stand-in: the time each message reached the delegate.
class Arrivals : public platform::im::RCIMReceiveMessageDelegate {
public:
    void onRCIMReceiveMessage(const platform::im::RCMessage &, int) override
    {
        const Clock::time_point now = Clock::now();
        std::lock_guard lock(m_mutex);
        m_at = now;
        ++m_count;
        m_arrived.notify_all();
    }
    int count() const
    {
        std::lock_guard lock(m_mutex);
        return m_count;
    }
    // Sleeps (rather than spinning the main loop, which nothing on the way needs) until more
    // than `before` messages arrived; their arrival time, or nothing on time-out.
    std::optional<Clock::time_point> waitBeyond(int before)
    {
        std::unique_lock lock(m_mutex);
        if (!m_arrived.wait_for(lock, std::chrono::milliseconds(kLimitMs), [&] { return m_count > before; }))
            return std::nullopt;
        return m_at;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    int m_count { 0 };
    Clock::time_point m_at;
};

bool connect(platform::im::RCIMClient &client, const QString &token)
{
    std::atomic<int> state { 0 };
    client.connectWithToken(
        token, [&](const QString &) { state = 1; }, [&](platform::im::ConnectError) { state = 2; }, [&] { state = 3; });
    return spinUntil([&] { return state != 0; }) && state == 1;
}

// Two bare clients on one libstrophe context, driven from this thread.
class BarePair {
public:
    BarePair(const testsupport::ChatServer &chat, const QString &a, const QString &b)
    {
        xmpp_initialize();
        m_ctx = xmpp_ctx_new(nullptr, nullptr);
        m_sender = open(chat, a);
        m_receiver = open(chat, b);
        xmpp_handler_add(m_receiver, &BarePair::onMessage, nullptr, "message", nullptr, this);
        xmpp_handler_add(m_receiver, &BarePair::onPresence, nullptr, "presence", nullptr, this);
        // Ready once the server has taken the receiver's presence (it echoes it back).
        const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(kLimitMs);
        while ((m_connected < 2 || !m_available) && Clock::now() < limit)
            xmpp_run_once(m_ctx, 1);
        m_to = QStringLiteral("u%1@%2").arg(b, chat.domain()).toUtf8();
    }
    ~BarePair()
    {
        for (xmpp_conn_t *conn : { m_sender, m_receiver }) {
            xmpp_disconnect(conn);
        }
        for (int i = 0; i < 20; ++i)
            xmpp_run_once(m_ctx, 5);
        xmpp_conn_release(m_sender);
        xmpp_conn_release(m_receiver);
        xmpp_ctx_free(m_ctx);
    }
    bool ready() const { return m_connected == 2 && m_available; }

    // Milliseconds from the send to the receiver's handler; -1 on time-out.
    double exchange()
    {
        const int before = m_received;
        const Clock::time_point start = Clock::now();
        xmpp_stanza_t *message = xmpp_message_new(m_ctx, "chat", m_to.constData(), nullptr);
        xmpp_message_set_body(message, kText.toUtf8().constData());
        xmpp_send(m_sender, message);
        xmpp_stanza_release(message);
        const Clock::time_point limit = start + std::chrono::milliseconds(kLimitMs);
        while (m_received == before && Clock::now() < limit)
            xmpp_run_once(m_ctx, 1);
        if (m_received == before)
            return -1;
        return std::chrono::duration<double, std::milli>(m_at - start).count();
    }

private:
    xmpp_conn_t *open(const testsupport::ChatServer &chat, const QString &user)
    {
        xmpp_conn_t *conn = xmpp_conn_new(m_ctx);
        xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_DISABLE_TLS);
        const QByteArray jid = QStringLiteral("u%1@%2/bare").arg(user, chat.domain()).toUtf8();
        const QByteArray password = (user + QStringLiteral(":bare-secret")).toUtf8();
        xmpp_conn_set_jid(conn, jid.constData());
        xmpp_conn_set_pass(conn, password.constData());
        // The same socket options as the stand-in's: no delay for small writes.
        xmpp_conn_set_sockopt_callback(conn, &BarePair::socketOptions);
        xmpp_connect_client(conn, "127.0.0.1", static_cast<unsigned short>(chat.clientPort()), &BarePair::onConnection, this);
        return conn;
    }
    static void onConnection(xmpp_conn_t *conn, xmpp_conn_event_t event, int, xmpp_stream_error_t *, void *self)
    {
        if (event != XMPP_CONN_CONNECT)
            return;
        auto *pair = static_cast<BarePair *>(self);
        xmpp_stanza_t *presence = xmpp_presence_new(pair->m_ctx);
        xmpp_send(conn, presence);
        xmpp_stanza_release(presence);
        ++pair->m_connected;
    }
    static int socketOptions(xmpp_conn_t *conn, void *sock)
    {
        const int on = 1;
        ::setsockopt(*static_cast<int *>(sock), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return xmpp_sockopt_cb_keepalive(conn, sock);
    }
    static int onPresence(xmpp_conn_t *, xmpp_stanza_t *stanza, void *self)
    {
        if (!xmpp_stanza_get_type(stanza))
            static_cast<BarePair *>(self)->m_available = true;
        return 1;
    }
    static int onMessage(xmpp_conn_t *, xmpp_stanza_t *stanza, void *self)
    {
        auto *pair = static_cast<BarePair *>(self);
        if (xmpp_stanza_get_child_by_name(stanza, "body")) {
            pair->m_at = Clock::now();
            ++pair->m_received;
        }
        return 1;
    }

    xmpp_ctx_t *m_ctx { nullptr };
    xmpp_conn_t *m_sender { nullptr };
    xmpp_conn_t *m_receiver { nullptr };
    QByteArray m_to;
    int m_connected { 0 };
    bool m_available { false };
    int m_received { 0 };
    Clock::time_point m_at;
};

} // namespace

int main(int argc, char **argv)
{
    // The bare clients write with plain send(): a connection the server closed fails the write.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    testsupport::ChatServer &chat = testsupport::ChatServer::shared();
    if (!chat.start()) {
        std::fprintf(stderr, "no chat server: %s\n", qPrintable(chat.failure()));
        return 1;
    }
    server::ChatService admin(server::ChatService::Settings { chat.apiBase(), chat.domain(), QString() });
    const QString tokenA = QStringLiteral("1:stand-in-secret-a");
    const QString tokenB = QStringLiteral("2:stand-in-secret-b");
    if (!admin.setPassword(QStringLiteral("1"), tokenA) || !admin.setPassword(QStringLiteral("2"), tokenB)
        || !admin.setPassword(QStringLiteral("3"), QStringLiteral("3:bare-secret"))
        || !admin.setPassword(QStringLiteral("4"), QStringLiteral("4:bare-secret"))) {
        std::fprintf(stderr, "the chat server refused the accounts\n");
        return 1;
    }

    QTemporaryDir home;
    platform::Paths::setHome(home.path());
    const auto settings = platform::im::ImServerSettings::fromObject(chat.imServerSetting());
    platform::im::RCIMClient a(home.path() + QStringLiteral("/a"));
    platform::im::RCIMClient b(home.path() + QStringLiteral("/b"));
    QDir().mkpath(home.path() + QStringLiteral("/a"));
    QDir().mkpath(home.path() + QStringLiteral("/b"));
    a.setServerSettings(settings);
    b.setServerSettings(settings);
    Arrivals arrivals;
    b.setReceiveMessageDelegate(&arrivals);
    if (!connect(a, tokenA) || !connect(b, tokenB)) {
        std::fprintf(stderr, "the stand-in clients could not connect\n");
        return 1;
    }
    BarePair bare(chat, QStringLiteral("3"), QStringLiteral("4"));
    if (!bare.ready()) {
        std::fprintf(stderr, "the bare clients could not connect\n");
        return 1;
    }

    auto throughTheStandIn = [&]() -> double {
        const int before = arrivals.count();
        const Clock::time_point start = Clock::now();
        a.sendMessage(platform::im::ConversationType::Private, QStringLiteral("2"),
                      std::make_shared<platform::im::RCTextMessage>(kText), QString(), {}, {});
        const std::optional<Clock::time_point> at = arrivals.waitBeyond(before);
        // What the clients handed to the main thread (their notifications) runs between runs.
        QCoreApplication::processEvents();
        platform::Scheduler::instance().runPending();
        if (!at)
            return -1;
        return std::chrono::duration<double, std::milli>(*at - start).count();
    };

    std::vector<double> standIn;
    std::vector<double> reference;
    for (int run = 0; run < kWarmUp + kRuns; ++run) {
        // Alternate, so a slower spell of the machine falls on both.
        const double s = throughTheStandIn();
        const double r = bare.exchange();
        if (s < 0 || r < 0) {
            std::fprintf(stderr, "a message %s did not arrive within %d ms (run %d)\n",
                         s < 0 ? "through the stand-in" : "between the bare clients", kLimitMs, run);
            return 1;
        }
        if (run >= kWarmUp) {
            standIn.push_back(s);
            reference.push_back(r);
        }
    }
    a.logout();
    b.logout();
    const double s = percentile(standIn, 0.5);
    const double r = percentile(reference, 0.5);
    benchfigures::report("chat_message.delivery", s, r);
    std::printf("a text from A to B through ejabberd on loopback, %d runs each\n", kRuns);
    std::printf("  chat stand-in (RCIMClient):   median %6.3f ms  p90 %6.3f ms\n", s, percentile(standIn, 0.9));
    std::printf("  two bare libstrophe clients:  median %6.3f ms  p90 %6.3f ms\n", r, percentile(reference, 0.9));
    std::printf("  ratio:                        %.2f\n", r > 0 ? s / r : 0.0);
    chat.stop();
    return 0;
}
