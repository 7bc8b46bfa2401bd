/*
 * Finds and decodes packaged pictures under the package's Images folder and transforms images into
 * new bitmaps. A picture name becomes a list of candidate files (@3x, @2x, plain, chosen by screen
 * height); the first that exists and decodes wins, and decoded images sit in a shared cache keyed
 * by absolute path while the file's size and time stay the same. Loads are announced to the
 * current LaunchPrefetch, if any, and a prefetched image is taken from it before decoding. The
 * drawing helpers measure inputs in points and draw into new canvases whose pixels equal points.
 */
#include "core/config/UIImageExtend.h"

#include "core/image/LaunchPrefetch.h"

#include "platform/device/Device.h"
#include "platform/images/Image.h"
#include "platform/images/ImageReading.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Paths.h"

#include <QtCore/QCache>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QtMath>
#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include <algorithm>
#include <mutex>

namespace {

const QString kPng = QStringLiteral(".png");

// A transparent bitmap of that size in points at scale 1, or a null image for an empty size.
QImage makeCanvas(const QSizeF &size)
{
    // Example: 99.6 x 0.4 rounds to 100 x 0, which gives a null image.
    const QSize pixels(qRound(size.width()), qRound(size.height()));
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return {};
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

QImage drawInto(const QImage &image, const QSizeF &canvasSize, const QRectF &target)
{
    if (image.isNull())
        return {};
    QImage canvas = makeCanvas(canvasSize);
    if (canvas.isNull())
        return {};
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole source is drawn into target, which may lie partly outside the canvas; what falls
    // outside is cut off and what the source does not cover stays transparent.
    painter.drawImage(target, image, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return canvas;
}

// Decoded package images by path. An entry stands while its file keeps its size and time. Any
// thread may ask; two threads asking for one file at once may both decode it.
class PackagedImageCache {
public:
    static PackagedImageCache &shared()
    {
        static PackagedImageCache s_cache;
        return s_cache;
    }

    QImage image(const QFileInfo &file, const QString &fileName)
    {
        const QString path = file.absoluteFilePath();
        const qint64 size = file.size();
        const QDateTime modified = file.lastModified();
        {
            std::lock_guard lock(m_mutex);
            // Both size and time must match; a changed file gets a fresh decode whose entry
            // replaces the old one.
            if (const Entry *entry = m_entries.object(path); entry && entry->size == size && entry->modified == modified)
                return entry->image;
        }
        // Decoding happens outside the lock so lookups of other files are not held up.
        LaunchPrefetch *launch = LaunchPrefetch::current();
        QImage image = launch ? launch->takeImage(fileName) : QImage();
        if (image.isNull()) {
            image = platform::readImage(path);
            if (!image.isNull())
                image.setDevicePixelRatio(UIImageExtend::scaleForFileName(path));
        }
        // A failed decode is not cached, so the next request tries the file again.
        if (image.isNull())
            return image;
        std::lock_guard lock(m_mutex);
        // QCache owns the entry from here; one costing more than the whole cache is deleted at
        // once, though the caller still gets its own image.
        m_entries.insert(path, new Entry { size, modified, image }, costOf(image));
        return image;
    }

private:
    struct Entry {
        qint64 size;
        QDateTime modified;
        QImage image;
    };

    // In kilobytes; a picture larger than the whole cache is not kept.
    static qsizetype costOf(const QImage &image) { return std::max<qsizetype>(1, image.sizeInBytes() / 1024); }
    // A budget of 32768 KB; QCache drops least recently used entries once the total would exceed
    // it. Example cost: 100 x 100 pixels at four bytes each is 40000 bytes, a cost of 39, and
    // anything under 1 KB still costs 1.
    static constexpr qsizetype kMaxCostKb = 32 * 1024;

    std::mutex m_mutex;
    QCache<QString, Entry> m_entries { kMaxCostKb };
};

} // namespace

QSizeF UIImageExtend::pointSize(const QImage &image)
{
    // A null image measures zero; otherwise the pixel size divided by the device pixel ratio.
    return image.isNull() ? QSizeF() : image.deviceIndependentSize();
}

qreal UIImageExtend::scaleForFileName(const QString &fileName)
{
    const QString base = QFileInfo(fileName).completeBaseName();
    if (base.endsWith(QLatin1String("@3x")))
        return 3;
    if (base.endsWith(QLatin1String("@2x")))
        return 2;
    return 1;
}

QStringList UIImageExtend::candidateFileNames(const QString &name, qreal screenHeight)
{
    if (name.isEmpty())
        return {};
    QString fileName = name;
    // A name with ".png" anywhere in it is kept as written.
    if (!fileName.contains(kPng))
        fileName += kPng;
    const QString base = fileName.left(fileName.lastIndexOf(u'.'));
    if (screenHeight > 667) {
        if (fileName.contains(QLatin1String("@3x")) || fileName.contains(QLatin1String("@2x")))
            return { fileName };
        return { base + QStringLiteral("@3x.png"), base + QStringLiteral("@2x.png"), fileName };
    }
    if (fileName.contains(QLatin1String("@2x")))
        return { fileName };
    return { base + QStringLiteral("@2x.png"), fileName };
}

QString UIImageExtend::packagedFileName(const QString &name, qreal screenHeight)
{
    for (const QString &candidate : candidateFileNames(name, screenHeight)) {
        // Only existence is tested; the first existing candidate is returned even if it would not
        // decode.
        if (QFileInfo(platform::Paths::packageFile(QStringLiteral("Images/") + candidate)).isFile())
            return candidate;
    }
    return {};
}

QImage UIImageExtend::loadPackagedImage(const QString &fileName)
{
    const QFileInfo file(platform::Paths::packageFile(QStringLiteral("Images/") + fileName));
    if (!file.isFile())
        return {};
    // Noted only for files that exist, and before the cache is asked.
    if (LaunchPrefetch *launch = LaunchPrefetch::current())
        launch->noteImage(fileName);
    return PackagedImageCache::shared().image(file, fileName);
}

QImage UIImageExtend::imageFromContentWithFileName(const QString &name)
{
    return imageFromContentWithFileName(name, platform::Device::current().screenSize().height());
}

QImage UIImageExtend::imageFromContentWithFileName(const QString &name, qreal screenHeight)
{
    // A candidate that exists but fails to decode falls through to the next one.
    for (const QString &candidate : candidateFileNames(name, screenHeight)) {
        QImage image = loadPackagedImage(candidate);
        if (!image.isNull())
            return image;
    }
    return {};
}

QImage UIImageExtend::imageWithFileName(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    // Relative to the package root rather than Images, not cached, and not announced to
    // LaunchPrefetch.
    const QString path = platform::Paths::packageFile(fileName);
    if (!QFileInfo(path).isFile())
        return {};
    QImage image = platform::readImage(path);
    // Ratio 1 whatever the file name says, unlike packaged pictures.
    if (!image.isNull())
        image.setDevicePixelRatio(1);
    return image;
}

QImage UIImageExtend::imageWithImage(const QImage &image, const QSizeF &size)
{
    return rescaleImageToSize(image, size);
}

QImage UIImageExtend::createImageWithColor(const QColor &color)
{
    // A single pixel of that colour.
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage UIImageExtend::rescaleImageToSize(const QImage &image, const QSizeF &size)
{
    // Stretched over the whole size, so the aspect ratio is not kept.
    return drawInto(image, size, QRectF(QPointF(0, 0), size));
}

QRectF UIImageExtend::aspectFillRect(const QSizeF &imageSize, const QSizeF &target)
{
    const qreal w = imageSize.width(), h = imageSize.height();
    const qreal tw = target.width(), th = target.height();
    // Equal sizes, or an image with no width or height, fill the target exactly.
    if (imageSize == target || w <= 0 || h <= 0)
        return QRectF(0, 0, tw, th);
    const qreal fw = tw / w, fh = th / h;
    // The larger factor covers the target both ways. Example: 200 x 100 into 100 x 100 gives fw
    // 0.5, fh 1, f 1, drawn 200 x 100, placed at x -50.
    const qreal f = std::max(fw, fh);
    const QSizeF drawn(w * f, h * f);
    if (fw < fh)
        return QRectF(QPointF((tw - drawn.width()) / 2, 0), drawn);
    if (fw > fh)
        return QRectF(QPointF(0, (th - drawn.height()) / 2), drawn);
    return QRectF(QPointF(0, 0), drawn);
}

QImage UIImageExtend::imageByScalingAndCroppingForSize(const QImage &image, const QSizeF &size)
{
    // Measured in points, so an @2x picture of 400 x 200 pixels is fitted as 200 x 100.
    QImage result = drawInto(image, size, aspectFillRect(pointSize(image), size));
    if (result.isNull())
        platform::Log::line(QStringLiteral("could not scale image"));
    return result;
}

QRectF UIImageExtend::centreCropRect(const QSizeF &imageSize, const QSizeF &target)
{
    const qreal w = imageSize.width(), h = imageSize.height();
    // A target with no height, or an image with no area, leaves the whole image.
    if (target.height() <= 0 || h <= 0 || w <= 0)
        return QRectF(0, 0, w, h);
    const qreal r = target.width() / target.height();
    const qreal R = w / h;
    // Example: image 300 x 100 points, target 100 x 100: r 1, R 3, so the cut is (100, 0, 100,
    // 100), the middle square.
    if (R > r)
        return QRectF((w - r * h) / 2, 0, r * h, h);
    if (R < r && r > 0)
        return QRectF(0, (h - w / r) / 2, w, w / r);
    return QRectF(0, 0, w, h);
}

QImage UIImageExtend::resizeImageWithSize(const QImage &image, const QSizeF &size)
{
    if (image.isNull())
        return {};
    // The rectangle is in points but is cut from the pixels as it stands. The cut shares the
    // pixels of the picture it is cut from.
    QImage result = ui::Image::sharedArea(image, centreCropRect(pointSize(image), size).toAlignedRect());
    // Ratio 1 makes the cut measure its pixel count in points.
    result.setDevicePixelRatio(1);
    return result;
}

QImage UIImageExtend::resizeLocalImageWithSize(const QImage &image, const QSizeF &size)
{
    if (image.isNull())
        return {};
    const QRectF rect = centreCropRect(pointSize(image), size);
    // Points become pixels by a fixed factor of 2. Example: (100, 0, 100, 100) becomes (200, 0,
    // 200, 200).
    const QRectF doubled(rect.x() * 2, rect.y() * 2, rect.width() * 2, rect.height() * 2);
    QImage result = ui::Image::sharedArea(image, doubled.toAlignedRect());
    result.setDevicePixelRatio(1);
    return result;
}

QImage UIImageExtend::cropImageToRect(const QImage &image, const QRectF &rect)
{
    // The image is drawn shifted by the rectangle's origin onto a canvas of the rectangle's size.
    // Example: rect (50, 0, 100, 100) on a 200 x 100 image draws it at x -50, keeping its middle
    // 100 x 100.
    return drawInto(image, rect.size(), QRectF(-rect.topLeft(), pointSize(image)));
}

QSizeF UIImageExtend::calculateNewSizeForCroppingBox(const QSizeF &imageSize, const QSizeF &size)
{
    const qreal w = imageSize.width(), h = imageSize.height();
    if (w <= 0 || h <= 0)
        return {};
    // A portrait image is matched to the target width, any other to the target height. Example:
    // 200 x 100 for 100 x 100 gives 200 x 100.
    if (w < h)
        return QSizeF(size.width(), h * size.width() / w);
    return QSizeF(w * size.height() / h, size.height());
}

QSizeF UIImageExtend::calculateNewSizeForCroppingBox(const QImage &image, const QSizeF &size)
{
    return calculateNewSizeForCroppingBox(pointSize(image), size);
}

QImage UIImageExtend::cropCenterAndScaleImageToSize(const QImage &image, const QSizeF &size)
{
    const QSizeF newSize = calculateNewSizeForCroppingBox(image, size);
    const QImage scaled = rescaleImageToSize(image, newSize);
    // Cut from the middle of the scaled image; with the example above the rectangle is (50, 0,
    // 100, 100).
    return cropImageToRect(scaled, QRectF((newSize.width() - size.width()) / 2,
                                          (newSize.height() - size.height()) / 2, size.width(),
                                          size.height()));
}

QImage UIImageExtend::cropCenterAndScaleImageToSize2(const QImage &image, const QSizeF &size)
{
    const QSizeF own = pointSize(image);
    if (own.isEmpty() || size.height() <= 0)
        return {};
    const qreal cropRatio = size.width() / size.height();
    const qreal imageRatio = own.width() / own.height();
    platform::Log::line(QString::asprintf("cropRatio:%f,imageRatio:%f", cropRatio, imageRatio));
    // Example: 400 x 200 for 100 x 100: cropRatio 1 is below imageRatio 2, so newSize is 100 x 50;
    // the cut starts at the origin and keeps the requested size, and any part the scaled image
    // does not reach stays transparent.
    const QSizeF newSize = cropRatio < imageRatio
        ? QSizeF(size.width(), own.height() * size.width() / own.width())
        : QSizeF(own.width() * size.height() / own.height(), size.height());
    return cropImageToRect(rescaleImageToSize(image, newSize), QRectF(QPointF(0, 0), size));
}

QImage UIImageExtend::scaleImageDown(const QImage &image, const QSizeF &maxSize)
{
    const QSizeF own = pointSize(image);
    if (own.isEmpty())
        return {};
    // Only shrinks, keeping the aspect ratio. Example: 400 x 200 with a 100 x 100 limit gives f =
    // min(0.25, 0.5) and 100 x 50.
    if (own.width() > maxSize.width() || own.height() > maxSize.height()) {
        const qreal f = std::min(maxSize.width() / own.width(), maxSize.height() / own.height());
        return rescaleImageToSize(image, QSizeF(own.width() * f, own.height() * f));
    }
    // An image already within the limit is still redrawn at its point size onto a new canvas of
    // ratio 1.
    return rescaleImageToSize(image, own);
}

QImage UIImageExtend::imageRotatedByDegrees(const QImage &image, qreal degrees)
{
    const QSizeF own = pointSize(image);
    if (own.isEmpty())
        return {};
    // The canvas is the bounding box of the rotated image. Example: 100 x 50 at 90 degrees gives
    // about 50 x 100.
    const QSizeF box = QTransform().rotate(degrees).mapRect(QRectF(QPointF(0, 0), own)).size();
    QImage canvas = makeCanvas(box);
    if (canvas.isNull())
        return {};
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Rotating about the canvas centre and drawing the image centred on it places the rotated
    // image in the middle of the box.
    painter.translate(box.width() / 2, box.height() / 2);
    painter.rotate(degrees);
    painter.drawImage(QRectF(QPointF(-own.width() / 2, -own.height() / 2), own), image,
                      QRectF(QPointF(0, 0), QSizeF(image.size())));
    return canvas;
}

QImage UIImageExtend::imageRotatedByRadians(const QImage &image, qreal radians)
{
    return imageRotatedByDegrees(image, radians * 180.0 / M_PI);
}
