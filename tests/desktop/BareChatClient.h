#pragma once

// A member's chat client that is not the program: libstrophe alone on a thread of its own,
// signed in to the chat server with the member's chat token, keeping the text of every message
// that reaches it (a private message's body, or a group's message inside the event that the
// server sends the group's subscribers).

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace desktop {

class BareChatClient {
public:
    // A member's chat token from the sample server at `serverUrl`: signed in with the member's
    // name and password, then asked for the token as the program asks. Empty when either fails.
    static QString chatToken(const QString &serverUrl, const QString &memberName, const QString &password);

    BareChatClient();
    ~BareChatClient();
    BareChatClient(const BareChatClient &) = delete;
    BareChatClient &operator=(const BareChatClient &) = delete;

    // Connects as the token's member to the chat server on loopback `port` of `domain` and waits
    // until the server has taken its presence; false when that does not come within `timeoutMs`.
    bool connect(int port, const QString &domain, const QString &token, int timeoutMs = 30000);
    // The texts received so far, in order.
    QStringList received() const;
    // Waits until a message with exactly `text` has arrived.
    bool waitFor(const QString &text, int timeoutMs = 60000) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace desktop
