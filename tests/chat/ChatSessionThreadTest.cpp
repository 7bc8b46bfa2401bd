// The chat connection's thread against calls from other threads: a call is carried out or
// answered, never left behind, while the connection closes and opens again; and the thread's own
// state is never read while it is being joined (these run under ThreadSanitizer too).
#include "ChatTest.h"

#include "platform/im/XmppSession.h"

#include <atomic>
#include <thread>
#include <vector>

namespace chattest {
namespace {

using platform::im::ConversationType;
using platform::im::SessionEnd;
using platform::im::XmppAccount;
using platform::im::XmppMessage;
using platform::im::XmppSession;

// Counts what the session tells.
class CountingListener : public XmppSession::Listener {
public:
    void sessionConnected() override { ++connected; }
    void sessionEnded(SessionEnd, const QString &) override { ++ended; }
    void sessionArrived(const QList<XmppMessage> &) override {}
    void sessionSendFailed(const QString &) override {}
    void sessionBlocklist(const QStringList &) override {}
    void sessionThreadEnding() override {}

    std::atomic<int> connected { 0 };
    std::atomic<int> ended { 0 };
};

class ChatSessionThreadTest : public ChatTest {
protected:
    XmppAccount account()
    {
        const testsupport::ChatServer &chat = testsupport::ChatServer::shared();
        const QString password = QStringLiteral("1001:thread-test-secret");
        tokenAudit().addSecret(password);
        EXPECT_TRUE(chatService().setPassword(QStringLiteral("1001"), password));
        return XmppAccount { QStringLiteral("127.0.0.1"), chat.clientPort(), chat.domain(),
                             QStringLiteral("muc.") + chat.domain(), QStringLiteral("1001"), password };
    }

    static XmppMessage text(int number)
    {
        XmppMessage message;
        message.conversationType = ConversationType::Private;
        message.targetId = QStringLiteral("1002");
        message.senderUserId = QStringLiteral("1001");
        message.messageUId = QStringLiteral("thread-%1").arg(number);
        message.objectName = QStringLiteral("text");
        message.body = QStringLiteral("第%1条").arg(number);
        message.sentTime = 1765000000000 + number;
        return message;
    }
};

// Senders on four threads while the connection is closed under them: every send hears once
// whether it left, by the time close() and the senders are done (a send refused because the
// session is closing hears false at once).
TEST_F(ChatSessionThreadTest, EverySendIsAnsweredWhileTheConnectionCloses)
{
    const XmppAccount login = account();
    CountingListener listener;
    XmppSession session(listener);
    constexpr int kRounds = 6;
    constexpr int kThreads = 4;
    constexpr int kSends = 40;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const int before = listener.connected;
        session.connect(login);
        ASSERT_TRUE(waitFor([&] { return listener.connected > before; }, 30000));
        std::atomic<int> answered { 0 };
        std::atomic<int> twice { 0 };
        std::atomic<int> started { 0 };
        std::vector<std::thread> senders;
        for (int t = 0; t < kThreads; ++t) {
            senders.emplace_back([&, t] {
                ++started;
                for (int i = 0; i < kSends; ++i) {
                    auto heard = std::make_shared<std::atomic<bool>>(false);
                    session.send(text(t * kSends + i), [&, heard](bool) {
                        if (heard->exchange(true))
                            ++twice;
                        ++answered;
                    });
                }
            });
        }
        while (started < kThreads)
            std::this_thread::yield();
        session.close();
        for (std::thread &sender : senders)
            sender.join();
        EXPECT_EQ(answered, kThreads * kSends);
        EXPECT_EQ(twice, 0);
    }
}

// Calls from other threads (sending, blocking, reading the offline store, asking which thread
// this is) while the main thread connects and closes again and again: each is answered, and no
// thread reads the session thread's handle while it is being joined.
TEST_F(ChatSessionThreadTest, CallsFromOtherThreadsMeetTheThreadBeingJoined)
{
    const XmppAccount login = account();
    CountingListener listener;
    XmppSession session(listener);
    std::atomic<bool> done { false };
    std::atomic<int> asked { 0 };
    std::atomic<int> answered { 0 };
    std::atomic<int> onSessionThread { 0 };
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t) {
        callers.emplace_back([&, t] {
            for (int i = 0; !done; ++i) {
                ++asked;
                if (t == 0)
                    session.send(text(i), [&](bool) { ++answered; });
                else if (t == 1)
                    session.setBlocked(QStringLiteral("1003"), i % 2 == 0, [&](bool) { ++answered; });
                else
                    ++answered;
                session.checkOfflineStore();
                if (session.isOnSessionThread())
                    ++onSessionThread;
                std::this_thread::yield();
            }
        });
    }
    for (int round = 0; round < 8; ++round) {
        session.connect(login);
        if (round % 2 == 0)
            waitFor([&] { return listener.connected > round / 2; }, 30000);
        session.close();
    }
    done = true;
    for (std::thread &caller : callers)
        caller.join();
    session.close();
    EXPECT_EQ(answered, asked);
    EXPECT_EQ(onSessionThread, 0);
}

// A listener that connects again from the session thread each time a connection is made, as a
// caller reconnecting from its callback would: a close from another thread still ends the
// thread, and nothing connects once it has returned.
TEST_F(ChatSessionThreadTest, ACloseEndsASessionThatReconnectsFromItsOwnCallbacks)
{
    const XmppAccount login = account();
    class Reconnecting : public CountingListener {
    public:
        void sessionConnected() override
        {
            CountingListener::sessionConnected();
            session->connect(account);
        }
        XmppSession *session { nullptr };
        XmppAccount account;
    } listener;
    listener.account = login;
    XmppSession session(listener);
    listener.session = &session;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const int before = listener.connected;
        session.connect(login);
        ASSERT_TRUE(waitFor([&] { return listener.connected >= before + 2; }, 30000));
        session.close();
        const int afterClose = listener.connected;
        drain();
        EXPECT_EQ(listener.connected, afterClose);
    }
}

} // namespace
} // namespace chattest
