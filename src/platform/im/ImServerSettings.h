#pragma once

#include <QtCore/QString>

#include <optional>

namespace platform::im {

// Where the chat server is and how to reach it: the package setting "imServer" of
// platform_hosts.json, {"host": "127.0.0.1", "port": 5222, "domain": "chat.brimvale.test"}, with
// an optional "groupService" (the group rooms' service, "muc." + domain when absent), "tls"
// ("required": TLS on a loopback server too) and "caFile" (a CA certificate file, PEM, relative
// to the package, trusted beside the system's CA store).
//
// The chat token is the account's password, sent as SASL PLAIN: it travels only inside TLS with
// a verified certificate (named for the chat domain), except to a literal loopback address
// (127.0.0.0/8, ::1) or "localhost", where it may go plain unless "tls" is "required".
struct ImServerSettings {
    QString host;
    int port { 0 };
    QString domain;
    QString groupService;
    bool tlsRequiredOnLoopback { false };
    // The CA file's path in the package; empty when none is named.
    QString caFile;

    // Whether the connection must be TLS with a verified certificate before any credential.
    bool requiresTls() const;
    // A literal loopback address or "localhost": the traffic never leaves the machine.
    static bool isLoopbackHost(const QString &host);

    // The package's setting; nothing (with a console line) when it is missing or not usable.
    static std::optional<ImServerSettings> fromPackage();
    // The same check for a setting object given directly; a "caFile" is found in `packageDir`
    // (the package's folder when empty).
    static std::optional<ImServerSettings> fromObject(const class QJsonObject &object, const QString &packageDir = QString());
};

} // namespace platform::im
