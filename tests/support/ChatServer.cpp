#include "ChatServer.h"

#include "PackageFiles.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <signal.h>
#include <sys/prctl.h>

namespace testsupport {
namespace {

int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool accepts(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(200);
}

// The folder holding ejabberd's Erlang applications (the package puts them under the
// architecture's library folder).
QString erlangLibraries()
{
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
    return m_process && m_process->state() == QProcess::Running;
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
    while (m_apiPort == m_clientPort)
        m_apiPort = freePort();
    QByteArray config = templateFile.readAll();
    config.replace("@DOMAIN@", domain().toUtf8());
    config.replace("@C2S_PORT@", QByteArray::number(m_clientPort));
    config.replace("@HTTP_PORT@", QByteArray::number(m_apiPort));
    const QString folder = m_folder->path();
    const QString configPath = folder + QStringLiteral("/ejabberd.yml");
    QDir().mkpath(folder + QStringLiteral("/spool"));
    if (!rewriteFile(configPath, config)) {
        m_failure = QStringLiteral("cannot write the chat server's configuration");
        return false;
    }

    m_process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ERL_LIBS"), libraries);
    environment.insert(QStringLiteral("EJABBERD_CONFIG_PATH"), configPath);
    environment.insert(QStringLiteral("EJABBERD_LOG_PATH"), folder + QStringLiteral("/ejabberd.log"));
    environment.insert(QStringLiteral("ERL_CRASH_DUMP"), folder + QStringLiteral("/erl_crash.dump"));
    environment.insert(QStringLiteral("HOME"), folder);
    m_process->setProcessEnvironment(environment);
    m_process->setWorkingDirectory(folder);
    m_process->setStandardOutputFile(folder + QStringLiteral("/console.log"));
    m_process->setStandardErrorFile(folder + QStringLiteral("/console.log"), QIODevice::Append);
    // The server goes with the test executable, even when that is killed.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // No node name: the server runs without Erlang distribution, so no port mapper starts and no
    // cookie is written.
    m_process->start(erl, { QStringLiteral("-noinput"), QStringLiteral("-noshell"), QStringLiteral("-mnesia"),
                            QStringLiteral("dir"), u'"' + folder + QStringLiteral("/spool\""), QStringLiteral("-s"),
                            QStringLiteral("ejabberd") });
    if (!m_process->waitForStarted(10000)) {
        m_failure = QStringLiteral("erl did not start: %1").arg(m_process->errorString());
        m_process.reset();
        return false;
    }
    // Ready when both ports answer; on a busy machine the start takes several seconds.
    const QDeadlineTimer deadline(90000);
    while (!deadline.hasExpired()) {
        if (m_process->state() != QProcess::Running) {
            QFile log(folder + QStringLiteral("/console.log"));
            log.open(QIODevice::ReadOnly);
            m_failure = QStringLiteral("ejabberd stopped: %1").arg(QString::fromUtf8(log.readAll().right(2000)));
            m_process.reset();
            return false;
        }
        if (accepts(m_clientPort) && accepts(m_apiPort)) {
            testChatServerSetting() = imServerSetting();
            return true;
        }
        QThread::msleep(50);
    }
    m_failure = QStringLiteral("ejabberd did not open its ports in time");
    stop();
    return false;
}

void ChatServer::stop()
{
    testChatServerSetting().reset();
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            // SIGTERM: the Erlang runtime stops the server in order and exits.
            m_process->terminate();
            if (!m_process->waitForFinished(20000)) {
                m_process->kill();
                m_process->waitForFinished(5000);
            }
        }
        m_process.reset();
    }
    m_folder.reset();
}

} // namespace testsupport
