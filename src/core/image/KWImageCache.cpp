/*
 * Keeps downloaded bytes as files named by the lowercase MD5 hex digest of their link, either in
 * the shared ImageCache folder under the caches path (the static operations) or in an instance's
 * named folder under Library or Caches. Every write goes through writeFile, which refuses empty
 * data and writes atomically, and every read through readFile, which deletes an empty or cut-short
 * picture so the caller downloads it again. Folders are made just before a write. When the link is
 * empty, removeDataWithLink first checks the folder, so that it never deletes Library or Caches
 * itself.
 */
#include "core/image/KWImageCache.h"

#include "core/image/KWImageDecoder.h"
#include "platform/runtime/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// Creates the folder only when nothing at all is at its path: an ordinary file of that name
// makes the later write fail, as it should.
void createFolderWhenMissing(const QString &path)
{
    // A failed mkpath is not checked here; the write that follows fails and logs instead.
    if (!QFileInfo::exists(path))
        QDir().mkpath(path);
}

} // namespace

bool KWImageCache::writeFile(const QString &path, const QByteArray &data)
{
    // An empty file would only be a picture that failed to arrive.
    if (data.isEmpty())
        return false;
    // Only a failure returns an error; its text goes to the log and the caller learns only false.
    if (const std::optional<platform::AtomicFile::Error> error = platform::AtomicFile::write(path, data)) {
        platform::Log::line(error->description());
        return false;
    }
    return true;
}

// A stored file that is empty or a picture cut short is deleted, so that it is fetched again
// instead of being shown.
std::optional<QByteArray> KWImageCache::readFile(const QString &path)
{
    QFileInfo info(path);
    // Nothing, or a folder at the path, gives nullopt without touching it; only regular files are
    // read or deleted.
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    // isComplete is true for formats it does not recognise, so besides empty files only recognised
    // pictures cut short are deleted here.
    if (data.isEmpty() || !KWImageDecoder::isComplete(data)) {
        // Closed first so the removal is not made on a file this code still holds open.
        file.close();
        QFile::remove(path);
        return std::nullopt;
    }
    return data;
}

namespace {

bool isInside(const QString &path, const QString &folder)
{
    // The trailing slash keeps a sibling such as "/x/LibraryOld/a" from counting as inside
    // "/x/Library", and the folder itself is not inside itself.
    return path.startsWith(folder + u'/');
}

} // namespace

QString KWImageCache::md5String(const QString &text)
{
    // The UTF-8 bytes are hashed; the 16-byte digest becomes 32 lowercase hex characters, used as
    // the file name.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString KWImageCache::savedFileName(const QString &link)
{
    return md5String(link);
}

QString KWImageCache::sharedFolderPath()
{
    return platform::Paths::caches() + QStringLiteral("/ImageCache");
}

QString KWImageCache::saveDataPath(const QString &link)
{
    const QString folder = sharedFolderPath();
    createFolderWhenMissing(folder);
    return folder + u'/' + savedFileName(link);
}

bool KWImageCache::saveFileWithLink(const QString &link, const QByteArray &contents)
{
    return writeFile(saveDataPath(link), contents);
}

std::optional<QByteArray> KWImageCache::localImageDataWithLink(const QString &link)
{
    // No folder is made for a read: a missing folder simply gives nothing.
    return readFile(sharedFolderPath() + u'/' + savedFileName(link));
}

void KWImageCache::removeFileWithLink(const QString &link)
{
    const QString path = sharedFolderPath() + u'/' + savedFileName(link);
    // A failed removal is not reported.
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

void KWImageCache::removeAllCacheFiles()
{
    const QString folder = sharedFolderPath();
    // The folder is made if absent and kept, emptied; a symbolic link to a folder is removed as a
    // link rather than followed.
    createFolderWhenMissing(folder);
    QDir dir(folder);
    const QFileInfoList items = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &item : items) {
        if (item.isDir() && !item.isSymLink())
            QDir(item.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(item.absoluteFilePath());
    }
}

KWImageCache KWImageCache::initImageCache()
{
    KWImageCache cache;
    // directoryPath of this cache is Library/ImagesNotClean.
    cache.setPathName(QStringLiteral("ImagesNotClean"));
    cache.setShouldBeClean(false);
    return cache;
}

KWImageCache &KWImageCache::shareImageCache()
{
    // Made on the first call; its path name stays empty until set, so its directoryPath is the
    // Library folder followed by a slash.
    static KWImageCache s_shared;
    return s_shared;
}

void KWImageCache::savePlist()
{
    static const QByteArray plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n\t<key>key</key>\n\t<string>value</string>\n</dict>\n</plist>\n";
    if (writeFile(platform::Paths::library() + QStringLiteral("/test.plist"), plist))
        platform::Log::line(QStringLiteral("save finish"));
}

QString KWImageCache::directoryPath() const
{
    // For example, path name "Icons" with shouldBeClean true gives the caches path plus "/Icons".
    const QString base = m_shouldBeClean ? platform::Paths::caches() : platform::Paths::library();
    return base + u'/' + m_pathName;
}

QString KWImageCache::dataPath(const QString &link) const
{
    return directoryPath() + u'/' + savedFileName(link);
}

bool KWImageCache::saveDataWithLink(const QString &link, const QByteArray &data) const
{
    createFolderWhenMissing(directoryPath());
    return writeFile(dataPath(link), data);
}

std::optional<QByteArray> KWImageCache::dataWithLink(const QString &link) const
{
    return readFile(dataPath(link));
}

void KWImageCache::removeDataWithLink(const QString &link, const RemoveCompletion &completion) const
{
    std::optional<QString> error;
    if (!link.isEmpty()) {
        QFile file(dataPath(link));
        // Removing a file that was never stored fails too, so the completion gets an error text.
        if (!file.remove())
            error = file.errorString();
    } else {
        // An empty folder name would make this the application's Library (or its Caches):
        // deleting that would take every stored file of the application with it.
        const QString folder = QDir::cleanPath(directoryPath());
        const QString library = QDir::cleanPath(platform::Paths::library());
        // Example: an empty path name with shouldBeClean false; cleanPath drops the trailing
        // slash, the folder equals Library, isInside is false, and nothing is deleted.
        if (!isInside(folder, library) || folder == QDir::cleanPath(platform::Paths::caches())) {
            error = QStringLiteral("Not removed: %1 is not a cache folder of its own").arg(folder);
            platform::Log::line(*error);
        } else if (!QFileInfo(folder).isDir()) {
            error = QStringLiteral("No such folder: %1").arg(folder);
        } else if (!QDir(folder).removeRecursively()) {
            error = QStringLiteral("Could not remove %1").arg(folder);
        }
    }
    // Called on the calling thread in every branch, with nothing on success.
    if (completion)
        completion(error);
}
