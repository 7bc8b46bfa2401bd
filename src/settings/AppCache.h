#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The caches the settings screens count and clear: the picture caches below the library's
// Caches folder, the web image cache and the stored replies.
class AppCache {
public:
    // The size text of the caches the row counts.
    static QString cacheSize();
    // The bytes below a folder, all depths, folders included; 0 when it does not exist.
    static qint64 sizeOfFolder(const QString &path);
    static QString stringFromFileSize(qint64 size);
    // Empties the caches the row clears; answers the paths of the entries that stayed.
    static QStringList clearAppCache();
};
