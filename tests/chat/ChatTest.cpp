/*
 * Implements the ChatTest fixture and the recorders its tests use. Set-up starts the executable's
 * shared chat server, empties it and waits until no users remain connected. It then registers a
 * reset of the chat singletons, runs ScreenTest::SetUp, and gives the sample server a ChatService
 * and chat accounts for its stored members. Tear-down waits for pending member loads and adds
 * every chat token the sample server issued to the run's token audit. The helpers store a member
 * session, fetch tokens straight from the sample server, connect partner clients, drive
 * BVChatHelper's sign-in, rewrite the package's imServer setting, override POST routes, feed the
 * image picker and query the chat server.
 */
#include "ChatTest.h"

#include "account/AccountRegistration.h"
#include "chat/BVChatHelper.h"
#include "chat/ChatRegistration.h"
#include "chat/RCDRCIMDataSource.h"
#include "chat/RCDataBaseManager.h"
#include "core/member/BVUserManager.h"
#include "core/session/MemberSession.h"
#include "core/store/BVDatabaseQueue.h"
#include "core/net/HttpTransfer.h"
#include "core/store/DataManage.h"
#include "shell/ShellRegistration.h"

#include "support/PackageFiles.h"
#include "RouteRegistry.h"
#include "ServerReply.h"
#include "support/TestSupport.h"

#include "platform/runtime/Scheduler.h"
#include "platform/storage/UserDefaults.h"
#include "platform/im/RCIM.h"
#include "platform/vendor/ImagePickerController.h"
#include "platform/navigation/NavigationController.h"

#include <QtCore/QFile>
#include <QtSql/QSqlQuery>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpServer>

#include <algorithm>

#include <httplib.h>

namespace chattest {
namespace {

// The chat server goes when the executable's tests are done.
class ChatServerEnvironment : public ::testing::Environment {
public:
    // Runs once after all tests; between tests the server is only emptied, in SetUp.
    void TearDown() override { testsupport::ChatServer::shared().stop(); }
};

// Registered during static initialisation; gtest takes ownership of the environment.
const auto *const s_environment = ::testing::AddGlobalTestEnvironment(new ChatServerEnvironment);

} // namespace

// Created on first call and seeded with the three member tokens, then registered as a global
// environment. The function-local static makes every later call return the same audit.
testsupport::TokenLogAudit &tokenAudit()
{
    static testsupport::TokenLogAudit *audit = [] {
        auto *created = new testsupport::TokenLogAudit({ kToken1001, kToken1002, kToken1003 });
        ::testing::AddGlobalTestEnvironment(created);
        return created;
    }();
    return *audit;
}

namespace {
// Calling this at static initialisation registers the audit before any test runs, even in a run
// where no test touches it.
const auto &s_audit = tokenAudit();
} // namespace

// The lambda captures this, so the recorder must be alive whenever the callback runs. Each call
// replaces the previous outcome and increments the count.
std::function<void(int, const QString &)> ConnectRecorder::callback()
{
    return [this](int code, const QString &message) {
        std::lock_guard lock(m_mutex);
        // reported marks that a real call happened; thread records the calling thread so tests can
        // compare it with the main thread.
        m_outcome = ConnectOutcome { code, message, std::this_thread::get_id(), true };
        ++m_count;
    };
}

ConnectOutcome ConnectRecorder::outcome() const
{
    std::lock_guard lock(m_mutex);
    return m_outcome;
}

int ConnectRecorder::count() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

void Listener::onRCIMReceiveMessage(const platform::im::RCMessage &message, int left)
{
    std::lock_guard lock(m_mutex);
    // Delegate calls may come from the client's own threads, so every field is written and read
    // under m_mutex.
    m_messages.append(Heard { message, left, std::this_thread::get_id() });
}

void Listener::onRCIMConnectionStatusChanged(platform::im::ConnectionStatus status)
{
    std::lock_guard lock(m_mutex);
    m_statuses.append(status);
    // Only the thread of the latest status change is kept.
    m_statusThread = std::this_thread::get_id();
}

QList<Listener::Heard> Listener::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

QList<platform::im::ConnectionStatus> Listener::statuses() const
{
    std::lock_guard lock(m_mutex);
    return m_statuses;
}

std::thread::id Listener::statusThread() const
{
    std::lock_guard lock(m_mutex);
    return m_statusThread;
}

QStringList Listener::texts() const
{
    QStringList list;
    // Iterates over a copy from messages(), so the lock is not held during the loop. Content that
    // is not text contributes its objectName.
    for (const Heard &heard : messages()) {
        if (const auto *text = dynamic_cast<const platform::im::RCTextMessage *>(heard.message.content.get()))
            list << text->content();
        else
            list << heard.message.objectName;
    }
    return list;
}

void ChatTest::SetUp()
{
    testsupport::ChatServer &chat = testsupport::ChatServer::shared();
    // The shared server starts on the first call; its failure text is printed if it cannot start.
    ASSERT_TRUE(chat.start()) << chat.failure().toStdString();
    // Empties the chat server so that nothing stored by an earlier test reaches this one.
    ASSERT_TRUE(chatService().clearAll());
    // The connections of the test before end on the server in their own time; until they have,
    // a message to one of their users would still go to them.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            const std::optional<QJsonValue> users = chatService().call(QStringLiteral("connected_users"), QJsonObject());
            return users && users->toArray().isEmpty();
        },
        20000));
    // Registered under "chat" before ScreenTest::SetUp, so the chat singletons are reset along
    // with the other screen state.
    screentest::addReset(QStringLiteral("chat"), [] {
        platform::im::RCIM::sharedRCIM().resetForTesting();
        BVChatHelper::resetForTesting();
        RCDRCIMDataSource::shareInstance().resetForTesting();
        RCDataBaseManager::resetForTesting();
    });
    ScreenTest::SetUp();
    // Stops here after a fatal failure in the base set-up, so nothing below runs on a half-built
    // fixture.
    if (HasFatalFailure())
        return;
    // The sample server's chat service uses the same settings as chatService().
    m_server->state().setChat(std::make_shared<server::ChatService>(chatService().settings()));
    // As the sample server starts: every stored member has a chat account.
    ASSERT_TRUE(server::makeStoredChatAccounts(m_server->state(), m_server->dataDir()));
    DataManage::shareDataManage().createTableName(DataManage::kReplyCacheTable);
    // Each test gets a fresh folder for partner clients' stores.
    m_partnerFolder = testsupport::makeTempDir();
}

void ChatTest::TearDown()
{
    // A member load still on its way would finish in the next test and store this test's
    // server address there: the transfers end here.
    waitFor([] { return !replyOnItsWay(); }, 5000);
    QCoreApplication::processEvents();
    // Every chat token this test's server issued is a secret of the run's console.
    const QJsonObject tokens = m_server ? m_server->state().area(QStringLiteral("chatTokens")) : QJsonObject();
    for (auto it = tokens.begin(); it != tokens.end(); ++it) {
        const QString token = it.value().toString();
        tokenAudit().addSecret(token);
        // Both the whole token and the part after the first colon count as secrets; for "1001:abc"
        // that means "1001:abc" and "abc".
        tokenAudit().addSecret(token.section(u':', 1));
    }
    ScreenTest::TearDown();
}

void ChatTest::registerScreens()
{
    registerShellScreens();
    registerAccountScreens();
    registerChatScreens();
}

server::ChatService ChatTest::chatService() const
{
    const testsupport::ChatServer &chat = testsupport::ChatServer::shared();
    // Builds a new service value on every call from the shared server's API base and domain.
    return server::ChatService(server::ChatService::Settings { chat.apiBase(), chat.domain(), QString() });
}

void ChatTest::signIn(const QString &memberId, const QString &accessToken, const QString &name)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // Writes the keys the app reads for its session. Emptying im_token makes the next chat sign-in
    // fetch a new token.
    defaults.setString(QStringLiteral("userTokenKey"), accessToken);
    defaults.setString(QStringLiteral("memberId"), memberId);
    defaults.setString(QStringLiteral("name"), name);
    // The avatar points at this test's sample server, for example /images/avatar/2026/m1001.png.
    defaults.setString(QStringLiteral("header_url"), url(QStringLiteral("/images/avatar/2026/m%1.png").arg(memberId)));
    defaults.setString(QStringLiteral("im_token"), QString(""));
    MemberSession::shared().setHasLogined(true);
    // The member cache lives in the process's documents across tests; what an earlier test
    // stored (with that test's server address in the portraits) is not this test's.
    if (std::shared_ptr<BVDatabaseQueue> queue = BVUserManager::getDB())
        queue->inDatabase([](QSqlDatabase &db) {
            // Empties the member cache table inside the database queue.
            QSqlQuery(db).exec(QStringLiteral("DELETE FROM %1").arg(BVUserManager::kTableName));
        });
}

QString ChatTest::issueToken(const QString &memberId, const QString &accessToken)
{
    // Posts to the sample server directly with httplib, bypassing the app.
    httplib::Client client("127.0.0.1", m_server->port());
    const httplib::Params parameters { { "userId", memberId.toStdString() },
                                       { "accessToken", accessToken.toStdString() },
                                       { "userName", "" },
                                       { "avatarUrl", "" },
                                       { "app_id", "5" } };
    const httplib::Result result = client.Post("/group/getToken", parameters);
    // Returns an empty string when the request fails; a reply without a string at data.token also
    // yields an empty string.
    if (!result)
        return QString();
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
    return reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString();
}

std::unique_ptr<platform::im::RCIMClient> ChatTest::makePartner(const QString &folder)
{
    // An empty folder means the per-test partner folder, so two partners created this way share
    // one store.
    auto client = std::make_unique<platform::im::RCIMClient>(folder.isEmpty() ? m_partnerFolder : folder);
    client->setServerSettings(platform::im::ImServerSettings::fromObject(testsupport::ChatServer::shared().imServerSetting()));
    return client;
}

bool ChatTest::connectClient(platform::im::RCIMClient &client, const QString &token)
{
    // The flag lives in a shared_ptr so that callbacks firing after this returns still write to
    // live memory. 1 means success, 2 an error, 3 the third callback.
    auto done = std::make_shared<std::atomic<int>>(0);
    client.connectWithToken(
        token, [done](const QString &) { *done = 1; }, [done](platform::im::ConnectError) { *done = 2; },
        [done] { *done = 3; });
    // True only when the success callback fired within 30 seconds.
    return waitFor([&] { return *done != 0; }, 30000) && *done == 1;
}

ConnectOutcome ChatTest::signInToChat()
{
    ConnectRecorder recorder;
    BVChatHelper::loginIMServer(recorder.callback());
    // The wait's result is ignored; without a callback the recorder's default outcome is returned,
    // with reported false and code 1.
    waitFor([&] { return recorder.count() > 0; }, 30000);
    // What the sign-in handed to the main thread (a refused token's removal) runs too.
    drain();
    return recorder.outcome();
}

void ChatTest::pointChatAtClosedPort()
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    // Asks the system for a free loopback port, then closes it, so nothing listens there.
    const int closed = probe.serverPort();
    probe.close();
    QJsonObject chat = testsupport::ChatServer::shared().imServerSetting();
    chat.insert(QStringLiteral("port"), closed);
    pointChatAt(chat);
}

void ChatTest::pointChatAt(const QJsonObject &setting)
{
    // Only the "imServer" entry of platform_hosts.json is replaced; the other entries are kept as
    // read.
    const QString path = m_package + QStringLiteral("/platform_hosts.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject hosts = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    hosts.insert(QStringLiteral("imServer"), setting);
    ASSERT_TRUE(testsupport::rewriteFile(path, QJsonDocument(hosts).toJson()));
}

void ChatTest::answerPostWith(const QString &path, std::shared_ptr<testsupport::SharedValue<QByteArray>> body)
{
    server::RouteHandler usual;
    // Looks up the registry's own POST handler for the path; if several match, the last one wins.
    for (const server::Route &route : server::RouteRegistry::global().routes()) {
        if (route.method == QLatin1String("POST") && route.pattern == path)
            usual = route.handler;
    }
    ASSERT_TRUE(usual) << path.toStdString();
    // The body is read on every request, so a test can change or empty it at any time. An empty
    // body falls back to the usual handler.
    m_server->addRoute(QStringLiteral("POST"), path, [body, usual](server::ServerRequest &request, server::ServerState &state) {
        const QByteArray answer = body->get();
        return answer.isEmpty() ? usual(request, state) : server::ServerReply::raw(answer, QStringLiteral("application/json"));
    });
}

bool ChatTest::pickPicture(const QSize &size, const QColor &colour, bool edited)
{
    // Works only when an image picker is the controller presented on top.
    auto *picker = qobject_cast<ui::ImagePickerController *>(navigation()->presentedViewController());
    if (!picker)
        return false;
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ui::ImagePickerMediaInfo info;
    info.mediaType = ui::ImagePickerController::MediaTypeImage;
    info.originalImage = ui::Image(image);
    // The edited copy is the same one-colour image as the original.
    if (edited)
        info.editedImage = ui::Image(image);
    picker->finishPicking(info);
    return true;
}

int ChatTest::offlineCount(const QString &memberId) const
{
    // The chat server knows the member as "u" plus the id, for example "u1001". Returns -1 when
    // the call fails or the value is missing.
    const std::optional<QJsonValue> count = chatService().call(
        QStringLiteral("get_offline_count"),
        QJsonObject { { QStringLiteral("user"), QStringLiteral("u") + memberId },
                      { QStringLiteral("host"), testsupport::ChatServer::shared().domain() } });
    return count ? count->toObject().value(QStringLiteral("value")).toInt(-1) : -1;
}

bool ChatTest::isOnline(const QString &memberId) const
{
    const std::optional<QJsonValue> sessions = chatService().call(
        QStringLiteral("user_sessions_info"),
        QJsonObject { { QStringLiteral("user"), QStringLiteral("u") + memberId },
                      { QStringLiteral("host"), testsupport::ChatServer::shared().domain() } });
    // True when the chat server lists at least one session for the member.
    return sessions && !sessions->toArray().isEmpty();
}

int ChatTest::requestCount(const QString &path) const
{
    return int(m_server->requests(path).size());
}

} // namespace chattest
