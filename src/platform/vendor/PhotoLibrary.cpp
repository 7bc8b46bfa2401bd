/*
 * Lists, reads and writes a photo library kept in a folder on disk. Every listing starts from
 * albumFolders(), which depends on the shape. listAssets() turns one folder's readable files into
 * assets by their suffix, and albumIn() wraps that listing as an album; albums(), album(),
 * savedPhotosAlbum(), hasPictures() and assetForURL() build on these listings. fullImage() and
 * thumbnail() decode on demand, and requestThumbnail() runs thumbnail() on the global thread pool
 * and posts the result back. saveImage() and fillWithSamples() write through AtomicFile; the only
 * shared state is the test override of the Pictures location.
 */
#include "platform/vendor/PhotoLibrary.h"

#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QThreadPool>
#include <QtCore/QUrlQuery>
#include <QtGui/QImageReader>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

namespace platform::vendor {

namespace {

// Compared against the lowercased suffix, so "IMG.JPG" and "img.jpg" are both photos.
const QStringList kPictureSuffixes { QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                     QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp") };
const QString kMovieSuffix = QStringLiteral("mp4");

// When set, picturesLocation() returns it unchanged, even an empty string, which makes current()
// skip the Pictures folder.
std::optional<QString> s_picturesLocationForTesting;

std::optional<PhotoAsset::Kind> kindOf(const QString &fileName)
{
    // suffix() is the text after the last dot, so "clip.final.MP4" yields "mp4"; a file without a
    // dot yields "" and is not an asset.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (kPictureSuffixes.contains(suffix))
        return PhotoAsset::Kind::Photo;
    if (suffix == kMovieSuffix)
        return PhotoAsset::Kind::Movie;
    return std::nullopt;
}

QUrl assetURL(const QString &album, const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    QUrl url(QStringLiteral("assets-library://asset/asset.") + ext);
    url.setQuery(QStringLiteral("id=%1&ext=%2")
                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(album + QLatin1Char('/') + fileName)), ext));
    return url;
}

QImage movieFrame(int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x30, 0x30, 0x30));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    // The play mark is a triangle a third of the image wide: for 90 pixels, side is 30 and the
    // points span x 35 to 65 and y 30 to 60 around the centre (45, 45).
    const qreal side = pixels / 3.0;
    const QPointF centre(pixels / 2.0, pixels / 2.0);
    QPainterPath play;
    play.moveTo(centre + QPointF(-side / 3, -side / 2));
    play.lineTo(centre + QPointF(side * 2 / 3, 0));
    play.lineTo(centre + QPointF(-side / 3, side / 2));
    play.closeSubpath();
    painter.drawPath(play);
    return image;
}

// A generated sample picture: a diagonal gradient with its number and size written on it.
QImage samplePicture(const QSize &size, int number)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    // Hues step by 47 degrees per number, wrapped at 360: number 8 runs from hue 16 to hue 136, so
    // neighbouring samples look different.
    gradient.setColorAt(0, QColor::fromHsv((number * 47) % 360, 150, 230));
    gradient.setColorAt(1, QColor::fromHsv((number * 47 + 120) % 360, 200, 120));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font;
    // One eighth of the height, at least 24 pixels: 250 for a picture 2000 high.
    font.setPixelSize(std::max(24, size.height() / 8));
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter,
                     QStringLiteral("%1\n%2 x %3").arg(number).arg(size.width()).arg(size.height()));
    return image;
}

} // namespace

PhotoLibrary PhotoLibrary::current()
{
    // A Pictures folder holding only movies fails hasPictures() and so falls back to the generated
    // library under the app home.
    const QString pictures = picturesLocation();
    if (!pictures.isEmpty()) {
        PhotoLibrary person(pictures, Shape::PicturesFolder);
        if (person.hasPictures())
            return person;
    }
    // Built in AlbumFolders shape, whether or not the folder exists yet.
    return PhotoLibrary(platform::Paths::home() + QLatin1Char('/') + FolderName);
}

QString PhotoLibrary::picturesLocation()
{
    if (s_picturesLocationForTesting)
        return *s_picturesLocationForTesting;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // A system without a pictures folder of its own may name the home folder.
    if (folder.isEmpty() || QDir(folder) == QDir::home())
        return QString();
    return folder;
}

void PhotoLibrary::setPicturesLocationForTesting(std::optional<QString> folder)
{
    s_picturesLocationForTesting = std::move(folder);
}

PhotoLibrary::PhotoLibrary(const QString &root, Shape shape) : m_root(root), m_shape(shape) {}

QList<PhotoAsset> PhotoLibrary::listAssets(const QString &folder) const
{
    QList<PhotoAsset> assets;
    // Folder "" lists the root's own files.
    const QDir dir(folder.isEmpty() ? m_root : m_root + QLatin1Char('/') + folder);
    // Only direct, readable files, in name order; sub-folders are not entered, so a nested
    // folder's files never appear in its parent's album.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &file : files) {
        const std::optional<PhotoAsset::Kind> kind = kindOf(file.fileName());
        if (!kind)
            continue;
        PhotoAsset asset;
        asset.kind = *kind;
        // Keeps the relative folder passed in, "" for the root, matching PhotoAlbum::folder and
        // the id inside url.
        asset.album = folder;
        asset.fileName = file.fileName();
        asset.url = assetURL(folder, file.fileName());
        asset.filePath = file.absoluteFilePath();
        assets.append(asset);
    }
    return assets;
}

PhotoAlbum PhotoLibrary::albumIn(const QString &folder) const
{
    PhotoAlbum album;
    album.folder = folder;
    // The root's own files take the root folder's name, such as "Pictures".
    album.name = folder.isEmpty() ? QDir(m_root).dirName() : folder;
    // In AlbumFolders shape this matches only the saved-photos sub-folder; in PicturesFolder shape
    // only folder "".
    album.isSavedPhotos = folder == savedPhotosFolder();
    album.assets = listAssets(folder);
    return album;
}

QStringList PhotoLibrary::subfolders() const
{
    // Direct sub-folder names only, without "." and "..", so no name contains a slash.
    return QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList PhotoLibrary::albumFolders() const
{
    // The root's own entry "" comes first, ahead of the sub-folders.
    return m_shape == Shape::PicturesFolder ? QStringList { QString() } + subfolders() : subfolders();
}

QString PhotoLibrary::savedPhotosFolder() const
{
    return m_shape == Shape::PicturesFolder ? QString() : SavedPhotosAlbumName;
}

QList<PhotoAlbum> PhotoLibrary::albums() const
{
    QList<PhotoAlbum> albums;
    for (const QString &folder : albumFolders()) {
        PhotoAlbum album = albumIn(folder);
        // A person's folders hold much else: only those with pictures or movies are albums.
        if (m_shape == Shape::AlbumFolders || !album.assets.isEmpty())
            albums.append(album);
    }
    return albums;
}

std::optional<PhotoAlbum> PhotoLibrary::album(const QString &name) const
{
    // Builds every album, listing each folder, and returns the first with the name; the root's
    // album comes first, so it wins when its name equals a sub-folder's.
    for (const PhotoAlbum &album : albums()) {
        if (album.name == name)
            return album;
    }
    return std::nullopt;
}

std::optional<PhotoAlbum> PhotoLibrary::savedPhotosAlbum() const
{
    const QString folder = savedPhotosFolder();
    // A generated library answers nullopt until its saved-photos folder exists; a Pictures folder
    // always has one, its root.
    if (!folder.isEmpty() && !subfolders().contains(folder))
        return std::nullopt;
    return albumIn(folder);
}

std::optional<PhotoAsset> PhotoLibrary::assetForURL(const QUrl &url) const
{
    if (url.scheme() != QLatin1String("assets-library"))
        return std::nullopt;
    // FullyDecoded undoes the percent-encoding from assetURL(), so "%2Fa.jpg" becomes "/a.jpg".
    const QString id = QUrlQuery(url).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
    // Splitting at the last slash leaves the file name slash-free; an id without a slash is
    // refused.
    const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    const QString folder = id.left(slash);
    // Folder "" is an album only in a Pictures folder; any other folder must be one of the listed
    // sub-folders, so a value like "../x" is not found.
    const bool known = folder.isEmpty() ? m_shape == Shape::PicturesFolder : subfolders().contains(folder);
    if (!known)
        return std::nullopt;
    const QString fileName = id.mid(slash + 1);
    // The file must appear in that folder's own listing with a known suffix; the name from the URL
    // never opens a file by itself.
    for (const PhotoAsset &asset : listAssets(folder)) {
        if (asset.fileName == fileName)
            return asset;
    }
    return std::nullopt;
}

bool PhotoLibrary::hasPictures() const
{
    for (const QString &folder : albumFolders()) {
        const QList<PhotoAsset> assets = listAssets(folder);
        // Movies do not count, so a folder of only .mp4 files answers false; the loop stops at the
        // first folder with a picture.
        if (std::any_of(assets.begin(), assets.end(), [](const PhotoAsset &asset) { return !asset.isMovie(); }))
            return true;
    }
    return false;
}

bool PhotoLibrary::savedPhotosAlbumHasPictures() const
{
    const std::optional<PhotoAlbum> saved = savedPhotosAlbum();
    // A generated library without its saved-photos folder reads as holding no pictures.
    if (!saved)
        return false;
    return std::any_of(saved->assets.begin(), saved->assets.end(),
                       [](const PhotoAsset &asset) { return !asset.isMovie(); });
}

QImage PhotoLibrary::fullImage(const PhotoAsset &asset)
{
    if (asset.isMovie())
        return QImage();
    QImageReader reader(asset.filePath);
    // Applies the orientation stored in the file, so the sizes used afterwards are the upright
    // ones.
    reader.setAutoTransform(true);
    return reader.read();
}

QImage PhotoLibrary::thumbnail(const PhotoAsset &asset, int pixels)
{
    // Clamped to at least 1, so a zero or negative size gives a 1 x 1 thumbnail.
    pixels = std::max(1, pixels);
    if (asset.isMovie())
        return movieFrame(pixels);
    QImageReader reader(asset.filePath);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        // The centre square, scaled while decoding where the format allows it.
        const int side = std::min(size.width(), size.height());
        reader.setClipRect(QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side));
        reader.setScaledSize(QSize(pixels, pixels));
        QImage image = reader.read();
        // A format that ignores the scaled size returns another size, which is scaled once more.
        if (!image.isNull())
            return image.size() == QSize(pixels, pixels)
                ? image
                : image.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Reached when the header gave no size or the clipped read failed: the whole image is decoded
    // and cropped the same way.
    const QImage whole = fullImage(asset);
    if (whole.isNull())
        return QImage();
    const int side = std::min(whole.width(), whole.height());
    return whole.copy((whole.width() - side) / 2, (whole.height() - side) / 2, side, side)
        .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void PhotoLibrary::requestThumbnail(const PhotoAsset &asset, int pixels, QObject *receiver,
                                    std::function<void(const QImage &)> handler)
{
    // Back on the main thread; a receiver gone meanwhile gets nothing.
    platform::startOnPool(*QThreadPool::globalInstance(), [asset, pixels, deliver = platform::guard(receiver, std::move(handler))] {
        // Runs on a pool thread; only the finished image crosses back, moved into the posted task
        // with the guarded handler.
        QImage image = thumbnail(asset, pixels);
        platform::Scheduler::instance().postFromAnyThread([deliver, image = std::move(image)] { deliver(image); });
    });
}

void PhotoLibrary::saveImage(const QImage &image, std::function<void(std::optional<QString>)> completion) const
{
    std::optional<QString> error;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A null image or a failed encode sets the error and skips the write; the completion still
        // runs.
        if (image.isNull() || !image.save(&buffer, "PNG"))
            error = QStringLiteral("The picture could not be encoded");
    }
    if (!error) {
        const QString saved = savedPhotosFolder();
        // PicturesFolder saves into the root itself, AlbumFolders into its saved-photos
        // sub-folder, created when missing.
        const QString folder = saved.isEmpty() ? m_root : m_root + QLatin1Char('/') + saved;
        QDir().mkpath(folder);
        int number = 1;
        const QStringList taken = QDir(folder).entryList(QDir::Files);
        QString name;
        // Takes the first free name from IMG_0001.PNG up: with IMG_0001.PNG and IMG_0002.PNG
        // present, the picture becomes IMG_0003.PNG.
        do {
            name = QStringLiteral("IMG_%1.PNG").arg(number++, 4, 10, QLatin1Char('0'));
        } while (taken.contains(name));
        // AtomicFile::write returns an error only on failure; its description becomes the
        // completion's text.
        if (const std::optional<AtomicFile::Error> failed = AtomicFile::write(folder + QLatin1Char('/') + name, bytes))
            error = failed->description();
    }
    // Handed to the scheduler after success and failure alike rather than called here; a null
    // completion is skipped.
    platform::Scheduler::instance().post([completion = std::move(completion), error] {
        if (completion)
            completion(error);
    });
}

int PhotoLibrary::fillWithSamples(const QString &root)
{
    // AlbumFolders shape counts any sub-folder, even an empty one, as an album, so a root with any
    // sub-folder gets no samples.
    if (!PhotoLibrary(root).albums().isEmpty())
        return 0;
    struct Sample {
        QString album;
        QSize size;
    };
    // Seven pictures: four in the saved-photos album and three in a second album.
    const QList<Sample> samples {
        { SavedPhotosAlbumName, QSize(3000, 2000) }, { SavedPhotosAlbumName, QSize(800, 1000) },
        { SavedPhotosAlbumName, QSize(1200, 1200) }, { SavedPhotosAlbumName, QSize(1000, 750) },
        { QStringLiteral("风景"), QSize(2000, 1500) }, { QStringLiteral("风景"), QSize(800, 1000) },
        { QStringLiteral("风景"), QSize(1600, 900) },
    };
    int written = 0;
    for (const Sample &sample : samples) {
        const QString folder = root + QLatin1Char('/') + sample.album;
        QDir().mkpath(folder);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The picture's number is the count written so far plus one, so when all succeed the files
        // run from IMG_0001.JPG to IMG_0007.JPG.
        samplePicture(sample.size, written + 1).save(&buffer, "JPG", 85);
        const QString path = folder + QStringLiteral("/IMG_%1.JPG").arg(written + 1, 4, 10, QLatin1Char('0'));
        // A write that returns no error is counted; the total is the return value.
        if (!AtomicFile::write(path, bytes))
            ++written;
    }
    return written;
}

} // namespace platform::vendor
