/*
 * Starts the sample content server. It reads the command line and refuses a port that is not a
 * number from 0 to 65535. It then registers every stored member's access token with the log as a
 * secret value and starts listening. When a chat API is given, one shared ChatService is handed to
 * the server's state, and a separate thread waits for the chat server before making the stored
 * members' chat accounts. The main thread runs the event loop meanwhile and joins that thread once
 * the loop ends. Exit code 2 means a bad port, 1 means no listening socket, and otherwise the
 * loop's own result is returned.
 */
#include "ChatService.h"
#include "SampleServer.h"
#include "ServerState.h"

#include "platform/runtime/Log.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// How long the stored members' chat accounts wait for the chat server: 200 ms each.
constexpr int kChatWaitTries = 600;

// The fixture members' tokens never reach the console, not even where a path carries one (the
// community's delete address).
void registerMemberTokens(const QString &dataDir)
{
    QFile file(dataDir + QStringLiteral("/member/members.json"));
    // A missing or unreadable members file registers nothing and does not stop the server from
    // starting.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A file whose top level is not a JSON array reads as an empty array, so nothing is registered
    // from it.
    for (const QJsonValue &member : QJsonDocument::fromJson(file.readAll()).array())
        platform::Log::addSecretValue(member.toObject().value(QStringLiteral("accessToken")).toString());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // The control routes appear here only as help text; they are served by SampleServer, not by
    // this file.
    parser.setApplicationDescription(QStringLiteral(
        "The sample content server on 127.0.0.1. Switches: /__control/switch?route=...&delay=S&"
        "drop=1&status=N&code=N&msg=T&empty=auto|array|object|null&malformed=1&times=N, "
        "/__control/clear?route=..., /__control/reset, /__control/requests, /__control/clear-log, "
        "/__control/reset-state, /__control/outbox, /__control/clock?advance=S|offset=S."));
    parser.addHelpOption();
    // The default folder is fixed at build time; the same value feeds both the token registration
    // and the SampleServer below.
    parser.addOption({ QStringLiteral("data"), QStringLiteral("Fixture data folder."), QStringLiteral("DIR"),
                       QStringLiteral(BV_SERVER_DATA_DIR) });
    // The default is the server's DefaultPort; with 0, start picks a free port and returns its
    // number.
    parser.addOption({ QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."),
                       QStringLiteral("N"), QString::number(server::SampleServer::DefaultPort) });
    parser.addOption({ QStringLiteral("quiet"), QStringLiteral("No line per request.") });
    // When this option is absent no ChatService is made, so the state gets no chat and no accounts
    // thread starts.
    parser.addOption({ QStringLiteral("chat-api"),
                       QStringLiteral("The chat server's administration API (ejabberd's mod_http_api), "
                                      "e.g. http://127.0.0.1:5280/api; without it no chat tokens are issued."),
                       QStringLiteral("URL") });
    parser.addOption({ QStringLiteral("chat-domain"), QStringLiteral("The chat server's domain."), QStringLiteral("DOMAIN"),
                       QStringLiteral("chat.brimvale.test") });
    // On --help or an unknown option, QCommandLineParser::process prints its message and ends the
    // program here.
    parser.process(app);

    bool portIsNumber = false;
    // The ok flag catches text such as "abc" or an empty value, which toInt would otherwise read
    // as 0 and so silently pick a free port.
    const int requestedPort = parser.value(QStringLiteral("port")).toInt(&portIsNumber);
    // For example "70000" parses as a number but is refused here; code 2 keeps a bad argument
    // apart from the listen failure's 1.
    if (!portIsNumber || requestedPort < 0 || requestedPort > 65535) {
        platform::Log::line(QStringLiteral("brimvale-server: invalid port %1").arg(parser.value(QStringLiteral("port"))));
        return 2;
    }

    // This runs before the console log is attached and before listening, so no request line can
    // print a stored token.
    registerMemberTokens(parser.value(QStringLiteral("data")));
    server::SampleServer sampleServer(parser.value(QStringLiteral("data")));
    // The pointer is shared because the accounts thread keeps its own copy while the server state
    // holds another.
    std::shared_ptr<server::ChatService> chat;
    if (parser.isSet(QStringLiteral("chat-api"))) {
        // groupService is left empty so that ChatService derives it from the domain.
        chat = std::make_shared<server::ChatService>(server::ChatService::Settings {
            parser.value(QStringLiteral("chat-api")), parser.value(QStringLiteral("chat-domain")), QString() });
        sampleServer.state().setChat(chat);
    }
    if (!parser.isSet(QStringLiteral("quiet")))
        sampleServer.setConsoleLog([](const QString &line) { platform::Log::line(line); });
    // start returns the bound port, or 0 on failure; with a requested 0 the bound port differs,
    // which is why the line below prints baseUrl.
    const int port = sampleServer.start(requestedPort);
    if (!port) {
        platform::Log::line(QStringLiteral("brimvale-server: cannot listen on 127.0.0.1:%1").arg(requestedPort));
        return 1;
    }
    platform::Log::line(QStringLiteral("brimvale-server listening on %1/").arg(sampleServer.baseUrl()));
    // The chat server may still be starting: the stored members' accounts are made once it answers.
    std::thread accounts;
    if (chat) {
        // The thread captures sampleServer by reference, which holds because the thread is joined
        // before main returns and sampleServer is destroyed.
        accounts = std::thread([chat, &sampleServer] {
            // 600 tries 200 ms apart is about two minutes of sleep, ended early by the first
            // answer; each isReachable may also spend up to its client's timeouts, so the real
            // wait can be longer.
            for (int tries = 0; tries < kChatWaitTries && !chat->isReachable(); ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // This runs even when the wait ran out; it then fails against the silent server and
            // logs the line below.
            if (!server::makeStoredChatAccounts(sampleServer.state(), sampleServer.dataDir()))
                platform::Log::line(QStringLiteral("brimvale-server: the chat server did not take the stored members' accounts"));
        });
    }
    const int result = app.exec();
    // The join waits for a thread that may still be in its wait loop, so shutdown can last until
    // its tries are used up.
    if (accounts.joinable())
        accounts.join();
    return result;
}
