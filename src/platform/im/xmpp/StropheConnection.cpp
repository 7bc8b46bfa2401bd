#include "platform/im/xmpp/StropheSession.h"

#include <QtCore/QDateTime>

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <cstring>

namespace platform::im {
namespace {

constexpr const char *kResource = "brimvale";
constexpr const char *kStreamManagementNs = "urn:xmpp:sm:3";
// How long an orderly end of the stream may take before the connection is dropped.
constexpr qint64 kCloseWaitMs = 1000;

} // namespace

template <void (StropheSession::*handle)(xmpp_stanza_t *)>
int StropheSession::stanzaHandler(xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata)
{
    (static_cast<StropheSession *>(userdata)->*handle)(stanza);
    return 1;
}

void StropheSession::startConnection(const XmppAccount &next)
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
    log.handler = &StropheSession::logHandler;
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
        xmpp_conn_set_certfail_handler(conn, &StropheSession::certificateHandler);
    } else {
        xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_DISABLE_TLS);
    }
    const QByteArray jid = (XmppSession::userJid(account.userId, account.domain) + u'/' + QLatin1String(kResource)).toUtf8();
    xmpp_conn_set_jid(conn, jid.constData());
    xmpp_conn_set_pass(conn, account.password.toUtf8().constData());
    xmpp_conn_set_sockopt_callback(conn, &StropheSession::sockoptHandler);
    xmpp_handler_add(conn, &StropheSession::stanzaHandler<&StropheSession::onMessage>, nullptr, "message", nullptr, this);
    xmpp_handler_add(conn, &StropheSession::stanzaHandler<&StropheSession::onIq>, nullptr, "iq", nullptr, this);
    xmpp_handler_add(conn, &StropheSession::stanzaHandler<&StropheSession::onPresence>, nullptr, "presence", nullptr, this);
    xmpp_handler_add(conn, &StropheSession::stanzaHandler<&StropheSession::onAckRequest>, kStreamManagementNs, "r", nullptr, this);
    const QByteArray host = account.host.toUtf8();
    if (xmpp_connect_client(conn, host.constData(), static_cast<unsigned short>(account.port), &StropheSession::connHandler, this)
        != XMPP_EOK) {
        xmpp_conn_release(conn);
        conn = nullptr;
        listener.sessionEnded(SessionEnd::Unreachable, QString());
    }
}

void StropheSession::endConnection()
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

void StropheSession::onConnectionEvent(xmpp_conn_event_t event, bool conflict)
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

void StropheSession::logHandler(void *userdata, xmpp_log_level_t level, const char *area, const char *msg)
{
    // libstrophe tells a refused sign-in only in its log: every SASL mechanism failed. Nothing
    // of the log is printed (its lines carry the credentials).
    auto *impl = static_cast<StropheSession *>(userdata);
    if (level != XMPP_LEVEL_ERROR || !area || !msg)
        return;
    if (std::strcmp(area, "auth") == 0 && std::strstr(msg, "authenticate"))
        impl->authRefused = true;
    // Required TLS that the server does not offer, or that cannot start (a CA file that cannot be
    // read), ends the connection before authenticating.
    if (std::strcmp(area, "xmpp") == 0 && std::strstr(msg, "TLS") && std::strstr(msg, "mandatory"))
        impl->tlsNotOffered = true;
    if (std::strcmp(area, "tls") == 0 && impl->tlsError.isEmpty())
        impl->tlsError = utf8Text(msg);
}

// A certificate that did not verify is refused (the connection ends before authenticating);
// the reason is kept for the log. Called on the session thread, inside the handshake.
int StropheSession::certificateHandler(const xmpp_tlscert_t *, const char *const errormsg)
{
    if (t_current)
        t_current->certificateRefused = errormsg && *errormsg ? utf8Text(errormsg) : QStringLiteral("not verified");
    return 0;
}

int StropheSession::sockoptHandler(xmpp_conn_t *conn, void *sock)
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

void StropheSession::connHandler(xmpp_conn_t *, xmpp_conn_event_t event, int, xmpp_stream_error_t *streamError,
                                    void *userdata)
{
    auto *impl = static_cast<StropheSession *>(userdata);
    impl->onConnectionEvent(event, streamError && streamError->type == XMPP_SE_CONFLICT);
}

} // namespace platform::im
