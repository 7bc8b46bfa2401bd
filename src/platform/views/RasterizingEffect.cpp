#include "platform/views/RasterizingEffect.h"

#include "platform/images/Image.h"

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
void drawUntransformed(QPainter *painter, const QPoint &origin, const QImage &picture)
{
    const QTransform transform = painter->worldTransform();
    const qreal opacity = painter->opacity();
    painter->setWorldTransform(QTransform());
    painter->setOpacity(1);
    painter->drawImage(origin, picture);
    painter->setOpacity(opacity);
    painter->setWorldTransform(transform);
}

bool everyPixelOpaque(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QRgb all = 0xff000000;
        for (int x = 0; x < width; ++x)
            all &= line[x];
        if (qAlpha(all) != 255)
            return false;
    }
    return true;
}

// A picture whose every pixel is opaque is read without its alpha channel: copying it is then
// a plain copy of rows, not a blend of each pixel. Its pixels are not copied (the effect's
// source keeps the pixmap in its cache too; 4 MB for a screen at 2x).
QImage drawablePicture(const QPixmap &picture)
{
    const QImage image = picture.toImage();
    if (image.format() != QImage::Format_ARGB32_Premultiplied || !everyPixelOpaque(image))
        return image;
    return Image::sharedArea(image, image.rect(), QImage::Format_RGB32);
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
    // Qt moves its copy with the view while both this frame and the last drew it translated
    // only (the window does), and drops it at any other change of the transform.
    const bool qtKeptItsCopy = now == m_lastDrawnUnder
        || (now.type() <= QTransform::TxTranslate && m_lastDrawnUnder.type() <= QTransform::TxTranslate);
    m_lastDrawnUnder = now;
    if (!m_picture.isNull() && sameButTranslation(now, m_takenUnder)
        && qFuzzyCompare(painter->opacity(), m_takenAtOpacity)) {
        if (qtKeptItsCopy) {
            // Qt makes its copy of the view again after any repaint asked of an item inside,
            // whoever asked (a QGraphicsItem::update through a base pointer, Qt's own items):
            // a new copy is a change that no view announced.
            QPoint origin;
            const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &origin, QGraphicsEffect::NoPad);
            if (!source.isNull() && source.cacheKey() != m_sourceKey) {
                keepPicture(source, origin, painter);
                m_changedAtLastDraw = true;
                drawUntransformed(painter, origin, m_picture);
                return;
            }
        }
        // Moved by a fraction of a pixel, the picture goes to the nearest whole pixel.
        const QPoint shift(int(std::lround(now.dx() - m_takenUnder.dx())),
                           int(std::lround(now.dy() - m_takenUnder.dy())));
        drawUntransformed(painter, m_pictureOrigin + shift, m_picture);
        m_changedAtLastDraw = false;
        return;
    }
    m_picture = QImage();
    // A change right after a frame that saw none (a page loaded anew as it comes into view) is
    // taken at once; a subtree that changed at the last frame too is drawn as usual until it
    // stays the same for a frame.
    const bool changed = m_changedSinceLastFrame;
    m_changedSinceLastFrame = false;
    const bool changing = changed && m_changedAtLastDraw;
    m_changedAtLastDraw = changed;
    if (changing) {
        drawSource(painter);
        return;
    }
    const QRectF area = sourceBoundingRect(Qt::DeviceCoordinates);
    if (area.width() * area.height() > kMostPicturePixels) {
        drawSource(painter);
        return;
    }
    QPoint origin;
    const QPixmap taken = sourcePixmap(Qt::DeviceCoordinates, &origin, QGraphicsEffect::NoPad);
    if (taken.isNull()) {
        drawSource(painter);
        return;
    }
    keepPicture(taken, origin, painter);
    drawUntransformed(painter, origin, m_picture);
}

void RasterizingEffect::keepPicture(const QPixmap &source, const QPoint &origin, const QPainter *painter)
{
    ++m_picturesTaken;
    m_picture = drawablePicture(source);
    m_sourceKey = source.cacheKey();
    m_pictureOrigin = origin;
    m_takenUnder = painter->worldTransform();
    m_takenAtOpacity = painter->opacity();
}

void RasterizingEffect::sourceChanged(ChangeFlags flags)
{
    Q_UNUSED(flags);
    dropPicture();
}

void RasterizingEffect::dropPicture()
{
    m_picture = QImage();
    m_changedSinceLastFrame = true;
}

} // namespace ui
