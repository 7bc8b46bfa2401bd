#pragma once

#include "core/net/RequestHandle.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

// The signed-in member's token and profile, kept in user defaults (the token in the keychain)
// so that it survives restarts, and the in-memory signed-in flag. The application hub forwards
// its session writers here; nothing else writes the session keys.
struct ReplyEnvelope;

class MemberSession {
public:
    static const QString kHasLoginNotification;  // "qb_hasLogin"
    static const QString kHasLogoutNotification; // "qb_hasLogout"

    static MemberSession &shared();

    bool hasLogined() const { return m_hasLogined; }
    void setHasLogined(bool hasLogined) { m_hasLogined = hasLogined; }

    // Writes every session key from a member dictionary of the content server, sets the flag
    // and flushes the store.
    void updateUserInfo(const QJsonObject &member);
    // Stores one value under one key ("mobile", "email") and flushes the store.
    void updateUserInfo(const QString &key, const QVariant &value);
    // Empties the session: "isManager" removed, every other key but "nickName" set to "".
    void clearAllUserInfo();
    // clearAllUserInfo(), then "qb_hasLogout" (the log-off actions).
    void logOut();

    // The launch-time re-validation of the stored token against the server; posts
    // "qb_hasLogin" when the server has given its verdict.
    void autoLogin();
    // Stores the count of new messages under "newMessage" (offered; nothing calls it).
    void getUserMessage();

    // Registers the stored tokens with the logger so no log line ever shows them.
    static void maskStoredTokens();

private:
    MemberSession();
    void handleAutoLoginReply(const ReplyEnvelope &reply);

    bool m_hasLogined { false };
    // One per purpose: a newer check stands for an older one.
    RequestHandle m_autoLoginRequest;
    RequestHandle m_messageRequest;
};
