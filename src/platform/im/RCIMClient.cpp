#include "platform/im/RCIMClient.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/Scheduler.h"
#include "platform/im/ImStore.h"
#include "platform/im/XmppSession.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>
#include <QtCore/QVariantList>

#include <mutex>

namespace platform::im {
namespace {

// A first connection that has not come up by then fails as Timeout.
constexpr double kConnectTimeout = 15.0;
// The waits between attempts to connect again after a drop, the last one repeated.
constexpr double kRetryDelays[] = { 1, 2, 4, 8, 16, 30 };
// The server may store a message for the user as absent just after it handed its offline store
// over at sign-in; the store is read once more this long after each connection is made.
constexpr double kOfflineStoreRecheck = 10.0;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

struct ParsedToken {
    QString userId;
    QString secret;
};

std::optional<ParsedToken> parseToken(const QString &token)
{
    const qsizetype colon = token.indexOf(u':');
    if (colon <= 0 || colon == token.size() - 1 || token.size() > 512)
        return std::nullopt;
    ParsedToken parsed { token.left(colon), token.mid(colon + 1) };
    if (!XmppSession::isValidId(parsed.userId))
        return std::nullopt;
    return parsed;
}

QString mimeTypeOf(const QByteArray &data, bool picture)
{
    if (!picture)
        return QStringLiteral("audio/wav");
    if (data.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (data.startsWith("GIF8"))
        return QStringLiteral("image/gif");
    return QStringLiteral("image/jpeg");
}

// A message in the shape it travels in: a text without extra as its body alone, with no payload
// object made for it.
XmppMessage outgoingOf(const RCMessage &message)
{
    const auto *text = dynamic_cast<const RCTextMessage *>(message.content.get());
    const bool plainText = text && text->extra().isEmpty();
    return XmppMessage { message.conversationType, message.targetId, message.senderUserId, message.messageUId,
                         message.content->objectName(), plainText ? QJsonObject() : message.content->encode(false),
                         message.content->bodyText(), message.sentTime };
}

QString extensionOf(const QString &mimeType)
{
    if (mimeType == QLatin1String("image/png"))
        return QStringLiteral("png");
    if (mimeType == QLatin1String("image/gif"))
        return QStringLiteral("gif");
    if (mimeType == QLatin1String("audio/wav"))
        return QStringLiteral("wav");
    return QStringLiteral("jpg");
}

// The name a picture or recording is kept and uploaded under.
QString mediaFileName(const QString &messageUId, const QString &mimeType)
{
    return messageUId + u'.' + extensionOf(mimeType);
}

} // namespace

const QString RCIMClient::kMessagesChangedNotification = QStringLiteral("BVIMMessagesChanged");

struct RCIMClient::Impl : XmppSession::Listener, std::enable_shared_from_this<RCIMClient::Impl> {
    explicit Impl(QString documentsDir) : documentsDir(std::move(documentsDir)), session(std::make_unique<XmppSession>(*this)) {}
    ~Impl() override { session.reset(); }

    struct PendingConnect {
        ConnectSuccess success;
        ConnectFailure error;
        TokenIncorrect tokenIncorrect;
    };

    const QString documentsDir;
    std::unique_ptr<XmppSession> session;

    mutable std::mutex mutex;
    std::optional<ImServerSettings> settings;
    std::shared_ptr<ImStore> store;
    QString userId;
    bool hasUser { false };
    XmppAccount account;
    ConnectionStatus status { ConnectionStatus::Unconnected };
    std::optional<PendingConnect> pending;
    int attempt { 0 };
    int retries { 0 };
    std::function<void(ConnectionStatus)> stoppedHandler;
    MediaUploader uploader;

    detail::DelegateHolder<RCIMReceiveMessageDelegate> receiveDelegate;
    detail::DelegateHolder<RCIMConnectionStatusDelegate> statusDelegate;

    std::shared_ptr<ImStore> currentStore() const
    {
        std::lock_guard lock(mutex);
        return store;
    }
    // Only the session thread tells the delegate; what the main thread starts (connecting,
    // logging out) is only recorded.
    void setStatus(ConnectionStatus next, bool tell = true)
    {
        {
            std::lock_guard lock(mutex);
            if (status == next)
                return;
            status = next;
        }
        if (!tell)
            return;
        statusDelegate.call([next](RCIMConnectionStatusDelegate &delegate) { delegate.onRCIMConnectionStatusChanged(next); });
    }
    void announce(const QList<qint64> &ids)
    {
        if (ids.isEmpty())
            return;
        QVariantList list;
        for (qint64 id : ids)
            list << id;
        std::weak_ptr<Impl> weak = weak_from_this();
        const void *sender = owner;
        Scheduler::instance().postFromAnyThread([weak, sender, list] {
            if (weak.lock())
                NotificationCenter::defaultCenter().post(kMessagesChangedNotification, sender,
                                                         QVariantMap { { QStringLiteral("messageIds"), list } });
        });
    }
    void scheduleRetry(int forAttempt);
    void finishSend(qint64 messageId, bool written, const SendSuccess &success, const SendFailure &error);
    // Sends a stored message (Sending) and stores how it went.
    void sendStored(const RCMessage &message, const SendSuccess &success, const SendFailure &error);
    // Uploads the picture or recording of a stored message (its content the copy kept on this
    // device), then sends it with the address it got; Failed when either step fails. The upload
    // starts on the main thread.
    void uploadAndSend(const RCMessage &message, const QByteArray &data, const SendProgress &progress,
                       const SendSuccess &success, const SendFailure &error);
    void stop(bool forgetUser);

    // XmppSession::Listener, on the session thread.
    void sessionConnected() override;
    void sessionEnded(SessionEnd end, const QString &reason) override;
    void sessionArrived(const QList<XmppMessage> &batch) override;
    void sessionSendFailed(const QString &messageUId) override;
    void sessionBlocklist(const QStringList &userIds) override;
    void sessionThreadEnding() override;

    const RCIMClient *owner { nullptr };
};

RCIMClient &RCIMClient::sharedRCIMClient()
{
    static RCIMClient *s_shared = new RCIMClient();
    return *s_shared;
}

RCIMClient::RCIMClient(const QString &documentsDir) : d(std::make_shared<Impl>(documentsDir))
{
    d->owner = this;
}

RCIMClient::~RCIMClient()
{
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
    Log::addSecretValue(token);
    Log::addSecretValue(parsed->secret);
    // A connection in progress or up is replaced; its pending callbacks hear nothing more.
    d->session->close();
    const QString folder = d->documentsDir.isEmpty() ? Paths::documents() : d->documentsDir;
    int attempt = 0;
    {
        std::lock_guard lock(d->mutex);
        const QString path = QDir(folder).filePath(QStringLiteral("IMStore%1.db").arg(parsed->userId));
        if (!d->store || d->store->path() != path)
            d->store = std::make_shared<ImStore>(path);
        d->userId = parsed->userId;
        d->hasUser = true;
        d->account = XmppAccount { settings->host, settings->port, settings->domain, settings->groupService,
                                   parsed->userId, token, settings->requiresTls(), settings->caFile };
        d->pending = Impl::PendingConnect { std::move(success), std::move(error), std::move(tokenIncorrect) };
        d->retries = 0;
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
        if (impl->attempt == attempt && impl->pending)
            impl->session->abandonConnecting();
    });
}

void RCIMClient::Impl::stop(bool forgetUser)
{
    std::optional<PendingConnect> cancelled;
    {
        std::lock_guard lock(mutex);
        ++attempt;
        cancelled = std::exchange(pending, std::nullopt);
    }
    session->close();
    bool signedOut = forgetUser;
    {
        std::lock_guard lock(mutex);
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
        retries = 0;
        user = userId;
    }
    setStatus(ConnectionStatus::Connected);
    std::weak_ptr<Impl> weak = weak_from_this();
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
    if (first) {
        setStatus(ConnectionStatus::Unconnected);
        if (end == SessionEnd::Refused) {
            if (first->tokenIncorrect)
                first->tokenIncorrect();
        } else if (first->error) {
            first->error(end == SessionEnd::TimedOut ? ConnectError::Timeout
                             : end == SessionEnd::Insecure ? ConnectError::InsecureServer
                                                           : ConnectError::ServerUnreachable);
        }
        return;
    }
    switch (end) {
    case SessionEnd::Conflict:
    case SessionEnd::Refused: {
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
        target = store;
        me = userId;
    }
    if (!target)
        return;
    QList<RCMessage> messages;
    const qint64 now = nowMs();
    for (const XmppMessage &arrival : batch) {
        RCMessage message;
        message.conversationType = arrival.conversationType;
        message.targetId = arrival.targetId;
        message.messageUId = arrival.messageUId;
        message.senderUserId = arrival.senderUserId;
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

QList<RCConversation> RCIMClient::getConversationList(const QList<ConversationType> &types)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    return store ? store->conversations(types) : QList<RCConversation>();
}

std::optional<RCConversation> RCIMClient::getConversation(ConversationType type, const QString &targetId)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    return store ? store->conversation(type, targetId) : std::nullopt;
}

bool RCIMClient::removeConversation(ConversationType type, const QString &targetId)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    return store && store->removeConversation(type, targetId);
}

bool RCIMClient::clearMessagesUnreadStatus(ConversationType type, const QString &targetId)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    return store && store->clearUnread(type, targetId);
}

bool RCIMClient::clearMessages(ConversationType type, const QString &targetId)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    if (!store)
        return false;
    store->clearMessages(type, targetId);
    return true;
}

int RCIMClient::getUnreadCount(ConversationType type, const QString &targetId)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    return store ? store->unreadCount(type, targetId) : 0;
}

int RCIMClient::getTotalUnreadCount()
{
    std::shared_ptr<ImStore> store = d->currentStore();
    return store ? store->totalUnreadCount() : 0;
}

QList<RCMessage> RCIMClient::getLatestMessages(ConversationType type, const QString &targetId, int count)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    return store ? store->messages(type, targetId, 0, count) : QList<RCMessage>();
}

QList<RCMessage> RCIMClient::getHistoryMessages(ConversationType type, const QString &targetId, qint64 oldestMessageId,
                                                int count)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    if (!store || oldestMessageId <= 0)
        return {};
    return store->messages(type, targetId, oldestMessageId, count);
}

std::optional<RCMessage> RCIMClient::getMessage(qint64 messageId)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    return store ? store->message(messageId) : std::nullopt;
}

QString RCIMClient::getTextMessageDraft(ConversationType type, const QString &targetId)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    return store ? store->draft(type, targetId) : QString();
}

bool RCIMClient::saveTextMessageDraft(ConversationType type, const QString &targetId, const QString &draft)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    return store && store->setDraft(type, targetId, draft);
}

bool RCIMClient::clearTextMessageDraft(ConversationType type, const QString &targetId)
{
    return saveTextMessageDraft(type, targetId, QString());
}

void RCIMClient::getConversationNotificationStatus(ConversationType type, const QString &targetId,
                                                   std::function<void(int)> success, std::function<void(int)> error)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    if (!store) {
        if (error)
            error(int(SendError::NotConnected));
        return;
    }
    if (success)
        success(store->notificationStatus(type, targetId));
}

void RCIMClient::setConversationNotificationStatus(ConversationType type, const QString &targetId, bool isBlocked,
                                                   std::function<void(int)> success, std::function<void(int)> error)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    if (!store || !store->setNotificationStatus(type, targetId, isBlocked ? 0 : 1)) {
        if (error)
            error(int(SendError::NotConnected));
        return;
    }
    if (success)
        success(isBlocked ? 0 : 1);
}

void RCIMClient::Impl::finishSend(qint64 messageId, bool written, const SendSuccess &success, const SendFailure &error)
{
    if (std::shared_ptr<ImStore> target = currentStore())
        target->setSentStatus(messageId, written ? SentStatus::Sent : SentStatus::Failed);
    announce({ messageId });
    if (written && success)
        success(messageId);
    else if (!written && error)
        error(SendError::NotConnected, messageId);
}

RCMessage RCIMClient::sendMessage(ConversationType type, const QString &targetId,
                                  std::shared_ptr<const RCMessageContent> content, const QString &,
                                  SendSuccess success, SendFailure error)
{
    RCMessage message;
    message.conversationType = type;
    message.targetId = targetId;
    message.messageUId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    message.messageDirection = MessageDirection::Send;
    message.sentStatus = SentStatus::Sending;
    message.sentTime = nowMs();
    message.receivedTime = message.sentTime;
    message.objectName = content ? content->objectName() : QString();
    message.content = content;
    std::shared_ptr<ImStore> store;
    bool connected = false;
    {
        std::lock_guard lock(d->mutex);
        store = d->store;
        message.senderUserId = d->userId;
        connected = d->status == ConnectionStatus::Connected;
    }
    const bool knownKind = type == ConversationType::Private || type == ConversationType::Group;
    if (!store || !content || !knownKind || !XmppSession::isValidId(targetId)) {
        message.sentStatus = SentStatus::Failed;
        if (error)
            error(store ? SendError::InvalidTarget : SendError::NotConnected, 0);
        return message;
    }
    if (!connected) {
        message.sentStatus = SentStatus::Failed;
        message = store->insertOutgoing(message);
        d->announce({ message.messageId });
        if (error)
            error(SendError::NotConnected, message.messageId);
        return message;
    }
    // The message leaves first and is stored right after, on the service's thread, with how it
    // went: the id is the one it is stored under.
    message.messageId = store->reserveMessageId();
    std::weak_ptr<Impl> weak = d;
    d->session->send(outgoingOf(message), [weak, message, success, error](bool written) {
        std::shared_ptr<Impl> impl = weak.lock();
        if (!impl)
            return;
        RCMessage stored = message;
        stored.sentStatus = written ? SentStatus::Sent : SentStatus::Failed;
        if (std::shared_ptr<ImStore> target = impl->currentStore())
            target->insertOutgoing(stored);
        impl->announce({ stored.messageId });
        if (written && success)
            success(stored.messageId);
        else if (!written && error)
            error(SendError::NotConnected, stored.messageId);
    });
    return message;
}

RCMessage RCIMClient::sendMediaMessage(ConversationType type, const QString &targetId,
                                       std::shared_ptr<const RCMessageContent> content, const QString &pushContent,
                                       SendProgress progress, SendSuccess success, SendFailure error)
{
    const auto *image = dynamic_cast<const RCImageMessage *>(content.get());
    const auto *voice = dynamic_cast<const RCVoiceMessage *>(content.get());
    const QByteArray data = image ? image->originalImageData() : voice ? voice->wavAudioData() : QByteArray();
    if (data.isEmpty())
        return sendMessage(type, targetId, std::move(content), pushContent, std::move(success), std::move(error));

    RCMessage message;
    message.conversationType = type;
    message.targetId = targetId;
    message.messageUId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    message.sentStatus = SentStatus::Sending;
    message.sentTime = nowMs();
    message.receivedTime = message.sentTime;
    message.objectName = content->objectName();
    std::shared_ptr<ImStore> store;
    bool connected = false;
    MediaUploader uploader;
    QString folder;
    {
        std::lock_guard lock(d->mutex);
        store = d->store;
        message.senderUserId = d->userId;
        connected = d->status == ConnectionStatus::Connected;
        uploader = d->uploader;
        folder = store ? QFileInfo(store->path()).absolutePath() : QString();
    }
    const bool knownKind = type == ConversationType::Private || type == ConversationType::Group;
    if (!store || !knownKind || !XmppSession::isValidId(targetId)) {
        message.sentStatus = SentStatus::Failed;
        message.content = content;
        if (error)
            error(store ? SendError::InvalidTarget : SendError::NotConnected, 0);
        return message;
    }
    // The bytes stay on this device beside the store, so the message shows before and after
    // the upload; only the address travels.
    const QString fileName = mediaFileName(message.messageUId, mimeTypeOf(data, image != nullptr));
    const QString localPath = QDir(folder).filePath(QStringLiteral("IMMedia%1/%2").arg(message.senderUserId, fileName));
    if (std::optional<AtomicFile::Error> failure = AtomicFile::write(localPath, data))
        Log::line(QStringLiteral("im: cannot keep the media file: %1").arg(failure->description()));
    std::shared_ptr<RCMessageContent> local = content->clone();
    if (auto *picture = dynamic_cast<RCImageMessage *>(local.get())) {
        picture->setLocalPath(localPath);
        picture->setOriginalImageData({});
    } else if (auto *recording = dynamic_cast<RCVoiceMessage *>(local.get())) {
        recording->setLocalPath(localPath);
        recording->setWavAudioData({});
    }
    message.content = local;
    message = store->insertOutgoing(message);
    const qint64 id = message.messageId;
    if (!connected || !uploader) {
        store->setSentStatus(id, SentStatus::Failed);
        message.sentStatus = SentStatus::Failed;
        d->announce({ id });
        if (error)
            error(connected ? SendError::UploadFailed : SendError::NotConnected, id);
        return message;
    }
    d->announce({ id });
    d->uploadAndSend(message, data, progress, success, error);
    return message;
}

void RCIMClient::Impl::sendStored(const RCMessage &message, const SendSuccess &success, const SendFailure &error)
{
    std::weak_ptr<Impl> weak = weak_from_this();
    const qint64 id = message.messageId;
    session->send(outgoingOf(message), [weak, id, success, error](bool written) {
        if (std::shared_ptr<Impl> impl = weak.lock())
            impl->finishSend(id, written, success, error);
    });
}

void RCIMClient::Impl::uploadAndSend(const RCMessage &message, const QByteArray &data, const SendProgress &progress,
                                     const SendSuccess &success, const SendFailure &error)
{
    const qint64 id = message.messageId;
    const QString mimeType = mimeTypeOf(data, dynamic_cast<const RCImageMessage *>(message.content.get()) != nullptr);
    const QString fileName = mediaFileName(message.messageUId, mimeType);
    MediaUploader upload;
    {
        std::lock_guard lock(mutex);
        upload = uploader;
    }
    if (!upload) {
        if (std::shared_ptr<ImStore> target = currentStore())
            target->setSentStatus(id, SentStatus::Failed);
        announce({ id });
        if (error)
            error(SendError::UploadFailed, id);
        return;
    }
    std::weak_ptr<Impl> weak = weak_from_this();
    auto start = [weak, upload, data, mimeType, fileName, message, id, progress, success, error] {
        upload(
            data, mimeType, fileName,
            [id, progress](int percent) {
                if (progress)
                    progress(percent, id);
            },
            [weak, message, id, success, error](const QString &url) {
                std::shared_ptr<Impl> impl = weak.lock();
                if (!impl)
                    return;
                std::shared_ptr<ImStore> target = impl->currentStore();
                std::optional<RCMessage> stored = target ? target->message(id) : std::nullopt;
                if (url.isEmpty() || !stored) {
                    if (target)
                        target->setSentStatus(id, SentStatus::Failed);
                    impl->announce({ id });
                    if (error)
                        error(SendError::UploadFailed, id);
                    return;
                }
                std::shared_ptr<RCMessageContent> sent = message.content->clone();
                if (auto *picture = dynamic_cast<RCImageMessage *>(sent.get()))
                    picture->setImageUri(url);
                else if (auto *recording = dynamic_cast<RCVoiceMessage *>(sent.get()))
                    recording->setUri(url);
                target->setContent(id, *sent);
                stored->content = sent;
                impl->sendStored(*stored, success, error);
            });
    };
    if (Scheduler::isMainThread())
        start();
    else
        Scheduler::instance().postFromAnyThread(start);
}

bool RCIMClient::resendMessage(qint64 messageId, SendSuccess success, SendFailure error)
{
    std::shared_ptr<ImStore> store;
    bool connected = false;
    {
        std::lock_guard lock(d->mutex);
        store = d->store;
        connected = d->status == ConnectionStatus::Connected;
    }
    std::optional<RCMessage> message = store ? store->takeForResend(messageId) : std::nullopt;
    if (!message)
        return false;
    d->announce({ messageId });
    if (!message->content || !connected) {
        d->finishSend(messageId, false, success, error);
        return true;
    }
    // A picture or recording that never got its address goes up again from this device's copy.
    const auto *image = dynamic_cast<const RCImageMessage *>(message->content.get());
    const auto *voice = dynamic_cast<const RCVoiceMessage *>(message->content.get());
    const QString address = image ? image->imageUri() : voice ? voice->uri() : QString();
    if ((image || voice) && address.isEmpty()) {
        QFile file(image ? image->localPath() : voice->localPath());
        const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (data.isEmpty()) {
            store->setSentStatus(messageId, SentStatus::Failed);
            d->announce({ messageId });
            if (error)
                error(SendError::UploadFailed, messageId);
            return true;
        }
        d->uploadAndSend(*message, data, {}, success, error);
        return true;
    }
    d->sendStored(*message, success, error);
    return true;
}

void RCIMClient::addToBlacklist(const QString &userId, BlacklistSuccess success, BlacklistFailure error)
{
    std::weak_ptr<Impl> weak = d;
    d->session->setBlocked(userId, true, [weak, userId, success, error](bool ok) {
        std::shared_ptr<Impl> impl = weak.lock();
        if (ok && impl) {
            if (std::shared_ptr<ImStore> store = impl->currentStore())
                store->setBlacklisted(userId, true);
        }
        if (ok && success)
            success();
        else if (!ok && error)
            error(impl ? BlacklistError::RejectedByServer : BlacklistError::NotConnected);
    });
}

void RCIMClient::removeFromBlacklist(const QString &userId, BlacklistSuccess success, BlacklistFailure error)
{
    std::weak_ptr<Impl> weak = d;
    d->session->setBlocked(userId, false, [weak, userId, success, error](bool ok) {
        std::shared_ptr<Impl> impl = weak.lock();
        if (ok && impl) {
            if (std::shared_ptr<ImStore> store = impl->currentStore())
                store->setBlacklisted(userId, false);
        }
        if (ok && success)
            success();
        else if (!ok && error)
            error(impl ? BlacklistError::RejectedByServer : BlacklistError::NotConnected);
    });
}

bool RCIMClient::isBlacklisted(const QString &userId)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    return store && store->isBlacklisted(userId);
}

QStringList RCIMClient::getBlacklist()
{
    std::shared_ptr<ImStore> store = d->currentStore();
    return store ? store->blacklist() : QStringList();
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
    d->status = ConnectionStatus::Unconnected;
}

} // namespace platform::im
