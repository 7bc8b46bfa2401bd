#include "platform/runtime/LaunchPlugins.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPluginLoader>

namespace platform {
namespace {

struct LaunchPlugin {
    const char *folder;
    const char *files;
};

// Every network-information backend: Qt loads them all to find the one that reports
// reachability.
constexpr LaunchPlugin kLaunchPlugins[] = {
    { "networkinformation", "*.so" },
    { "sqldrivers", "libqsqlite*.so" },
    { "imageformats", "libqjpeg*.so" },
};

} // namespace

void loadLaunchPlugins()
{
    for (const QString &root : QCoreApplication::libraryPaths()) {
        for (const LaunchPlugin &plugin : kLaunchPlugins) {
            const QDir folder(root + QLatin1Char('/') + QLatin1String(plugin.folder));
            for (const QString &file : folder.entryList({ QLatin1String(plugin.files) }, QDir::Files)) {
                // Never unloaded: the loader object only hands its load to Qt's plug-in store.
                QPluginLoader(folder.filePath(file)).load();
            }
        }
    }
}

} // namespace platform
