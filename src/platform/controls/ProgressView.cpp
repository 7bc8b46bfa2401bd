/*
 * Keeps two progress values. m_progress is the clamped target that progress() reports at once.
 * m_shownProgress is the fraction draw() paints, and the animation engine moves it from the old
 * target to the new one through a guarded callback.
 */
#include "platform/controls/ProgressView.h"

#include "platform/runtime/Guard.h"
#include "platform/views/Animation.h"

#include <QtGui/QPainter>

namespace ui {

ProgressView::ProgressView(const QRectF &frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

void ProgressView::setProgress(float progress, bool animated)
{
    const float from = m_progress;
    m_progress = std::clamp(progress, 0.0f, 1.0f);
    // The guard ties the callback to this view. Each engine update stores the value it is handed
    // and asks for a repaint, and draw() reads only that shown value.
    auto apply = platform::guard(this, [this](const QVariant &value) {
        m_shownProgress = value.toDouble();
        setNeedsDisplay();
    });
    if (animated) {
        // When animated, the same engine call is made inside an animate(0.25) block, so the
        // painted fill moves over that time.
        animate(0.25, [&] {
            AnimationEngine::instance().animateProperty(this, QStringLiteral("progress"), double(from),
                                                        double(m_progress), apply);
        });
    } else {
        AnimationEngine::instance().animateProperty(this, QStringLiteral("progress"), double(from),
                                                    double(m_progress), apply);
    }
}

void ProgressView::setProgressTintColor(const QColor &color)
{
    m_progressTint = color;
    setNeedsDisplay();
}

void ProgressView::setTrackTintColor(const QColor &color)
{
    m_trackTint = color;
    setNeedsDisplay();
}

void ProgressView::draw(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(rect, m_trackTint);
    // The fill width is the track width times the shown fraction. For example, 0.4 on a 200-point
    // bar fills 80 points from the left, over the full track.
    painter->fillRect(QRectF(rect.topLeft(), QSizeF(rect.width() * m_shownProgress, rect.height())), m_progressTint);
}

} // namespace ui
