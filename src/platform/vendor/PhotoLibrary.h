#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QImage>

#include <functional>
#include <optional>

namespace platform::vendor {

// One picture or movie of the photo library.
struct PhotoAsset {
    enum class Kind { Photo, Movie };
    Kind kind { Kind::Photo };
    // The album's folder (PhotoAlbum::folder).
    QString album;
    QString fileName;
    // "assets-library://asset/asset.JPG?id=<album folder>/<file>&ext=JPG": what the picker
    // hands out and assetForURL() takes back.
    QUrl url;
    // The file, as found in the album's own listing.
    QString filePath;

    bool isMovie() const { return kind == Kind::Movie; }
};

struct PhotoAlbum {
    QString name;
    // Where its files lie, relative to the library's folder: "" for the folder's own files.
    QString folder;
    bool isSavedPhotos { false };
    QList<PhotoAsset> assets; // in file order
    int count() const { return int(assets.size()); }
};

// The device's photo library, played by a folder of pictures (JPEG, PNG, GIF, BMP, WebP) and
// .mp4 movies, each album in file order. Two shapes:
// - AlbumFolders, the generated library "PhotoLibrary/" of the app home: one sub-folder per
//   album; saved pictures go into the saved-photos album's folder ("相机胶卷").
// - PicturesFolder, the person's Pictures folder: its own files are the saved-photos album,
//   shown under the folder's name, and each sub-folder that holds any is an album of its name;
//   saved pictures go into the folder itself.
// current() is the Pictures folder when the system names one and it holds a picture, else the
// generated library (a machine without one: a headless run, the tests).
//
// Nothing outside the folder is ever read: an asset URL names an album and a file, and both are
// looked up in the folder's own listings; the text of the URL is never joined to a path.
class PhotoLibrary {
public:
    enum class Shape { AlbumFolders, PicturesFolder };

    static inline const QString SavedPhotosAlbumName = QStringLiteral("相机胶卷");
    static inline const QString FolderName = QStringLiteral("PhotoLibrary");

    // The person's Pictures folder when it holds a picture, else the app home's library.
    static PhotoLibrary current();
    explicit PhotoLibrary(const QString &root, Shape shape = Shape::AlbumFolders);
    // The person's Pictures folder (QStandardPaths' pictures location); empty when the system
    // names none or names the home folder itself. A test sets its own (nullopt: the system's).
    static QString picturesLocation();
    static void setPicturesLocationForTesting(std::optional<QString> folder);

    QString root() const { return m_root; }
    Shape shape() const { return m_shape; }
    QList<PhotoAlbum> albums() const;
    std::optional<PhotoAlbum> album(const QString &name) const;
    // Also when it holds nothing yet (none: a generated library without its folder).
    std::optional<PhotoAlbum> savedPhotosAlbum() const;
    std::optional<PhotoAsset> assetForURL(const QUrl &url) const;
    // Whether any album holds a picture.
    bool hasPictures() const;
    bool savedPhotosAlbumHasPictures() const;

    // The whole picture (a null image for a movie or a file that does not decode).
    static QImage fullImage(const PhotoAsset &asset);
    // A square thumbnail of `pixels` on a side: the picture's centre, decoded on a worker
    // thread. The handler runs on the main thread, and not at all once `receiver` is gone.
    // A movie gets a drawn frame with a play mark.
    static void requestThumbnail(const PhotoAsset &asset, int pixels, QObject *receiver,
                                 std::function<void(const QImage &thumbnail)> handler);
    // The same, made on the calling thread.
    static QImage thumbnail(const PhotoAsset &asset, int pixels);

    // Writes the picture as a PNG into the saved-photos album. The completion runs on the next
    // turn of the main loop with no error, or the error's text.
    void saveImage(const QImage &image, std::function<void(std::optional<QString> error)> completion) const;

    // Fills an empty library with generated pictures in two albums (3000 x 2000 and 800 x 1000
    // among them); a library that holds anything is left alone. Returns the pictures written.
    static int fillWithSamples(const QString &root);

private:
    QList<PhotoAsset> listAssets(const QString &folder) const;
    PhotoAlbum albumIn(const QString &folder) const;
    // The album folders under the root, in name order.
    QStringList subfolders() const;
    // The folders that may be albums: the sub-folders, and the root itself in a Pictures folder.
    QStringList albumFolders() const;
    QString savedPhotosFolder() const;

    QString m_root;
    Shape m_shape { Shape::AlbumFolders };
};

} // namespace platform::vendor
