/*
 * Each call fetches the current store with currentStore under the Impl mutex, then works on it
 * without the lock. With no store, reads return an empty list, nullopt, 0 or an empty string, and
 * writes return false or report an error. Blacklist changes are the only asynchronous path: they
 * go to the session first and touch the store only from its callback.
 */
#include "platform/im/RCIMClient.h"

#include "platform/im/ImStore.h"
#include "platform/im/RCIMClientImpl.h"

// The client's reads and writes of the user's store: conversations, messages, drafts,
// notification settings and the blacklist.
namespace platform::im {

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

// Returns true whenever a store exists, whatever clearMessages does.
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
    // Only a positive oldest id pages back. 0 is what getLatestMessages passes for the newest
    // page, so 0 or below returns nothing here.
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
    // Clearing saves an empty draft, so it succeeds or fails exactly as saveTextMessageDraft does.
    return saveTextMessageDraft(type, targetId, QString());
}

void RCIMClient::getConversationNotificationStatus(ConversationType type, const QString &targetId,
                                                   std::function<void(int)> success, std::function<void(int)> error)
{
    std::shared_ptr<ImStore> store = d->currentStore();
    // Both callbacks run before this returns; with no store, the error receives NotConnected as an
    // int.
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
    // Blocked maps to status 0 and unblocked to 1, and success receives the same number. A store
    // that refuses the write is also reported as NotConnected.
    if (!store || !store->setNotificationStatus(type, targetId, isBlocked ? 0 : 1)) {
        if (error)
            error(int(SendError::NotConnected));
        return;
    }
    if (success)
        success(isBlocked ? 0 : 1);
}

void RCIMClient::addToBlacklist(const QString &userId, BlacklistSuccess success, BlacklistFailure error)
{
    d->changeBlacklist(userId, true, std::move(success), std::move(error));
}

void RCIMClient::removeFromBlacklist(const QString &userId, BlacklistSuccess success, BlacklistFailure error)
{
    d->changeBlacklist(userId, false, std::move(success), std::move(error));
}

// The server's blocklist changes first; this device's copy follows once it has.
void RCIMClient::Impl::changeBlacklist(const QString &userId, bool blocked, BlacklistSuccess success,
                                       BlacklistFailure error)
{
    std::weak_ptr<Impl> weak = weak_from_this();
    session->setBlocked(userId, blocked, [weak, userId, blocked, success, error](bool ok) {
        std::shared_ptr<Impl> impl = weak.lock();
        // The local copy changes only when the server accepted the change and the client still
        // exists.
        if (ok && impl) {
            if (std::shared_ptr<ImStore> store = impl->currentStore())
                store->setBlacklisted(userId, blocked);
        }
        // Success still fires when the client is gone. A failure is RejectedByServer while the
        // client lives, and NotConnected after it is gone.
        if (ok && success)
            success();
        else if (!ok && error)
            error(impl ? BlacklistError::RejectedByServer : BlacklistError::NotConnected);
    });
}

bool RCIMClient::isBlacklisted(const QString &userId)
{
    // Reads only this device's copy; the server is not asked.
    std::shared_ptr<ImStore> store = d->currentStore();
    return store && store->isBlacklisted(userId);
}

QStringList RCIMClient::getBlacklist()
{
    std::shared_ptr<ImStore> store = d->currentStore();
    return store ? store->blacklist() : QStringList();
}

} // namespace platform::im
