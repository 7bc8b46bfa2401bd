/*
 * Stores article pictures as files named by the MD5 digest of their name, and keeps a JSON index
 * from digest to file path. Every lookup and every record reads the whole index file again. Each
 * record rewrites the index through QSaveFile, so a failed write leaves the previous index in
 * place. The shared instance is created once and given its paths by initStorePath before it is
 * returned.
 */
#include "content/KWSaveImageManager.h"

#include "platform/storage/Paths.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>

#include <mutex>

namespace {

// Bytes go to a temporary file, and the target is replaced only on commit; a short write cancels,
// leaving the target untouched.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    // QSaveFile does not create missing folders: a save into a deleted folder fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A missing, unreadable or zero-byte file all read as nothing, so an index emptied by cleanText
// counts as having no records.
std::optional<QByteArray> readIndex(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    if (data.isEmpty())
        return std::nullopt;
    return data;
}

} // namespace

KWSaveImageManager &KWSaveImageManager::sharedSaveImageManager()
{
    static std::once_flag once;
    static KWSaveImageManager *store = nullptr;
    // The instance is created once under call_once and never deleted, and initStorePath runs
    // before any caller gets it.
    std::call_once(once, [] {
        store = new KWSaveImageManager;
        store->initStorePath();
    });
    return *store;
}

QString KWSaveImageManager::pictureFolderPath()
{
    return QStringLiteral("%1/Caches/NewsPicture").arg(platform::Paths::library());
}

QString KWSaveImageManager::digest(const QString &name)
{
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex());
}

void KWSaveImageManager::initStorePath()
{
    m_filePath = platform::Paths::documents() + QStringLiteral("/NewsImage.txt");
    const QString folder = pictureFolderPath();
    QFileInfo info(folder);
    // A plain file sitting at the folder's path is deleted so the folder can be made there; an
    // existing folder is left as it is.
    if (!info.exists() || !info.isDir()) {
        if (info.exists())
            QFile::remove(folder);
        QDir().mkpath(folder);
    }
}

void KWSaveImageManager::savePicturefromimage(const QImage *, const QString &path, const QString &imgName,
                                              const QByteArray &imageData)
{
    // An empty folder path writes and records nothing.
    if (path.isEmpty())
        return;
    const QString key = digest(imgName);
    const QString target = path + QLatin1Char('/') + key;
    // Only a fully committed file is recorded. Saving the same name twice into the same folder
    // overwrites one file and one index entry.
    if (writeWhole(target, imageData))
        addObjectbykey(key, target);
}

std::optional<QString> KWSaveImageManager::getObjectbykey(const QString &imgName) const
{
    const std::optional<QByteArray> data = readIndex(m_filePath);
    if (!data)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (!document.isObject())
        return std::nullopt;
    // Looked up by the digest of the name, so callers pass the picture's name, not the key.
    const QJsonValue value = document.object().value(digest(imgName));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

void KWSaveImageManager::addObjectbykey(const QString &key, const QString &value)
{
    const std::optional<QByteArray> data = readIndex(m_filePath);
    QJsonObject index;
    if (data) {
        const QJsonDocument document = QJsonDocument::fromJson(*data);
        // An index that parses to something other than an object is left as it is and the record
        // is dropped; a missing or empty index starts a new object.
        if (!document.isObject())
            return;
        index = document.object();
    }
    index.insert(key, value);
    writeWhole(m_filePath, QJsonDocument(index).toJson(QJsonDocument::Indented));
}

void KWSaveImageManager::cleanText()
{
    QFile file(m_filePath);
    // Truncates the index to zero bytes rather than deleting it.
    if (file.exists())
        file.resize(0);
}

void KWSaveImageManager::cleanImage()
{
    const QString folder = pictureFolderPath();
    QFileInfo info(folder);
    // Removes the folder itself as well; saves into it fail until initStorePath creates it again.
    if (info.exists() && info.isDir())
        QDir(folder).removeRecursively();
}
