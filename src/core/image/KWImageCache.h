#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <optional>

// Downloaded files (in practice images) on disk, one file per link, named by the MD5 digest of
// the link. The class operations work on the shared folder Library/Caches/ImageCache; an
// instance works on a named folder under Library (or under Library/Caches when it may be
// cleaned). There is no index, no expiry and no size limit: a file exists or it does not.
// Files are written through platform::AtomicFile (a failed write keeps the old file and is
// reported on the console); empty contents are never stored. A read that finds an empty file or
// a picture cut short deletes it and gives nothing, so that the caller fetches it again.
// The file operations may run on any thread.
class KWImageCache {
public:
    // An error text, or nothing on success.
    using RemoveCompletion = std::function<void(const std::optional<QString> &error)>;

    KWImageCache() = default;

    static QString md5String(const QString &text);
    static QString savedFileName(const QString &link);
    // The link's path in the shared folder; creates the folder when nothing exists there.
    static QString saveDataPath(const QString &link);
    static bool saveFileWithLink(const QString &link, const QByteArray &contents);
    static std::optional<QByteArray> localImageDataWithLink(const QString &link);
    static void removeFileWithLink(const QString &link);
    static void removeAllCacheFiles();
    static QString sharedFolderPath();

    // The one way cache files are written and read, for the picture caches of the program: the
    // write is atomic and refuses empty contents; the read deletes an empty or cut-short file
    // and gives nothing for it.
    static bool writeFile(const QString &path, const QByteArray &data);
    static std::optional<QByteArray> readFile(const QString &path);

    // "ImagesNotClean" under Library, kept through the system's clean-ups.
    static KWImageCache initImageCache();
    static KWImageCache &shareImageCache();
    // Writes {"key": "value"} to Library/test.plist.
    static void savePlist();

    QString pathName() const { return m_pathName; }
    void setPathName(const QString &name) { m_pathName = name; }
    bool shouldBeClean() const { return m_shouldBeClean; }
    void setShouldBeClean(bool clean) { m_shouldBeClean = clean; }

    QString directoryPath() const;
    QString dataPath(const QString &link) const;
    bool saveDataWithLink(const QString &link, const QByteArray &data) const;
    std::optional<QByteArray> dataWithLink(const QString &link) const;
    // A non-empty link deletes its file; an empty link deletes the whole folder, except when the
    // folder is Library or Library/Caches itself (or lies outside Library): then nothing is
    // deleted and the completion gets an error text.
    void removeDataWithLink(const QString &link, const RemoveCompletion &completion = {}) const;

private:
    QString m_pathName;
    bool m_shouldBeClean { false };
};
