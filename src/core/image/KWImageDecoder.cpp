#include "core/image/KWImageDecoder.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>

namespace {

// What browsers show for a frame that asks for no delay at all.
constexpr int kShortestFrameDelayMs = 100;

} // namespace

double KWDecodedImage::duration() const
{
    qint64 total = 0;
    for (int delay : frameDelaysMs)
        total += delay;
    return double(total) / 1000.0;
}

QImage KWImageDecoder::decode(const QByteArray &data)
{
    if (data.isEmpty())
        return QImage();
    return QImage::fromData(data);
}

KWDecodedImage KWImageDecoder::decodeAll(const QByteArray &data)
{
    KWDecodedImage decoded;
    if (data.isEmpty())
        return decoded;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.supportsAnimation()) {
        const QImage image = reader.read();
        if (!image.isNull()) {
            decoded.frames.append(image);
            decoded.frameDelaysMs.append(0);
        }
        return decoded;
    }
    while (reader.canRead()) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        const int delay = reader.nextImageDelay();
        decoded.frames.append(frame);
        decoded.frameDelaysMs.append(delay > 10 ? delay : kShortestFrameDelayMs);
    }
    if (decoded.frames.size() == 1)
        decoded.frameDelaysMs[0] = 0;
    return decoded;
}
