/*
 * Runs a throwaway ejabberd server for tests on free loopback ports. start() checks that Erlang
 * and ejabberd are installed and makes a temporary folder. It fills the configuration template
 * with the ports, adds a TLS-only listener and certificates it makes with openssl, then spawns the
 * Erlang runtime and waits until all three ports accept connections. On success it publishes
 * imServerSetting() through testChatServerSetting(). stop() clears that setting, ends the server
 * with SIGTERM and then SIGKILL if needed, and deletes the folder. shared() gives one server for
 * the process; a second start() while it runs returns at once.
 */
#include "ChatServer.h"

#include "PackageFiles.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <vector>


namespace testsupport {
namespace {

int freePort()
{
    // Listening on port 0 lets the system pick a free port; the probe closes when it leaves scope,
    // so a later call can return the same number, which start() loops against. Returns 0 if
    // listening fails.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool accepts(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    // True when a connection is accepted within 200 ms.
    return socket.waitForConnected(200);
}

// Starts `arguments` (the program first, found on the PATH) in `folder`, with no input and its
// output in `logPath`, and `environment` or this process's. posix_spawn for the reason
// ChatServer::start() gives. The child's id, or the spawn's error number as a negative value.
pid_t spawnLogged(QList<QByteArray> arguments, const QString &folder, const QString &logPath, int logFlags,
                  const QStringList *environment = nullptr)
{
    // argv points into the by-value copy of `arguments`, which must stay alive until the spawn has
    // copied them.
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // envp points into `variables`, which likewise outlives the spawn; envp is built only when an
    // environment is given.
    QList<QByteArray> variables;
    std::vector<char *> envp;
    if (environment) {
        for (const QString &entry : *environment)
            variables.append(entry.toLocal8Bit());
        for (QByteArray &variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
    }
    const QByteArray folderPath = folder.toLocal8Bit();
    const QByteArray logFile = logPath.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets no input, its standard output goes to the log opened with logFlags (O_APPEND
    // or O_TRUNC), its standard error joins that output, and it runs in `folder`.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.constData(), O_WRONLY | O_CREAT | logFlags, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folderPath.constData());
    pid_t pid = 0;
    // posix_spawnp searches the PATH for argv[0]; without an explicit environment the child
    // inherits this process's environ.
    const int spawned = ::posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn returns its error number negated, e.g. -ENOENT for a missing program.
    return spawned == 0 ? pid : -spawned;
}

// Runs a program to its end with its output appended to `logPath`; true when it exited with 0.
bool runTool(QList<QByteArray> arguments, const QString &folder, const QString &logPath)
{
    const pid_t pid = spawnLogged(std::move(arguments), folder, logPath, O_APPEND);
    if (pid < 0)
        return false;
    int status = 0;
    // Retries a wait that a signal interrupted.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The folder holding ejabberd's Erlang applications (the package puts them under the
// architecture's library folder).
QString erlangLibraries()
{
    // Takes the first folder directly under /usr/lib that contains an ejabberd-* folder; returns
    // empty when none does.
    for (const QString &root : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir candidate(QStringLiteral("/usr/lib/") + root);
        if (!candidate.entryList({ QStringLiteral("ejabberd-*") }, QDir::Dirs).isEmpty())
            return candidate.path();
    }
    return QString();
}

} // namespace

ChatServer &ChatServer::shared()
{
    static ChatServer server;
    return server;
}

ChatServer::~ChatServer()
{
    stop();
}

bool ChatServer::isRunning() const
{
    // waitpid() reaps a server that has ended; m_pid then still names it until stop().
    return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0;
}

QString ChatServer::caCertificatePath() const
{
    // Empty before start() and after stop(), since stop() resets m_folder.
    return m_folder ? m_folder->filePath(QStringLiteral("tls/ca.pem")) : QString();
}

// A CA valid for a week, and a certificate for the chat domain (and its group service) that it
// signs; EC keys, which take no time to make.
QString ChatServer::makeCertificates()
{
    // Every file below goes into m_folder's tls folder; the relative names in the openssl
    // arguments work because runTool runs openssl in that folder.
    const QString folder = m_folder->filePath(QStringLiteral("tls"));
    if (!QDir().mkpath(folder))
        return QString();
    // With a domain of example.test this gives "DNS:example.test, DNS:muc.example.test".
    const QByteArray names = QStringLiteral("DNS:%1, DNS:muc.%1").arg(domain()).toUtf8();
    const QByteArray config = "[req]\n"
                              "distinguished_name = name\n"
                              "prompt = no\n"
                              "[name]\n"
                              "CN = unused\n"
                              "[ca]\n"
                              "basicConstraints = critical, CA:TRUE\n"
                              "keyUsage = critical, keyCertSign, cRLSign\n"
                              "subjectKeyIdentifier = hash\n"
                              "[server]\n"
                              "basicConstraints = critical, CA:FALSE\n"
                              "keyUsage = critical, digitalSignature, keyEncipherment\n"
                              "extendedKeyUsage = serverAuth\n"
                              "subjectAltName = "
        + names + "\n";
    if (!rewriteFile(folder + QStringLiteral("/openssl.cnf"), config))
        return QString();
    const QString log = folder + QStringLiteral("/openssl.log");
    const QList<QByteArray> newKey { "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes" };
    // The three openssl runs are chained with &&, so a failed step skips the rest. The first makes
    // the self-signed CA, the second a key and request for the domain, and the third signs that
    // request under the server extensions. All three append to openssl.log.
    const bool made = runTool(QList<QByteArray> { "openssl", "req", "-x509", "-config", "openssl.cnf", "-extensions", "ca" } + newKey
                                  + QList<QByteArray> { "-keyout", "ca.key", "-out", "ca.pem", "-days", "7", "-subj",
                                                        "/CN=Brimvale tests throwaway CA" },
                              folder, log)
        && runTool(QList<QByteArray> { "openssl", "req", "-new", "-config", "openssl.cnf" } + newKey
                       + QList<QByteArray> { "-keyout", "server.key", "-out", "server.csr", "-subj",
                                             "/CN=" + domain().toUtf8() },
                   folder, log)
        && runTool({ "openssl", "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                     "-days", "7", "-extfile", "openssl.cnf", "-extensions", "server", "-out", "server.pem" },
                   folder, log);
    QFile certificate(folder + QStringLiteral("/server.pem"));
    QFile key(folder + QStringLiteral("/server.key"));
    if (!made || !certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return QString();
    const QString combined = folder + QStringLiteral("/ejabberd.pem");
    // The certificate is written before its key in one file; its path is the result, or empty if
    // writing fails.
    return rewriteFile(combined, certificate.readAll() + key.readAll()) ? combined : QString();
}

QString ChatServer::apiBase() const
{
    return QStringLiteral("http://127.0.0.1:%1/api").arg(m_apiPort);
}

QJsonObject ChatServer::imServerSetting() const
{
    return QJsonObject { { QStringLiteral("host"), QStringLiteral("127.0.0.1") },
                         { QStringLiteral("port"), m_clientPort },
                         { QStringLiteral("domain"), domain() } };
}

bool ChatServer::start()
{
    if (isRunning())
        return true;
    // Clears what a server that has ended left behind (its pid, folder and published setting)
    // before starting over.
    stop();
    const QString erl = QStandardPaths::findExecutable(QStringLiteral("erl"));
    const QString libraries = erlangLibraries();
    if (erl.isEmpty() || libraries.isEmpty()) {
        m_failure = QStringLiteral("ejabberd is not installed (scripts/install-deps installs it)");
        return false;
    }
    QFile templateFile(QStringLiteral(BV_SOURCE_DIR "/server/chat/ejabberd.yml.in"));
    if (!templateFile.open(QIODevice::ReadOnly)) {
        m_failure = QStringLiteral("no server/chat/ejabberd.yml.in");
        return false;
    }
    m_folder = std::make_unique<QTemporaryDir>();
    m_clientPort = freePort();
    m_apiPort = freePort();
    // Each probe has released its port, so freePort() can repeat a number; the loops keep the
    // three ports distinct.
    while (m_apiPort == m_clientPort)
        m_apiPort = freePort();
    m_tlsPort = freePort();
    while (m_tlsPort == m_clientPort || m_tlsPort == m_apiPort)
        m_tlsPort = freePort();
    const QString certificates = makeCertificates();
    if (certificates.isEmpty()) {
        m_failure = QStringLiteral("openssl did not make the chat server's certificates");
        return false;
    }
    QByteArray config = templateFile.readAll();
    config.replace("@DOMAIN@", domain().toUtf8());
    config.replace("@C2S_PORT@", QByteArray::number(m_clientPort));
    config.replace("@HTTP_PORT@", QByteArray::number(m_apiPort));
    // The port that requires STARTTLS goes first in the listeners; its certificate is the
    // server's for the domain.
    const QByteArray listeners = "\nlisten:\n";
    // The TLS listener is inserted right after the "listen:" line, making it the first entry of
    // that list.
    const qsizetype listenAt = config.indexOf(listeners);
    if (listenAt < 0) {
        m_failure = QStringLiteral("server/chat/ejabberd.yml.in has no listen section");
        return false;
    }
    config.insert(listenAt + listeners.size(), "  -\n"
                                                "    port: " + QByteArray::number(m_tlsPort) + "\n"
                                                "    ip: \"127.0.0.1\"\n"
                                                "    module: ejabberd_c2s\n"
                                                "    max_stanza_size: 262144\n"
                                                "    access: c2s\n"
                                                "    starttls: true\n"
                                                "    starttls_required: true\n");
    // The combined certificate and key file from makeCertificates() is the server's certificate
    // file.
    config.append("\ncertfiles:\n  - \"" + certificates.toUtf8() + "\"\n");
    const QString folder = m_folder->path();
    const QString configPath = folder + QStringLiteral("/ejabberd.yml");
    QDir().mkpath(folder + QStringLiteral("/spool"));
    if (!rewriteFile(configPath, config)) {
        m_failure = QStringLiteral("cannot write the chat server's configuration");
        return false;
    }

    // posix_spawn runs nothing of ours between its clone and the exec; QProcess's child code would
    // run ThreadSanitizer's hooks there, in memory shared with the test, and spoil its state. The
    // server goes with the test executable, even when that is killed (setpriv's parent-death
    // signal). No node name: the server runs without Erlang distribution, so no port mapper starts
    // and no cookie is written.
    const QString logPath = folder + QStringLiteral("/console.log");
    QList<QByteArray> arguments { "setpriv", "--pdeathsig", "KILL", erl.toLocal8Bit(), "-noinput", "-noshell",
                                  "-mnesia", "dir", ('"' + folder + QStringLiteral("/spool\"")).toLocal8Bit(), "-s", "ejabberd" };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ERL_LIBS"), libraries);
    environment.insert(QStringLiteral("EJABBERD_CONFIG_PATH"), configPath);
    environment.insert(QStringLiteral("EJABBERD_LOG_PATH"), folder + QStringLiteral("/ejabberd.log"));
    environment.insert(QStringLiteral("ERL_CRASH_DUMP"), folder + QStringLiteral("/erl_crash.dump"));
    // HOME points into the temporary folder, so the runtime writes nothing into the user's home.
    environment.insert(QStringLiteral("HOME"), folder);
    const QStringList variables = environment.toStringList();
    // O_TRUNC starts console.log empty for this start.
    const pid_t pid = spawnLogged(std::move(arguments), folder, logPath, O_TRUNC, &variables);
    if (pid < 0) {
        // spawnLogged returned the error number negated, so -pid recovers it.
        m_failure = QStringLiteral("erl did not start: %1").arg(QString::fromLocal8Bit(::strerror(-pid)));
        return false;
    }
    m_pid = pid;
    // Ready when both ports answer; on a busy machine the start takes several seconds.
    const QDeadlineTimer deadline(90000);
    while (!deadline.hasExpired()) {
        // A server that ended during start-up is reported with the last 2000 bytes of its console
        // log.
        if (!isRunning()) {
            QFile log(logPath);
            log.open(QIODevice::ReadOnly);
            m_failure = QStringLiteral("ejabberd stopped: %1").arg(QString::fromUtf8(log.readAll().right(2000)));
            m_pid = 0;
            return false;
        }
        // The setting is published only once all three listeners accept connections.
        if (accepts(m_clientPort) && accepts(m_tlsPort) && accepts(m_apiPort)) {
            testChatServerSetting() = imServerSetting();
            return true;
        }
        QThread::msleep(50);
    }
    m_failure = QStringLiteral("ejabberd did not open its ports in time");
    // A server that never opened its ports is stopped, which also deletes its folder.
    stop();
    return false;
}

void ChatServer::stop()
{
    // The published setting goes first, so nothing reads the ports of a server that is stopping.
    testChatServerSetting().reset();
    if (m_pid > 0) {
        // SIGTERM: the Erlang runtime stops the server in order and exits.
        const auto ended = [this](int limitMs) {
            const QDeadlineTimer deadline(limitMs);
            while (!deadline.hasExpired()) {
                const pid_t reaped = ::waitpid(m_pid, nullptr, WNOHANG);
                // A negative result means the child can no longer be waited for, for instance
                // because isRunning() already reaped it; that also counts as ended.
                if (reaped == m_pid || reaped < 0)
                    return true;
                QThread::msleep(20);
            }
            return false;
        };
        ::kill(m_pid, SIGTERM);
        // The server gets 20 s to stop after SIGTERM; otherwise SIGKILL follows, with 5 s more to
        // reap it.
        if (!ended(20000)) {
            ::kill(m_pid, SIGKILL);
            ended(5000);
        }
        m_pid = 0;
    }
    // Deleting the temporary folder removes the configuration, the spool, the certificates and the
    // logs.
    m_folder.reset();
}

} // namespace testsupport
