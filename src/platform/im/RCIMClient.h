#pragma once

#include "platform/im/ImServerSettings.h"
#include "platform/im/ImTypes.h"
#include "platform/im/RCIMDelegates.h"
#include "platform/im/RCMessage.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace platform::im {

// The instant-messaging service's client: the connection to the chat server (an XMPP server)
// by token, the user's conversations and messages in a store of their own (one SQLite file per
// user in Documents), sending, notification settings and the blacklist.
//
// Threads: the connection runs on a thread of the client. The connection results, the
// delegates, the stopped handler and the callbacks of sending and of the blacklist run on that
// thread (a failure known at once runs on the calling thread). connectWithToken, disconnect and
// logout belong to the main thread; the reads and writes of the store may be called from any
// thread. Screens hear of stored and changed messages through kMessagesChangedNotification,
// posted on the main thread. The receive delegate hears a message while its store transaction is
// still open (the service's thread reads it already); any other thread reads the store only after
// the commit, which follows the delegate at once.
//
// A token is "<userId>:<secret>"; the chat server knows the secret as the user's password.
class RCIMClient {
public:
    using ConnectSuccess = std::function<void(const QString &userId)>;
    using ConnectFailure = std::function<void(ConnectError error)>;
    using TokenIncorrect = std::function<void()>;
    using SendSuccess = std::function<void(qint64 messageId)>;
    using SendFailure = std::function<void(SendError error, qint64 messageId)>;
    using SendProgress = std::function<void(int percent, qint64 messageId)>;
    using BlacklistSuccess = std::function<void()>;
    using BlacklistFailure = std::function<void(BlacklistError error)>;
    // Uploads a message's picture or recording for the service and answers its address ("" when
    // it failed); called on the main thread, answers there.
    using MediaUploader = std::function<void(const QByteArray &data, const QString &mimeType, const QString &fileName,
                                             std::function<void(int percent)> progress,
                                             std::function<void(const QString &url)> done)>;

    // Posted on the main thread, sender the client, userInfo {"messageIds": [ids]}: messages
    // were stored (arrived or sent) or changed their sent status.
    static const QString kMessagesChangedNotification;

    // The app's client; it keeps the stores in the app's Documents.
    static RCIMClient &sharedRCIMClient();
    // A client of its own (a second user in tests and benchmarks) keeping its store in
    // `documentsDir` (empty: the app's Documents).
    explicit RCIMClient(const QString &documentsDir = QString());
    ~RCIMClient();
    RCIMClient(const RCIMClient &) = delete;
    RCIMClient &operator=(const RCIMClient &) = delete;

    // Where the chat server is (RCIM reads it from the package when it is initialised).
    void setServerSettings(const std::optional<ImServerSettings> &settings);
    std::optional<ImServerSettings> serverSettings() const;

    // Connects as the token's user: `success` with the user id, `error` when no connection could
    // be made (the service does not retry a first connection), `tokenIncorrect` when the server
    // refuses the token. Once connected, a dropped connection is made again by the service
    // (NetworkUnavailable, then Connected, to the status delegate); a second connection of the
    // same user elsewhere (SignedInElsewhere) or a token refused on the way back (TokenRefused)
    // stops it for good. A connection made while another is up or pending replaces it.
    void connectWithToken(const QString &token, ConnectSuccess success, ConnectFailure error,
                          TokenIncorrect tokenIncorrect);
    // Opens the store of the user the app is about to connect as, while the token is still on
    // its way: what is sent meanwhile is kept there (as failed) and what was stored can be read.
    // False, and nothing changes, for an id that cannot name a user or while another user's
    // connection is up or being made. The connection that follows keeps the store.
    bool prepareUser(const QString &userId);
    // Ends the connection; the user and the store stay for the next connection.
    void disconnect();
    // Ends the connection and forgets the user.
    void logout();
    ConnectionStatus connectionStatus() const;
    // The connected (or last connected, or prepared) user; nothing after logout or before any
    // connection.
    std::optional<RCUserInfo> currentUserInfo() const;

    void setReceiveMessageDelegate(RCIMReceiveMessageDelegate *delegate);
    void setConnectionStatusDelegate(RCIMConnectionStatusDelegate *delegate);
    // Told, on the service's thread, when the service stops for good (SignedInElsewhere or
    // TokenRefused).
    void setStoppedHandler(std::function<void(ConnectionStatus status)> handler);
    void setMediaUploader(MediaUploader uploader);

    // Conversations of those types, the latest activity first (empty without a user).
    QList<RCConversation> getConversationList(const QList<ConversationType> &types);
    std::optional<RCConversation> getConversation(ConversationType type, const QString &targetId);
    bool removeConversation(ConversationType type, const QString &targetId);
    bool clearMessagesUnreadStatus(ConversationType type, const QString &targetId);
    bool clearMessages(ConversationType type, const QString &targetId);
    int getUnreadCount(ConversationType type, const QString &targetId);
    int getTotalUnreadCount();
    // The newest `count` messages, oldest first; then older pages before the oldest shown.
    QList<RCMessage> getLatestMessages(ConversationType type, const QString &targetId, int count);
    QList<RCMessage> getHistoryMessages(ConversationType type, const QString &targetId, qint64 oldestMessageId, int count);
    std::optional<RCMessage> getMessage(qint64 messageId);
    QString getTextMessageDraft(ConversationType type, const QString &targetId);
    bool saveTextMessageDraft(ConversationType type, const QString &targetId, const QString &draft);
    bool clearTextMessageDraft(ConversationType type, const QString &targetId);
    // 1: notify, 0: do not disturb. Answered at once on the calling thread (kept on this device).
    void getConversationNotificationStatus(ConversationType type, const QString &targetId,
                                           std::function<void(int status)> success, std::function<void(int code)> error);
    void setConversationNotificationStatus(ConversationType type, const QString &targetId, bool isBlocked,
                                           std::function<void(int status)> success, std::function<void(int code)> error);

    // Sends a message and stores it: the returned copy carries its id and status (Sending; or
    // Failed, stored, with `error` already called, when there is no connection). A message that
    // goes out is stored under that id as soon as it has left (Sent, or Failed when the
    // connection went first), before `success` or `error` and kMessagesChangedNotification.
    // `pushContent` is accepted for the service's interface; there are no pushes here.
    RCMessage sendMessage(ConversationType type, const QString &targetId, std::shared_ptr<const RCMessageContent> content,
                          const QString &pushContent, SendSuccess success, SendFailure error);
    // A picture (RCImageMessage with originalImageData) or a recording (RCVoiceMessage with
    // wavAudioData): kept in a local file, uploaded through the uploader, then sent with its
    // address. Other contents are sent as sendMessage sends them.
    RCMessage sendMediaMessage(ConversationType type, const QString &targetId, std::shared_ptr<const RCMessageContent> content,
                               const QString &pushContent, SendProgress progress, SendSuccess success, SendFailure error);

    // Sends a stored message that failed again, as the same message (its id, uid and time): it
    // is Sending from now on and stored as Sent or Failed once it has left, before `success` or
    // `error`. A picture or recording whose upload failed is uploaded again from its local copy.
    // False (nothing happens) unless the message is one of this user's and Failed, so a message
    // goes out once however often this is called.
    bool resendMessage(qint64 messageId, SendSuccess success, SendFailure error);

    void addToBlacklist(const QString &userId, BlacklistSuccess success, BlacklistFailure error);
    void removeFromBlacklist(const QString &userId, BlacklistSuccess success, BlacklistFailure error);
    // As known on this device (read from the server at each connection).
    bool isBlacklisted(const QString &userId);
    QStringList getBlacklist();

    // Logs out, forgets the delegates, handlers and settings (the app's client between tests).
    void resetForTesting();

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};

} // namespace platform::im
