// The chat's transport rule: the chat token (the account's password, sent as SASL PLAIN) travels
// only inside TLS with a verified certificate, except to a loopback server. The rule's table; a
// loopback stand-in that offers PLAIN and no STARTTLS (it must get no credential when TLS is
// required); and ejabberd's STARTTLS port with the tests' throwaway CA, named in the package or
// not.
#include "ChatTest.h"

#include "chat/BVChatHelper.h"

#include "platform/im/ImServerSettings.h"
#include "platform/im/RCIMClient.h"
#include "platform/storage/UserDefaults.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace chattest {
namespace {

using platform::im::ConnectionStatus;
using platform::im::ConversationType;
using platform::im::ImServerSettings;
using platform::im::RCIMClient;
using platform::im::RCTextMessage;

TEST(ChatTransportRule, TlsIsRequiredExceptOnLoopbackUnlessTheSettingAsks)
{
    const struct {
        const char *host;
        const char *tls;
        bool required;
    } cases[] = {
        { "localhost", nullptr, false },
        { "127.0.0.1", nullptr, false },
        { "127.0.0.2", nullptr, false },
        { "127.255.255.254", nullptr, false },
        { "::1", nullptr, false },
        { "chat.example.com", nullptr, true },
        { "chat.brimvale.test", nullptr, true },
        { "localhost.example.com", nullptr, true },
        { "10.0.0.5", nullptr, true },
        { "192.168.1.20", nullptr, true },
        { "128.0.0.1", nullptr, true },
        { "2001:db8::7", nullptr, true },
        { "::ffff:127.0.0.1", nullptr, true },
        { "127.0.0.1", "required", true },
        { "localhost", "required", true },
        { "::1", "required", true },
        { "127.0.0.1", "off", false },
        { "chat.example.com", "off", true },
        { "chat.example.com", "required", true },
    };
    for (const auto &c : cases) {
        QJsonObject object { { "host", c.host }, { "port", 5222 }, { "domain", "chat.brimvale.test" } };
        if (c.tls)
            object.insert(QStringLiteral("tls"), QLatin1String(c.tls));
        const std::optional<ImServerSettings> settings = ImServerSettings::fromObject(object);
        ASSERT_TRUE(settings) << c.host;
        EXPECT_EQ(settings->requiresTls(), c.required) << c.host << " tls " << (c.tls ? c.tls : "-");
    }
}

TEST(ChatTransportRule, TheCaFileIsTheOnePackageFileNamed)
{
    const QJsonObject base { { "host", "chat.example.com" }, { "port", 5222 }, { "domain", "example.com" } };
    const auto with = [&](const QJsonValue &caFile) {
        QJsonObject object = base;
        object.insert(QStringLiteral("caFile"), caFile);
        return ImServerSettings::fromObject(object, QStringLiteral("/opt/package"));
    };
    EXPECT_TRUE(ImServerSettings::fromObject(base, QStringLiteral("/opt/package"))->caFile.isEmpty());
    EXPECT_EQ(with(QStringLiteral("certs/chat-ca.pem"))->caFile, "/opt/package/certs/chat-ca.pem");
    EXPECT_EQ(with(QStringLiteral("./chat-ca.pem"))->caFile, "/opt/package/chat-ca.pem");
    // Nothing outside the package, and nothing that is not a name.
    EXPECT_FALSE(with(QStringLiteral("../chat-ca.pem")));
    EXPECT_FALSE(with(QStringLiteral("certs/../../chat-ca.pem")));
    EXPECT_FALSE(with(QStringLiteral("/etc/ssl/certs/chat-ca.pem")));
    EXPECT_FALSE(with(QStringLiteral("")));
    EXPECT_FALSE(with(5));
}

// A chat server on loopback that offers SASL PLAIN and no STARTTLS, keeping every byte it
// receives. It answers a PLAIN authentication with a refusal.
class PlainOnlyServer {
public:
    PlainOnlyServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        ::pipe(m_stop);
        m_thread = std::thread([this] { serve(); });
    }
    ~PlainOnlyServer()
    {
        if (m_thread.joinable()) {
            (void)::write(m_stop[1], "x", 1);
            m_thread.join();
            ::close(m_stop[0]);
            ::close(m_stop[1]);
        }
        ::close(m_listener);
    }

    int port() const { return m_port; }
    QByteArray received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    // A client came and went.
    bool hadClosedConnection() const { return m_closed > 0; }

private:
    void serve()
    {
        for (;;) {
            pollfd wait[2] { { m_listener, POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
            if (::poll(wait, 2, -1) < 0 || (wait[1].revents & POLLIN))
                return;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            talk(client);
            ::close(client);
            ++m_closed;
        }
    }

    void talk(int client)
    {
        QByteArray seen;
        bool featuresSent = false;
        bool refused = false;
        for (;;) {
            pollfd wait[2] { { client, POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
            if (::poll(wait, 2, -1) < 0 || (wait[1].revents & POLLIN))
                return;
            char buffer[4096];
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got <= 0)
                return;
            seen.append(buffer, got);
            {
                std::lock_guard lock(m_mutex);
                m_received.append(buffer, got);
            }
            QByteArray answer;
            if (!featuresSent && seen.contains("<stream:stream")) {
                featuresSent = true;
                answer = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                         "xmlns:stream='http://etherx.jabber.org/streams' id='stand-in-1' from='chat.brimvale.test' "
                         "version='1.0' xml:lang='en'><stream:features><mechanisms "
                         "xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><mechanism>PLAIN</mechanism></mechanisms>"
                         "</stream:features>";
            }
            if (!refused && seen.contains("</auth>")) {
                refused = true;
                answer = "<failure xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><not-authorized/></failure>";
            }
            if (seen.contains("</stream:stream>"))
                answer += "</stream:stream>";
            if (!answer.isEmpty() && ::send(client, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL) < 0)
                return;
        }
    }

    int m_listener { -1 };
    int m_port { 0 };
    int m_stop[2] { -1, -1 };
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::atomic<int> m_closed { 0 };
};

QString storedChatToken()
{
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("im_token"));
}

class ChatTransportTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        signIn(QStringLiteral("1001"), kToken1001, QStringLiteral("林乔"));
    }

    // The setting of the chat server's STARTTLS port, TLS required (it is on loopback), with
    // the throwaway CA copied into the package as `caFile` when one is named.
    QJsonObject tlsSetting(const QString &caFile = QString())
    {
        const testsupport::ChatServer &chat = testsupport::ChatServer::shared();
        QJsonObject setting = chat.imServerSetting();
        setting.insert(QStringLiteral("port"), chat.tlsPort());
        setting.insert(QStringLiteral("tls"), QStringLiteral("required"));
        if (!caFile.isEmpty()) {
            const QString copy = QDir(m_package).filePath(caFile);
            QDir().mkpath(QFileInfo(copy).absolutePath());
            QFile::remove(copy);
            EXPECT_TRUE(QFile::copy(chat.caCertificatePath(), copy));
            setting.insert(QStringLiteral("caFile"), caFile);
        }
        return setting;
    }

    // How the chat server sees the member's sessions: "c2s_tls" for one inside TLS.
    QStringList connectionKinds(const QString &memberId) const
    {
        const std::optional<QJsonValue> sessions = chatService().call(
            QStringLiteral("user_sessions_info"),
            QJsonObject { { QStringLiteral("user"), QStringLiteral("u") + memberId },
                          { QStringLiteral("host"), testsupport::ChatServer::shared().domain() } });
        QStringList kinds;
        for (const QJsonValue &session : sessions ? sessions->toArray() : QJsonArray())
            kinds << session.toObject().value(QStringLiteral("connection")).toString();
        return kinds;
    }
};

// With TLS required, a server that offers none ends the connection before anything of the
// account is sent: a failure to connect, not a refused token, so the token stays. Without the
// requirement (loopback) the same stand-in gets the PLAIN authentication, which is how it would
// have got the token.
TEST_F(ChatTransportTest, AServerOfferingNoTlsGetsNoCredentialWhenTlsIsRequired)
{
    const struct {
        const char *name;
        bool required;
    } cases[] = { { "TLS required", true }, { "loopback without the requirement", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BVChatHelper::logoffRCIM();
        const QString token = QStringLiteral("1001:5e1f0c77d2a94b3a");
        tokenAudit().addSecret(token);
        tokenAudit().addSecret(token.section(u':', 1));
        platform::UserDefaults::standard().setString(QStringLiteral("im_token"), token);
        PlainOnlyServer standIn;
        ASSERT_GT(standIn.port(), 0);
        QJsonObject setting { { "host", "127.0.0.1" }, { "port", standIn.port() }, { "domain", "chat.brimvale.test" } };
        if (c.required)
            setting.insert(QStringLiteral("tls"), QStringLiteral("required"));
        pointChatAt(setting);

        const ConnectOutcome outcome = signInToChat();
        ASSERT_TRUE(outcome.reported);
        ASSERT_TRUE(waitFor([&] { return standIn.hadClosedConnection(); }));
        const QByteArray received = standIn.received();
        EXPECT_TRUE(received.contains("<stream:stream"));
        EXPECT_FALSE(BVChatHelper::isConnected());
        if (c.required) {
            EXPECT_EQ(outcome.code, -1);
            EXPECT_EQ(outcome.message, "fail");
            EXPECT_FALSE(received.contains("<auth")) << received.toStdString();
            EXPECT_FALSE(received.contains(token.section(u':', 1).toUtf8()));
            EXPECT_EQ(storedChatToken(), token);
            EXPECT_EQ(RCIMClient::sharedRCIMClient().connectionStatus(), ConnectionStatus::Unconnected);
            EXPECT_EQ(linesContaining(QStringLiteral("offers no TLS; the chat token was not sent")), 1);
        } else {
            EXPECT_TRUE(received.contains("<auth")) << received.toStdString();
            EXPECT_EQ(outcome.code, -2);
        }
    }
}

// ejabberd's STARTTLS port with the throwaway CA named in the package: the app signs in and
// talks with a second member, both inside TLS.
TEST_F(ChatTransportTest, OverStartTlsWithThePackagesCaTwoMembersTalk)
{
    const QJsonObject setting = tlsSetting(QStringLiteral("certs/chat-ca.pem"));
    pointChatAt(setting);
    const ConnectOutcome outcome = signInToChat();
    ASSERT_EQ(outcome.code, 0) << outcome.message.toStdString();
    EXPECT_EQ(connectionKinds(QStringLiteral("1001")), QStringList({ QStringLiteral("c2s_tls") }));

    auto partner = std::make_unique<RCIMClient>(m_partnerFolder);
    partner->setServerSettings(ImServerSettings::fromObject(setting, m_package));
    Listener partnerHeard;
    partner->setReceiveMessageDelegate(&partnerHeard);
    ASSERT_TRUE(connectClient(*partner, issueToken(QStringLiteral("1002"), kToken1002)));
    EXPECT_EQ(connectionKinds(QStringLiteral("1002")), QStringList({ QStringLiteral("c2s_tls") }));
    Listener appHeard;
    RCIMClient::sharedRCIMClient().setReceiveMessageDelegate(&appHeard);

    RCIMClient::sharedRCIMClient().sendMessage(ConversationType::Private, QStringLiteral("1002"),
                                               std::make_shared<RCTextMessage>(QStringLiteral("加密了吗")), QString(), {}, {});
    ASSERT_TRUE(waitFor([&] { return partnerHeard.messages().size() == 1; }, 30000));
    EXPECT_EQ(partnerHeard.texts(), QStringList({ QStringLiteral("加密了吗") }));
    partner->sendMessage(ConversationType::Private, QStringLiteral("1001"), std::make_shared<RCTextMessage>(QStringLiteral("加密了")),
                         QString(), {}, {});
    ASSERT_TRUE(waitFor([&] { return appHeard.messages().size() == 1; }, 30000));
    EXPECT_EQ(appHeard.texts(), QStringList({ QStringLiteral("加密了") }));
    RCIMClient::sharedRCIMClient().setReceiveMessageDelegate(nullptr);
}

// The same port without the CA: its certificate does not verify against the system's store, so
// the connection ends in the handshake, before any authentication; the token stays.
TEST_F(ChatTransportTest, WithoutTheCaTheCertificateIsRefusedBeforeSigningIn)
{
    pointChatAt(tlsSetting());
    const QString token = issueToken(QStringLiteral("1001"), kToken1001);
    ASSERT_FALSE(token.isEmpty());
    platform::UserDefaults::standard().setString(QStringLiteral("im_token"), token);
    const ConnectOutcome outcome = signInToChat();
    EXPECT_EQ(outcome.code, -1);
    EXPECT_EQ(outcome.message, "fail");
    EXPECT_EQ(storedChatToken(), token);
    EXPECT_FALSE(BVChatHelper::isConnected());
    EXPECT_TRUE(connectionKinds(QStringLiteral("1001")).isEmpty());
    EXPECT_EQ(linesContaining(QStringLiteral("its certificate did not verify")), 1);
}

} // namespace
} // namespace chattest
