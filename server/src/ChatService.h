#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace server {

// The sample server's hand on the chat server (ejabberd) through its administration API
// (mod_http_api, loopback only): accounts and their passwords (the chat tokens), and the group
// rooms with their members. A member is the account "u<memberId>" of the chat domain; a group
// the room "g<groupId>" of the group service, whose members are affiliated and subscribed to
// its messages, so a group's messages reach them (and wait offline) without joining.
class ChatService {
public:
    struct Settings {
        QString apiBase;      // "http://127.0.0.1:<port>/api"
        QString domain;       // "chat.brimvale.test"
        QString groupService; // "muc." + domain when empty
    };

    explicit ChatService(Settings settings);

    const Settings &settings() const { return m_settings; }

    // Creates the member's account or changes its password. False when the chat server did not
    // take it.
    bool setPassword(const QString &memberId, const QString &password);
    // Creates the member's account with that password unless it is there already (an account
    // keeps its password). False when the chat server has no such account afterwards.
    bool ensureAccount(const QString &memberId, const QString &password);
    bool ensureRoom(const QString &groupId);
    bool addMember(const QString &groupId, const QString &memberId);
    bool removeMember(const QString &groupId, const QString &memberId);
    bool destroyRoom(const QString &groupId);
    // True when the chat server answers.
    bool isReachable();

    // Everything back to an empty server: every room destroyed, every account removed (tests).
    bool clearAll();

    // One API command: the answer, or nothing when the server is unreachable or refuses it.
    std::optional<QJsonValue> call(const QString &command, const class QJsonObject &arguments);

private:
    Settings m_settings;
};

class ServerState;

// Forgets the member's chat token and gives their chat account a password nobody knows: their
// next sign-in to the chat server is refused, and "/group/getToken" issues a new token.
bool revokeChatToken(ServerState &state, const QString &memberId);

// A member's chat account exists as soon as the member does, so the chat server keeps what is
// sent to them before they first open the chat: made with a password nobody knows, which their
// first "/group/getToken" replaces. An account that is there is left as it is. Nothing without a
// chat server (true).
bool makeChatAccount(ServerState &state, const QString &memberId);
// The same for every stored member (data/member/members.json in `dataDir`), and each stored
// group's room (data/groups/groups.json) with its members subscribed: what the server does when
// it starts with a chat server. False when the chat server did not take all of it.
bool makeStoredChatAccounts(ServerState &state, const QString &dataDir);

} // namespace server
