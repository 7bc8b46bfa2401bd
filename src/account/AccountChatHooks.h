#pragma once

#include <QtCore/QString>

#include <functional>

// What the account screens ask of the chat library, which fills these at its registration. An
// empty hook means the program has no chat library: the request does nothing.
struct AccountChatHooks {
    // Pushes the private conversation with that member ("BVChatHelper toConversationPrivate:").
    std::function<void(const QString &memberId)> toConversationPrivate;
    // Signs out of the instant-messaging service and disconnects ("BVChatHelper logoffRCIM").
    std::function<void()> logoffRCIM;

    static AccountChatHooks &shared();
};
