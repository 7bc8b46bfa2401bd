/*
 * Shows a still image, a highlighted alternative, a cross-dissolve between two pictures, or a
 * timed sequence of frames. All of these pass through displayedImage, which drawing and sizing
 * read. A cross-dissolve keeps the outgoing picture in m_fadingImage and moves
 * m_transitionProgress from 0 to 1 through the animation engine; at 1 the old picture is dropped
 * and the transition ends. Frame animation runs on single scheduled timers, each showing one frame
 * and then scheduling the next. Stopping cancels the pending timer and sets the frame index back
 * to -1.
 */
#include "platform/controls/ImageView.h"

#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/Animation.h"

#include <QtGui/QImageReader>
#include <QtGui/QPainter>

#include <cmath>

namespace ui {

ImageView::ImageView(const QRectF &frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

// The frame is the image's own size, placed at the origin.
ImageView::ImageView(const Image &image) : ImageView(QRectF(QPointF(0, 0), image.size()))
{
    m_image = image;
}

ImageView::~ImageView()
{
    // Cancels the pending frame timer so it does not fire after the view is gone.
    if (m_timer)
        m_timer->invalidate();
}

void ImageView::setImage(const Image &image)
{
    // A running cross-dissolve is brought to its end at once, without animation, so the old fading
    // picture is dropped instead of lingering over the new one.
    if (isTransitioning())
        performWithoutAnimation([this] { animateTransition(1.0, 1.0); });
    const QSizeF oldSize = m_image.size();
    m_image = image;
    // The intrinsic size is invalidated only when the picture's size changes.
    if (oldSize != image.size())
        invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void ImageView::transitionToImage(const Image &image, double duration)
{
    if (duration <= 0) {
        setImage(image);
        return;
    }
    // Read before setImage, which would end any running transition and change what is displayed.
    const Image old = displayedImage();
    setImage(image);
    // With nothing shown before, a 1×1 transparent image fades out, so isTransitioning is true and
    // the new picture fades in from nothing.
    m_fadingImage = old.isNull() ? Image::fromColor(Qt::transparent, QSizeF(1, 1)) : old;
    m_transitionProgress = 0;
    // A linear animation carries the progress from 0 to 1 over the given duration.
    animate(duration, 0, AnimationCurveLinear, [this] { animateTransition(0.0, 1.0); });
}

void ImageView::animateTransition(double from, double to)
{
    AnimationEngine::instance().animateProperty(
        this, QStringLiteral("imageTransition"), from, to, platform::guard(this, [this](const QVariant &value) {
            m_transitionProgress = value.toDouble();
            // At the end the fading picture is cleared, which ends isTransitioning and the
            // two-picture drawing path.
            if (m_transitionProgress >= 1)
                m_fadingImage = Image();
            setNeedsDisplay();
        }));
}

void ImageView::setHighlightedImage(const Image &image)
{
    m_highlightedImage = image;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void ImageView::setAnimationImages(const QList<Image> &images, double duration)
{
    // Any running sequence stops first, and the per-frame delays are cleared because they belonged
    // to the old frames.
    stopAnimating();
    m_frames = images;
    m_delays.clear();
    // With no duration, each frame gets 1/30 s: 15 frames last 0.5 s.
    m_duration = duration > 0 ? duration : images.size() / 30.0;
}

bool ImageView::loadAnimatedImage(const QString &path)
{
    QImageReader reader(path);
    QList<Image> frames;
    QList<double> delays;
    while (reader.canRead()) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        frames.append(Image(frame));
        const int delay = reader.nextImageDelay();
        // Delays come in milliseconds (40 becomes 0.04 s); a frame with no positive delay shows
        // for 0.1 s.
        delays.append(delay > 0 ? delay / 1000.0 : 0.1);
    }
    if (frames.isEmpty())
        return false;
    // setAnimationImages clears m_delays, so the file's delays must be stored after this call.
    setAnimationImages(frames);
    m_delays = delays;
    m_image = frames.first();
    invalidateIntrinsicContentSize();
    // A single-frame file is shown still, without a timer.
    if (frames.size() > 1)
        startAnimating();
    setNeedsDisplay();
    return true;
}

void ImageView::startAnimating()
{
    // With no frames, or a timer already pending, starting again is ignored.
    if (m_frames.isEmpty() || m_timer)
        return;
    m_loops = 0;
    showFrame(0);
    scheduleNextFrame();
}

void ImageView::scheduleNextFrame()
{
    // Uses the frame's own delay when the file gave one, otherwise an even share: 2 s over 8
    // frames gives 0.25 s each.
    const double delay = m_frameIndex < m_delays.size() ? m_delays.at(m_frameIndex)
                                                        : m_duration / std::max<qsizetype>(1, m_frames.size());
    // Waits at least 10 ms between frames.
    m_timer = platform::Timer::scheduled(std::max(0.01, delay), false, platform::guard(this, [this](platform::Timer &) {
        // Cleared first, so isAnimating is false while this callback runs, and ending after the
        // last loop leaves no timer behind.
        m_timer.reset();
        int next = m_frameIndex + 1;
        if (next >= m_frames.size()) {
            ++m_loops;
            // With a repeat count of 2, the sequence stops after wrapping a second time, and a
            // frame index of -1 returns to the still image.
            if (m_repeatCount > 0 && m_loops >= m_repeatCount) {
                m_frameIndex = -1;
                setNeedsDisplay();
                return;
            }
            next = 0;
        }
        showFrame(next);
        scheduleNextFrame();
    }));
}

void ImageView::stopAnimating()
{
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    // -1 means no frame, so displayedImage falls back to the highlighted or the still image.
    m_frameIndex = -1;
    setNeedsDisplay();
}

void ImageView::showFrame(int index)
{
    m_frameIndex = index;
    setNeedsDisplay();
}

Image ImageView::displayedImage() const
{
    // In order: the current frame, then the highlighted image when highlighted and set, then the
    // still image.
    if (m_frameIndex >= 0 && m_frameIndex < m_frames.size())
        return m_frames.at(m_frameIndex);
    if (m_highlighted && !m_highlightedImage.isNull())
        return m_highlightedImage;
    return m_image;
}

QSizeF ImageView::sizeThatFits(const QSizeF &size) const
{
    Q_UNUSED(size);
    return displayedImage().size();
}

QSizeF ImageView::intrinsicContentSize() const
{
    const Image shown = displayedImage();
    if (shown.isNull())
        return QSizeF(NoIntrinsicMetric, NoIntrinsicMetric);
    return shown.size();
}

QRectF ImageView::imageRect() const
{
    const Image shown = displayedImage();
    if (shown.isNull())
        return QRectF();
    // Stretchable images fill the bounds whatever the mode.
    if (!shown.capInsets().isZero())
        return bounds();
    return rectForContentMode(contentMode(), shown.size(), bounds());
}

void ImageView::draw(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(rect);
    const Image shown = displayedImage();
    if (isTransitioning()) {
        // The old picture, then the new one over it at the progress's opacity: for an opaque
        // old picture the layer is old * (1 - p) + new * p.
        const QTransform device = painter->deviceTransform();
        // The device scale is the length of the transform's first column, never below 1, so the
        // offscreen layer matches device pixels: at 2× the layer is twice the bounds in each
        // dimension.
        const qreal scale = std::max<qreal>(1, std::hypot(device.m11(), device.m12()));
        const QRectF area = bounds();
        // At least 1×1, so empty bounds still give a valid image.
        QImage layer((area.size() * scale).toSize().expandedTo(QSize(1, 1)),
                     QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter mix(&layer);
            mix.setRenderHint(QPainter::SmoothPixmapTransform);
            mix.scale(scale, scale);
            mix.translate(-area.topLeft());
            const QRectF fadingRect = !m_fadingImage.capInsets().isZero()
                ? area
                : rectForContentMode(contentMode(), m_fadingImage.size(), area);
            m_fadingImage.draw(&mix, fadingRect);
            mix.setOpacity(m_transitionProgress);
            if (!shown.isNull())
                shown.draw(&mix, imageRect());
        }
        // The finished mix is drawn once, scaled back into the bounds.
        painter->drawImage(area, layer);
        return;
    }
    if (shown.isNull())
        return;
    shown.draw(painter, imageRect());
}

} // namespace ui
