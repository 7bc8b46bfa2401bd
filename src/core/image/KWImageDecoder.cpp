/*
 * Tells whether the bytes of a recognised picture format reach that format's end, and decodes
 * pictures through the platform's content-based readers. isComplete picks a structural check by
 * the sniffed format: JPEG and PNG are walked segment by segment, GIF needs its final trailer
 * byte, and WebP and BMP compare the size in their header with the byte count. decodeAll reads
 * every frame of an animation with its delay, and duration sums those delays.
 */
#include "core/image/KWImageDecoder.h"

#include "platform/images/ImageReading.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>

namespace {

// What browsers show for a frame that asks for no delay at all.
constexpr int kShortestFrameDelayMs = 100;

// The caller keeps at + 3 inside the data; there is no bound check here.
quint32 bigEndian32(const QByteArray &data, qsizetype at)
{
    return (quint32(quint8(data[at])) << 24) | (quint32(quint8(data[at + 1])) << 16)
        | (quint32(quint8(data[at + 2])) << 8) | quint32(quint8(data[at + 3]));
}

quint32 littleEndian32(const QByteArray &data, qsizetype at)
{
    return quint32(quint8(data[at])) | (quint32(quint8(data[at + 1])) << 8)
        | (quint32(quint8(data[at + 2])) << 16) | (quint32(quint8(data[at + 3])) << 24);
}

// Walks the marker segments to the end-of-image marker; entropy-coded data is skipped up to
// its next marker (0xFF followed by anything but a stuffed zero or a restart marker).
bool jpegReachesItsEnd(const QByteArray &data)
{
    // Starts past the two-byte start-of-image marker.
    qsizetype at = 2;
    const qsizetype size = data.size();
    while (at + 1 < size) {
        if (quint8(data[at]) != 0xFF)
            return false;
        const quint8 marker = quint8(data[at + 1]);
        if (marker == 0xD9)
            return true;
        // Fill bytes of 0xFF before a marker are skipped one at a time.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // TEM and the restart markers carry no length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 3 >= size)
            return false;
        // The big-endian length counts its own two bytes: a length of 0x0010 at offset 20 moves to
        // offset 38.
        const qsizetype length = (qsizetype(quint8(data[at + 2])) << 8) | quint8(data[at + 3]);
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        // After start-of-scan, coded data runs to an 0xFF that is neither a stuffed zero nor a
        // restart; the outer loop resumes at that marker, and running off the end means no end
        // marker.
        while (at + 1 < size) {
            if (quint8(data[at]) == 0xFF) {
                const quint8 next = quint8(data[at + 1]);
                if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
                    break;
            }
            ++at;
        }
    }
    return false;
}

bool pngReachesItsEnd(const QByteArray &data)
{
    // Past the 8-byte signature; each chunk is length, type, data and CRC, hence 12 + length.
    qsizetype at = 8;
    while (at + 8 <= data.size()) {
        const qsizetype length = bigEndian32(data, at);
        if (data.mid(at + 4, 4) == "IEND")
            return at + 12 <= data.size();
        at += 12 + length;
    }
    return false;
}

} // namespace

bool KWImageDecoder::isComplete(const QByteArray &data)
{
    const QByteArray format = platform::imageFormatOf(data);
    if (format == "jpeg")
        return jpegReachesItsEnd(data);
    if (format == "png")
        return pngReachesItsEnd(data);
    if (format == "gif")
        return data.endsWith('\x3B');
    // The RIFF size at offset 4 counts the bytes after offset 8.
    if (format == "webp")
        return qsizetype(littleEndian32(data, 4)) + 8 <= data.size();
    // The file size sits at offset 2; the size test keeps the read in range.
    if (format == "bmp" && data.size() >= 6)
        return qsizetype(littleEndian32(data, 2)) <= data.size();
    return true;
}

double KWDecodedImage::duration() const
{
    // Summed in 64 bits so many long delays cannot overflow an int.
    qint64 total = 0;
    for (int delay : frameDelaysMs)
        total += delay;
    return double(total) / 1000.0;
}

QImage KWImageDecoder::decode(const QByteArray &data)
{
    return platform::readImage(data);
}

KWDecodedImage KWImageDecoder::decodeAll(const QByteArray &data)
{
    KWDecodedImage decoded;
    if (data.isEmpty())
        return decoded;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<QImageReader> readerOfContent = platform::imageReaderFor(buffer);
    QImageReader &reader = *readerOfContent;
    // A format without animation gives at most one frame, with delay 0.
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
        // A null frame ends reading, keeping the frames read so far.
        if (frame.isNull())
            break;
        const int delay = reader.nextImageDelay();
        decoded.frames.append(frame);
        // A delay of 10 ms or less becomes 100: a frame asking 0 or 10 ms gets 100, one asking 20
        // keeps 20.
        decoded.frameDelaysMs.append(delay > 10 ? delay : kShortestFrameDelayMs);
    }
    // An animated format yielding one frame counts as still, so its duration is 0.
    if (decoded.frames.size() == 1)
        decoded.frameDelaysMs[0] = 0;
    return decoded;
}
