// Pictures are read by the reader their bytes' signature names, whatever their name says, and
// bytes that only look like a picture, or of a format read by probing, still come out as Qt
// would read them.
#include "platform/images/ImageReading.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImageReader>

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

// A large picture, whole or cut off, comes out pixel for pixel as Qt reads it; one whose header
// claims more than the reader's allocation limit is refused.
TEST(ImageReading, ALargePictureWholeOrCutOffReadsAsQtReadsIt)
{
    QImage colours(QSize(400, 300), QImage::Format_ARGB32);
    for (int y = 0; y < colours.height(); ++y) {
        for (int x = 0; x < colours.width(); ++x)
            colours.setPixelColor(x, y, QColor(x % 256, y % 256, (x * y) % 256, 128 + (x % 128)));
    }
    auto encode = [](const QImage &image, const char *format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format)) << format;
        return bytes;
    };
    struct Case { const char *name; QByteArray bytes; };
    const Case cases[] = {
        { "a PNG with alpha", encode(colours, "PNG") },
        { "a palette PNG", encode(colours.convertToFormat(QImage::Format_Indexed8), "PNG") },
        { "a JPEG", encode(colours.convertToFormat(QImage::Format_RGB32), "JPEG") },
    };
    // A JPEG whose frame header claims 20,000 x 20,000 pixels (1.6 GB): refused, never made.
    QByteArray claimed = cases[2].bytes;
    const qsizetype frame = claimed.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    for (const qsizetype at : { frame + 5, frame + 7 }) {
        claimed[at] = char(0x4E);
        claimed[at + 1] = char(0x20);
    }
    QBuffer claimedBytes(&claimed);
    EXPECT_EQ(QImageReader(&claimedBytes).size(), QSize(20000, 20000));
    EXPECT_TRUE(readImage(claimed).isNull());
    EXPECT_TRUE(QImage::fromData(claimed).isNull());

    for (const Case &c : cases) {
        for (const double kept : { 1.0, 0.6, 0.1 }) {
            const QByteArray bytes = c.bytes.left(qsizetype(c.bytes.size() * kept));
            const QImage ours = readImage(bytes);
            const QImage qts = QImage::fromData(bytes);
            ASSERT_EQ(ours.isNull(), qts.isNull()) << c.name << " kept " << kept;
            EXPECT_TRUE(ours == qts) << c.name << " kept " << kept;
        }
    }
}
