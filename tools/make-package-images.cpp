// Draws every image of the sample application package: tab icons, top-bar buttons, tips,
// placeholders, splash and guide pages, badges and backgrounds, each as plain shapes in a few
// flat colours, at 1x, 2x and 3x (full-screen images at 2x and 3x only).

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <utility>

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cstdio>
#include <functional>
#include <vector>

#ifdef BV_HAVE_QRENCODE
#include <qrencode.h>
#endif

namespace {

// The palette shared by the flat images. kRed is the main colour: the splash, pressed tab icons,
// badges and app icons.
const QColor kRed(0xd0, 0x02, 0x1b);
const QColor kGrey(0x8a, 0x8a, 0x8a);
const QColor kDark(0x44, 0x44, 0x44);
const QColor kLight(0xe6, 0xe6, 0xe6);
const QColor kWhite(Qt::white);
const QColor kBlue(0x2d, 0x7c, 0xd6);
const QColor kOrange(0xf5, 0x8a, 0x1f);
const QColor kGreen(0x2e, 0xa0, 0x5a);
// Dark enough for white text (contrast above 5:1).
const QColor kBubbleBlue(0x2a, 0x6c, 0xc0);
// Used for the half-point lines of the settings rows.
const QColor kHairline(0xe3, 0xe3, 0xe3);

// Picks the family once and caches it in a function-local static. It takes the first family
// starting with Noto Sans CJK SC, else any family with CJK in its name, else the generic
// sans-serif. This lets Chinese text get glyphs wherever such a font is installed.
QString cjkFamily()
{
    static const QString family = [] {
        for (const QString &name : QFontDatabase::families()) {
            if (name.startsWith(QLatin1String("Noto Sans CJK SC")))
                return name;
        }
        for (const QString &name : QFontDatabase::families()) {
            if (name.contains(QLatin1String("CJK")))
                return name;
        }
        return QStringLiteral("sans-serif");
    }();
    return family;
}

// The size is in pixels of the unscaled painter, which writeImage scales for 2x and 3x. Rounding
// is clamped to at least 1 because zero is not a valid pixel size; for example, 0.4 rounds to 0
// and becomes 1.
QFont font(qreal pointSize, bool bold = false)
{
    QFont f(cjkFamily());
    f.setPixelSize(qMax(1, qRound(pointSize)));
    f.setBold(bold);
    return f;
}

using Painter = std::function<void(QPainter &, const QSizeF &)>;

// All writes 1x, 2x and 3x. Retina skips 1x, which main enforces when it loops over scales.
enum class Variants { All, Retina };

// One image to write: the file base name, the size in points, the painter that draws at that size,
// and which scales to write.
struct Spec {
    QString name;
    QSizeF size;
    Painter paint;
    Variants variants = Variants::All;
};

// Round caps and joins keep line ends and corners soft at every scale.
QPen stroke(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Shapes drawn in a unit square (0..1), scaled to the image.
enum class Glyph {
    Back, Menu, User, Settings, Share, Star, StarFilled, Comment, Download, Cancel, Check, Add,
    Refresh, Copy, Globe, Play, Pause, Pin, News, Video, People, Weather, Flag, Info, Picture,
    Dots, Square, Lock, Arrow, Trash, Music, Camera, Eye, Heart, HeartFilled, Triangle, Qr,
    Broom, Bell, Book, Sun, Umbrella, Car, Shirt, Run, Drop,
};

// Moves the origin to the box's corner and scales by its size, so every coordinate below is a
// fraction of the box. The 0.09 stroke scales with it: a 90-point box at 1x gets 8.1-pixel lines.
// save and restore keep the transform, pen and brush from leaking into the caller's later drawing.
void drawGlyph(QPainter &p, Glyph glyph, const QColor &color, const QRectF &box)
{
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width(), box.height());
    const qreal w = 0.09;
    p.setPen(stroke(color, w));
    p.setBrush(Qt::NoBrush);
    // After fill() is called, every later shape in the same case is solid with no outline, until
    // restore.
    auto fill = [&] { p.setBrush(color); p.setPen(Qt::NoPen); };
    switch (glyph) {
    case Glyph::Back:
        p.drawPolyline(QPolygonF({ { 0.62, 0.18 }, { 0.3, 0.5 }, { 0.62, 0.82 } }));
        break;
    case Glyph::Arrow:
        p.drawPolyline(QPolygonF({ { 0.38, 0.18 }, { 0.7, 0.5 }, { 0.38, 0.82 } }));
        break;
    case Glyph::Triangle:
        fill();
        // A downward-pointing filled triangle, used for drop-down marks.
        p.drawPolygon(QPolygonF({ { 0.25, 0.35 }, { 0.75, 0.35 }, { 0.5, 0.68 } }));
        break;
    case Glyph::Menu:
        for (qreal y : { 0.28, 0.5, 0.72 })
            p.drawLine(QPointF(0.2, y), QPointF(0.8, y));
        break;
    case Glyph::User:
        p.drawEllipse(QPointF(0.5, 0.36), 0.17, 0.17);
        // Arc angles are in sixteenths of a degree: 180 * 16 is the upper half of the ellipse,
        // which forms the shoulders.
        p.drawArc(QRectF(0.2, 0.58, 0.6, 0.5), 0, 180 * 16);
        break;
    case Glyph::Settings:
        p.drawEllipse(QPointF(0.5, 0.5), 0.14, 0.14);
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(0.5, 0.5);
            p.rotate(i * 45);
            // Eight spokes, 45 degrees apart, each running from radius 0.24 to 0.36. The painter
            // is rotated for each spoke instead of computing endpoints.
            p.drawLine(QPointF(0, -0.24), QPointF(0, -0.36));
            p.restore();
        }
        // The ring at radius 0.25 crosses the spokes' inner ends, so they join it.
        p.drawEllipse(QPointF(0.5, 0.5), 0.25, 0.25);
        break;
    case Glyph::Share:
        p.drawLine(QPointF(0.3, 0.5), QPointF(0.7, 0.27));
        p.drawLine(QPointF(0.3, 0.5), QPointF(0.7, 0.73));
        // The lines are stroked first, and the three filled dots then cover their ends.
        fill();
        for (QPointF c : { QPointF(0.3, 0.5), QPointF(0.7, 0.27), QPointF(0.7, 0.73) })
            p.drawEllipse(c, 0.1, 0.1);
        break;
    case Glyph::Star:
    case Glyph::StarFilled: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten points alternate between an outer radius of 0.36 and an inner one of 0.16, 36
            // degrees apart. They start at -90 degrees so the first tip points up. The centre sits
            // low at y 0.53 to balance the shape.
            const qreal r = (i % 2) ? 0.16 : 0.36;
            const qreal a = M_PI / 5 * i - M_PI / 2;
            star << QPointF(0.5 + r * std::cos(a), 0.53 + r * std::sin(a));
        }
        if (glyph == Glyph::StarFilled)
            fill();
        p.drawPolygon(star);
        break;
    }
    case Glyph::Heart:
    case Glyph::HeartFilled: {
        // Two cubic curves, mirror images about x 0.5, run from the bottom point up to the notch
        // at (0.5, 0.35) and back down.
        QPainterPath heart(QPointF(0.5, 0.8));
        heart.cubicTo(0.1, 0.55, 0.15, 0.2, 0.5, 0.35);
        heart.cubicTo(0.85, 0.2, 0.9, 0.55, 0.5, 0.8);
        if (glyph == Glyph::HeartFilled)
            fill();
        p.drawPath(heart);
        break;
    }
    case Glyph::Comment: {
        QPainterPath bubble;
        // One path holds both the rounded box and an open tail under its left side, so the tail's
        // edges are stroked like the box's.
        bubble.addRoundedRect(QRectF(0.16, 0.2, 0.68, 0.48), 0.12, 0.12);
        bubble.moveTo(0.32, 0.68);
        bubble.lineTo(0.3, 0.84);
        bubble.lineTo(0.48, 0.68);
        p.drawPath(bubble);
        break;
    }
    case Glyph::Download:
        p.drawLine(QPointF(0.5, 0.18), QPointF(0.5, 0.66));
        p.drawPolyline(QPolygonF({ { 0.3, 0.48 }, { 0.5, 0.68 }, { 0.7, 0.48 } }));
        p.drawLine(QPointF(0.22, 0.82), QPointF(0.78, 0.82));
        break;
    case Glyph::Cancel:
        p.drawLine(QPointF(0.27, 0.27), QPointF(0.73, 0.73));
        p.drawLine(QPointF(0.73, 0.27), QPointF(0.27, 0.73));
        break;
    case Glyph::Check:
        p.drawPolyline(QPolygonF({ { 0.2, 0.52 }, { 0.42, 0.72 }, { 0.8, 0.3 } }));
        break;
    case Glyph::Add:
        p.drawLine(QPointF(0.5, 0.2), QPointF(0.5, 0.8));
        p.drawLine(QPointF(0.2, 0.5), QPointF(0.8, 0.5));
        break;
    case Glyph::Refresh:
        // 290 degrees of circle starting at 30 degrees, which leaves a gap at the top right for
        // the arrowhead.
        p.drawArc(QRectF(0.22, 0.22, 0.56, 0.56), 30 * 16, 290 * 16);
        p.drawPolyline(QPolygonF({ { 0.78, 0.2 }, { 0.76, 0.38 }, { 0.6, 0.34 } }));
        break;
    case Glyph::Copy:
        p.drawRoundedRect(QRectF(0.2, 0.3, 0.4, 0.5), 0.06, 0.06);
        p.drawPolyline(QPolygonF({ { 0.4, 0.2 }, { 0.8, 0.2 }, { 0.8, 0.68 } }));
        break;
    case Glyph::Globe:
        p.drawEllipse(QPointF(0.5, 0.5), 0.32, 0.32);
        // A narrow ellipse inside the circle draws the meridian.
        p.drawEllipse(QPointF(0.5, 0.5), 0.13, 0.32);
        p.drawLine(QPointF(0.18, 0.5), QPointF(0.82, 0.5));
        break;
    case Glyph::Play:
        fill();
        p.drawPolygon(QPolygonF({ { 0.34, 0.22 }, { 0.78, 0.5 }, { 0.34, 0.78 } }));
        break;
    case Glyph::Pause:
        fill();
        p.drawRect(QRectF(0.3, 0.22, 0.13, 0.56));
        p.drawRect(QRectF(0.57, 0.22, 0.13, 0.56));
        break;
    case Glyph::Pin: {
        QPainterPath pin(QPointF(0.5, 0.88));
        pin.cubicTo(0.2, 0.55, 0.2, 0.12, 0.5, 0.12);
        pin.cubicTo(0.8, 0.12, 0.8, 0.55, 0.5, 0.88);
        p.drawPath(pin);
        p.drawEllipse(QPointF(0.5, 0.38), 0.09, 0.09);
        break;
    }
    case Glyph::News:
        p.drawRoundedRect(QRectF(0.18, 0.18, 0.64, 0.64), 0.06, 0.06);
        for (qreal y : { 0.38, 0.52, 0.66 })
            p.drawLine(QPointF(0.3, y), QPointF(0.7, y));
        break;
    case Glyph::Video:
        p.drawRoundedRect(QRectF(0.14, 0.24, 0.72, 0.52), 0.08, 0.08);
        fill();
        // The frame is outlined, then fill() makes the play triangle inside it solid.
        p.drawPolygon(QPolygonF({ { 0.43, 0.37 }, { 0.62, 0.5 }, { 0.43, 0.63 } }));
        break;
    case Glyph::People:
        p.drawEllipse(QPointF(0.38, 0.38), 0.12, 0.12);
        p.drawArc(QRectF(0.16, 0.56, 0.44, 0.4), 0, 180 * 16);
        p.drawEllipse(QPointF(0.66, 0.34), 0.1, 0.1);
        p.drawArc(QRectF(0.52, 0.5, 0.34, 0.34), 0, 180 * 16);
        break;
    case Glyph::Weather:
        p.drawEllipse(QPointF(0.4, 0.4), 0.15, 0.15);
        fill();
        // The sun stays an outline, and the two overlapping filled ellipses make the cloud in
        // front of it.
        p.drawEllipse(QPointF(0.58, 0.64), 0.2, 0.13);
        p.drawEllipse(QPointF(0.42, 0.67), 0.14, 0.1);
        break;
    case Glyph::Sun:
        p.drawEllipse(QPointF(0.5, 0.5), 0.17, 0.17);
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(0.5, 0.5);
            p.rotate(i * 45);
            p.drawLine(QPointF(0, -0.27), QPointF(0, -0.37));
            p.restore();
        }
        break;
    case Glyph::Umbrella:
        p.drawArc(QRectF(0.16, 0.2, 0.68, 0.6), 0, 180 * 16);
        p.drawLine(QPointF(0.16, 0.5), QPointF(0.84, 0.5));
        p.drawLine(QPointF(0.5, 0.5), QPointF(0.5, 0.8));
        break;
    case Glyph::Car:
        p.drawRoundedRect(QRectF(0.16, 0.42, 0.68, 0.24), 0.06, 0.06);
        // The roof is an open line sitting on the body; the wheels are filled after it.
        p.drawPolyline(QPolygonF({ { 0.28, 0.42 }, { 0.36, 0.28 }, { 0.64, 0.28 }, { 0.72, 0.42 } }));
        fill();
        p.drawEllipse(QPointF(0.32, 0.7), 0.07, 0.07);
        p.drawEllipse(QPointF(0.68, 0.7), 0.07, 0.07);
        break;
    case Glyph::Shirt:
        // One closed outline of ten points: shoulders, sleeves and body, symmetric about x 0.5.
        p.drawPolygon(QPolygonF({ { 0.36, 0.2 }, { 0.16, 0.34 }, { 0.24, 0.46 }, { 0.32, 0.42 },
                                  { 0.32, 0.8 }, { 0.68, 0.8 }, { 0.68, 0.42 }, { 0.76, 0.46 },
                                  { 0.84, 0.34 }, { 0.64, 0.2 } }));
        break;
    case Glyph::Run:
        p.drawEllipse(QPointF(0.58, 0.2), 0.08, 0.08);
        p.drawPolyline(QPolygonF({ { 0.3, 0.45 }, { 0.48, 0.34 }, { 0.62, 0.46 }, { 0.74, 0.42 } }));
        p.drawPolyline(QPolygonF({ { 0.48, 0.34 }, { 0.44, 0.6 }, { 0.6, 0.7 }, { 0.56, 0.86 } }));
        p.drawLine(QPointF(0.44, 0.6), QPointF(0.28, 0.8));
        break;
    case Glyph::Drop: {
        QPainterPath drop(QPointF(0.5, 0.16));
        drop.cubicTo(0.78, 0.5, 0.76, 0.8, 0.5, 0.8);
        drop.cubicTo(0.24, 0.8, 0.22, 0.5, 0.5, 0.16);
        p.drawPath(drop);
        break;
    }
    case Glyph::Flag:
        p.drawLine(QPointF(0.28, 0.16), QPointF(0.28, 0.86));
        fill();
        // The pole is stroked and the pennant filled, starting just right of the pole.
        p.drawPolygon(QPolygonF({ { 0.3, 0.18 }, { 0.76, 0.32 }, { 0.3, 0.48 } }));
        break;
    case Glyph::Info:
        p.drawEllipse(QPointF(0.5, 0.5), 0.33, 0.33);
        p.drawLine(QPointF(0.5, 0.45), QPointF(0.5, 0.68));
        fill();
        p.drawEllipse(QPointF(0.5, 0.33), 0.05, 0.05);
        break;
    case Glyph::Picture:
        p.drawRoundedRect(QRectF(0.14, 0.2, 0.72, 0.6), 0.06, 0.06);
        // The mountain line zigzags inside the frame, and the filled dot is the sun.
        p.drawPolyline(QPolygonF({ { 0.2, 0.72 }, { 0.42, 0.48 }, { 0.56, 0.62 }, { 0.66, 0.52 }, { 0.8, 0.7 } }));
        fill();
        p.drawEllipse(QPointF(0.66, 0.36), 0.06, 0.06);
        break;
    case Glyph::Dots:
        fill();
        for (qreal x : { 0.25, 0.5, 0.75 })
            p.drawEllipse(QPointF(x, 0.5), 0.07, 0.07);
        break;
    case Glyph::Square:
        p.drawRoundedRect(QRectF(0.22, 0.22, 0.56, 0.56), 0.1, 0.1);
        break;
    case Glyph::Lock:
        p.drawRoundedRect(QRectF(0.24, 0.44, 0.52, 0.4), 0.06, 0.06);
        // The shackle is the upper half of an ellipse. Two short lines carry its ends, at y 0.41,
        // down to the body's top at 0.44.
        p.drawArc(QRectF(0.33, 0.16, 0.34, 0.5), 0, 180 * 16);
        p.drawLine(QPointF(0.33, 0.41), QPointF(0.33, 0.44));
        p.drawLine(QPointF(0.67, 0.41), QPointF(0.67, 0.44));
        break;
    case Glyph::Trash:
        p.drawLine(QPointF(0.2, 0.28), QPointF(0.8, 0.28));
        p.drawPolyline(QPolygonF({ { 0.28, 0.28 }, { 0.33, 0.84 }, { 0.67, 0.84 }, { 0.72, 0.28 } }));
        p.drawLine(QPointF(0.42, 0.18), QPointF(0.58, 0.18));
        break;
    case Glyph::Music:
        p.drawPolyline(QPolygonF({ { 0.4, 0.72 }, { 0.4, 0.22 }, { 0.74, 0.16 }, { 0.74, 0.64 } }));
        fill();
        p.drawEllipse(QPointF(0.33, 0.72), 0.09, 0.07);
        p.drawEllipse(QPointF(0.67, 0.64), 0.09, 0.07);
        break;
    case Glyph::Camera:
        p.drawRoundedRect(QRectF(0.14, 0.3, 0.72, 0.5), 0.08, 0.08);
        p.drawEllipse(QPointF(0.5, 0.55), 0.13, 0.13);
        p.drawLine(QPointF(0.38, 0.3), QPointF(0.42, 0.2));
        p.drawLine(QPointF(0.42, 0.2), QPointF(0.58, 0.2));
        p.drawLine(QPointF(0.58, 0.2), QPointF(0.62, 0.3));
        break;
    case Glyph::Eye:
        p.drawEllipse(QRectF(0.14, 0.3, 0.72, 0.4));
        fill();
        p.drawEllipse(QPointF(0.5, 0.5), 0.1, 0.1);
        break;
    case Glyph::Qr:
        for (QPointF c : { QPointF(0.2, 0.2), QPointF(0.58, 0.2), QPointF(0.2, 0.58) })
            p.drawRect(QRectF(c, QSizeF(0.22, 0.22)));
        fill();
        p.drawRect(QRectF(0.6, 0.6, 0.1, 0.1));
        p.drawRect(QRectF(0.72, 0.72, 0.1, 0.1));
        break;
    case Glyph::Broom:
        p.drawLine(QPointF(0.7, 0.14), QPointF(0.48, 0.5));
        // The handle is a line ending inside the four-sided head.
        p.drawPolygon(QPolygonF({ { 0.36, 0.46 }, { 0.62, 0.6 }, { 0.5, 0.86 }, { 0.2, 0.72 } }));
        break;
    case Glyph::Bell:
        p.drawPolyline(QPolygonF({ { 0.22, 0.7 }, { 0.3, 0.58 }, { 0.3, 0.42 } }));
        p.drawArc(QRectF(0.3, 0.2, 0.4, 0.44), 0, 180 * 16);
        // The sides flare out to the rim at y 0.7, and the last point closes the rim across the
        // bottom.
        p.drawPolyline(QPolygonF({ { 0.7, 0.42 }, { 0.7, 0.58 }, { 0.78, 0.7 }, { 0.22, 0.7 } }));
        p.drawLine(QPointF(0.45, 0.8), QPointF(0.55, 0.8));
        break;
    case Glyph::Book:
        p.drawRect(QRectF(0.22, 0.18, 0.56, 0.64));
        p.drawLine(QPointF(0.34, 0.18), QPointF(0.34, 0.82));
        break;
    }
    p.restore();
}

// An icon: the glyph centred in the image, filling `fill` of its side.
Painter glyph(Glyph g, QColor color, qreal fill = 1.0)
{
    // The square's side is min(width, height) * fill, centred. For example, a 30 x 30 tab icon at
    // fill 0.9 gets a 27-point square starting 1.5 points in.
    return [=](QPainter &p, const QSizeF &s) {
        const qreal side = std::min(s.width(), s.height()) * fill;
        drawGlyph(p, g, color, QRectF((s.width() - side) / 2, (s.height() - side) / 2, side, side));
    };
}

// A glyph in a white ring on a round coloured disc.
Painter disc(Glyph g, QColor background, QColor foreground = kWhite)
{
    // The disc is inset by half a point so its antialiased edge stays inside the image. The glyph
    // takes 62 percent of the smaller side: 60 * 0.62 = 37.2 points on a 60-point disc.
    return [=](QPainter &p, const QSizeF &s) {
        p.setPen(Qt::NoPen);
        p.setBrush(background);
        p.drawEllipse(QRectF(QPointF(0, 0), s).adjusted(0.5, 0.5, -0.5, -0.5));
        const qreal side = std::min(s.width(), s.height()) * 0.62;
        drawGlyph(p, g, foreground, QRectF((s.width() - side) / 2, (s.height() - side) / 2, side, side));
    };
}

Painter fillColour(QColor color, qreal radius = 0, QColor border = QColor())
{
    // With a border, the 1-point pen runs along a rectangle inset by half a point, so the whole
    // line lies inside the image. Rounded shapes always use the inset rectangle. A square,
    // borderless fill covers the full size, with no pen at all.
    return [=](QPainter &p, const QSizeF &s) {
        p.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
        p.setBrush(color);
        const QRectF r = QRectF(QPointF(0, 0), s).adjusted(0.5, 0.5, -0.5, -0.5);
        if (radius > 0)
            p.drawRoundedRect(r, radius, radius);
        else
            p.drawRect(border.isValid() ? r : QRectF(QPointF(0, 0), s));
    };
}

// A band that darkens towards the bottom, behind titles laid over pictures.
Painter shade(int maxAlpha)
{
    // Band i has alpha maxAlpha * (i + 1) / 6 in integer arithmetic. For 160 that gives 26, 53,
    // 80, 106, 133 and 160 from top to bottom.
    return [=](QPainter &p, const QSizeF &s) {
        const int bands = 6;
        p.setPen(Qt::NoPen);
        for (int i = 0; i < bands; ++i) {
            p.setBrush(QColor(0, 0, 0, maxAlpha * (i + 1) / bands));
            // Each band is half a point taller than its share, so no seam shows between
            // neighbours.
            p.drawRect(QRectF(0, s.height() * i / bands, s.width(), s.height() / bands + 0.5));
        }
    };
}

// A picture placeholder: light panel with a grey landscape glyph.
Painter placeholder()
{
    return [](QPainter &p, const QSizeF &s) {
        p.fillRect(QRectF(QPointF(0, 0), s), QColor(0xee, 0xee, 0xee));
        // The grey landscape glyph takes half the smaller side: 50 points in a 100 x 100
        // placeholder.
        const qreal side = std::min(s.width(), s.height()) * 0.5;
        drawGlyph(p, Glyph::Picture, QColor(0xc4, 0xc4, 0xc4),
                  QRectF((s.width() - side) / 2, (s.height() - side) / 2, side, side));
    };
}

Painter avatar()
{
    return [](QPainter &p, const QSizeF &s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xdd, 0xdd, 0xdd));
        p.drawEllipse(QRectF(QPointF(0, 0), s));
        p.setBrush(kWhite);
        p.drawEllipse(QPointF(s.width() * 0.5, s.height() * 0.4), s.width() * 0.17, s.height() * 0.17);
        // The body's ellipse, centred at 92 percent of the height, reaches past the bottom. It is
        // clipped to the circle's region, and since the clip is set after the head is drawn, only
        // the body is cut.
        p.setClipRegion(QRegion(QRect(QPoint(0, 0), s.toSize()), QRegion::Ellipse));
        p.drawEllipse(QPointF(s.width() * 0.5, s.height() * 0.92), s.width() * 0.32, s.height() * 0.26);
    };
}

// A rounded label with text, for badges and title images.
Painter label(QColor background, const QString &text, QColor foreground = kWhite, qreal radius = 3)
{
    return [=](QPainter &p, const QSizeF &s) {
        // An invalid background draws no panel, as for the title logo. An empty text draws no
        // text, as for the plain badges.
        if (background.isValid()) {
            p.setPen(Qt::NoPen);
            p.setBrush(background);
            p.drawRoundedRect(QRectF(QPointF(0, 0), s), radius, radius);
        }
        if (!text.isEmpty()) {
            p.setPen(foreground);
            // The font is bold at 62 percent of the height: 16 * 0.62 = 9.92 rounds to 10 pixels
            // on a 16-point badge.
            p.setFont(font(s.height() * 0.62, true));
            p.drawText(QRectF(QPointF(0, 0), s), Qt::AlignCenter, text);
        }
    };
}

// A share platform's icon: its short name on the platform's colour, sized to fit.
Painter shareIcon(QColor background, const QString &text)
{
    return [=](QPainter &p, const QSizeF &s) {
        p.setPen(Qt::NoPen);
        p.setBrush(background);
        // The corner radius is a quarter of each side.
        p.drawRoundedRect(QRectF(QPointF(0, 0), s), s.width() / 4, s.height() / 4);
        p.setPen(kWhite);
        // The font is the smaller of 40 percent of the height and 80 percent of the width shared
        // among the characters, so longer names shrink. On a 60-point button, two characters get
        // min(24, 24) = 24 and three get min(24, 16) = 16. std::max keeps an empty text from
        // dividing by zero.
        const qreal size = std::min(s.height() * 0.4, s.width() * 0.8 / std::max<qsizetype>(1, text.size()));
        p.setFont(font(size, true));
        p.drawText(QRectF(QPointF(0, 0), s), Qt::AlignCenter, text);
    };
}

// Splash: the app's name on the main colour.
Painter splash()
{
    // The title's box starts at 30 percent of the height, and the subtitle's 64 points lower. The
    // fonts are fixed sizes, so every splash size shows text at the same size.
    return [](QPainter &p, const QSizeF &s) {
        p.fillRect(QRectF(QPointF(0, 0), s), kRed);
        p.setPen(kWhite);
        p.setFont(font(40, true));
        p.drawText(QRectF(0, s.height() * 0.3, s.width(), 60), Qt::AlignCenter, QStringLiteral("柏谷新闻"));
        p.setFont(font(16));
        p.drawText(QRectF(0, s.height() * 0.3 + 64, s.width(), 24), Qt::AlignCenter,
                   QStringLiteral("看见身边的新闻"));
    };
}

// page must be 1 to 4: after subtracting 1, it indexes the four titles and the four glyphs. Only a
// white glyph and a title are drawn on transparency; the colour comes from the separate guide_bg
// images.
Painter guidePage(int page)
{
    static const char *const titles[] = { "欢迎使用柏谷新闻", "栏目随心订阅", "社区邻里互助", "开始体验" };
    return [page](QPainter &p, const QSizeF &s) {
        const qreal side = s.width() * 0.36;
        const Glyph glyphs[] = { Glyph::News, Glyph::Star, Glyph::People, Glyph::Check };
        // The glyph is a square 36 percent of the width, 135 points on a 375-point page, with its
        // top at 28 percent of the height. The title box starts 24 points below the glyph.
        drawGlyph(p, glyphs[page - 1], kWhite, QRectF((s.width() - side) / 2, s.height() * 0.28, side, side));
        p.setPen(kWhite);
        p.setFont(font(24, true));
        p.drawText(QRectF(0, s.height() * 0.28 + side + 24, s.width(), 40), Qt::AlignCenter,
                   QString::fromUtf8(titles[page - 1]));
    };
}

Painter guideBackground(QColor color)
{
    // A flat fill, plus one circle at 112 percent lightness centred near the top-right corner and
    // running partly off the image.
    return [color](QPainter &p, const QSizeF &s) {
        p.fillRect(QRectF(QPointF(0, 0), s), color);
        p.setPen(Qt::NoPen);
        p.setBrush(color.lighter(112));
        p.drawEllipse(QPointF(s.width() * 0.85, s.height() * 0.12), s.width() * 0.4, s.width() * 0.4);
    };
}

Painter wideGuideBackground()
{
    return [](QPainter &p, const QSizeF &s) {
        const QColor colors[] = { QColor(0xd0, 0x02, 0x1b), QColor(0xe0, 0x5a, 0x1b), QColor(0x2d, 0x7c, 0xd6) };
        // Three equal vertical stripes, each one point wider so they overlap and leave no gap. At
        // 1125 points wide they start at 0, 375 and 750.
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(s.width() * i / 3, 0, s.width() / 3 + 1, s.height()), colors[i]);
    };
}

// A chat bubble background pointing left or right.
Painter bubble(QColor color, bool right)
{
    return [=](QPainter &p, const QSizeF &s) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const qreal tail = 6;
        // The body is the width minus the 6-point tail, and is shifted right by the tail's width
        // when the bubble points left.
        p.drawRoundedRect(QRectF(right ? 0 : tail, 0, s.width() - tail, s.height()), 8, 8);
        const qreal x = right ? s.width() - tail : tail;
        const qreal dir = right ? 1 : -1;
        // The tail is a triangle from y 10 to 18, its tip reaching 6 points outward at y 14, so it
        // always sits near the top.
        p.drawPolygon(QPolygonF({ { x, 10 }, { x + dir * tail, 14 }, { x, 18 } }));
    };
}

// A settings row: white, a hairline along its top when it opens a group, and along its bottom
// the group's closing line or, between rows, a line inset by 15 points.
Painter settingsRow(bool groupTop, bool groupBottom)
{
    return [=](QPainter &p, const QSizeF &s) {
        p.fillRect(QRectF(QPointF(0, 0), s), kWhite);
        // Lines are half a point thick, which is one pixel at 2x.
        const qreal line = 0.5;
        if (groupTop)
            p.fillRect(QRectF(0, 0, s.width(), line), kHairline);
        // The bottom line starts at x 0 on a group's last row and at x 15 otherwise. Its width
        // stays the full width, so the inset line runs off the right edge.
        p.fillRect(QRectF(groupBottom ? 0 : 15, s.height() - line, s.width(), line), kHairline);
    };
}

// The air-quality dial: a green ring around a faint disc, drawn at the dial's size.
Painter airQualityDial()
{
    return [](QPainter &p, const QSizeF &s) {
        const qreal side = qMin(s.width(), s.height());
        // The largest centred square is inset by 8 points. The 8-point pen is centred on that
        // edge, so the ring stays 4 points inside the image. On 250 x 250 the ring's rectangle is
        // 234 points across.
        const QRectF ring = QRectF((s.width() - side) / 2, (s.height() - side) / 2, side, side).adjusted(8, 8, -8, -8);
        p.setPen(QPen(kGreen, 8));
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawEllipse(ring);
    };
}

Painter stack(std::initializer_list<Painter> painters)
{
    // The painters are copied into a vector captured by value, so the result outlives the
    // initializer list. They draw in order, each over the one before.
    std::vector<Painter> list(painters);
    return [list](QPainter &p, const QSizeF &s) {
        for (const Painter &painter : list)
            painter(p, s);
    };
}

std::vector<Spec> specs()
{
    // Collects every image into one list, which main writes at the scales each variant allows.
    // Names must differ, since each name becomes a file path and a later duplicate would overwrite
    // an earlier file.
    std::vector<Spec> v;
    // Appends one spec, moving the painter in. Variants default to all three scales.
    auto add = [&](const QString &name, QSizeF size, Painter paint, Variants variants = Variants::All) {
        v.push_back({ name, size, std::move(paint), variants });
    };
    const QSizeF tab(30, 30), nav(22, 22), small(16, 16), mid(24, 24);

    // Tab icons: More (0), the sample modules and the fall-back.
    const Glyph modules[] = { Glyph::Dots, Glyph::News, Glyph::Video, Glyph::People, Glyph::Weather,
                              Glyph::Flag, Glyph::Comment, Glyph::Info, Glyph::Picture };
    // Indexes 0 to 8 match the nine glyphs. Each gets a grey normal icon and a red _press icon at
    // 90 percent of the 30-point tab.
    for (int i = 0; i <= 8; ++i) {
        add(QStringLiteral("module_%1").arg(i), tab, glyph(modules[i], kGrey, 0.9));
        add(QStringLiteral("module_%1_press").arg(i), tab, glyph(modules[i], kRed, 0.9));
    }
    // A grey square, used as the fall-back tab icon.
    add(QStringLiteral("model_default"), tab, glyph(Glyph::Square, kGrey, 0.9));

    // Top-bar buttons (white on the coloured bar).
    add(QStringLiteral("bv_nav_back_nor"), nav, glyph(Glyph::Back, kWhite));
    // Pressed top-bar buttons are white at alpha 150 out of 255, a faded form of the normal white.
    add(QStringLiteral("bv_nav_back_pre"), nav, glyph(Glyph::Back, QColor(255, 255, 255, 150)));
    add(QStringLiteral("bv_nav_menu_nor"), nav, glyph(Glyph::Menu, kWhite));
    add(QStringLiteral("bv_nav_menu_pre"), nav, glyph(Glyph::Menu, QColor(255, 255, 255, 150)));
    add(QStringLiteral("bv_nav_menu_nor_shadow"), nav, glyph(Glyph::Menu, kDark));
    add(QStringLiteral("bv_nav_user_nor"), nav, glyph(Glyph::User, kWhite));
    add(QStringLiteral("bv_nav_user_pre"), nav, glyph(Glyph::User, QColor(255, 255, 255, 150)));
    add(QStringLiteral("bv_nav_setting_nor"), nav, glyph(Glyph::Settings, kWhite));
    add(QStringLiteral("bv_nav_setting_pre"), nav, glyph(Glyph::Settings, QColor(255, 255, 255, 150)));
    const struct { const char *name; Glyph g; } navPairs[] = {
        { "share", Glyph::Share }, { "favor", Glyph::Star }, { "comment", Glyph::Comment },
        { "download", Glyph::Download }, { "cancel", Glyph::Cancel }, { "submit", Glyph::Check },
        { "add", Glyph::Add },
    };
    // Each pair gives bv_nav_<name>_nor in white and bv_nav_<name>_pre in faded white.
    for (const auto &pair : navPairs) {
        add(QStringLiteral("bv_nav_%1_nor").arg(QLatin1String(pair.name)), nav, glyph(pair.g, kWhite));
        add(QStringLiteral("bv_nav_%1_pre").arg(QLatin1String(pair.name)), nav,
            glyph(pair.g, QColor(255, 255, 255, 150)));
    }
    add(QStringLiteral("bv_nav_favor_selected"), nav, glyph(Glyph::StarFilled, QColor(0xff, 0xc8, 0x2d)));
    add(QStringLiteral("bv_nav_submit_pre@"), nav, glyph(Glyph::Check, QColor(255, 255, 255, 150)));
    add(QStringLiteral("bv_news_nav_share_nor"), nav, glyph(Glyph::Share, kWhite));
    add(QStringLiteral("bv_news_nav_share_pre"), nav, glyph(Glyph::Share, QColor(255, 255, 255, 150)));
    add(QStringLiteral("bv_news_nav_favor_nor"), nav, glyph(Glyph::Star, kWhite));
    add(QStringLiteral("bv_news_nav_favor_pre"), nav, glyph(Glyph::Star, QColor(255, 255, 255, 150)));
    add(QStringLiteral("bv_news_nav_favor_selected"), nav, glyph(Glyph::StarFilled, QColor(0xff, 0xc8, 0x2d)));
    // An invalid background colour leaves only the bold text, on transparency.
    add(QStringLiteral("bv_nav_title_logo"), QSizeF(96, 30), label(QColor(), QStringLiteral("柏谷新闻")));

    // Tips, loading logo and tip images.
    add(QStringLiteral("bv_loading_empty"), QSizeF(160, 115),
        [](QPainter &p, const QSizeF &s) { drawGlyph(p, Glyph::Book, QColor(0xcc, 0xcc, 0xcc), QRectF((s.width() - 90) / 2, 12, 90, 90)); });
    // The tip pictures share one layout: a 90-point light-grey glyph centred across the 160-point
    // width, 12 points from the top. That leaves 115 - 102 = 13 points below it.
    add(QStringLiteral("bv_loading_fail"), QSizeF(160, 115),
        [](QPainter &p, const QSizeF &s) { drawGlyph(p, Glyph::Globe, QColor(0xcc, 0xcc, 0xcc), QRectF((s.width() - 90) / 2, 12, 90, 90)); });
    add(QStringLiteral("bv_sh_lock"), QSizeF(160, 115),
        [](QPainter &p, const QSizeF &s) { drawGlyph(p, Glyph::Lock, QColor(0xcc, 0xcc, 0xcc), QRectF((s.width() - 90) / 2, 12, 90, 90)); });
    add(QStringLiteral("black_tip_pander"), QSizeF(160, 115),
        [](QPainter &p, const QSizeF &s) { drawGlyph(p, Glyph::Cancel, QColor(0xcc, 0xcc, 0xcc), QRectF((s.width() - 90) / 2, 12, 90, 90)); });
    // A light disc with a grey glyph, distinct from the white-on-colour discs.
    add(QStringLiteral("quorbel_loading"), QSizeF(60, 60), disc(Glyph::News, kLight, QColor(0xbb, 0xbb, 0xbb)));
    add(QStringLiteral("favor-nodata"), QSizeF(160, 115),
        [](QPainter &p, const QSizeF &s) { drawGlyph(p, Glyph::Star, QColor(0xcc, 0xcc, 0xcc), QRectF((s.width() - 90) / 2, 12, 90, 90)); });

    // Picture placeholders named by their size.
    for (QSizeF size : { QSizeF(100, 100), QSizeF(400, 250), QSizeF(160, 120), QSizeF(80, 80) })
        add(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), size, placeholder());
    // The article page's picture placeholder, shown until the real picture arrives.
    add(QStringLiteral("580x280"), QSizeF(290, 140), placeholder(), Variants::Retina);
    // Video posters, named by twice the screen width and 480.
    for (int width : { 320, 375, 414 })
        add(QStringLiteral("%1x480").arg(width * 2), QSizeF(width, 240), placeholder());

    // Splash pages, by screen height.
    add(QStringLiteral("Default"), QSizeF(320, 480), splash(), Variants::All);
    // The taller splash sizes are written only at 2x and 3x; the 320 x 480 Default above is
    // written at all three.
    add(QStringLiteral("Default-568h"), QSizeF(320, 568), splash(), Variants::Retina);
    add(QStringLiteral("Default-667h"), QSizeF(375, 667), splash(), Variants::Retina);
    add(QStringLiteral("Default-736h"), QSizeF(414, 736), splash(), Variants::Retina);

    // Guide pages, their backgrounds and the wide background.
    const QColor guideColours[] = { QColor(0xd0, 0x02, 0x1b), QColor(0xe0, 0x5a, 0x1b), QColor(0x2d, 0x7c, 0xd6),
                                    QColor(0x2e, 0xa0, 0x5a) };
    // Page N pairs guide_N with guide_bg_N in the N-th colour. Both are full-screen, so they exist
    // at 2x and 3x only.
    for (int page = 1; page <= 4; ++page) {
        add(QStringLiteral("guide_%1").arg(page), QSizeF(375, 667), guidePage(page), Variants::Retina);
        add(QStringLiteral("guide_bg_%1").arg(page), QSizeF(375, 667), guideBackground(guideColours[page - 1]),
            Variants::Retina);
    }
    // Three screens wide (1125 = 3 * 375), with one stripe per screen.
    add(QStringLiteral("guide_bg"), QSizeF(1125, 667), wideGuideBackground(), Variants::Retina);

    // Lists: title shade, play mark, badges, extension icons and backgrounds.
    add(QStringLiteral("picflow_title_bg"), QSizeF(320, 44), shade(160));
    add(QStringLiteral("photo-description-bgmasker"), QSizeF(320, 100), shade(180));
    // The reverse of shade: darkest at the top, band i at 150 * (6 - i) / 6, from 150 down to 25.
    add(QStringLiteral("photo_navbar_masker1"), QSizeF(320, 64), [](QPainter &p, const QSizeF &s) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            p.setBrush(QColor(0, 0, 0, 150 * (6 - i) / 6));
            p.drawRect(QRectF(0, s.height() * i / 6, s.width(), s.height() / 6 + 0.5));
        }
    });
    // A white play triangle on translucent black, so it shows over any picture.
    add(QStringLiteral("bv_item_playicon"), QSizeF(40, 40), disc(Glyph::Play, QColor(0, 0, 0, 120)));
    add(QStringLiteral("icon_play_players"), QSizeF(30, 30), glyph(Glyph::Play, kWhite));
    add(QStringLiteral("icon_pause_players"), QSizeF(30, 30), glyph(Glyph::Pause, kWhite));
    // The corner badges are plain colour with the default 3-point radius and no text.
    add(QStringLiteral("bv_corner_red"), QSizeF(32, 16), label(kRed, QString()));
    add(QStringLiteral("bv_corner_blue"), QSizeF(32, 16), label(kBlue, QString()));
    add(QStringLiteral("bv_corner_orange"), QSizeF(32, 16), label(kOrange, QString()));
    add(QStringLiteral("bv_corner_dark"), QSizeF(48, 16), label(QColor(0, 0, 0, 140), QString()));
    // The upright badge uses a 2-point radius, to suit its 16-point width.
    add(QStringLiteral("bv_corner_vertical"), QSizeF(16, 38), label(kRed, QString(), kWhite, 2));
    add(QStringLiteral("bv_ext_author"), small, glyph(Glyph::User, kGrey));
    add(QStringLiteral("bv_ext_view"), small, glyph(Glyph::Eye, kGrey));
    add(QStringLiteral("bv_ext_comment"), small, glyph(Glyph::Comment, kGrey));
    // White, with a 1-point light border and 4-point corners, all inside the 20-point image.
    add(QStringLiteral("bv_item_bg"), QSizeF(20, 20), fillColour(kWhite, 4, QColor(0xe3, 0xe3, 0xe3)));
    add(QStringLiteral("bv_card_bg"), QSizeF(8, 8), fillColour(QColor(0xfb, 0xfb, 0xfb)));
    add(QStringLiteral("bv_tabbar_bg"), QSizeF(8, 49), fillColour(QColor(0xfa, 0xfa, 0xfa)));
    add(QStringLiteral("bv_home_bg"), QSizeF(375, 667), fillColour(QColor(0xf5, 0xf5, 0xf5)), Variants::Retina);

    // Avatars.
    for (int side : { 80, 164 })
        add(QStringLiteral("avatar_%1").arg(side), QSizeF(side / 2.0, side / 2.0), avatar());
    // avatar_80 and avatar_164 take their names from the 2x pixel side and are drawn at half that
    // in points. These are named by where they are used instead.
    add(QStringLiteral("info-user-avatar"), QSizeF(60, 60), avatar());
    add(QStringLiteral("sqHead"), QSizeF(40, 40), avatar());
    add(QStringLiteral("rcMember"), QSizeF(40, 40), avatar());
    add(QStringLiteral("info_user_avatar"), QSizeF(30, 30), avatar());
    // A full-width colour block at the main red, 2x and 3x only.
    add(QStringLiteral("userCenterPic"), QSizeF(375, 180), fillColour(kRed), Variants::Retina);
    add(QStringLiteral("bv_userinfo_bg"), QSizeF(375, 180), fillColour(QColor(0xb0, 0x10, 0x20)), Variants::Retina);

    // Details, web pages, votes.
    const struct { const char *name; Glyph g; QColor c; } detail[] = {
        { "bv_detail_back", Glyph::Back, kDark }, { "bv_detail_share", Glyph::Share, kDark },
        { "bv_detail_comment", Glyph::Comment, kDark }, { "bv_detail_collect", Glyph::Star, kDark },
        { "bv_detail_collected", Glyph::StarFilled, QColor(0xff, 0xb4, 0x00) },
        { "bv_web_fresh", Glyph::Refresh, kDark }, { "bv_web_copy", Glyph::Copy, kDark },
        { "bv_web_browser", Glyph::Globe, kDark }, { "toupiao_nomarl", Glyph::Square, kGrey },
        { "toupiao_hover", Glyph::Check, kRed }, { "vote_icon_checkbox_check_history", Glyph::Check, kGreen },
        { "bv_icon_checked", Glyph::Check, kRed }, { "bv_icon_uncheck", Glyph::Square, kGrey },
        { "selectImageTag", Glyph::Check, kGreen }, { "arrow_list", Glyph::Arrow, kGrey },
        { "user-icon-info-arrow", Glyph::Arrow, kGrey }, { "sqArrow", Glyph::Arrow, kGrey },
        { "bv_menu_favor", Glyph::Star, kGrey }, { "pointView", Glyph::Dots, kGrey },
        { "bv_detail_more", Glyph::Dots, kWhite },
    };
    // Every entry becomes a 24 x 24 icon with the glyph filling it.
    for (const auto &d : detail)
        add(QString::fromLatin1(d.name), mid, glyph(d.g, d.c));
    // The write-a-comment field of the comment list's bottom bar (stretched to the bar's width).
    add(QStringLiteral("bv_dip_detail_nor"), QSizeF(355, 30), fillColour(kWhite, 4, QColor(0xdd, 0xdd, 0xdd)));
    // The pressed state swaps in a light fill and a darker border.
    add(QStringLiteral("bv_dip_detail_pre"), QSizeF(355, 30), fillColour(kLight, 4, QColor(0xd0, 0xd0, 0xd0)));

    // Community.
    const struct { const char *name; Glyph g; QColor c; } community[] = {
        { "sqPraise", Glyph::Heart, kGrey }, { "sqPraiseSel", Glyph::HeartFilled, kRed },
        { "sqComment", Glyph::Comment, kGrey }, { "sqCommentSel", Glyph::Comment, kRed },
        { "sqShare", Glyph::Share, kGrey }, { "sqDel", Glyph::Trash, kGrey }, { "sqUser", Glyph::User, kGrey },
        { "sq_pic", Glyph::Picture, kGrey }, { "sq_video", Glyph::Video, kGrey },
        { "sq_music", Glyph::Music, kGrey }, { "sq_place", Glyph::Pin, kGrey },
        { "sq_place_success", Glyph::Pin, kBlue }, { "sq_choose", Glyph::Check, kGrey },
        { "sq_section", Glyph::Menu, kGrey }, { "sq_arrow_default", Glyph::Triangle, kGrey },
        { "sq_arrow_select", Glyph::Triangle, kRed }, { "sq_nav_sanjiaoxing", Glyph::Triangle, kWhite },
        { "sq_nav_sanjiaoxing_select", Glyph::Triangle, QColor(255, 255, 255, 150) },
        { "sq_nav_post", Glyph::Add, kWhite }, { "sq_nav_gou", Glyph::Check, kRed },
        { "sq_nav_bankuai", Glyph::Menu, kWhite }, { "sq_nav_user_shaow", Glyph::User, kDark },
        { "sq_nav_post_shaow", Glyph::Add, kDark }, { "sq_nav_bankuai_shaow", Glyph::Menu, kDark },
        { "more", Glyph::Dots, kGrey }, { "Smore", Glyph::Dots, kGrey }, { "image_delete", Glyph::Cancel, kRed },
        { "image_complete", Glyph::Check, kGreen }, { "submit-icon-location-on", Glyph::Pin, kBlue },
        { "submit-icon-location-off", Glyph::Pin, kGrey }, { "navbar-icon-back", Glyph::Back, kWhite },
        { "navbar-icon-back-active", Glyph::Back, QColor(255, 255, 255, 150) },
        { "navbar-icon-cancel", Glyph::Cancel, kWhite },
        { "navbar-icon-cancel-active", Glyph::Cancel, QColor(255, 255, 255, 150) },
        { "navbar-icon-submit", Glyph::Check, kWhite },
        { "navbar-icon-submit-active", Glyph::Check, QColor(255, 255, 255, 150) },
        { "bv_sh_submit_ok_nor", Glyph::Check, kWhite }, { "bv_sh_submit_ok_pre", Glyph::Check, kLight },
        { "bv_sh_submit_close_nor", Glyph::Cancel, kWhite },
        { "user_icon_info_modify", Glyph::Settings, kGrey }, { "user_icon_info_qq", Glyph::People, kBlue },
        { "user_icon_info_weibo", Glyph::Globe, kRed }, { "user_icon_info_tencent", Glyph::Globe, kBlue },
    };
    // Each entry is again a 24 x 24 icon at full size.
    for (const auto &d : community)
        add(QString::fromLatin1(d.name), mid, glyph(d.g, d.c));
    add(QStringLiteral("sq_ban_logo"), QSizeF(60, 60), disc(Glyph::People, kRed));
    add(QStringLiteral("SqBg"), QSizeF(375, 200), fillColour(QColor(0x3a, 0x6e, 0xa5)), Variants::Retina);
    // Translucent black behind a white user glyph, for the shadow variant.
    add(QStringLiteral("sqUser_shadow"), QSizeF(60, 60), disc(Glyph::User, QColor(0, 0, 0, 60)));
    add(QStringLiteral("user-bg-button-red"), QSizeF(20, 20), fillColour(kRed, 4));

    // The post detail: its bottom bar's like icons, the top bar's menu button, the back button
    // over pictures, and the speech bubble behind comments (stretched with the caps 20, 30, 2, 2,
    // so the tail sits in the top-left cap and the edges in the thin ones).
    add(QStringLiteral("sqdZan"), QSizeF(20, 20), glyph(Glyph::Heart, kGrey));
    add(QStringLiteral("sqdZanSel"), QSizeF(20, 20), glyph(Glyph::HeartFilled, kRed));
    add(QStringLiteral("sqMore"), nav, glyph(Glyph::Dots, kWhite));
    add(QStringLiteral("bv_nav_back_shadow"), nav, glyph(Glyph::Back, kDark));
    // The body starts 6 points in, and its right and bottom edges sit half a point inside, so the
    // 0.5-point border stays in the image. The tail rises from the body's top, between x 13 and x
    // 22, to its tip at (15, 0.5).
    add(QStringLiteral("sqWord"), QSizeF(40, 30), [](QPainter &p, const QSizeF &s) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(6, 6, s.width() - 6.5, s.height() - 6.5), 2, 2);
        QPainterPath tail;
        tail.moveTo(13, 6.5);
        tail.lineTo(15, 0.5);
        tail.lineTo(22, 6.5);
        tail.closeSubpath();
        p.setPen(QPen(QColor(0xe2, 0xe2, 0xe2), 0.5));
        p.setBrush(kWhite);
        // united merges body and tail into one outline, so no border line runs across the tail's
        // base.
        p.drawPath(bubble.united(tail));
    });

    // The member page's timeline comments sit in a speech bubble stretched with the caps 20, 30,
    // 2, 2 (the tail in the top-left cap), white and grey while touched; the bottom bar's
    // relation and user-info icons.
    for (const auto &[name, fill] : { std::pair { "centerBg", kWhite }, std::pair { "centerBgSel", QColor(0xe1, 0xe1, 0xe1) } }) {
        // The shape is sqWord's, except the body spans the whole width, half a point in from each
        // side, and the tail sits between x 10 and x 19. fill is captured per entry: white, or
        // grey for the touched state.
        add(QString::fromLatin1(name), QSizeF(40, 30), [fill](QPainter &p, const QSizeF &s) {
            QPainterPath bubble;
            bubble.addRoundedRect(QRectF(0.5, 6, s.width() - 1, s.height() - 6.5), 2, 2);
            QPainterPath tail;
            tail.moveTo(10, 6.5);
            tail.lineTo(13, 0.5);
            tail.lineTo(19, 6.5);
            tail.closeSubpath();
            p.setPen(QPen(QColor(0xe2, 0xe2, 0xe2), 0.5));
            p.setBrush(fill);
            p.drawPath(bubble.united(tail));
        });
    }
    // Relation icons at 16 x 16: an orange plus, and grey marks for the other states.
    add(QStringLiteral("bv_page_icon_follow"), small, glyph(Glyph::Add, QColor(0xf4, 0x71, 0x5f)));
    add(QStringLiteral("bv_page_icon_each"), small, glyph(Glyph::People, QColor(0xb6, 0xb6, 0xb6)));
    add(QStringLiteral("bv_page_icon_added"), small, glyph(Glyph::Check, QColor(0xb6, 0xb6, 0xb6)));
    add(QStringLiteral("bv_page_menu_info"), small, glyph(Glyph::Info, QColor(0xb6, 0xb6, 0xb6)));

    // Settings, weather, chat and the rest.
    const struct { const char *name; Glyph g; QColor c; } settings[] = {
        { "bv_setting_weather", Glyph::Weather, kBlue }, { "bv_setting_update", Glyph::Download, kGreen },
        { "bv_setting_score", Glyph::Star, kOrange }, { "bv_setting_recommend", Glyph::Share, kRed },
        { "bv_setting_myqr", Glyph::Qr, kDark }, { "bv_setting_guide", Glyph::Book, kBlue },
        { "bv_setting_feedback", Glyph::Comment, kGreen }, { "bv_setting_clear", Glyph::Broom, kOrange },
        { "bv_setting_backgroundmanager", Glyph::Picture, kBlue }, { "bv_setting_about", Glyph::Info, kGrey },
        { "pelto_rss_add", Glyph::Add, kRed }, { "pelto_rss_confirm", Glyph::Check, kRed },
        { "weather_index_uvi", Glyph::Sun, kOrange }, { "weather_index_umbrella", Glyph::Umbrella, kBlue },
        { "weather_index_sports", Glyph::Run, kGreen }, { "weather_index_drying", Glyph::Shirt, kOrange },
        { "weather_index_dress", Glyph::Shirt, kBlue }, { "weather_index_car_washing", Glyph::Car, kBlue },
        { "icon01", Glyph::Sun, kOrange },
    };
    // Each settings entry is a 24 x 24 icon in its own colour.
    for (const auto &d : settings)
        add(QString::fromLatin1(d.name), mid, glyph(d.g, d.c));
    // Icons of the account input boxes (shown at 20 x 20).
    const struct { const char *name; Glyph g; } account[] = {
        { "bv_login_icon_name", Glyph::User }, { "bv_login_icon_psw", Glyph::Lock },
        { "bv_login_icon_code", Glyph::Check }, { "uc_menu_icon_report", Glyph::Flag },
    };
    // All four are grey on transparency.
    for (const auto &d : account)
        add(QString::fromLatin1(d.name), QSizeF(20, 20), glyph(d.g, kGrey));
    // The sign-in screen's social buttons (50 x 50 circles; pressed a shade darker).
    const struct { const char *name; QColor c; const char *text; } social[] = {
        { "qq", QColor(0x12, 0xb7, 0xf5), "Q" }, { "wechat", QColor(0x2d, 0xc1, 0x00), "信" },
        { "sina", QColor(0xe6, 0x16, 0x2d), "博" },
    };
    // Each platform gets a circle: a radius of 25 is half of the 50-point side, so the rounded
    // rectangle is fully round. The pressed form uses darker(130) of the same colour.
    for (const auto &d : social) {
        add(QStringLiteral("bv_login_other_%1_nor").arg(QLatin1String(d.name)), QSizeF(50, 50),
            label(d.c, QString::fromUtf8(d.text), kWhite, 25));
        add(QStringLiteral("bv_login_other_%1_pre").arg(QLatin1String(d.name)), QSizeF(50, 50),
            label(d.c.darker(130), QString::fromUtf8(d.text), kWhite, 25));
    }
    // All six popups share the same blue drop disc.
    for (const char *name : { "weather_index_uvi_popup", "weather_index_umbrella_popup", "weather_index_sports_popup",
                              "weather_index_drying_popup", "weather_index_dress_popup",
                              "weather_index_car_washing_popup" })
        add(QString::fromLatin1(name), QSizeF(40, 40), disc(Glyph::Drop, kBlue));
    // The weather backgrounds reuse the guide background's lighter circle, at two screen sizes.
    add(QStringLiteral("bv_weather_bg"), QSizeF(375, 667), guideBackground(QColor(0x3a, 0x7b, 0xc8)), Variants::Retina);
    add(QStringLiteral("bv_weather_bg_960"), QSizeF(320, 480), guideBackground(QColor(0x3a, 0x7b, 0xc8)), Variants::Retina);
    // The weather page stretches these over its 80 x 60 badges ("资讯", PM2.5) and its 250-point
    // air-quality dial: drawn at those sizes, they are not scaled up.
    add(QStringLiteral("weather_early_warning_bg"), QSizeF(80, 60), fillColour(kOrange, 6));
    // The dial is drawn at its full 250-point size, the size given in the comment above.
    add(QStringLiteral("weather_pm25_bg"), QSizeF(250, 250), airQualityDial());
    // Translucent white (alpha 60) with 4-point corners, so it lightens whatever lies beneath.
    add(QStringLiteral("weather_index_bg"), QSizeF(20, 20), fillColour(QColor(255, 255, 255, 60), 4));
    // A square block of flat colour, 100 points a side.
    add(QStringLiteral("metro_default_bg"), QSizeF(100, 100), fillColour(QColor(0x5a, 0x8d, 0xc8)));
    // The settings rows stretch these over each whole 45-point row, so they are drawn at a row's
    // size: white with the hairlines of a group of rows (the group's top and bottom edge, an
    // inset line between rows).
    add(QStringLiteral("table_bg"), QSizeF(375, 45), settingsRow(true, true));
    // table_bg alone has both full lines, for a group of one row. A top row opens with the top
    // line and ends inset. A middle row has only the inset line. A bottom row closes with a
    // full-width line.
    add(QStringLiteral("table_bg_top"), QSizeF(375, 45), settingsRow(true, false));
    add(QStringLiteral("table_bg_middle"), QSizeF(375, 45), settingsRow(false, false));
    add(QStringLiteral("table_bg_bottom"), QSizeF(375, 45), settingsRow(false, true));
    add(QStringLiteral("card_bg"), QSizeF(20, 20), fillColour(kWhite, 4, QColor(0xe3, 0xe3, 0xe3)));
    // The sent bubble, pointing right, in its own green.
    add(QStringLiteral("chatto_bg_normal"), QSizeF(40, 30), bubble(QColor(0xa8, 0xe0, 0x6a), true));
    // The feedback greeting is white text on this bubble, on a near-white page.
    add(QStringLiteral("chatfrom_bg_normal"), QSizeF(40, 30), bubble(kBubbleBlue, false));
    // A single character on red. The corner radii, 12 and 13, are in rough proportion to the 57-
    // and 60-point sides.
    add(QStringLiteral("Icon"), QSizeF(57, 57), label(kRed, QStringLiteral("柏"), kWhite, 12));
    add(QStringLiteral("Icon-60"), QSizeF(60, 60), label(kRed, QStringLiteral("柏"), kWhite, 13));
    // The movie player's controls (white on the dark bars).
    const QSizeF playerButton(44, 44), playerSmall(30, 30);
    add(QStringLiteral("player_loading_logo"), QSizeF(120, 60), [](QPainter &p, const QSizeF &s) {
        // The video glyph sits in a 48-point square at the left, and the text is centred in the
        // rest of the 120-point width.
        drawGlyph(p, Glyph::Video, QColor(0x99, 0x99, 0x99), QRectF(4, 6, 48, 48));
        p.setPen(QColor(0x99, 0x99, 0x99));
        p.setFont(font(18, true));
        p.drawText(QRectF(52, 0, s.width() - 52, s.height()), Qt::AlignCenter, QStringLiteral("柏谷"));
    });
    // The fill fractions set the glyph size within the 44-point buttons: back and share at 0.6,
    // play and pause at 0.7.
    add(QStringLiteral("player-big-back"), playerButton, glyph(Glyph::Back, kWhite, 0.6));
    add(QStringLiteral("player-big-play"), playerButton, glyph(Glyph::Play, kWhite, 0.7));
    add(QStringLiteral("player-big-pause"), playerButton, glyph(Glyph::Pause, kWhite, 0.7));
    add(QStringLiteral("player-small-play"), playerSmall, glyph(Glyph::Play, kWhite, 0.8));
    add(QStringLiteral("player-small-pause"), playerSmall, glyph(Glyph::Pause, kWhite, 0.8));
    add(QStringLiteral("player-big-share"), playerButton, glyph(Glyph::Share, kWhite, 0.6));
    add(QStringLiteral("player-big-comment"), playerButton, glyph(Glyph::Comment, kWhite, 0.6));
    add(QStringLiteral("player-small-fullScreen"), playerSmall, [](QPainter &p, const QSizeF &s) {
        // Four corner brackets, using a and b at 20 and 80 percent of the width and c and d at 40
        // and 60 percent. The stroke is 8 percent of the width, 2.4 points on a 30-point button.
        p.setPen(stroke(kWhite, s.width() * 0.08));
        const qreal a = s.width() * 0.2, b = s.width() * 0.8, c = s.width() * 0.4, d = s.width() * 0.6;
        p.drawPolyline(QPolygonF({ { a, c }, { a, a }, { c, a } }));
        p.drawPolyline(QPolygonF({ { d, a }, { b, a }, { b, c } }));
        p.drawPolyline(QPolygonF({ { b, d }, { b, b }, { d, b } }));
        p.drawPolyline(QPolygonF({ { c, b }, { a, b }, { a, d } }));
    });
    auto speaker = [](bool sound) {
        return [sound](QPainter &p, const QSizeF &s) {
            // Scaling to the image size makes coordinates fractions, as in drawGlyph. No save or
            // restore is needed, because this is the image's last drawing before writeImage ends
            // its painter.
            p.scale(s.width(), s.height());
            p.setPen(Qt::NoPen);
            p.setBrush(kWhite);
            // A filled speaker cone, then either two sound arcs or a cross, stroked at 0.05 of the
            // size.
            p.drawPolygon(QPolygonF({ { 0.22, 0.4 }, { 0.34, 0.4 }, { 0.5, 0.26 }, { 0.5, 0.74 }, { 0.34, 0.6 }, { 0.22, 0.6 } }));
            p.setPen(stroke(kWhite, 0.05));
            p.setBrush(Qt::NoBrush);
            if (sound) {
                // Both arcs run from -60 to +60 degrees, so they open to the right of the cone.
                p.drawArc(QRectF(0.42, 0.36, 0.2, 0.28), -60 * 16, 120 * 16);
                p.drawArc(QRectF(0.4, 0.26, 0.34, 0.48), -60 * 16, 120 * 16);
            } else {
                p.drawLine(QPointF(0.58, 0.4), QPointF(0.76, 0.6));
                p.drawLine(QPointF(0.76, 0.4), QPointF(0.58, 0.6));
            }
        };
    };
    add(QStringLiteral("player-big-voice"), playerButton, speaker(true));
    add(QStringLiteral("player-big-novoice"), playerButton, speaker(false));
    // A white glyph on a white disc leaves a plain white dot for the slider thumb.
    add(QStringLiteral("player-big-thumb"), QSizeF(18, 18), disc(Glyph::Square, kWhite, kWhite));
    add(QStringLiteral("player-small-thumb"), QSizeF(14, 14), disc(Glyph::Square, kWhite, kWhite));
    // Share panel platforms. The panel crosses two pairs over (the WeChat friend button shows
    // "weiXinTimeline", the mail button "message", the SMS button "email"), so each picture is
    // drawn for the button that shows it.
    const QSizeF shareButton(60, 60);
    add(QStringLiteral("sina"), shareButton, shareIcon(QColor(0xe6, 0x16, 0x2d), QStringLiteral("微博")));
    add(QStringLiteral("tenXun"), shareButton, shareIcon(QColor(0x1d, 0x8b, 0xd6), QStringLiteral("腾讯")));
    // Labels and colours follow the pairing in the comment above, not the file names.
    add(QStringLiteral("weiXinTimeline"), shareButton, shareIcon(QColor(0x2d, 0xc1, 0x00), QStringLiteral("好友")));
    add(QStringLiteral("weiXinFriend"), shareButton, shareIcon(QColor(0x1a, 0xad, 0x19), QStringLiteral("朋友圈")));
    add(QStringLiteral("qqZone"), shareButton, shareIcon(QColor(0xf5, 0xb7, 0x00), QStringLiteral("空间")));
    add(QStringLiteral("qq"), shareButton, shareIcon(QColor(0x12, 0xb7, 0xf5), QStringLiteral("QQ")));
    add(QStringLiteral("message"), shareButton, shareIcon(QColor(0x4a, 0x90, 0xe2), QStringLiteral("邮件")));
    add(QStringLiteral("email"), shareButton, shareIcon(QColor(0x5a, 0xc8, 0x5a), QStringLiteral("短信")));
    // Thin solid strips, 6 x 3 and 6 x 2 points, in blue and grey.
    add(QStringLiteral("progress_blue"), QSizeF(6, 3), fillColour(kBlue));
    add(QStringLiteral("progress_gray"), QSizeF(6, 3), fillColour(QColor(0x99, 0x99, 0x99)));
    add(QStringLiteral("progress_small_blue"), QSizeF(6, 2), fillColour(kBlue));
    add(QStringLiteral("progress_small_gray"), QSizeF(6, 2), fillColour(QColor(0x99, 0x99, 0x99)));

    // The user centre's menu and the address book's group pictures.
    const struct { const char *name; Glyph g; } menu[] = {
        { "bv_menu_message", Glyph::Bell }, { "bv_menu_info", Glyph::Info }, { "bv_menu_friends", Glyph::People },
        { "bv_menu_fans", Glyph::Heart }, { "bv_menu_black", Glyph::Cancel }, { "bv_menu_post", Glyph::Book },
        { "bv_menu_comment", Glyph::Comment }, { "bv_menu_joint", Glyph::HeartFilled }, { "bv_menu_setting", Glyph::Settings },
    };
    // Menu icons are drawn in one grey at 24 x 24.
    for (const auto &m : menu)
        add(QString::fromLatin1(m.name), QSizeF(24, 24), glyph(m.g, QColor(0x99, 0x99, 0x99)));
    add(QStringLiteral("bv_chat_my_group_2x"), QSizeF(40, 40), glyph(Glyph::People, QColor(0x4a, 0x90, 0xe2)));
    add(QStringLiteral("bv_chat_group_def_2x"), QSizeF(40, 40), glyph(Glyph::People, QColor(0x99, 0x99, 0x99)));

    // The chat screens: conversation portraits, the muted mark, the group member tiles.
    add(QStringLiteral("bv_chat_avatar_2x"), QSizeF(40, 40), disc(Glyph::User, QColor(0xc8, 0xcd, 0xd3)));
    add(QStringLiteral("bv_chat_msg_list_group_2x"), QSizeF(40, 40), disc(Glyph::People, QColor(0x4a, 0x90, 0xe2)));
    add(QStringLiteral("bv_chat_group_default_2x"), QSizeF(40, 40), disc(Glyph::People, QColor(0x99, 0x99, 0x99)));
    // A 12-point grey bell for the muted mark.
    add(QStringLiteral("bv_chat_msg_notip"), QSizeF(12, 12), glyph(Glyph::Bell, QColor(0xb2, 0xb2, 0xb2)));
    // Round like the member portraits beside them: the grid clips every tile to a circle.
    const QColor tileBorder(0xcd, 0xcd, 0xcd), tileSign(0x99, 0x99, 0x99);
    // A white circle: 24.5 is half of the 49-point inset rectangle of a 50-point tile. It has a
    // 1-point border, with a grey plus at half size on top.
    add(QStringLiteral("bv_chat_menu_add"), QSizeF(50, 50),
        stack({ fillColour(Qt::white, 24.5, tileBorder), glyph(Glyph::Add, tileSign, 0.5) }));
    add(QStringLiteral("bv_chat_menu_remove"), QSizeF(50, 50),
        stack({ fillColour(Qt::white, 24.5, tileBorder), [=](QPainter &p, const QSizeF &s) {
                    // The minus is drawn directly, as a stroke 4.5 percent of the width across the
                    // middle 40 percent.
                    p.setPen(stroke(tileSign, s.width() * 0.045));
                    p.drawLine(QPointF(s.width() * 0.3, s.height() / 2), QPointF(s.width() * 0.7, s.height() / 2));
                } }));
    // A small cancel disc in red, 18 points across.
    add(QStringLiteral("bv_chat_group_member_delete"), QSizeF(18, 18), disc(Glyph::Cancel, QColor(0xfc, 0x63, 0x60)));

    return v;
}

bool writeImage(const Spec &spec, int scale, const QString &folder)
{
    // The image is size * scale pixels, rounded: 22 x 22 at 3x is 66 x 66. The painter is scaled
    // by the same factor, so spec.paint works in points.
    const QSize pixels(qRound(spec.size.width() * scale), qRound(spec.size.height() * scale));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // Starts transparent, so anything a painter leaves undrawn stays clear.
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        spec.paint(p, spec.size);
    }
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    const QString path = folder + u'/' + spec.name + suffix + QStringLiteral(".png");
    // An indexed palette keeps these flat pictures small.
    const QImage out = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    // For PNG, quality 0 asks for the strongest compression, which loses nothing. The call returns
    // false when the file cannot be written.
    return out.save(path, "PNG", 0);
}

#ifdef BV_HAVE_QRENCODE
// The recommendation QR code ("bv_recommend_qrcode"): appInfo "shareUrl" of the package's
// system.json, level M, black modules on white with a quiet zone of 4 modules, each module a
// whole number of pixels, about 191 points wide.
bool writeQrcode(const QString &folder)
{
    // system.json is read from the ConfigureFiles folder beside the image folder.
    QFile file(folder + QStringLiteral("/../ConfigureFiles/system.json"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A missing key at any level yields an empty value. A file with no appInfo.shareUrl, or one
    // that is not JSON, ends as an empty url and a false return.
    const QString url = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("appInfo")).toObject()
                            .value(QStringLiteral("shareUrl")).toString();
    if (url.isEmpty())
        return false;
    const QByteArray text = url.toUtf8();
    // Version 0 lets the library pick the smallest version that fits. 8-bit mode with case
    // sensitivity on encodes the UTF-8 bytes as they are.
    QRcode *code = QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return false;
    const int width = code->width;
    // The quiet zone adds four modules on each side, so the width grows by 8.
    const int modules = width + 8;
    bool ok = true;
    for (int scale = 1; scale <= 3; ++scale) {
        // Module pixels are 191 * scale divided by all modules, rounded down and at least 1. A
        // 25-module code has 33 modules with the margin, giving 5, 11 and 17 pixels per module and
        // images 165, 363 and 561 pixels wide.
        const int side = qMax(1, int(191.0 * scale / modules));
        QImage image(modules * side, modules * side, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        for (int y = 0; y < width; ++y) {
            for (int x = 0; x < width; ++x) {
                // Bit 0 of each byte marks a dark module. Rows and columns are shifted by the
                // 4-module quiet zone.
                if (code->data[y * width + x] & 1) {
                    for (int dy = 0; dy < side; ++dy) {
                        uchar *line = image.scanLine((y + 4) * side + dy);
                        for (int dx = 0; dx < side; ++dx)
                            line[(x + 4) * side + dx] = 0;
                    }
                }
            }
        }
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        // ok comes last in the expression, so every scale is still tried after a failed save.
        ok = image.save(folder + QStringLiteral("/bv_recommend_qrcode") + suffix + QStringLiteral(".png"), "PNG", 0) && ok;
    }
    // Freed after all three scales, since each one reads code->data.
    QRcode_free(code);
    return ok;
}
#endif

} // namespace

int main(int argc, char **argv)
{
    // The application object comes first, because the fonts and text drawing on the images rely on
    // it.
    QGuiApplication app(argc, argv);
    // The first argument is the output folder, defaulting to package/Images under the current
    // directory. mkpath creates it together with any missing parents.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("package/Images");
    QDir().mkpath(folder);
#ifdef BV_HAVE_QRENCODE
    // When built with QR support, a failed QR code ends the run before any other image is written.
    if (!writeQrcode(folder)) {
        std::fprintf(stderr, "cannot write bv_recommend_qrcode\n");
        return 1;
    }
    // "qrcode" as the second argument: the QR code only.
    if (argc > 2 && QByteArray(argv[2]) == "qrcode")
        return 0;
#endif
    int written = 0;
    // Each spec is written at scales 1 to 3, skipping 1x for Retina specs. The first failed write
    // exits with status 1 and leaves the files already written in place.
    for (const Spec &spec : specs()) {
        for (int scale = 1; scale <= 3; ++scale) {
            if (scale == 1 && spec.variants == Variants::Retina)
                continue;
            if (!writeImage(spec, scale, folder)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(spec.name));
                return 1;
            }
            ++written;
        }
    }
    // The count covers every scale written, alongside the folder's absolute path.
    std::printf("%d images in %s\n", written, qPrintable(QFileInfo(folder).absoluteFilePath()));
    return 0;
}
