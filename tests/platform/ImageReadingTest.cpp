// Pictures are read by the reader their bytes' signature names, whatever their name says, and
// bytes that only look like a picture, or of a format read by probing, still come out as Qt
// would read them.
#include "platform/ImageReading.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using platform::imageFormatOf;
using platform::readImage;

namespace {

QImage picture()
{
    QImage image(QSize(12, 7), QImage::Format_RGB32);
    image.fill(QColor(20, 120, 220));
    image.setPixelColor(3, 2, Qt::white);
    return image;
}

QByteArray encoded(const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture().save(&buffer, format)) << format;
    return bytes;
}

} // namespace

TEST(ImageReading, EachFormatIsReadByItsSignatureWhateverTheFileIsCalled)
{
    // Qt writes no GIF: a one-pixel white one, as a server sends it.
    const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=");
    struct Case { const char *format; QByteArray bytes; QSize size; QPoint white; };
    const Case cases[] = {
        { "png", encoded("PNG"), QSize(12, 7), QPoint(3, 2) },
        { "jpeg", encoded("JPEG"), QSize(12, 7), QPoint(3, 2) },
        { "gif", gif, QSize(1, 1), QPoint(0, 0) },
        { "bmp", encoded("BMP"), QSize(12, 7), QPoint(3, 2) },
    };
    QTemporaryDir folder;
    for (const Case &c : cases) {
        EXPECT_EQ(imageFormatOf(c.bytes.left(12)), c.format);

        const QImage fromBytes = readImage(c.bytes);
        ASSERT_EQ(fromBytes.size(), c.size) << c.format;
        // A lossy format only comes close to the white pixel.
        EXPECT_GT(fromBytes.pixelColor(c.white).lightness(), 200) << c.format;

        // Packaged files and cached downloads are often named after another format, or nothing.
        const QString path = folder.filePath(QStringLiteral("picture-%1.gif").arg(QString::fromLatin1(c.format)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(readImage(path).size(), c.size) << c.format;
    }
}

TEST(ImageReading, BytesOfNoKnownSignatureOrAFalseOneReadAsQtWouldReadThem)
{
    // PPM has no signature of ours: probing finds its reader.
    const QByteArray ppm = encoded("PPM");
    EXPECT_TRUE(imageFormatOf(ppm).isEmpty());
    EXPECT_EQ(readImage(ppm).size(), QSize(12, 7));

    struct Case { const char *name; QByteArray bytes; };
    const Case broken[] = {
        { "text beginning like a BMP", QByteArray("BM is not a picture") },
        { "a PNG signature alone", QByteArray("\x89PNG\r\n\x1A\n", 8) },
        { "a JPEG cut after its first bytes", encoded("JPEG").left(40) },
        { "a WebP header and nothing else", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) },
        { "nothing", QByteArray() },
    };
    for (const Case &c : broken) {
        EXPECT_EQ(readImage(c.bytes).isNull(), QImage::fromData(c.bytes).isNull()) << c.name;
    }
    EXPECT_TRUE(readImage(QStringLiteral("/nonexistent/picture.png")).isNull());
}
