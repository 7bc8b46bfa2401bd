#pragma once

// Copies and edits of the sample application package for tests and benchmarks (header-only, so
// benchmarks can use it without the test framework).

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace testsupport {

// The chat server that the package setting "imServer" names in tests: set by the chat server
// helper (ChatServer.h) while one runs. Without one the setting names a closed port, so no test
// reaches a chat server it did not start.
inline std::optional<QJsonObject> &testChatServerSetting()
{
    static std::optional<QJsonObject> setting;
    return setting;
}

inline QString systemJsonPath(const QString &package)
{
    return package + QStringLiteral("/ConfigureFiles/system.json");
}

// Rewrites a file; the old one is removed first, since copies of package files may be
// read-only or links.
inline bool rewriteFile(const QString &path, const QByteArray &text)
{
    QFile::remove(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Points every address of the package's client API ("http://127.0.0.1:8765") at `base`.
inline bool pointApiAt(const QString &package, const QString &base)
{
    QFile file(systemJsonPath(package));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = file.readAll();
    file.close();
    text.replace("http://127.0.0.1:8765", base.toUtf8());
    if (!rewriteFile(file.fileName(), text))
        return false;
    // The H5 module's page lives on the same server.
    QFile mainUi(package + QStringLiteral("/ConfigureFiles/main_ui.json"));
    if (mainUi.open(QIODevice::ReadOnly)) {
        QByteArray mainUiText = mainUi.readAll();
        mainUi.close();
        mainUiText.replace("http://127.0.0.1:8765", base.toUtf8());
        if (!rewriteFile(mainUi.fileName(), mainUiText))
            return false;
    }
    // The social platforms' stand-ins live on the same server.
    QFile hosts(package + QStringLiteral("/platform_hosts.json"));
    if (!hosts.exists())
        return true;
    if (!hosts.open(QIODevice::ReadOnly))
        return false;
    QByteArray hostsText = hosts.readAll();
    hosts.close();
    hostsText.replace("http://127.0.0.1:8765", base.toUtf8());
    QJsonObject hostsObject = QJsonDocument::fromJson(hostsText).object();
    if (hostsObject.contains(QStringLiteral("imServer"))) {
        QJsonObject chat = hostsObject.value(QStringLiteral("imServer")).toObject();
        if (const std::optional<QJsonObject> &running = testChatServerSetting())
            chat = *running;
        else
            chat.insert(QStringLiteral("port"), 1);
        hostsObject.insert(QStringLiteral("imServer"), chat);
        hostsText = QJsonDocument(hostsObject).toJson();
    }
    return rewriteFile(hosts.fileName(), hostsText);
}

// Changes system.json through `edit`.
inline bool editSystemJson(const QString &package, const std::function<void(QJsonObject &)> &edit)
{
    QFile file(systemJsonPath(package));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    edit(root);
    return rewriteFile(file.fileName(), QJsonDocument(root).toJson());
}

// A full copy of the package folder `source` in `target`, its client API pointed at `base`.
inline bool copyPackage(const QString &source, const QString &target, const QString &base)
{
    const QDir from(source);
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString to = target + u'/' + from.relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(to).path()) || !QFile::copy(file, to))
            return false;
    }
    return pointApiAt(target, base);
}

} // namespace testsupport
