/*
 * Chooses an image reader from a picture's leading signature bytes instead of letting Qt probe
 * every plug-in, and reads pictures from bytes or a file through it. imageFormatOf matches the
 * first bytes against known signatures. imageReaderFor peeks at them without consuming them, pins
 * that format and turns auto-detection off. When that format cannot be read, it falls back to a
 * probing reader.
 */
#include "platform/images/ImageReading.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImageReader>

namespace platform {
namespace {

constexpr qsizetype kSignatureBytes = 12;

QImage read(QIODevice &device)
{
    return imageReaderFor(device)->read();
}

} // namespace

QByteArray imageFormatOf(QByteArrayView head)
{
    if (head.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    // WebP needs twelve bytes: "RIFF", a four-byte size, then "WEBP" at offset 8; the size check
    // keeps sliced in range.
    if (head.size() >= 12 && head.startsWith("RIFF") && head.sliced(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    if (head.startsWith("BM"))
        return QByteArrayLiteral("bmp");
    return QByteArray();
}

std::unique_ptr<QImageReader> imageReaderFor(QIODevice &device)
{
    auto reader = std::make_unique<QImageReader>(&device);
    const QByteArray format = imageFormatOf(device.peek(kSignatureBytes));
    if (format.isEmpty())
        return reader;
    reader->setFormat(format);
    reader->setAutoDetectImageFormat(false);
    if (reader->canRead())
        return reader;
    // No reader of that name (a WebP without its plug-in), or bytes that only begin like one:
    // probe, as QImage would.
    reader = std::make_unique<QImageReader>(&device);
    // Rewinds the device so the probing reader starts at the first byte.
    device.seek(0);
    return reader;
}

QImage readImage(const QByteArray &data)
{
    if (data.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

QImage readImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return read(file);
}

} // namespace platform
