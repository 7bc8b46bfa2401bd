#pragma once

#include <QtCore/QString>

#include <optional>

namespace platform::im {

// Where the chat server is: the package setting "imServer" of platform_hosts.json,
// {"host": "127.0.0.1", "port": 5222, "domain": "chat.brimvale.test"}, with an optional
// "groupService" (the group rooms' service, "muc." + domain when absent).
struct ImServerSettings {
    QString host;
    int port { 0 };
    QString domain;
    QString groupService;

    // The package's setting; nothing (with a console line) when it is missing or not usable.
    static std::optional<ImServerSettings> fromPackage();
    // The same check for a setting object given directly.
    static std::optional<ImServerSettings> fromObject(const class QJsonObject &object);
};

} // namespace platform::im
