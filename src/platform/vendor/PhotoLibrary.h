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
    QString album;
    QString fileName;
    // "assets-library://asset/asset.JPG?id=<album>/<file>&ext=JPG": what the picker hands out
    // and assetForURL() takes back.
    QUrl url;
    // The file, as found in the album's own listing.
    QString filePath;

    bool isMovie() const { return kind == Kind::Movie; }
};

struct PhotoAlbum {
    QString name;
    bool isSavedPhotos { false };
    QList<PhotoAsset> assets; // in file order
    int count() const { return int(assets.size()); }
};

// The device's photo library, played by a folder: "PhotoLibrary/" in the app home, one
// sub-folder per album, pictures (JPEG, PNG, GIF, BMP, WebP) and .mp4 movies in each, in file
// order. Saved pictures go into the saved-photos album ("相机胶卷").
//
// Nothing outside the folder is ever read: an asset URL names an album and a file, and both are
// looked up in the folder's own listings; the text of the URL is never joined to a path.
class PhotoLibrary {
public:
    static inline const QString SavedPhotosAlbumName = QStringLiteral("相机胶卷");
    static inline const QString FolderName = QStringLiteral("PhotoLibrary");

    // The library of the current app home.
    static PhotoLibrary current();
    explicit PhotoLibrary(const QString &root);

    QString root() const { return m_root; }
    QList<PhotoAlbum> albums() const;
    std::optional<PhotoAlbum> album(const QString &name) const;
    std::optional<PhotoAlbum> savedPhotosAlbum() const { return album(SavedPhotosAlbumName); }
    std::optional<PhotoAsset> assetForURL(const QUrl &url) const;
    // Whether any album (or the saved-photos album) holds a picture.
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
    QList<PhotoAsset> listAssets(const QString &albumName) const;

    QString m_root;
};

} // namespace platform::vendor
