#include "platform/ImageReading.h"

#include "platform/MemoryPages.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImageReader>

namespace platform {
namespace {

constexpr qsizetype kSignatureBytes = 12;

// From this size on, a picture is decoded into pages faulted in with one call rather than one
// fault per page as the decoder first writes each (see MemoryPages.h).
constexpr qint64 kFaultedInAheadBytes = 64 * 1024;

QImage read(QIODevice &device)
{
    const std::unique_ptr<QImageReader> reader = imageReaderFor(device);
    const QSize size = reader->size();
    const QImage::Format format = reader->imageFormat();
    const qint64 bytes = size.isValid() && format != QImage::Format_Invalid
        ? qint64(size.width()) * size.height() * QImage::toPixelFormat(format).bitsPerPixel() / 8
        : 0;
    // A size beyond the reader's allocation limit is what its header claims, not what it holds:
    // the reader refuses it without making the image.
    if (bytes < kFaultedInAheadBytes || bytes > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
        return reader->read();
    // The reader decodes into an image of its size and format when it is given one.
    QImage image(size, format);
    if (image.isNull())
        return reader->read();
    faultInPages(image.bits(), std::size_t(image.sizeInBytes()));
    if (!reader->read(&image))
        return QImage();
    return image;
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
