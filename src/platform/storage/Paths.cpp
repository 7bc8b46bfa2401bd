/*
 * Holds the app home and the package folder in process-wide statics guarded by one mutex. Each is
 * filled lazily on first read: the home from defaultHome(), which also creates its four
 * subfolders, and the package from a folder next to the executable. Stored paths are always made
 * absolute. The subfolder accessors derive from home() on every call, so they follow a later
 * setHome().
 */
#include "platform/storage/Paths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

#include <mutex>

namespace platform {
namespace {

// Workers (picture caches, the weather backgrounds) read the folders while the main thread may
// set them: every access goes through this lock.
std::mutex &pathsMutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}

QString &homeRef()
{
    static QString s_home;
    return s_home;
}

QString &packageRef()
{
    static QString s_package;
    return s_package;
}

} // namespace

void Paths::setHome(const QString &home)
{
    const QString absolute = QDir(home).absolutePath();
    {
        std::lock_guard lock(pathsMutex());
        homeRef() = absolute;
    }
    // The folders are created outside the lock; mkpath also succeeds for folders that already
    // exist.
    QDir dir(absolute);
    for (const char *sub : { "Documents", "Library", "Library/Caches", "tmp" })
        dir.mkpath(QString::fromLatin1(sub));
}

void Paths::setPackageDir(const QString &dir)
{
    const QString absolute = QDir(dir).absolutePath();
    std::lock_guard lock(pathsMutex());
    packageRef() = absolute;
}

QString Paths::defaultHome()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // With no data location reported, the default falls back to .local/share under the user's home
    // folder.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/brimvale");
}

QString Paths::home()
{
    {
        std::lock_guard lock(pathsMutex());
        if (!homeRef().isEmpty())
            return homeRef();
    }
    // The lock is released before this because setHome takes it again; the default home is stored
    // and its folders are created.
    setHome(defaultHome());
    std::lock_guard lock(pathsMutex());
    return homeRef();
}

QString Paths::documents() { return home() + QStringLiteral("/Documents"); }
QString Paths::library() { return home() + QStringLiteral("/Library"); }
QString Paths::caches() { return home() + QStringLiteral("/Library/Caches"); }
QString Paths::tmp() { return home() + QStringLiteral("/tmp"); }

QString Paths::packageDir()
{
    std::lock_guard lock(pathsMutex());
    // Filled under the same lock, so it is computed once unless setPackageDir replaces it.
    if (packageRef().isEmpty())
        packageRef() = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/package")).absolutePath();
    return packageRef();
}

QString Paths::packageFile(const QString &relative)
{
    return packageDir() + u'/' + relative;
}

} // namespace platform
