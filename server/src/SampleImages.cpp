/*
 * Draws placeholder pictures on demand from a file name alone. draw matches the name with one
 * regular expression, which yields the kind, the size, an optional variant and the format. It
 * paints with QPainter, using one of a few palettes chosen by the variant. PNG and JPEG go through
 * QImage::save; GIF goes through encodeGif, which builds an animation of four frames in shifted
 * palettes. SampleImages::image wraps draw in a small cache shared by all server threads behind
 * one mutex.
 */
#include "SampleImages.h"

#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <mutex>

namespace server {

namespace {

// MaxSide bounds each side a name may ask for. MaxCached bounds how many drawn images the cache
// keeps at once.
constexpr int MaxSide = 4096;
constexpr int GifFrames = 4;
constexpr int GifFrameDelayCs = 10; // hundredths of a second
constexpr qsizetype MaxCached = 64;

struct Palette {
    QColor sky;
    QColor horizon;
    QColor near;
    QColor far;
    QColor accent;
};

// The variant wraps modulo the palette count, so with five palettes variants 2 and 7 share
// colours. A name without a variant reaches here as 0, because toInt of an empty capture gives 0.
const Palette &paletteFor(int variant)
{
    static const Palette s_palettes[] = {
        { QColor(0x4a90d9), QColor(0xbfe3ff), QColor(0x3f8f4a), QColor(0x7fb77e), QColor(0xffd34d) },
        { QColor(0xe8734a), QColor(0xffd9a8), QColor(0x6b4a8f), QColor(0x9c7ab8), QColor(0xfff2c2) },
        { QColor(0x1f3a5f), QColor(0x5d7fa8), QColor(0x20303f), QColor(0x3d5670), QColor(0xf4f1de) },
        { QColor(0x7ec8c8), QColor(0xe6f7f2), QColor(0xc2883a), QColor(0xe0b36a), QColor(0xff6f59) },
        { QColor(0xd1495b), QColor(0xf7c59f), QColor(0x2e4057), QColor(0x66a182), QColor(0xedae49) },
    };
    return s_palettes[variant % int(std::size(s_palettes))];
}

// Every position is a fraction of the size, so any size gives the same scene. Painting order
// matters: the far hills overlap the sun's lower edge and the near hills overlap the far ones. At
// 750x1334 the sun has radius 105 and sits at about (555, 400).
void drawPhoto(QPainter &painter, const QSizeF &size, const Palette &colours)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, colours.sky);
    sky.setColorAt(1, colours.horizon);
    painter.fillRect(QRectF(QPointF(0, 0), size), sky);
    const qreal sun = qMin(w, h) * 0.14;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.accent);
    painter.drawEllipse(QPointF(w * 0.74, h * 0.3), sun, sun);
    QPainterPath far;
    far.moveTo(0, h * 0.7);
    far.cubicTo(w * 0.25, h * 0.45, w * 0.45, h * 0.5, w * 0.6, h * 0.62);
    far.cubicTo(w * 0.75, h * 0.5, w * 0.9, h * 0.55, w, h * 0.6);
    far.lineTo(w, h);
    far.lineTo(0, h);
    painter.setBrush(colours.far);
    painter.drawPath(far);
    QPainterPath near;
    near.moveTo(0, h * 0.85);
    near.cubicTo(w * 0.3, h * 0.7, w * 0.6, h * 0.95, w, h * 0.78);
    near.lineTo(w, h);
    near.lineTo(0, h);
    painter.setBrush(colours.near);
    painter.drawPath(near);
}

// The body ellipse runs from 0.68h to 1.28h, past the bottom edge, so the cut leaves head and
// shoulders.
void drawAvatar(QPainter &painter, const QSizeF &size, const Palette &colours)
{
    const qreal w = size.width();
    const qreal h = size.height();
    painter.fillRect(QRectF(QPointF(0, 0), size), colours.horizon);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.sky);
    const qreal head = qMin(w, h) * 0.2;
    painter.drawEllipse(QPointF(w / 2, h * 0.4), head, head);
    painter.drawEllipse(QRectF(w / 2 - w * 0.35, h * 0.68, w * 0.7, h * 0.6));
}

void drawBanner(QPainter &painter, const QSizeF &size, const Palette &colours)
{
    const qreal w = size.width();
    const qreal h = size.height();
    painter.fillRect(QRectF(QPointF(0, 0), size), colours.far);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.near);
    // Stripes are at least 4 pixels wide. Each parallelogram leans by h, so the loop starts at x =
    // -h for the first stripe to reach the left edge. The step of two stripe widths leaves equal
    // gaps. At 600x200 a stripe is about 33 pixels wide.
    const qreal stripe = qMax<qreal>(4, qMin(w, h) / 6);
    for (qreal x = -h; x < w; x += stripe * 2) {
        painter.drawPolygon(QPolygonF({ QPointF(x, h), QPointF(x + stripe, h), QPointF(x + stripe + h, 0),
                                        QPointF(x + h, 0) }));
    }
    painter.setBrush(colours.accent);
    painter.drawRoundedRect(QRectF(w * 0.15, h * 0.3, w * 0.7, h * 0.4), h * 0.08, h * 0.08);
}

void drawIcon(QPainter &painter, const QSizeF &size, const Palette &colours)
{
    const qreal w = size.width();
    const qreal h = size.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.sky);
    // The rounded corners stay transparent in PNG. The play triangle's points span -0.4..0.5 of
    // side around the centre.
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size), qMin(w, h) * 0.22, qMin(w, h) * 0.22);
    painter.setBrush(colours.accent);
    const qreal side = qMin(w, h) * 0.36;
    painter.drawPolygon(QPolygonF({ QPointF(w / 2 - side * 0.4, h / 2 - side / 2),
                                    QPointF(w / 2 - side * 0.4, h / 2 + side / 2),
                                    QPointF(w / 2 + side * 0.5, h / 2) }));
}

// A weather symbol on a transparent ground: the variant picks sun (0), sun behind a cloud (1),
// cloud (2), rain (3) or snow (4).
void drawWeather(QPainter &painter, const QSizeF &size, int variant)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal unit = qMin(w, h);
    // Symbols 0 and 1 paint the sun, 1 to 4 the cloud, and 3 and 4 the drops. In symbol 1 the sun
    // moves up and left so that the cloud covers part of it.
    const int symbol = variant % 5;
    painter.setPen(Qt::NoPen);
    if (symbol <= 1) {
        painter.setBrush(QColor(0xffc93c));
        const QPointF centre = symbol == 0 ? QPointF(w / 2, h / 2) : QPointF(w * 0.38, h * 0.38);
        painter.drawEllipse(centre, unit * 0.24, unit * 0.24);
    }
    if (symbol >= 1) {
        painter.setBrush(symbol == 1 ? QColor(0xf2f4f7) : QColor(0xc9d1dc));
        QPainterPath cloud;
        cloud.addEllipse(QPointF(w * 0.42, h * 0.52), unit * 0.2, unit * 0.17);
        cloud.addEllipse(QPointF(w * 0.6, h * 0.48), unit * 0.2, unit * 0.2);
        cloud.addRoundedRect(QRectF(w * 0.22, h * 0.52, w * 0.58, unit * 0.16), unit * 0.08, unit * 0.08);
        // simplified unites the two ellipses and the rectangle into one outline before filling.
        painter.drawPath(cloud.simplified());
    }
    if (symbol >= 3) {
        painter.setBrush(symbol == 3 ? QColor(0x4a90d9) : Qt::white);
        for (int i = 0; i < 3; ++i) {
            const QPointF at(w * (0.34 + i * 0.16), h * 0.8);
            if (symbol == 3)
                painter.drawEllipse(at, unit * 0.03, unit * 0.07);
            else
                painter.drawEllipse(at, unit * 0.05, unit * 0.05);
        }
    }
}

// GIF89a from frames, ours since Qt writes none: a 6 x 6 x 6 colour cube as the global table,
// a loop-forever extension, and per frame a delay and the pixels as 9-bit LZW literals with a
// clear code every 254 of them, so the table never grows past 9 bits.
QByteArray encodeGif(const QList<QImage> &frames, int delayCs)
{
    QByteArray out;
    auto le16 = [&out](int value) {
        out.append(char(value & 0xFF));
        out.append(char((value >> 8) & 0xFF));
    };
    const int width = frames.first().width();
    const int height = frames.first().height();
    out.append("GIF89a");
    le16(width);
    le16(height);
    out.append(char(0xF7)); // global table of 256 colours
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        // Entry i holds levels i/36, (i/6)%6 and i%6, each times 51. Entries 216..255 are black
        // and unused, since the largest index the quantiser can produce is 5*36 + 5*6 + 5 = 215.
        const int cube = i < 216 ? i : 0;
        out.append(char((cube / 36) * 51));
        out.append(char(((cube / 6) % 6) * 51));
        out.append(char((cube % 6) * 51));
    }
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage &source : frames) {
        // After this conversion each scanline is an array of QRgb, which the reinterpret_cast
        // below relies on.
        const QImage frame = source.convertToFormat(QImage::Format_RGB32);
        out.append("\x21\xF9\x04\x00", 4);
        le16(delayCs);
        out.append("\x00\x00", 2);
        out.append(char(0x2C));
        le16(0);
        le16(0);
        le16(width);
        le16(height);
        out.append(char(0));
        out.append(char(8)); // LZW minimum code size

        QByteArray codes;
        quint32 bits = 0;
        int bitCount = 0;
        // Codes are packed least significant bit first. Fewer than 8 bits are pending before each
        // put, so at most 16 bits sit in the 32-bit buffer.
        auto put = [&](int code) {
            bits |= quint32(code) << bitCount;
            bitCount += 9;
            while (bitCount >= 8) {
                codes.append(char(bits & 0xFF));
                bits >>= 8;
                bitCount -= 8;
            }
        };
        constexpr int Clear = 256;
        constexpr int End = 257;
        int sinceClear = 0;
        put(Clear);
        for (int y = 0; y < height; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (sinceClear == 254) {
                    put(Clear);
                    sinceClear = 0;
                }
                const QRgb pixel = line[x];
                // Each channel rounds to the nearest of six levels: 200 becomes (200 + 25) / 51 =
                // 4, which stands for 204. A pixel of (255, 0, 128) becomes 5*36 + 0*6 + 3 = 183.
                const int index = ((qRed(pixel) + 25) / 51) * 36 + ((qGreen(pixel) + 25) / 51) * 6 + (qBlue(pixel) + 25) / 51;
                put(index);
                ++sinceClear;
            }
        }
        put(End);
        // Any remaining bits go out in a final byte, with the high bits as zero.
        if (bitCount > 0)
            codes.append(char(bits & 0xFF));
        // The code stream is split into sub-blocks of at most 255 bytes, each preceded by its
        // length. The zero byte after them ends the frame's data.
        for (qsizetype at = 0; at < codes.size(); at += 255) {
            const qsizetype length = std::min<qsizetype>(255, codes.size() - at);
            out.append(char(length));
            out.append(codes.constData() + at, length);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

// For example, "generated/750x1334/photo-750x1334-2.jpg" gives a 750x1334 photo in palette 2,
// encoded as JPEG. The leading size segment is matched but never read.
std::optional<SampleImages::Image> draw(const QString &name)
{
    static const QRegularExpression s_name(
        QStringLiteral(R"(^generated/(?:\d{1,4}x\d{1,4}/)?(photo|avatar|banner|icon|weather)-(\d{1,4})x(\d{1,4})(?:-(\d{1,2}))?\.(png|jpg|jpeg|gif)$)"));
    const QRegularExpressionMatch match = s_name.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const QString kind = match.captured(1);
    const int width = match.captured(2).toInt();
    const int height = match.captured(3).toInt();
    // A side of 0, or one above MaxSide, gives no image. The route can then answer as it does for
    // any unknown name.
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
        return std::nullopt;
    const Palette &colours = paletteFor(match.captured(4).toInt());
    const bool png = match.captured(5) == QLatin1String("png");
    // The frames use palettes variant, variant+1, and so on, wrapping around. For example,
    // icon-64x64-3.gif cycles through palettes 3, 4, 0 and 1. Only photo keeps its own drawing
    // here; every other kind, weather included, is drawn as the icon, and without antialiasing.
    if (match.captured(5) == QLatin1String("gif")) {
        // An animation: the same drawing in the colours of the next variants, one per frame.
        QList<QImage> frames;
        for (int k = 0; k < GifFrames; ++k) {
            QImage frame(width, height, QImage::Format_RGB32);
            frame.fill(Qt::white);
            QPainter painter(&frame);
            const Palette &shifted = paletteFor(match.captured(4).toInt() + k);
            if (kind == QLatin1String("photo"))
                drawPhoto(painter, QSizeF(width, height), shifted);
            else
                drawIcon(painter, QSizeF(width, height), shifted);
            frames.append(frame);
        }
        return SampleImages::Image { encodeGif(frames, GifFrameDelayCs), QStringLiteral("image/gif") };
    }

    // JPEG has no transparency: the icon's corners sit on white there.
    QImage image(width, height, png ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(png ? Qt::transparent : Qt::white);
    {
        // The painter lives in its own scope so that it has finished with the image before save
        // reads it.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QSizeF size(width, height);
        if (kind == QLatin1String("photo"))
            drawPhoto(painter, size, colours);
        else if (kind == QLatin1String("avatar"))
            drawAvatar(painter, size, colours);
        else if (kind == QLatin1String("banner"))
            drawBanner(painter, size, colours);
        else if (kind == QLatin1String("weather"))
            drawWeather(painter, size, match.captured(4).toInt());
        else
            drawIcon(painter, size, colours);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // "jpg" and "jpeg" both give JPEG at quality 85; PNG uses the library's default compression.
    // If encoding fails, nothing is returned and nothing is cached.
    if (!image.save(&buffer, png ? "PNG" : "JPEG", png ? -1 : 85))
        return std::nullopt;
    return SampleImages::Image { bytes, png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg") };
}

} // namespace

// The lookup and the insert each take the lock, but drawing happens outside it, so one slow
// drawing does not block other requests. Two threads may draw the same name at once; both insert,
// and the bytes are the same. When 64 entries are reached, the whole cache is emptied before the
// insert. Names that fail to draw are never stored, so they are parsed again each time.
std::optional<SampleImages::Image> SampleImages::image(const QString &name)
{
    static std::mutex s_mutex;
    static QHash<QString, Image> s_cache;
    {
        std::lock_guard lock(s_mutex);
        const auto it = s_cache.constFind(name);
        if (it != s_cache.cend())
            return it.value();
    }
    std::optional<Image> drawn = draw(name);
    if (drawn) {
        std::lock_guard lock(s_mutex);
        if (s_cache.size() >= MaxCached)
            s_cache.clear();
        s_cache.insert(name, *drawn);
    }
    return drawn;
}

} // namespace server
