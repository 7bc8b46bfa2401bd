/*
 * Resolves the app's home folder and the program's package folder, each settable and otherwise
 * defaulted on first use. Every subfolder path is rebuilt from home() on each call, so a later
 * setHome() redirects them all.
 */
#include "platform/Paths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

namespace platform {
namespace {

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
    // The home is stored absolute and given its standard subfolders at once, so callers can write
    // into Documents, Library, Library/Caches and tmp without creating them.
    homeRef() = QDir(home).absolutePath();
    QDir dir(homeRef());
    for (const char *sub : { "Documents", "Library", "Library/Caches", "tmp" })
        dir.mkpath(QString::fromLatin1(sub));
}

void Paths::setPackageDir(const QString &dir)
{
    packageRef() = QDir(dir).absolutePath();
}

QString Paths::defaultHome()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // When Qt gives no data location, the usual Linux one under the user's home is used.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/brimvale");
}

QString Paths::home()
{
    if (homeRef().isEmpty())
        setHome(defaultHome());
    return homeRef();
}

QString Paths::documents() { return home() + QStringLiteral("/Documents"); }
QString Paths::library() { return home() + QStringLiteral("/Library"); }
QString Paths::caches() { return home() + QStringLiteral("/Library/Caches"); }
QString Paths::tmp() { return home() + QStringLiteral("/tmp"); }

QString Paths::packageDir()
{
    // The default is a package folder beside the executable.
    if (packageRef().isEmpty())
        packageRef() = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/package")).absolutePath();
    return packageRef();
}

QString Paths::packageFile(const QString &relative)
{
    return packageDir() + u'/' + relative;
}

} // namespace platform
