#pragma once

#include "platform/views/View.h"

#include "support/ChatServer.h"
#include "support/TestSupport.h"
#include "support/TokenLogAudit.h"
#include "support/screen/ScreenTest.h"

#include "ChatService.h"
#include "ServerState.h"

#include "platform/im/RCIMClient.h"

#include <QtCore/QJsonObject>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <mutex>
#include <thread>

namespace chattest {

inline const QString kToken1001 = QStringLiteral("tok-1001-6f1c9a7e2b4d");
inline const QString kToken1002 = QStringLiteral("tok-1002-83d0b5c1e9fa");
inline const QString kToken1003 = QStringLiteral("tok-1003-2a7e44c0d913");

// Every console line of the run is read at its end for the member tokens and every chat token
// the tests' servers issued.
testsupport::TokenLogAudit &tokenAudit();

// What one connection attempt reported, and on which thread.
struct ConnectOutcome {
    int code { 1 };
    QString message;
    std::thread::id thread;
    bool reported { false };
};

// A connection result collected across threads.
class ConnectRecorder {
public:
    std::function<void(int, const QString &)> callback();
    ConnectOutcome outcome() const;
    int count() const;

private:
    mutable std::mutex m_mutex;
    ConnectOutcome m_outcome;
    int m_count { 0 };
};

// A receive and status delegate of a client that keeps what it heard, across threads.
class Listener : public platform::im::RCIMReceiveMessageDelegate, public platform::im::RCIMConnectionStatusDelegate {
public:
    struct Heard {
        platform::im::RCMessage message;
        int left { 0 };
        std::thread::id thread;
    };
    void onRCIMReceiveMessage(const platform::im::RCMessage &message, int left) override;
    void onRCIMConnectionStatusChanged(platform::im::ConnectionStatus status) override;
    QList<Heard> messages() const;
    QList<platform::im::ConnectionStatus> statuses() const;
    std::thread::id statusThread() const;
    // The text of each message heard (a text content's text, else the kind).
    QStringList texts() const;

private:
    mutable std::mutex m_mutex;
    QList<Heard> m_messages;
    QList<platform::im::ConnectionStatus> m_statuses;
    std::thread::id m_statusThread;
};

// The chat against the in-process sample server and the executable's chat server (ejabberd,
// emptied before each test): the shell's and chat's screens registered, the chat's process-wide
// services reset between tests.
class ChatTest : public screentest::ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void registerScreens() override;

    // The session of a signed-in member (token, id, name), as the app shell keeps it.
    void signIn(const QString &memberId, const QString &accessToken, const QString &name);
    // A chat token from the sample server's token route, as the app gets one.
    QString issueToken(const QString &memberId, const QString &accessToken);
    // A client of its own (another member's phone) with its store in its own folder.
    std::unique_ptr<platform::im::RCIMClient> makePartner(const QString &folder = QString());
    // Connects a client; true once connected.
    bool connectClient(platform::im::RCIMClient &client, const QString &token);
    // Signs the app in to chat through BVChatHelper; the outcome.
    ConnectOutcome signInToChat();
    // Points the package's chat server setting at a port where nothing listens.
    void pointChatAtClosedPort();
    // Makes `setting` the package's "imServer".
    void pointChatAt(const QJsonObject &setting);
    int requestCount(const QString &path) const;
    // How many messages the chat server keeps for a member who is away.
    int offlineCount(const QString &memberId) const;
    // Whether the chat server has a session of the member's.
    bool isOnline(const QString &memberId) const;
    // From now on the POST route `path` answers `body` (as JSON) while it holds one, and as the
    // sample server does while it is empty.
    void answerPostWith(const QString &path, std::shared_ptr<testsupport::SharedValue<QByteArray>> body);
    // The picker on top hands over a picture of `size` in one colour, as the camera gives it
    // (`edited`: the cropped copy too). False when no picker is on top.
    bool pickPicture(const QSize &size, const QColor &colour, bool edited = false);

    server::ChatService chatService() const;
    std::thread::id m_mainThread { std::this_thread::get_id() };
    QString m_partnerFolder;
};

} // namespace chattest
