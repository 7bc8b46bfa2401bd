/*
 * Wraps a QImage with a point scale, so sizes come out in points while the pixels stay at full
 * resolution. An image can also carry cap insets for nine-part stretching or tiling, and a reduced
 * copy. draw() chooses between plain, reduced and cap-inset drawing, and sharedArea() shows part
 * of an image without copying pixels when the row start allows it.
 */
#include "platform/Image.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QPainter>
#include <QtWidgets/qdrawutil.h>

#include <cmath>

namespace ui {

// A scale of zero or below falls back to 1.
Image::Image(const QImage &image, qreal scale) : m_image(image), m_scale(scale > 0 ? scale : 1)
{
    if (m_image.isNull() || m_image.devicePixelRatio() == m_scale)
        return;
    // Setting the ratio on a shared image copies every pixel (a decoded picture is still held by
    // whoever handed it over); a second image over the same pixels changes only its own.
    m_image = sharedArea(image, image.rect());
    m_image.setDevicePixelRatio(m_scale);
}

QImage Image::sharedArea(const QImage &image, const QRect &area)
{
    const QRect clipped = area.intersected(image.rect());
    if (clipped.isEmpty())
        return {};
    // This is the bit offset of the first kept pixel in a row, and the view can start there only
    // on a 32-bit boundary: x = 3 at 32 bits per pixel gives 96 (kept, 12 bytes in), while at 8
    // bits it gives 24 (copied).
    const qsizetype offset = qsizetype(clipped.x()) * image.depth();
    if (offset % 32 != 0)
        return image.copy(clipped);
    // A heap copy shares the image's pixels and is deleted by the cleanup function when the
    // returned image goes, which keeps those pixels alive as long as it does.
    auto *pixels = new QImage(image);
    const uchar *start = pixels->constBits() + qsizetype(clipped.y()) * pixels->bytesPerLine() + offset / 8;
    QImage shared(start, clipped.width(), clipped.height(), pixels->bytesPerLine(), pixels->format(),
                  [](void *held) { delete static_cast<QImage *>(held); }, pixels);
    // Indexed formats need this, because their colours are not in the pixel bytes.
    shared.setColorTable(pixels->colorTable());
    shared.setDevicePixelRatio(image.devicePixelRatio());
    return shared;
}

Image Image::fromFile(const QString &path)
{
    static const QRegularExpression scaleSuffix(QStringLiteral("@([23])x\\.[A-Za-z]+$"));
    QImage image(path);
    qreal scale = 1;
    QString loaded = path;
    if (image.isNull()) {
        const QFileInfo info(path);
        for (const char *suffix : { "@2x.", "@3x." }) {
            const QString candidate = info.path() + QLatin1Char('/') + info.completeBaseName()
                + QLatin1String(suffix) + (info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix());
            image = QImage(candidate);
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
    // This leaves a one-point middle strip: a width of 20 with a left cap of 9 gives a right cap
    // of 10.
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
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_capInsets.isZero()) {
        const QImage *source = &m_image;
        if (!m_reduced.isNull()) {
            const QTransform device = painter->deviceTransform();
            const qreal sx = std::hypot(device.m11(), device.m12());
            const qreal sy = std::hypot(device.m21(), device.m22());
            // The reduced copy is used only when the target fits in it in device pixels. A
            // 50-point rect under a 2x transform needs 100 pixels, so a 120-pixel-wide copy
            // serves.
            if (rect.width() * sx <= m_reduced.width() && rect.height() * sy <= m_reduced.height())
                source = &m_reduced;
        }
        painter->drawImage(rect, *source);
        painter->restore();
        return;
    }
    QImage pixels = m_image;
    // With the ratio at 1, the pixmap's rect is in pixels and matches the source margins: a
    // 10-point cap at scale 2 takes 20 source pixels into 10 target points.
    pixels.setDevicePixelRatio(1);
    const QPixmap pixmap = QPixmap::fromImage(pixels);
    // Source margins in pixels, target margins in points.
    const QMargins source(qRound(m_capInsets.left * m_scale), qRound(m_capInsets.top * m_scale),
                          qRound(m_capInsets.right * m_scale), qRound(m_capInsets.bottom * m_scale));
    const QMargins target(qRound(m_capInsets.left), qRound(m_capInsets.top), qRound(m_capInsets.right),
                          qRound(m_capInsets.bottom));
    const QTileRules rules = m_resizingMode == ResizingMode::Tile ? QTileRules(Qt::RepeatTile)
                                                                  : QTileRules(Qt::StretchTile);
    qDrawBorderPixmap(painter, rect.toAlignedRect(), target, pixmap, pixmap.rect(), source, rules);
    painter->restore();
}

QPixmap Image::patternPixmap() const
{
    QImage pixels = m_image;
    pixels.setDevicePixelRatio(1);
    return QPixmap::fromImage(pixels);
}

} // namespace ui
