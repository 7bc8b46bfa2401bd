#pragma once

#include "platform/im/XmppEngine.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <strophe.h>

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Inside the bv_xmpp module: one user's connection over libstrophe on a thread of its own. The
// thread's life and its commands (StropheSessionThread.cpp), the connection with its TLS rule
// (StropheConnection.cpp) and the stanzas read and written (StropheStanzas.cpp) share this state.
namespace platform::im {

// A string as libstrophe hands it over (null: empty).
inline QString utf8Text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

struct StropheSession {
    explicit StropheSession(XmppSession::Listener &listener) : listener(listener) {}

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

    static thread_local StropheSession *t_current;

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
    template <void (StropheSession::*handle)(xmpp_stanza_t *)>
    static int stanzaHandler(xmpp_conn_t *conn, xmpp_stanza_t *stanza, void *userdata);
};

} // namespace platform::im
