/*
 * A bare chat member for desktop tests. chatToken gets a token over HTTP from two form posts.
 * connect opens a libstrophe connection and starts a thread that runs its event loop. The static
 * handlers on Impl record the echoed presence and every message body under the mutex and wake
 * waiters through the condition variable. received and waitFor only see what arrives after a
 * successful connect. The destructor stops and joins that thread before it disconnects and frees
 * the libstrophe objects on the calling thread.
 */
#include "BareChatClient.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

#include <httplib.h>
#include <strophe.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

namespace desktop {
namespace {

// A transport failure, a status other than 200 or a body that is not a JSON object all give an
// empty object, so callers see missing fields rather than an error.
QJsonObject postForm(httplib::Client &client, const char *path, const httplib::Params &parameters)
{
    const httplib::Result result = client.Post(path, parameters);
    if (!result || result->status != 200)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
}

QString text(const QJsonValue &value)
{
    // Ids may come back as JSON numbers or as strings: the number 1001 becomes "1001". A missing
    // value gives an empty string.
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// The text of every body element in the stanza and below it.
void collectBodies(xmpp_ctx_t *ctx, xmpp_stanza_t *stanza, QStringList &texts)
{
    for (xmpp_stanza_t *child = xmpp_stanza_get_children(stanza); child; child = xmpp_stanza_get_next(child)) {
        const char *name = xmpp_stanza_get_name(child);
        // A body element's own children are not searched. Any other element is recursed into, so
        // bodies nested inside a group event are found too.
        if (name && std::strcmp(name, "body") == 0) {
            // The returned text is allocated by libstrophe and goes back through xmpp_free with
            // the same context.
            if (char *body = xmpp_stanza_get_text(child)) {
                texts << QString::fromUtf8(body);
                xmpp_free(ctx, body);
            }
            continue;
        }
        collectBodies(ctx, child, texts);
    }
}

} // namespace

// available and texts are written on the event-loop thread and read by callers, so both are
// touched only under mutex. changed is notified after each update.
struct BareChatClient::Impl {
    xmpp_ctx_t *ctx { nullptr };
    xmpp_conn_t *conn { nullptr };
    std::thread thread;
    std::atomic<bool> stop { false };
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool available { false };
    QStringList texts;

    static void onConnection(xmpp_conn_t *conn, xmpp_conn_event_t event, int, xmpp_stream_error_t *, void *self)
    {
        // Only a successful connect sends the initial presence. Disconnects and failures send
        // nothing, so a waiting connect just times out.
        if (event != XMPP_CONN_CONNECT)
            return;
        auto *impl = static_cast<Impl *>(self);
        xmpp_stanza_t *presence = xmpp_presence_new(impl->ctx);
        xmpp_send(conn, presence);
        xmpp_stanza_release(presence);
    }
    // The server echoes the client's own presence once it has taken it.
    static int onPresence(xmpp_conn_t *, xmpp_stanza_t *stanza, void *self)
    {
        // A presence with any type attribute is not the plain echo being waited for.
        if (xmpp_stanza_get_type(stanza))
            return 1;
        auto *impl = static_cast<Impl *>(self);
        {
            std::lock_guard lock(impl->mutex);
            impl->available = true;
        }
        impl->changed.notify_all();
        return 1;
    }
    static int onMessage(xmpp_conn_t *, xmpp_stanza_t *stanza, void *self)
    {
        auto *impl = static_cast<Impl *>(self);
        QStringList found;
        // Each message stanza is scanned whatever its type. One without a body adds nothing but
        // still wakes the waiters.
        collectBodies(impl->ctx, stanza, found);
        {
            std::lock_guard lock(impl->mutex);
            impl->texts << found;
        }
        impl->changed.notify_all();
        return 1;
    }
};

// The login reply's data object supplies accessToken and memberId, which authorise /group/getToken
// on the same client. The returned text is that reply's data.token, empty when any field along the
// way is absent.
QString BareChatClient::chatToken(const QString &serverUrl, const QString &memberName, const QString &password)
{
    const QUrl url(serverUrl);
    httplib::Client client(url.host().toStdString(), url.port());
    const QJsonObject member = postForm(client, "/member/login",
                                        { { "userName", memberName.toStdString() },
                                          { "password", password.toStdString() },
                                          { "identifier", "desktop-test" } })
                                   .value(QStringLiteral("data"))
                                   .toObject();
    const QString accessToken = text(member.value(QStringLiteral("accessToken")));
    const QString memberId = text(member.value(QStringLiteral("memberId")));
    if (accessToken.isEmpty() || memberId.isEmpty())
        return QString();
    const QJsonObject reply = postForm(client, "/group/getToken",
                                       { { "userId", memberId.toStdString() },
                                         { "accessToken", accessToken.toStdString() },
                                         { "userName", memberName.toStdString() },
                                         { "avatarUrl", "" },
                                         { "app_id", "5" } });
    return reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString();
}

BareChatClient::BareChatClient() : d(std::make_unique<Impl>())
{
    // A write to a connection the server closed fails instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    xmpp_initialize();
    d->ctx = xmpp_ctx_new(nullptr, nullptr);
}

BareChatClient::~BareChatClient()
{
    // The loop thread is stopped and joined first, so the xmpp_run_once calls below run on this
    // thread alone. Twenty 5 ms turns give the disconnect about 100 ms to go out before the
    // connection is released.
    d->stop = true;
    if (d->thread.joinable())
        d->thread.join();
    if (d->conn) {
        xmpp_disconnect(d->conn);
        for (int i = 0; i < 20; ++i)
            xmpp_run_once(d->ctx, 5);
        xmpp_conn_release(d->conn);
    }
    xmpp_ctx_free(d->ctx);
}

bool BareChatClient::connect(int port, const QString &domain, const QString &token, int timeoutMs)
{
    // The text before the first colon is the user id. With the token "1001:abc" the JID is
    // "u1001@<domain>/bare" and the whole token is the password.
    const QString userId = token.section(u':', 0, 0);
    // Refuses a token without an id, and any second connect on the same client.
    if (userId.isEmpty() || d->conn)
        return false;
    d->conn = xmpp_conn_new(d->ctx);
    // The loopback chat server is spoken to in plain text.
    xmpp_conn_set_flags(d->conn, XMPP_CONN_FLAG_DISABLE_TLS);
    const QByteArray jid = QStringLiteral("u%1@%2/bare").arg(userId, domain).toUtf8();
    const QByteArray password = token.toUtf8();
    xmpp_conn_set_jid(d->conn, jid.constData());
    xmpp_conn_set_pass(d->conn, password.constData());
    // Both handlers get Impl as user data. Impl outlives the connection, because the destructor
    // releases the connection before Impl goes.
    xmpp_handler_add(d->conn, &Impl::onMessage, nullptr, "message", nullptr, d.get());
    xmpp_handler_add(d->conn, &Impl::onPresence, nullptr, "presence", nullptr, d.get());
    // A failed start leaves d->conn set; the destructor still disconnects and releases it.
    if (xmpp_connect_client(d->conn, "127.0.0.1", static_cast<unsigned short>(port), &Impl::onConnection, d.get())
        != XMPP_EOK)
        return false;
    Impl *impl = d.get();
    // The loop runs until stop is set. Each turn waits at most 50 ms, which bounds how long the
    // destructor waits on the join.
    d->thread = std::thread([impl] {
        while (!impl->stop)
            xmpp_run_once(impl->ctx, 50);
    });
    std::unique_lock lock(d->mutex);
    // The predicate covers a presence that arrived before the wait began and spurious wakeups.
    return d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [impl] { return impl->available; });
}

QStringList BareChatClient::received() const
{
    std::lock_guard lock(d->mutex);
    // A copy taken under the lock, so it stays fixed while the loop thread keeps appending.
    return d->texts;
}

bool BareChatClient::waitFor(const QString &wanted, int timeoutMs) const
{
    std::unique_lock lock(d->mutex);
    // Every text received so far is checked, so a message that arrived before the call counts at
    // once. The match is on the whole string.
    return d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return d->texts.contains(wanted); });
}

} // namespace desktop
