#include "platform/images/ImageEffects.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QGraphicsScene>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// The image inside a border of `pad` pixels that repeats its edge pixels, so a blur does not
// pull transparency in from outside.
QImage withExtendedEdges(const QImage &source, int pad)
{
    const int w = source.width();
    const int h = source.height();
    QImage padded(w + 2 * pad, h + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    padded.fill(Qt::transparent);
    QPainter painter(&padded);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(pad, pad, w, h), source);
    painter.drawImage(QRect(0, pad, pad, h), source, QRect(0, 0, 1, h));
    painter.drawImage(QRect(pad + w, pad, pad, h), source, QRect(w - 1, 0, 1, h));
    painter.drawImage(QRect(pad, 0, w, pad), source, QRect(0, 0, w, 1));
    painter.drawImage(QRect(pad, pad + h, w, pad), source, QRect(0, h - 1, w, 1));
    painter.fillRect(QRect(0, 0, pad, pad), source.pixelColor(0, 0));
    painter.fillRect(QRect(pad + w, 0, pad, pad), source.pixelColor(w - 1, 0));
    painter.fillRect(QRect(0, pad + h, pad, pad), source.pixelColor(0, h - 1));
    painter.fillRect(QRect(pad + w, pad + h, pad, pad), source.pixelColor(w - 1, h - 1));
    return padded;
}

QImage blurred(const QImage &source, qreal radiusPixels)
{
    if (radiusPixels <= 0)
        return source;
    // Qt's blur decays exponentially: four radii away the border's pull is below one level.
    const int pad = int(std::ceil(radiusPixels * 4));
    const QImage padded = withExtendedEdges(source, pad);
    QGraphicsScene scene;
    QGraphicsPixmapItem *item = scene.addPixmap(QPixmap::fromImage(padded));
    auto *effect = new QGraphicsBlurEffect;
    effect->setBlurRadius(radiusPixels);
    effect->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(effect);
    QImage rendered(padded.size(), QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    {
        QPainter painter(&rendered);
        scene.render(&painter, QRectF(rendered.rect()), QRectF(padded.rect()));
    }
    // Qt's blur gives up a level or two of alpha in fixed point: laid over the source, an opaque
    // picture stays opaque.
    QImage result = source.copy();
    QPainter painter(&result);
    painter.drawImage(QPoint(0, 0), rendered, QRect(pad, pad, source.width(), source.height()));
    return result;
}

void scaleSaturation(QImage &image, qreal factor)
{
    if (factor == 1.0)
        return;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const qreal grey = 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
            const auto channel = [&](int value) {
                return std::clamp(int(std::lround(grey + (value - grey) * factor)), 0, qAlpha(pixel));
            };
            line[x] = qRgba(channel(qRed(pixel)), channel(qGreen(pixel)), channel(qBlue(pixel)), qAlpha(pixel));
        }
    }
}

} // namespace

Image applyBlur(const Image &image, qreal radius, const QColor &tintColor, qreal saturationDeltaFactor)
{
    if (image.isNull())
        return {};
    // Worked on in pixels; the result carries the scale again.
    QImage pixels = image.image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    pixels.setDevicePixelRatio(1);
    QImage result = blurred(pixels, radius * image.scale());
    scaleSaturation(result, saturationDeltaFactor);
    if (tintColor.isValid() && tintColor.alpha() > 0) {
        QPainter painter(&result);
        painter.fillRect(result.rect(), tintColor);
    }
    return Image(result, image.scale());
}

} // namespace ui
