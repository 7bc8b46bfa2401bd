#pragma once

#include "platform/im/RCIMClient.h"
#include "platform/im/XmppSession.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QVariantList>

#include <mutex>

// The client's state, shared by its connection (RCIMClient.cpp), its store (RCIMClientStore.cpp)
// and its sending (RCIMClientSending.cpp).
namespace platform::im {

class ImStore;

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

    // Makes `user` the client's user with its store (the one there is when it is theirs
    // already); called with the mutex held.
    void takeUser(const QString &user);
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
    void changeBlacklist(const QString &userId, bool blocked, BlacklistSuccess success, BlacklistFailure error);

    // XmppSession::Listener, on the session thread.
    void sessionConnected() override;
    void sessionEnded(SessionEnd end, const QString &reason) override;
    void sessionArrived(const QList<XmppMessage> &batch) override;
    void sessionSendFailed(const QString &messageUId) override;
    void sessionBlocklist(const QStringList &userIds) override;
    void sessionThreadEnding() override;

    const RCIMClient *owner { nullptr };
};

} // namespace platform::im
