#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <memory>

#include <sys/types.h>

class QTemporaryDir;

namespace testsupport {

// The chat server of a test executable: one ejabberd (the Debian package), started on first
// use as a foreground process with a configuration generated from server/chat/ejabberd.yml.in,
// free loopback ports, and its spool, log and home in a temporary folder; stopped when the
// executable ends (and killed by the kernel should the executable die first). While it runs,
// pointApiAt() points the package's "imServer" at it.
//
// Beside the plain client port (as scripts/run's server has it) it listens on a second one that
// requires STARTTLS, with a certificate for the chat domain signed by a throwaway CA that start()
// makes with openssl in the same folder.
class ChatServer {
public:
    static ChatServer &shared();

    // Starts it unless running; false (see failure()) when ejabberd cannot start.
    bool start();
    void stop();
    bool isRunning() const;
    QString failure() const { return m_failure; }

    QString domain() const { return QStringLiteral("chat.brimvale.test"); }
    int clientPort() const { return m_clientPort; }
    // The client port that requires STARTTLS.
    int tlsPort() const { return m_tlsPort; }
    // The throwaway CA's certificate (PEM), which the TLS port's certificate verifies against.
    QString caCertificatePath() const;
    int apiPort() const { return m_apiPort; }
    // The administration API's base, "http://127.0.0.1:<port>/api".
    QString apiBase() const;
    // {"host", "port", "domain"}: the package setting for this server.
    QJsonObject imServerSetting() const;

    ~ChatServer();

private:
    ChatServer() = default;
    // The CA and the server's certificate and key in one file for ejabberd; its path, or empty.
    QString makeCertificates();

    // The server process (0: none). Started with posix_spawn, not QProcess: see start().
    pid_t m_pid { 0 };
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_clientPort { 0 };
    int m_tlsPort { 0 };
    int m_apiPort { 0 };
    QString m_failure;
};

} // namespace testsupport
