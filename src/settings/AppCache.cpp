/*
 * Measures and empties the picture caches under the library's Caches folder and the web image
 * manager's disk cache, and resets the stored-reply table. clearedFolders is the one list that
 * both cacheSize and clearAppCache walk, so a folder added there is both counted and cleared.
 * stringFromFileSize turns the byte total into the row's text.
 */
#include "settings/AppCache.h"

#include "core/image/BVWebImageManager.h"
#include "core/store/DataManage.h"

#include "platform/storage/Paths.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

QString libraryCaches()
{
    return platform::Paths::library() + QStringLiteral("/Caches");
}

// The folders whose entries the cache row counts and removes.
QStringList clearedFolders()
{
    const QString caches = libraryCaches();
    return { caches + QStringLiteral("/ImageCache"), caches + QStringLiteral("/NewsPicture"),
             BVWebImageManager::sharedManager().diskCachePath() };
}

} // namespace

// Every entry at every depth adds its size, directories included; a missing path yields no entries
// and so gives 0.
qint64 AppCache::sizeOfFolder(const QString &path)
{
    qint64 total = 0;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

QString AppCache::stringFromFileSize(qint64 size)
{
    // Up to 1022 bytes reads as zero. Each step divides by 1024 and stops at the first unit below
    // 1023: 1536 bytes gives "1.5 K", while 2,097,152 bytes is 2048 K and so goes on to "2.0 M".
    if (size <= 1022)
        return QStringLiteral("0.0 K");
    float f = float(size) / 1024.0f;
    if (f < 1023)
        return QString::asprintf("%1.1f K", double(f));
    f /= 1024.0f;
    if (f < 1023)
        return QString::asprintf("%1.1f M", double(f));
    return QString::asprintf("%1.1f G", double(f / 1024.0f));
}

QString AppCache::cacheSize()
{
    const QString caches = libraryCaches();
    // Without the Caches folder nothing is measured, not even the web image cache.
    if (!QFileInfo(caches).isDir())
        return stringFromFileSize(0);
    qint64 total = 0;
    for (const QString &folder : clearedFolders())
        total += sizeOfFolder(folder);
    // Counted, never removed.
    const QFileInfo wireless(caches + QStringLiteral("/wirless.db"));
    if (wireless.isFile())
        total += wireless.size();
    return stringFromFileSize(total);
}

QStringList AppCache::clearAppCache()
{
    QStringList left;
    if (!QFileInfo(libraryCaches()).isDir())
        return left;
    // Images held in memory are dropped as well as the files on disk.
    BVWebImageManager::sharedManager().clearMemory();
    for (const QString &folder : clearedFolders()) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        for (const QFileInfo &entry :
             dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            // Real directories are removed with their contents; files and symlinks are removed as
            // entries, so a linked folder's target is kept.
            const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                      : QFile::remove(entry.filePath());
            // An entry counts as left when removal reports failure or its path still exists
            // afterwards.
            if (!removed || QFileInfo::exists(entry.filePath()))
                left << entry.filePath();
        }
    }
    DataManage &store = DataManage::shareDataManage();
    // Dropping and recreating the table empties the stored replies and leaves an empty table for
    // later writes.
    store.deleteTable(DataManage::kReplyCacheTable);
    store.createTableName(DataManage::kReplyCacheTable);
    return left;
}
