#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>

namespace web {

// Serves bvpkg://package/...: the package's Html/ and Images/ files, picture-cache files by
// their MD5 name (ImageCache/<name>) and pages built in memory (Pages/<name>). Any other
// address, a path that leaves its folder or a missing file fails; nothing else of the disk is
// reachable.
class PackageSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    PackageSchemeHandler(QString packageDir, QString imageCacheDir, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // The folders later requests are served from. The engine's profile lives as long as the
    // process, while the folders follow the pages made since (a new home in a test process).
    void setFolders(const QString &packageDir, const QString &imageCacheDir);

    // A page built in memory, served as UTF-8 HTML at bvpkg://package/Pages/<name>.
    void putPage(const QString &name, const QByteArray &html);
    void removePage(const QString &name);

    // The file a package address stands for, or an empty text when it names none.
    static QString fileForPath(const QString &urlPath, const QString &packageDir, const QString &imageCacheDir);

private:
    QString m_packageDir;
    QString m_imageCacheDir;
    QHash<QString, QByteArray> m_pages;
};

// Fails every request: "testapp" addresses must reach the navigation veto intact and then go
// nowhere.
class FailingSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override;
};

} // namespace web
