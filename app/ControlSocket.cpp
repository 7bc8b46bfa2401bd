/*
 * Serves a test over a local socket. listen() opens the server, and accept() wires up each pending
 * client. readCommands() answers every complete line, and answer() maps the first word of a
 * command to a window query or a file write. The window is held through a QPointer, so a command
 * sent after it is gone gets an error line. A client is deleted once it disconnects.
 */
#include "ControlSocket.h"

#include "platform/navigation/Window.h"
#include "platform/runtime/Log.h"
#include "platform/views/View.h"

#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

namespace {

// A command line longer than this is not one of ours: the client is dropped.
constexpr qint64 kMaxCommandLength = 4096;

} // namespace

ControlSocket::ControlSocket(ui::Window &window, QObject *parent) : QObject(parent), m_window(&window)
{
}

ControlSocket::~ControlSocket() = default;

bool ControlSocket::listen(const QString &path)
{
    // Removing the path first keeps a socket file left by an earlier run from making listen()
    // fail. UserAccessOption limits connections to the same user.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        platform::Log::line(QStringLiteral("--control-socket: cannot listen at %1: %2").arg(path, m_server->errorString()));
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &ControlSocket::accept);
    return true;
}

void ControlSocket::accept()
{
    // Drains every pending connection, since one newConnection signal can stand for several. The
    // direct readCommands call answers lines that arrived before readyRead was connected.
    while (QLocalSocket *client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { readCommands(client); });
        readCommands(client);
    }
}

void ControlSocket::readCommands(QLocalSocket *client)
{
    while (client->canReadLine()) {
        const QString command = QString::fromUtf8(client->readLine()).trimmed();
        client->write((answer(command) + u'\n').toUtf8());
    }
    // After the loop, only the bytes of an unfinished line remain. If more than 4096 of them
    // arrive with no newline, the client is aborted.
    if (client->bytesAvailable() > kMaxCommandLength)
        client->abort();
}

QString ControlSocket::answer(const QString &command)
{
    if (!m_window)
        return QStringLiteral("error no window");
    // The verb is the text before the first space and the argument is the rest, e.g. "tree
    // /tmp/t.json" gives tree and /tmp/t.json. A screenshot or tree command with no argument falls
    // through to the unknown-command error.
    const QString verb = command.section(u' ', 0, 0);
    const QString argument = command.section(u' ', 1);
    if (verb == QLatin1String("window"))
        return QStringLiteral("ok %1").arg(m_window->window()->winId());
    if (verb == QLatin1String("screenshot") && !argument.isEmpty()) {
        // The pixels the window's own painting would put on the screen now.
        const QImage image = m_window->renderToImage(m_window->devicePixelRatioF());
        return image.save(argument, "PNG") ? QStringLiteral("ok") : QStringLiteral("error cannot write %1").arg(argument);
    }
    if (verb == QLatin1String("tree") && !argument.isEmpty())
        return m_window->saveTreeDump(argument) ? QStringLiteral("ok") : QStringLiteral("error cannot write %1").arg(argument);
    return QStringLiteral("error unknown command");
}
