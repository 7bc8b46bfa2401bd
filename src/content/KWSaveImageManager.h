#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

class QImage;

// The article picture store: picture files in Library/Caches/NewsPicture, each named by the MD5
// digest of the picture's name, and an index (Documents/NewsImage.txt, one pretty-printed JSON
// object) from digest to file path. Main thread only.
//
// The index is replaced whole on each record (written beside it and renamed over it), so a
// crash leaves the old index or the new one. An index whose top level is not an object is
// neither read nor changed. A save without a folder writes and records nothing.
class KWSaveImageManager {
public:
    static KWSaveImageManager &sharedSaveImageManager();

    // Points the store at the current app home again (the program does this once; tests after
    // changing the home).
    void initStorePath();

    // Writes `imageData` to `path` + "/" + digest(imgName) (replacing a file there) and, when the
    // file was written, records digest -> file path. `image` is not used.
    void savePicturefromimage(const QImage *image, const QString &path, const QString &imgName,
                              const QByteArray &imageData);
    // The recorded path for the name's digest, or nothing.
    std::optional<QString> getObjectbykey(const QString &imgName) const;
    void addObjectbykey(const QString &key, const QString &value);
    // Empties the index file (zero bytes).
    void cleanText();
    // Deletes the picture folder and everything in it.
    void cleanImage();

    QString indexFilePath() const { return m_filePath; }
    static QString pictureFolderPath();
    // 32 lower-case hexadecimal characters: MD5 over the name's UTF-8 bytes.
    static QString digest(const QString &name);

private:
    KWSaveImageManager() = default;
    QString m_filePath;
};
