#include "platform/RasterizingEffect.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsItem>

#include <cmath>

namespace ui {
namespace {

int s_liveEffects = 0;

// A view larger than this on the screen, in device pixels (about four screens), is drawn as
// usual: a picture of a huge post would hold tens of megabytes.
constexpr qreal kMostPicturePixels = 4.0 * 1024 * 1024;

// Whether `a` and `b` differ only by a translation.
bool sameButTranslation(const QTransform &a, const QTransform &b)
{
    return qFuzzyCompare(a.m11(), b.m11()) && qFuzzyCompare(1 + a.m12(), 1 + b.m12())
        && qFuzzyCompare(1 + a.m21(), 1 + b.m21()) && qFuzzyCompare(a.m22(), b.m22())
        && qFuzzyCompare(1 + a.m13(), 1 + b.m13()) && qFuzzyCompare(1 + a.m23(), 1 + b.m23())
        && qFuzzyCompare(a.m33(), b.m33());
}

// The picture already holds the view's opacity (and its ancestors').
void drawUntransformed(QPainter *painter, const QPoint &origin, const QPixmap &picture)
{
    const QTransform transform = painter->worldTransform();
    const qreal opacity = painter->opacity();
    painter->setWorldTransform(QTransform());
    painter->setOpacity(1);
    painter->drawPixmap(origin, picture);
    painter->setOpacity(opacity);
    painter->setWorldTransform(transform);
}

// A picture whose every pixel is opaque is kept without its alpha channel: copying it is then
// a plain copy of rows, not a blend of each pixel.
QPixmap opaqueWhereItIs(const QPixmap &picture)
{
    QImage image = picture.toImage();
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return picture;
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QRgb all = 0xff000000;
        for (int x = 0; x < width; ++x)
            all &= line[x];
        if (qAlpha(all) != 255)
            return picture;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    QPixmap opaque = QPixmap::fromImage(std::move(image));
    opaque.setDevicePixelRatio(picture.devicePixelRatio());
    return opaque;
}

} // namespace

RasterizingEffect::RasterizingEffect(QObject *parent) : QGraphicsEffect(parent)
{
    ++s_liveEffects;
}

RasterizingEffect::~RasterizingEffect()
{
    --s_liveEffects;
}

void RasterizingEffect::subtreeChanged(QGraphicsItem *item, bool includingItself)
{
    if (s_liveEffects == 0 || !item)
        return;
    for (QGraphicsItem *holder = includingItself ? item : item->parentItem(); holder; holder = holder->parentItem()) {
        if (auto *effect = dynamic_cast<RasterizingEffect *>(holder->graphicsEffect()))
            effect->dropPicture();
    }
}

void RasterizingEffect::draw(QPainter *painter)
{
    const QTransform now = painter->worldTransform();
    if (!m_picture.isNull() && sameButTranslation(now, m_takenUnder)
        && qFuzzyCompare(painter->opacity(), m_takenAtOpacity)) {
        // Moved by a fraction of a pixel, the picture goes to the nearest whole pixel.
        const QPoint shift(int(std::lround(now.dx() - m_takenUnder.dx())),
                           int(std::lround(now.dy() - m_takenUnder.dy())));
        drawUntransformed(painter, m_pictureOrigin + shift, m_picture);
        return;
    }
    m_picture = QPixmap();
    if (m_changedSinceLastFrame) {
        m_changedSinceLastFrame = false;
        drawSource(painter);
        return;
    }
    const QRectF area = sourceBoundingRect(Qt::DeviceCoordinates);
    if (area.width() * area.height() > kMostPicturePixels) {
        drawSource(painter);
        return;
    }
    QPoint origin;
    m_picture = sourcePixmap(Qt::DeviceCoordinates, &origin, QGraphicsEffect::NoPad);
    if (m_picture.isNull()) {
        drawSource(painter);
        return;
    }
    ++m_picturesTaken;
    m_picture = opaqueWhereItIs(m_picture);
    m_pictureOrigin = origin;
    m_takenUnder = now;
    m_takenAtOpacity = painter->opacity();
    drawUntransformed(painter, origin, m_picture);
}

void RasterizingEffect::sourceChanged(ChangeFlags flags)
{
    Q_UNUSED(flags);
    dropPicture();
}

void RasterizingEffect::dropPicture()
{
    m_picture = QPixmap();
    m_changedSinceLastFrame = true;
}

} // namespace ui
