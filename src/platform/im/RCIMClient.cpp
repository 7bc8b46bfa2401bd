/*
 * Runs the client's connection life cycle and turns the session's events into stored messages and
 * status changes. connectWithToken checks the settings and the token, opens the user's store
 * through takeUser, starts the session and arms a timeout. The session then calls back into Impl
 * from its own thread. Impl's shared fields are guarded by its mutex, and callbacks are called
 * only after the lock is released. The attempt counter ties each timer and retry to the connection
 * that scheduled it, so stop or a new connect turns the old ones into no-ops.
 */
#include "platform/im/RCIMClient.h"

#include "platform/im/ImStore.h"
#include "platform/im/RCIMClientImpl.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>

namespace platform::im {
namespace {

// A first connection that has not come up by then fails as Timeout.
constexpr double kConnectTimeout = 15.0;
// The waits between attempts to connect again after a drop, the last one repeated.
constexpr double kRetryDelays[] = { 1, 2, 4, 8, 16, 30 };
// The server may store a message for the user as absent just after it handed its offline store
// over at sign-in; the store is read once more this long after each connection is made.
constexpr double kOfflineStoreRecheck = 10.0;

struct ParsedToken {
    QString userId;
    QString secret;
};

std::optional<ParsedToken> parseToken(const QString &token)
{
    // Splits at the first colon, so the secret may itself hold colons: "alice:a:b" gives user
    // "alice" and secret "a:b". No colon (-1), a leading colon (":pw"), a trailing colon
    // ("alice:"), more than 512 characters, or a user part the session rejects as an id all fail.
    const qsizetype colon = token.indexOf(u':');
    if (colon <= 0 || colon == token.size() - 1 || token.size() > 512)
        return std::nullopt;
    ParsedToken parsed { token.left(colon), token.mid(colon + 1) };
    if (!XmppSession::isValidId(parsed.userId))
        return std::nullopt;
    return parsed;
}

} // namespace

const QString RCIMClient::kMessagesChangedNotification = QStringLiteral("BVIMMessagesChanged");

RCIMClient &RCIMClient::sharedRCIMClient()
{
    static RCIMClient *s_shared = new RCIMClient();
    return *s_shared;
}

// Impl is shared so timers and posted tasks can hold it weakly and do nothing once the client is
// gone.
RCIMClient::RCIMClient(const QString &documentsDir) : d(std::make_shared<Impl>(documentsDir))
{
    d->owner = this;
}

RCIMClient::~RCIMClient()
{
    // Destruction acts as a logout: a pending connect hears Cancelled and the store is let go.
    d->stop(true);
}

void RCIMClient::setServerSettings(const std::optional<ImServerSettings> &settings)
{
    std::lock_guard lock(d->mutex);
    d->settings = settings;
}

std::optional<ImServerSettings> RCIMClient::serverSettings() const
{
    std::lock_guard lock(d->mutex);
    return d->settings;
}

void RCIMClient::connectWithToken(const QString &token, ConnectSuccess success, ConnectFailure error,
                                  TokenIncorrect tokenIncorrect)
{
    std::optional<ImServerSettings> settings = serverSettings();
    // Both early failures are reported on the calling thread and leave the current connection,
    // user and status as they were.
    if (!settings) {
        if (error)
            error(ConnectError::NoServerSetting);
        return;
    }
    const std::optional<ParsedToken> parsed = parseToken(token);
    if (!parsed) {
        if (tokenIncorrect)
            tokenIncorrect();
        return;
    }
    // The whole token and the secret alone are both registered with the log as secret values
    // before the connection starts.
    Log::addSecretValue(token);
    Log::addSecretValue(parsed->secret);
    // A connection in progress or up is replaced; its pending callbacks hear nothing more.
    d->session->close();
    int attempt = 0;
    {
        std::lock_guard lock(d->mutex);
        d->takeUser(parsed->userId);
        d->account = XmppAccount { settings->host, settings->port, settings->domain, settings->groupService,
                                   parsed->userId, token, settings->requiresTls(), settings->caFile };
        d->pending = Impl::PendingConnect { std::move(success), std::move(error), std::move(tokenIncorrect) };
        d->retries = 0;
        // A new attempt number makes the timeout and retries of any earlier connection find a
        // mismatch and stop.
        attempt = ++d->attempt;
    }
    d->setStatus(ConnectionStatus::Connecting, false);
    d->session->connect(d->account);
    std::weak_ptr<Impl> weak = d;
    Scheduler::instance().after(kConnectTimeout, [weak, attempt] {
        std::shared_ptr<Impl> impl = weak.lock();
        if (!impl)
            return;
        std::lock_guard lock(impl->mutex);
        // Only the same attempt, still waiting for its first result, is abandoned. After 15
        // seconds, a connection that came up or ended no longer has pending callbacks, and a later
        // connect carries a new number.
        if (impl->attempt == attempt && impl->pending)
            impl->session->abandonConnecting();
    });
}

void RCIMClient::Impl::takeUser(const QString &user)
{
    // Called with the mutex held. For user "alice" the path is <folder>/IMStorealice.db. The open
    // store is kept when the path is unchanged, so reconnecting as the same user reuses it;
    // holders of an old store pointer keep it alive until they drop it.
    const QString folder = documentsDir.isEmpty() ? Paths::documents() : documentsDir;
    const QString path = QDir(folder).filePath(QStringLiteral("IMStore%1.db").arg(user));
    if (!store || store->path() != path)
        store = std::make_shared<ImStore>(path);
    userId = user;
    hasUser = true;
}

bool RCIMClient::prepareUser(const QString &userId)
{
    if (!XmppSession::isValidId(userId))
        return false;
    std::lock_guard lock(d->mutex);
    // Preparing the user who is already set succeeds without change, even while connected.
    if (d->hasUser && d->userId == userId)
        return true;
    // The user can switch only when no connection is up, being made or being retried; after a
    // final stop such as SignedInElsewhere it can.
    const bool live = d->status == ConnectionStatus::Connected || d->status == ConnectionStatus::Connecting
        || d->status == ConnectionStatus::NetworkUnavailable;
    if (live)
        return false;
    d->takeUser(userId);
    return true;
}

void RCIMClient::Impl::stop(bool forgetUser)
{
    std::optional<PendingConnect> cancelled;
    {
        std::lock_guard lock(mutex);
        // Bumping attempt first disarms the connect timeout and any retry waiting on the
        // scheduler.
        ++attempt;
        cancelled = std::exchange(pending, std::nullopt);
    }
    session->close();
    bool signedOut = forgetUser;
    {
        std::lock_guard lock(mutex);
        // Without a user, for example a disconnect before any connection, the status is SignedOut,
        // as after logout.
        signedOut = signedOut || !hasUser;
    }
    setStatus(signedOut ? ConnectionStatus::SignedOut : ConnectionStatus::Unconnected, false);
    if (cancelled && cancelled->error)
        cancelled->error(ConnectError::Cancelled);
    if (forgetUser) {
        std::lock_guard lock(mutex);
        store.reset();
        userId.clear();
        hasUser = false;
    }
}

void RCIMClient::disconnect()
{
    d->stop(false);
}

void RCIMClient::logout()
{
    d->stop(true);
}

ConnectionStatus RCIMClient::connectionStatus() const
{
    std::lock_guard lock(d->mutex);
    return d->status;
}

std::optional<RCUserInfo> RCIMClient::currentUserInfo() const
{
    std::lock_guard lock(d->mutex);
    if (!d->hasUser)
        return std::nullopt;
    return RCUserInfo { d->userId, QString(), QString() };
}

void RCIMClient::setReceiveMessageDelegate(RCIMReceiveMessageDelegate *delegate)
{
    d->receiveDelegate.set(delegate);
}

void RCIMClient::setConnectionStatusDelegate(RCIMConnectionStatusDelegate *delegate)
{
    d->statusDelegate.set(delegate);
}

void RCIMClient::setStoppedHandler(std::function<void(ConnectionStatus)> handler)
{
    std::lock_guard lock(d->mutex);
    d->stoppedHandler = std::move(handler);
}

void RCIMClient::setMediaUploader(MediaUploader uploader)
{
    std::lock_guard lock(d->mutex);
    d->uploader = std::move(uploader);
}

void RCIMClient::Impl::sessionConnected()
{
    std::optional<PendingConnect> first;
    QString user;
    {
        std::lock_guard lock(mutex);
        first = std::exchange(pending, std::nullopt);
        // A first connection consumes the pending callbacks; a reconnection finds none, so success
        // is called once. Resetting retries makes the next drop wait 1 second again.
        retries = 0;
        user = userId;
    }
    setStatus(ConnectionStatus::Connected);
    std::weak_ptr<Impl> weak = weak_from_this();
    // The recheck is armed on the main thread's scheduler and holds Impl weakly, so it does
    // nothing once the client is destroyed. It follows every connection, reconnections included.
    Scheduler::instance().postFromAnyThread([weak] {
        Scheduler::instance().after(kOfflineStoreRecheck, [weak] {
            if (std::shared_ptr<Impl> impl = weak.lock())
                impl->session->checkOfflineStore();
        });
    });
    if (first && first->success)
        first->success(user);
}

void RCIMClient::Impl::sessionEnded(SessionEnd end, const QString &reason)
{
    std::optional<PendingConnect> first;
    std::function<void(ConnectionStatus)> stopped;
    int current = 0;
    QString host;
    {
        std::lock_guard lock(mutex);
        first = std::exchange(pending, std::nullopt);
        stopped = stoppedHandler;
        current = attempt;
        host = account.host;
    }
    if (end == SessionEnd::Insecure)
        Log::line(QStringLiteral("im: no connection to the chat server %1: %2; the chat token was not sent").arg(host, reason));
    // Pending callbacks mean this was the first connection: its result is reported once and,
    // unlike a later drop, it is not retried.
    if (first) {
        setStatus(ConnectionStatus::Unconnected);
        if (end == SessionEnd::Refused) {
            if (first->tokenIncorrect)
                first->tokenIncorrect();
        } else if (first->error) {
            // Refused went to tokenIncorrect above; TimedOut and Insecure map to their own errors,
            // and the remaining ends, such as Dropped or Conflict, map to ServerUnreachable.
            first->error(end == SessionEnd::TimedOut ? ConnectError::Timeout
                             : end == SessionEnd::Insecure ? ConnectError::InsecureServer
                                                           : ConnectError::ServerUnreachable);
        }
        return;
    }
    switch (end) {
    case SessionEnd::Conflict:
    case SessionEnd::Refused: {
        // These two are final: no retry is scheduled, and the stopped handler hears the status
        // after it is set.
        const ConnectionStatus final = end == SessionEnd::Conflict ? ConnectionStatus::SignedInElsewhere
                                                                   : ConnectionStatus::TokenRefused;
        setStatus(final);
        if (stopped)
            stopped(final);
        return;
    }
    case SessionEnd::Dropped:
    case SessionEnd::Unreachable:
    case SessionEnd::TimedOut:
    case SessionEnd::Insecure:
        setStatus(ConnectionStatus::NetworkUnavailable);
        // The retry is tied to the attempt read above, so a connect or stop in between cancels it.
        scheduleRetry(current);
        return;
    }
}

// The next attempt waits on the main thread's scheduler, so it follows the program's clock.
void RCIMClient::Impl::scheduleRetry(int forAttempt)
{
    double delay = 0;
    {
        std::lock_guard lock(mutex);
        // The delay grows with each retry and stays at the last entry: retries 0 waits 1 second, 3
        // waits 8, and 5 or more wait 30.
        const int count = int(std::size(kRetryDelays));
        delay = kRetryDelays[std::min(retries, count - 1)];
        ++retries;
    }
    std::weak_ptr<Impl> weak = weak_from_this();
    Scheduler::instance().postFromAnyThread([weak, forAttempt, delay] {
        Scheduler::instance().after(delay, [weak, forAttempt] {
            std::shared_ptr<Impl> impl = weak.lock();
            if (!impl)
                return;
            XmppAccount account;
            {
                std::lock_guard lock(impl->mutex);
                // The retry is dropped if a connect or stop changed the attempt, or if the status
                // left NetworkUnavailable in the meantime.
                if (impl->attempt != forAttempt || impl->status != ConnectionStatus::NetworkUnavailable)
                    return;
                account = impl->account;
            }
            impl->setStatus(ConnectionStatus::Connecting, false);
            impl->session->connect(account);
        });
    });
}

void RCIMClient::Impl::sessionArrived(const QList<XmppMessage> &batch)
{
    std::shared_ptr<ImStore> target;
    QString me;
    {
        std::lock_guard lock(mutex);
        // The store is copied under the lock so a logout during the batch cannot free it while
        // messages are written. Without a user, the batch is dropped.
        target = store;
        me = userId;
    }
    if (!target)
        return;
    QList<RCMessage> messages;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const XmppMessage &arrival : batch) {
        RCMessage message;
        message.conversationType = arrival.conversationType;
        message.targetId = arrival.targetId;
        message.messageUId = arrival.messageUId;
        message.senderUserId = arrival.senderUserId;
        // A message whose sender is this user's own id is stored with direction Send.
        message.messageDirection = arrival.senderUserId == me ? MessageDirection::Send : MessageDirection::Receive;
        message.sentStatus = SentStatus::Sent;
        message.sentTime = arrival.sentTime;
        message.receivedTime = now;
        // A local file is this device's record of what it sent itself: a path that comes from
        // the sender would show any file of this device as the message.
        QJsonObject payload = arrival.payload;
        payload.remove(QStringLiteral("localPath"));
        message.content = RCMessageContent::decode(arrival.objectName, payload, arrival.body);
        // The message is stored as what it shows: a kind this app does not know, or a payload
        // that does not fit its kind, shows the body as a text and must read back as that text.
        message.objectName = message.content->objectName();
        messages.append(message);
    }
    // The delegate hears the messages as soon as they are in the store's open transaction, and
    // the commit (the store file's writes) follows: every other thread, and what the delegate
    // hands to the main thread, reads the store only after the commit.
    const QList<RCMessage> stored = target->insertArrived(messages, [&](const QList<RCMessage> &fresh) {
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            // left counts the fresh messages still to come: with three, the delegate hears 2, 1,
            // then 0. Duplicates the store skipped are never counted.
            const int left = int(fresh.size() - 1 - i);
            receiveDelegate.call([&](RCIMReceiveMessageDelegate &delegate) { delegate.onRCIMReceiveMessage(fresh.at(i), left); });
        }
    });
    QList<qint64> ids;
    for (const RCMessage &message : stored)
        ids << message.messageId;
    announce(ids);
}

void RCIMClient::Impl::sessionSendFailed(const QString &messageUId)
{
    std::shared_ptr<ImStore> target = currentStore();
    if (!target)
        return;
    if (std::optional<RCMessage> message = target->messageByUId(messageUId)) {
        // A failure report for an unknown uid, or for a message this user received, changes
        // nothing.
        if (message->messageDirection != MessageDirection::Send)
            return;
        target->setSentStatus(message->messageId, SentStatus::Failed);
        announce({ message->messageId });
    }
}

void RCIMClient::Impl::sessionBlocklist(const QStringList &userIds)
{
    if (std::shared_ptr<ImStore> target = currentStore())
        target->replaceBlacklist(userIds);
}

void RCIMClient::Impl::sessionThreadEnding()
{
    if (std::shared_ptr<ImStore> target = currentStore())
        target->releaseThreadConnection();
}

void RCIMClient::resetForTesting()
{
    d->stop(true);
    d->receiveDelegate.set(nullptr);
    d->statusDelegate.set(nullptr);
    std::lock_guard lock(d->mutex);
    d->stoppedHandler = nullptr;
    d->uploader = nullptr;
    d->settings.reset();
    // stop(true) left the status SignedOut; the reset client reports Unconnected instead.
    d->status = ConnectionStatus::Unconnected;
}

} // namespace platform::im
