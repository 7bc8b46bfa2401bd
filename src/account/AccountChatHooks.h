#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include "core/net/RequestHandle.h"

#include <functional>

// What the account screens ask of the chat library, which fills these at its registration. An
// empty hook means the program has no chat library: the request does nothing.
struct AccountChatHooks {
    // Pushes the private conversation with that member ("BVChatHelper toConversationPrivate:").
    std::function<void(const QString &memberId)> toConversationPrivate;
    // Signs out of the instant-messaging service and disconnects ("BVChatHelper logoffRCIM").
    std::function<void()> logoffRCIM;
    // Pushes a group's conversation ("BVChatHelper toConversationGroup:").
    std::function<void(const QString &groupId)> toConversationGroup;
    // Creates a group of these members ({memberId, nickName}, the creator first) and reports
    // (code, message, data) on the main thread ("BVChatHelper createGroup:result:"). The caller
    // holds the returned request; dropping it cancels the request and the report.
    std::function<RequestHandle(const QJsonArray &members, std::function<void(int code, const QString &msg, const QJsonValue &data)> result)> createGroup;

    static AccountChatHooks &shared();
};
