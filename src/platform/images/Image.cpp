#include "platform/images/Image.h"
#include "platform/images/ImageCopies.h"
#include "platform/images/ImageReading.h"

#include <QtCore/QCache>
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QHashFunctions>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtWidgets/qdrawutil.h>

#include <cmath>

namespace ui {

namespace {

// Pictures drawn at one size frame after frame (rows scrolling, avatars) are drawn from a copy
// already at that size in device pixels: scaling them with smoothing on every frame was most of
// a scrolling frame. A copy is found by its bitmap's cache key, which changes whenever the pixels
// do, so a changed or replaced picture never meets an old copy.
struct CopyKey {
    qint64 pixels;
    qreal scale;
    QSize size;
    EdgeInsets caps;
    int mode;
    bool operator==(const CopyKey &) const = default;
};

size_t qHash(const CopyKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.pixels, key.scale, key.size.width(), key.size.height(), key.caps.top,
                      key.caps.left, key.caps.bottom, key.caps.right, key.mode);
}

// Costs in KiB. A copy is made only the second time a size is asked for (the first leaves a
// marker of cost 1), so a size that changes every frame (an animation, a pinch) makes none.
constexpr qsizetype kCopiesBudgetKiB = kDrawnImageCopiesBudget / 1024;
constexpr qint64 kLargestCopyPixels = kDrawnImageCopiesBudget / 4 / 4; // a quarter of the budget

QCache<CopyKey, QImage> &copies()
{
    static QCache<CopyKey, QImage> cache(kCopiesBudgetKiB);
    return cache;
}

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The pixels to scale for `rect` under `device`: the reduced copy when it has enough.
QImage sourceFor(const Image &image, const QRectF &rect, const QTransform &device)
{
    const QImage reduced = image.reducedCopy();
    if (reduced.isNull() || !image.capInsets().isZero())
        return image.image();
    const qreal sx = std::hypot(device.m11(), device.m12());
    const qreal sy = std::hypot(device.m21(), device.m22());
    if (rect.width() * sx <= reduced.width() && rect.height() * sy <= reduced.height())
        return reduced;
    return image.image();
}

bool drawnAtOwnSize(const Image &image, const QRectF &rect)
{
    const QSizeF own = image.size();
    return std::abs(rect.width() - own.width()) < 0.5 && std::abs(rect.height() - own.height()) < 0.5;
}

// Draws by scaling the pixels now, with smoothing (nine-slice when the image has cap insets).
void drawScaled(const Image &image, QPainter *painter, const QRectF &rect)
{
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const EdgeInsets caps = image.capInsets();
    if (caps.isZero()) {
        painter->drawImage(rect, sourceFor(image, rect, painter->deviceTransform()));
        painter->restore();
        return;
    }
    QImage pixels = image.image();
    pixels.setDevicePixelRatio(1);
    const QPixmap pixmap = QPixmap::fromImage(pixels);
    // Source margins in pixels, target margins in points.
    const qreal scale = image.scale();
    const QMargins source(qRound(caps.left * scale), qRound(caps.top * scale), qRound(caps.right * scale),
                          qRound(caps.bottom * scale));
    const QMargins target(qRound(caps.left), qRound(caps.top), qRound(caps.right), qRound(caps.bottom));
    const QTileRules rules = image.resizingMode() == Image::ResizingMode::Tile ? QTileRules(Qt::RepeatTile)
                                                                               : QTileRules(Qt::StretchTile);
    qDrawBorderPixmap(painter, rect.toAlignedRect(), target, pixmap, pixmap.rect(), source, rules);
    painter->restore();
}

} // namespace

qsizetype drawnImageCopiesBytes()
{
    return copies().totalCost() * 1024;
}

Image::Image(const QImage &image, qreal scale) : m_image(image), m_scale(scale > 0 ? scale : 1)
{
    if (m_image.isNull() || m_image.devicePixelRatio() == m_scale)
        return;
    // Setting the ratio on a shared image copies every pixel (a decoded picture is still held by
    // whoever handed it over); a second image over the same pixels changes only its own.
    m_image = sharedArea(image, image.rect());
    m_image.setDevicePixelRatio(m_scale);
}

QImage Image::sharedArea(const QImage &image, const QRect &area, QImage::Format readAs)
{
    const QRect clipped = area.intersected(image.rect());
    if (clipped.isEmpty())
        return {};
    const QImage::Format format = readAs == QImage::Format_Invalid ? image.format() : readAs;
    const qsizetype offset = qsizetype(clipped.x()) * image.depth();
    if (offset % 32 != 0 || QImage::toPixelFormat(format).bitsPerPixel() != uint(image.depth())) {
        QImage copied = image.copy(clipped);
        if (format != copied.format())
            copied = copied.convertToFormat(format);
        return copied;
    }
    auto *pixels = new QImage(image);
    const uchar *start = pixels->constBits() + qsizetype(clipped.y()) * pixels->bytesPerLine() + offset / 8;
    QImage shared(start, clipped.width(), clipped.height(), pixels->bytesPerLine(), format,
                  [](void *held) { delete static_cast<QImage *>(held); }, pixels);
    shared.setColorTable(pixels->colorTable());
    shared.setDevicePixelRatio(image.devicePixelRatio());
    return shared;
}

Image Image::fromFile(const QString &path)
{
    static const QRegularExpression scaleSuffix(QStringLiteral("@([23])x\\.[A-Za-z]+$"));
    QImage image = platform::readImage(path);
    qreal scale = 1;
    QString loaded = path;
    if (image.isNull()) {
        const QFileInfo info(path);
        for (const char *suffix : { "@2x.", "@3x." }) {
            const QString candidate = info.path() + QLatin1Char('/') + info.completeBaseName()
                + QLatin1String(suffix) + (info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix());
            image = platform::readImage(candidate);
            if (!image.isNull()) {
                loaded = candidate;
                break;
            }
        }
    }
    if (image.isNull())
        return Image();
    const QRegularExpressionMatch match = scaleSuffix.match(loaded);
    if (match.hasMatch())
        scale = match.captured(1).toDouble();
    return Image(image, scale);
}

Image Image::fromColor(const QColor &color, const QSizeF &size)
{
    QImage image(QSize(std::max(1, qRound(size.width())), std::max(1, qRound(size.height()))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return Image(image, 1);
}

QSizeF Image::size() const
{
    if (m_image.isNull())
        return QSizeF();
    return QSizeF(m_image.width() / m_scale, m_image.height() / m_scale);
}

Image Image::resizableImage(const EdgeInsets &capInsets, ResizingMode mode) const
{
    Image copy = *this;
    copy.m_capInsets = capInsets;
    copy.m_resizingMode = mode;
    return copy;
}

Image Image::stretchableImage(qreal leftCapWidth, qreal topCapHeight) const
{
    const QSizeF s = size();
    const qreal right = leftCapWidth > 0 ? std::max<qreal>(0, s.width() - leftCapWidth - 1) : 0;
    const qreal bottom = topCapHeight > 0 ? std::max<qreal>(0, s.height() - topCapHeight - 1) : 0;
    return resizableImage(EdgeInsets(topCapHeight, leftCapWidth, bottom, right));
}

Image Image::withReducedCopy(const QImage &reduced) const
{
    Image copy = *this;
    copy.m_reduced = reduced;
    return copy;
}

void Image::draw(QPainter *painter, const QRectF &rect) const
{
    if (m_image.isNull() || rect.isEmpty())
        return;
    // A one-pixel picture (a colour for a state's background) is that colour filled: nothing at
    // all when it is clear.
    if (m_capInsets.isZero() && m_image.width() == 1 && m_image.height() == 1) {
        const QColor colour = m_image.pixelColor(0, 0);
        if (colour.alpha() != 0)
            painter->fillRect(rect, colour);
        return;
    }
    // Only an upright drawing into pixels on the main thread uses a copy (the cache is not
    // locked; a vector device would get a bitmap).
    const QTransform device = painter->deviceTransform();
    const QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || device.type() > QTransform::TxScale
        || device.m11() <= 0 || device.m22() <= 0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver || !onMainThread()) {
        drawScaled(*this, painter, rect);
        return;
    }
    // The target snapped to whole device pixels, where a ready bitmap is drawn pixel for pixel.
    const QRectF mapped = device.mapRect(rect);
    const QPoint topLeft(qRound(mapped.left()), qRound(mapped.top()));
    const QSize size(qRound(mapped.right()) - topLeft.x(), qRound(mapped.bottom()) - topLeft.y());
    if (size.isEmpty() || qint64(size.width()) * size.height() > kLargestCopyPixels) {
        drawScaled(*this, painter, rect);
        return;
    }
    const QImage source = sourceFor(*this, rect, device);
    const QImage *ready = nullptr;
    if (m_capInsets.isZero() && source.size() == size
        && (source.format() == QImage::Format_ARGB32_Premultiplied || source.format() == QImage::Format_RGB32)) {
        ready = &source; // already at the size, in a format drawn without conversion
    } else {
        const CopyKey key { source.cacheKey(), m_scale, size, m_capInsets, int(m_resizingMode) };
        QImage *copy = copies().object(key);
        // A picture drawn at its own size in points (a backdrop, the splash) is drawn that way
        // again: its copy is made at once. Any other size waits for a second ask.
        if (!copy && !drawnAtOwnSize(*this, rect)) {
            copies().insert(key, new QImage, 1);
            drawScaled(*this, painter, rect);
            return;
        }
        if (!copy || copy->isNull()) {
            const bool opaque = m_capInsets.isZero() && !source.hasAlphaChannel();
            auto *made = new QImage(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
            if (!opaque)
                made->fill(Qt::transparent);
            {
                QPainter scaling(made);
                scaling.setRenderHints(painter->renderHints());
                scaling.scale(size.width() / rect.width(), size.height() / rect.height());
                drawScaled(*this, &scaling, QRectF(QPointF(0, 0), rect.size()));
            }
            const qsizetype cost = std::max<qsizetype>(1, made->sizeInBytes() / 1024);
            if (!copies().insert(key, made, cost)) { // insert() deletes what it cannot hold
                drawScaled(*this, painter, rect);
                return;
            }
            copy = made;
        }
        ready = copy;
    }
    painter->save();
    // Device coordinates, so that nothing is scaled.
    painter->setWorldTransform(device.inverted() * painter->worldTransform());
    painter->drawImage(QRectF(topLeft, size), *ready, QRectF(ready->rect()));
    painter->restore();
}

QPixmap Image::patternPixmap() const
{
    QImage pixels = m_image;
    pixels.setDevicePixelRatio(1);
    return QPixmap::fromImage(pixels);
}

} // namespace ui
