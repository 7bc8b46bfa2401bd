#pragma once

#include "platform/im/ImTypes.h"
#include "platform/im/RCMessageContent.h"

#include <QtCore/QString>

#include <memory>

namespace platform::im {

// One message of a conversation, as the store keeps it. Times are milliseconds since 1970.
struct RCMessage {
    ConversationType conversationType { ConversationType::Private };
    // The partner's user id (private) or the group id.
    QString targetId;
    // The store's number for the message (0: not stored).
    qint64 messageId { 0 };
    // The message's id everywhere (both ends and the server).
    QString messageUId;
    MessageDirection messageDirection { MessageDirection::Send };
    QString senderUserId;
    SentStatus sentStatus { SentStatus::Sent };
    // A received message the member has seen (always true for sent ones).
    bool read { false };
    // When the sender sent it.
    qint64 sentTime { 0 };
    // When this device stored it (sent or received).
    qint64 receivedTime { 0 };
    QString objectName;
    std::shared_ptr<const RCMessageContent> content;
};

// One conversation of the list: its unread count, draft and latest message.
struct RCConversation {
    ConversationType conversationType { ConversationType::Private };
    QString targetId;
    int unreadMessageCount { 0 };
    // The latest message's times, sender and content (none after the messages were cleared).
    qint64 receivedTime { 0 };
    qint64 sentTime { 0 };
    QString senderUserId;
    QString objectName;
    qint64 lastestMessageId { 0 };
    MessageDirection lastestMessageDirection { MessageDirection::Send };
    std::shared_ptr<const RCMessageContent> lastestMessage;
    QString draft;
};

} // namespace platform::im
