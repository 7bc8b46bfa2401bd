/*
 * Scrolls and zooms content by moving the view's bounds origin, the content offset, through drags,
 * a pan gesture, the wheel, deceleration and timed animations. Each offset change made here goes
 * through applyOffset, which notifies observers and the delegate and then lays out. m_dragging
 * tracks a finger drag, and m_motion says whether the single repeating timer is animating or
 * decelerating. The flags m_decelerating, m_scrollingAnimation and m_zooming decide which delegate
 * callback finishMotion sends. The two indicator subviews are repositioned on each change and are
 * shown only while the view moves or shortly after flashIndicators.
 */
#include "platform/views/ScrollView.h"

#include "platform/input/GestureRecognizer.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// One tick per frame at 60 Hz.
constexpr double kFrameInterval = 1.0 / 60.0;
// Seconds taken by animated scrolls, zooms and paging.
constexpr double kAnimationDuration = 0.3;
// How fast an overshoot beyond an edge stops, and how fast it springs back.
constexpr double kOvershootStopTime = 0.03;
constexpr double kSpringBackTime = 0.08;
// Below this speed (points per second) a deceleration has ended.
constexpr double kRestSpeed = 4.0;
// A release slower than this does not decelerate.
constexpr double kMinimumFlingSpeed = 10.0;
// A paging release faster than this turns the page even short of half way.
constexpr double kPageFlipSpeed = 300.0;
// Indicator thickness and its distance from the edge, in points; the fade delay is in seconds.
constexpr double kIndicatorWidth = 2.5;
constexpr double kIndicatorMargin = 2.5;
constexpr double kIndicatorFadeDelay = 0.5;

// A cubic ease-out that starts fast and ends slowly: 0.5 maps to 1 − 0.125 = 0.875, and progress
// past 1 stays at 1.
double easeOut(double progress)
{
    const double remaining = 1.0 - std::clamp(progress, 0.0, 1.0);
    return 1.0 - remaining * remaining * remaining;
}

// Equal within 1e-6 on each axis.
bool nearlyEqual(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
}

} // namespace

// Clips its content, installs the pan recognizer, and adds both indicators hidden, translucent and
// not taking touches.
ScrollView::ScrollView(const QRectF &frame) : View(frame)
{
    setClipsToBounds(true);
    m_pan = new PanGestureRecognizer([this](GestureRecognizer &) { onPan(); });
    // A pan along an axis the view cannot scroll leaves the touch to an enclosing scroller.
    m_pan->shouldBegin = [this](GestureRecognizer &) {
        // Picks the dominant axis: a translation of (10, 3) is horizontal, so the pan begins only
        // if the view can scroll horizontally.
        const QPointF t = m_pan->translationInView(this);
        if (std::abs(t.x()) > std::abs(t.y()))
            return canScrollHorizontally();
        return canScrollVertically();
    };
    addGestureRecognizer(m_pan);

    m_verticalIndicator = new View();
    m_horizontalIndicator = new View();
    for (View *indicator : { m_verticalIndicator.data(), m_horizontalIndicator.data() }) {
        indicator->setBackgroundColor(QColor(0, 0, 0, 90));
        indicator->setCornerRadius(kIndicatorWidth / 2);
        indicator->setUserInteractionEnabled(false);
        indicator->setHidden(true);
        addSubview(indicator);
    }
}

ScrollView::~ScrollView()
{
    // Nothing is told to the delegate while the view goes.
    m_delegate.reset();
    // Stops the timer so it sends no more ticks; its callback also checks a QPointer to the view.
    if (m_timer)
        m_timer->invalidate();
    // Subviews (refresh headers among them) may still talk to the scroll view while they go.
    const QList<View *> children = subviews();
    for (View *child : children)
        delete child;
    m_observers.clear();
}

// Null and duplicate observers are ignored.
void ScrollView::addObserver(ScrollViewObserver *observer)
{
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void ScrollView::removeObserver(ScrollViewObserver *observer)
{
    m_observers.removeAll(observer);
}

void ScrollView::notifyObservers(void (ScrollViewObserver::*method)(ScrollView &))
{
    // An observer may remove itself (or others) while being told.
    const QList<ScrollViewObserver *> observers = m_observers;
    for (ScrollViewObserver *observer : observers) {
        if (m_observers.contains(observer))
            (observer->*method)(*this);
    }
}

void ScrollView::setContentOffset(const QPointF &offset)
{
    applyOffset(offset);
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    // Without animation, only a running animated scroll is stopped; a deceleration or zoom
    // animation keeps going.
    if (!animated || nearlyEqual(offset, contentOffset())) {
        if (m_motion == Motion::Animating && m_scrollingAnimation)
            stopMotion();
        applyOffset(offset);
        return;
    }
    // Any motion stops, and the flag makes finishMotion report scrollViewDidEndScrollingAnimation.
    // The current scale is passed so no zoom happens.
    stopMotion();
    m_scrollingAnimation = true;
    startAnimation(offset, kAnimationDuration, m_zoomScale);
}

// An identical offset returns early, so no observer or delegate hears about it. The order is: the
// bounds move, the subclass hook runs, the indicators follow, observers and the delegate are told,
// then layout runs at once.
void ScrollView::applyOffset(const QPointF &offset)
{
    if (offset == contentOffset())
        return;
    setBoundsOrigin(offset);
    contentOffsetChanged();
    updateIndicators();
    notifyObservers(&ScrollViewObserver::scrollViewContentOffsetChanged);
    if (m_delegate)
        m_delegate->scrollViewDidScroll(*this);
    setNeedsLayout();
    layoutIfNeeded();
}

// An unchanged size sends nothing. The offset is not clamped here.
void ScrollView::setContentSize(const QSizeF &size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    updateIndicators();
    notifyObservers(&ScrollViewObserver::scrollViewContentSizeChanged);
}

void ScrollView::setContentInset(const EdgeInsets &insets)
{
    if (insets == m_contentInset)
        return;
    m_contentInset = insets;
    notifyObservers(&ScrollViewObserver::scrollViewContentInsetChanged);
    if (!m_dragging && m_motion == Motion::None) {
        // Only an offset that now lies outside the range moves; one at rest inside stays.
        const QPointF clamped = clampedOffset(contentOffset());
        if (clamped != contentOffset())
            applyOffset(clamped);
    }
}

QPointF ScrollView::minimumContentOffset() const
{
    return QPointF(-m_contentInset.left, -m_contentInset.top);
}

// The bottom-right limit never drops below the minimum. Example: content height 1000, bottom inset
// 50 and view height 600 give a maximum y of 450; content of 300 gives -250, which is raised to
// the minimum, -top inset.
QPointF ScrollView::maximumContentOffset() const
{
    const QPointF minimum = minimumContentOffset();
    const double maxX = m_contentSize.width() + m_contentInset.right - width();
    const double maxY = m_contentSize.height() + m_contentInset.bottom - height();
    return QPointF(std::max(minimum.x(), maxX), std::max(minimum.y(), maxY));
}

QPointF ScrollView::clampedOffset(const QPointF &offset) const
{
    const QPointF minimum = minimumContentOffset();
    const QPointF maximum = maximumContentOffset();
    return QPointF(std::clamp(offset.x(), minimum.x(), maximum.x()),
                   std::clamp(offset.y(), minimum.y(), maximum.y()));
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    // Only the pan recognizer is disabled here; wheelScrolled checks m_scrollEnabled itself.
    m_pan->setEnabled(enabled);
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    m_showsVerticalIndicator = shows;
    updateIndicators();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    m_showsHorizontalIndicator = shows;
    updateIndicators();
}

bool ScrollView::isVerticalScrollIndicatorVisible() const
{
    return m_verticalIndicator && !m_verticalIndicator->isHidden();
}

bool ScrollView::isHorizontalScrollIndicatorVisible() const
{
    return m_horizontalIndicator && !m_horizontalIndicator->isHidden();
}

bool ScrollView::canScrollHorizontally() const
{
    // True when bouncing is forced, or when the content plus insets is wider than the view by more
    // than a rounding tolerance.
    return m_alwaysBounceHorizontal
        || m_contentSize.width() + m_contentInset.horizontal() > width() + 1e-9;
}

bool ScrollView::canScrollVertically() const
{
    return m_alwaysBounceVertical
        || m_contentSize.height() + m_contentInset.vertical() > height() + 1e-9;
}

// Works per axis: a rect as wide as the view or starting left of it aligns its left edge; one
// sticking out on the right aligns its right edge; otherwise the axis stays. Example: visible x 0
// to 320 and rect x 300 to 400 give offset x 80. The result is clamped to the range.
void ScrollView::scrollRectToVisible(const QRectF &rect, bool animated)
{
    QPointF offset = contentOffset();
    const QRectF visible(offset, size());
    if (rect.width() >= visible.width() || rect.left() < visible.left())
        offset.setX(rect.left());
    else if (rect.right() > visible.right())
        offset.setX(rect.right() - visible.width());
    if (rect.height() >= visible.height() || rect.top() < visible.top())
        offset.setY(rect.top());
    else if (rect.bottom() > visible.bottom())
        offset.setY(rect.bottom() - visible.height());
    setContentOffset(clampedOffset(offset), animated);
}

bool ScrollView::scrollToTop()
{
    // Refused when scrollsToTop is off or the delegate vetoes. The jump is not animated and keeps
    // the x offset.
    if (!m_scrollsToTop || (m_delegate && !m_delegate->scrollViewShouldScrollToTop(*this)))
        return false;
    const QPointF top(contentOffset().x(), minimumContentOffset().y());
    setContentOffset(top, false);
    if (m_delegate)
        m_delegate->scrollViewDidScrollToTop(*this);
    return true;
}

View *ScrollView::viewForZooming()
{
    return m_delegate ? m_delegate->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::setZoomScale(double scale)
{
    setZoomScale(scale, false);
}

void ScrollView::setZoomScale(double scale, bool animated)
{
    View *zoomView = viewForZooming();
    if (!zoomView)
        return;
    // A maximum below the minimum is treated as the minimum.
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    const QPointF anchor(width() / 2, height() / 2);
    if (!animated) {
        stopMotion();
        applyZoom(scale, anchor);
        if (m_delegate)
            m_delegate->scrollViewDidEndZooming(*this, zoomView, m_zoomScale);
        return;
    }
    // The target offset keeps the centre of the view in place.
    const QPointF contentPoint = (contentOffset() + anchor) / m_zoomScale;
    const QSizeF base = zoomView->bounds().size();
    const QSizeF savedSize = m_contentSize;
    m_contentSize = QSizeF(base.width() * scale, base.height() * scale);
    const QPointF target = clampedOffset(contentPoint * scale - anchor);
    m_contentSize = savedSize;
    stopMotion();
    // tick interpolates both scale and offset, and finishMotion then reports
    // scrollViewDidEndZooming.
    m_zooming = true;
    startAnimation(target, kAnimationDuration, scale);
}

void ScrollView::zoomToRect(const QRectF &rect, bool animated)
{
    View *zoomView = viewForZooming();
    if (!zoomView || rect.isEmpty())
        return;
    // The scale that fits the rect: 160×160 in a 320×480 view gives min(2, 3) = 2, and the target
    // centres the rect in the view.
    const double wanted = std::min(width() / rect.width(), height() / rect.height());
    const double scale = std::clamp(wanted, m_minimumZoomScale,
                                    std::max(m_minimumZoomScale, m_maximumZoomScale));
    const QSizeF base = zoomView->bounds().size();
    const QSizeF savedSize = m_contentSize;
    m_contentSize = QSizeF(base.width() * scale, base.height() * scale);
    const QPointF target =
        clampedOffset(rect.center() * scale - QPointF(width() / 2, height() / 2));
    m_contentSize = savedSize;
    stopMotion();
    if (!animated) {
        // Without animation, the zoom is anchored at the top-left and the offset is then set
        // directly to the target.
        applyZoom(scale, QPointF());
        applyOffset(target);
        if (m_delegate)
            m_delegate->scrollViewDidEndZooming(*this, zoomView, m_zoomScale);
        return;
    }
    m_zooming = true;
    startAnimation(target, kAnimationDuration, scale);
}

// Keeps the content point under anchorInView in place while the scale changes. The zoom view is
// scaled and centred at half its scaled size, the content size becomes its base size times the
// scale, and the offset is recomputed only when the scale actually changed. The delegate hears
// scrollViewDidZoom at every step, animated ones included.
void ScrollView::applyZoom(double scale, const QPointF &anchorInView)
{
    View *zoomView = viewForZooming();
    if (!zoomView)
        return;
    const double oldScale = m_zoomScale;
    const QSizeF base = zoomView->bounds().size();
    const QPointF contentPoint = (contentOffset() + anchorInView) / oldScale;
    zoomView->setTransform(QTransform::fromScale(scale, scale));
    zoomView->setCenter(QPointF(base.width() * scale / 2, base.height() * scale / 2));
    m_zoomScale = scale;
    setContentSize(QSizeF(base.width() * scale, base.height() * scale));
    if (oldScale != scale)
        applyOffset(clampedOffset(contentPoint * scale - anchorInView));
    if (m_delegate)
        m_delegate->scrollViewDidZoom(*this);
}

// A drag driven from code: it begins a drag if needed and sets the offset directly, without
// rubber-banding.
void ScrollView::dragTo(const QPointF &offset)
{
    if (!m_dragging)
        beginDrag();
    applyOffset(offset);
}

void ScrollView::releaseDrag(const QPointF &velocity)
{
    if (!m_dragging)
        return;
    endDrag(velocity);
}

void ScrollView::beginDrag()
{
    // The start offset recorded here is what dragBy measures the gesture's translation from.
    stopMotion();
    m_tracking = true;
    m_dragging = true;
    m_dragStartOffset = contentOffset();
    notifyObservers(&ScrollViewObserver::scrollViewDraggingChanged);
    if (m_delegate)
        m_delegate->scrollViewWillBeginDragging(*this);
    updateIndicators();
}

void ScrollView::dragBy(const QPointF &translation)
{
    // The translation is subtracted because the content follows the finger: dragging down by 50
    // lowers the offset by 50. An axis the view cannot scroll stays at its start.
    QPointF wanted = m_dragStartOffset - translation;
    if (!canScrollHorizontally())
        wanted.setX(m_dragStartOffset.x());
    if (!canScrollVertically())
        wanted.setY(m_dragStartOffset.y());
    applyOffset(rubberBanded(wanted));
}

// Past an edge, the offset moves half as far as the finger when bouncing, or stops at the edge
// otherwise. Example: low 0 and wanted -40 give -20.
QPointF ScrollView::rubberBanded(const QPointF &wanted) const
{
    const QPointF minimum = minimumContentOffset();
    const QPointF maximum = maximumContentOffset();
    auto axis = [this](double value, double low, double high) {
        if (value < low)
            return m_bounces ? low - (low - value) / 2 : low;
        if (value > high)
            return m_bounces ? high + (value - high) / 2 : high;
        return value;
    };
    return QPointF(axis(wanted.x(), minimum.x(), maximum.x()),
                   axis(wanted.y(), minimum.y(), maximum.y()));
}

// The page size is the view's width or height. The nearest page to the current offset is chosen; a
// release faster than kPageFlipSpeed forces at least one page on in its direction; and the result
// never lies more than one page from where the drag began. Example: width 320, start 0, offset
// 100, speed 500: the nearest index is 0, the speed raises it to 1, and the target is 320 within
// the range.
QPointF ScrollView::pageTarget(const QPointF &velocity) const
{
    auto axis = [](double offset, double start, double page, double speed, double low,
                   double high) {
        if (page <= 0)
            return offset;
        const double startPage = std::round(start / page);
        double index = std::round(offset / page);
        if (speed > kPageFlipSpeed)
            index = std::max(index, startPage + 1);
        else if (speed < -kPageFlipSpeed)
            index = std::min(index, startPage - 1);
        index = std::clamp(index, startPage - 1, startPage + 1);
        return std::clamp(index * page, low, high);
    };
    const QPointF minimum = minimumContentOffset();
    const QPointF maximum = maximumContentOffset();
    const QPointF offset = contentOffset();
    return QPointF(axis(offset.x(), m_dragStartOffset.x(), width(), velocity.x(), minimum.x(),
                        maximum.x()),
                   axis(offset.y(), m_dragStartOffset.y(), height(), velocity.y(), minimum.y(),
                        maximum.y()));
}

void ScrollView::endDrag(QPointF velocity)
{
    m_tracking = false;
    if (!canScrollHorizontally())
        velocity.setX(0);
    if (!canScrollVertically())
        velocity.setY(0);
    const QPointF offset = contentOffset();
    // Without paging, the resting point is the offset plus velocity times decelerationTime. Decay
    // in tick travels that same distance in total; for example 800 pt/s with a decelerationTime of
    // 0.3 lands 240 further.
    const QPointF natural = m_pagingEnabled
        ? pageTarget(velocity)
        : clampedOffset(offset + velocity * m_decelerationTime);
    QPointF target = natural;
    // The delegate may move the target; any change makes the release animate to it instead of
    // decelerating.
    if (m_delegate)
        m_delegate->scrollViewWillEndDragging(*this, velocity, &target);
    // Read before observers react to the release (a refresh header grows the inset).
    const bool outOfRange = clampedOffset(offset) != offset;
    const bool fling = std::hypot(velocity.x(), velocity.y()) >= kMinimumFlingSpeed;

    m_dragging = false;
    notifyObservers(&ScrollViewObserver::scrollViewDraggingChanged);
    // A release heads to a target when paging or when the delegate changed it; otherwise it
    // decelerates only for a fling or to spring back from out of range.
    const bool toTarget = m_pagingEnabled || !nearlyEqual(target, natural);
    const bool willDecelerate =
        toTarget ? !nearlyEqual(target, offset) : (fling || outOfRange);
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(*this, willDecelerate);
    // Also stops when a callback above started a new drag.
    if (!willDecelerate || m_dragging) {
        updateIndicators();
        return;
    }
    m_decelerating = true;
    if (m_delegate)
        m_delegate->scrollViewWillBeginDecelerating(*this);
    // scrollViewWillBeginDecelerating may have stopped the motion, which clears m_decelerating.
    if (!m_decelerating)
        return;
    // An out-of-range release that is not a fling decelerates from zero velocity, which only
    // springs back.
    if (toTarget)
        startAnimation(target, kAnimationDuration, m_zoomScale);
    else
        startDeceleration(fling ? velocity : QPointF());
}

void ScrollView::cancelDrag()
{
    endDrag(QPointF());
}

// The gesture velocity is negated because the offset moves against the finger. Began applies the
// current translation at once. Changed and Ended act only while a drag is under way, and a
// cancelled or failed gesture ends with zero velocity, which still springs back.
void ScrollView::onPan()
{
    switch (m_pan->state()) {
    case GestureState::Began:
        beginDrag();
        dragBy(m_pan->translationInView(this));
        break;
    case GestureState::Changed:
        if (m_dragging)
            dragBy(m_pan->translationInView(this));
        break;
    case GestureState::Ended:
        if (m_dragging)
            endDrag(-m_pan->velocityInView(this));
        break;
    case GestureState::Cancelled:
    case GestureState::Failed:
        if (m_dragging)
            cancelDrag();
        break;
    default:
        break;
    }
}

void ScrollView::startDeceleration(const QPointF &velocity)
{
    m_motion = Motion::Decelerating;
    m_velocity = velocity;
    startTimer();
}

// Records the start and end of both offset and scale together with the start time; tick eases
// between them.
void ScrollView::startAnimation(const QPointF &target, double duration, double targetScale)
{
    m_motion = Motion::Animating;
    m_animationFrom = contentOffset();
    m_animationTo = target;
    m_animationScaleFrom = m_zoomScale;
    m_animationScaleTo = targetScale;
    m_animationStart = platform::Scheduler::instance().now();
    m_animationDuration = duration;
    startTimer();
}

void ScrollView::startTimer()
{
    // Resets the last tick time so the first step measures from now. An existing timer is reused.
    // The captured QPointer stops the timer if the view is gone.
    m_lastTick = platform::Scheduler::instance().now();
    if (m_timer)
        return;
    QPointer<ScrollView> self(this);
    m_timer = platform::Timer::scheduled(kFrameInterval, true, [self](platform::Timer &timer) {
        if (!self) {
            timer.invalidate();
            return;
        }
        self->tick();
    });
    updateIndicators();
}

// Clears every kind of motion without telling the delegate, unlike finishMotion.
void ScrollView::stopMotion()
{
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    m_motion = Motion::None;
    m_decelerating = false;
    m_scrollingAnimation = false;
    m_zooming = false;
    m_velocity = QPointF();
}

bool ScrollView::stopMotionForTouch()
{
    // A touch stops a moving view only while no drag runs and the offset is inside the range, so
    // an overshoot keeps springing back. The result says whether anything was stopped.
    if (m_motion == Motion::None || m_dragging || clampedOffset(contentOffset()) != contentOffset())
        return false;
    stopMotion();
    updateIndicators();
    return true;
}

void ScrollView::touchesBegan(const Touch &touch)
{
    stopMotionForTouch();
    View::touchesBegan(touch);
}

void ScrollView::tick()
{
    const double now = platform::Scheduler::instance().now();
    // Time that went backwards counts as zero.
    const double dt = std::max(0.0, now - m_lastTick);
    m_lastTick = now;

    if (m_motion == Motion::Animating) {
        // A zero duration finishes on the first tick.
        const double progress = m_animationDuration > 0
            ? (now - m_animationStart) / m_animationDuration
            : 1.0;
        const double eased = easeOut(progress);
        // The scale is animated only when it differs; the zoom is anchored at the top-left and the
        // eased offset is applied afterwards.
        if (m_animationScaleTo != m_animationScaleFrom) {
            const double scale =
                m_animationScaleFrom + (m_animationScaleTo - m_animationScaleFrom) * eased;
            applyZoom(scale, QPointF());
        }
        applyOffset(m_animationFrom + (m_animationTo - m_animationFrom) * eased);
        if (progress >= 1.0)
            finishMotion();
        return;
    }
    if (m_motion != Motion::Decelerating)
        return;

    // The range is read every step: insets may change while the view settles (a refresh
    // header that starts loading keeps the content pulled down).
    const QPointF minimum = minimumContentOffset();
    const QPointF maximum = maximumContentOffset();
    // Inside the range, speed decays with time constant tau. Example: 1000 pt/s, tau 0.3 and dt
    // 1/60 give a decay of about 0.946, so the view moves about 16.2 and the speed drops to 946.
    const double tau = std::max(0.01, m_decelerationTime);
    auto axis = [&](double &position, double &velocity, double low, double high) {
        // Beyond an edge: moving outward, the speed dies within about 0.03 s; otherwise the speed
        // is zeroed and the excess shrinks with time constant 0.08 s. For example, 40 points past
        // the edge become about 32.5 after 1/60 s, and the excess snaps to the edge below 0.25.
        if (position < low || position > high) {
            const double edge = position < low ? low : high;
            const bool outward = (position < low && velocity < 0) || (position > high && velocity > 0);
            if (outward) {
                const double decay = std::exp(-dt / kOvershootStopTime);
                position += velocity * kOvershootStopTime * (1 - decay);
                velocity *= decay;
                if (std::abs(velocity) < kRestSpeed)
                    velocity = 0;
            } else {
                velocity = 0;
                position = edge + (position - edge) * std::exp(-dt / kSpringBackTime);
                if (std::abs(position - edge) < 0.25)
                    position = edge;
            }
            return;
        }
        const double decay = std::exp(-dt / tau);
        double next = position + velocity * tau * (1 - decay);
        velocity *= decay;
        // Without bouncing, a step that would leave the range stops at the edge.
        if ((next < low || next > high) && !m_bounces) {
            next = std::clamp(next, low, high);
            velocity = 0;
        }
        position = next;
        // Slow motion stops only inside the range, so the spring back is never cut short.
        if (std::abs(velocity) < kRestSpeed && position >= low && position <= high)
            velocity = 0;
    };
    QPointF offset = contentOffset();
    double x = offset.x(), y = offset.y();
    double vx = m_velocity.x(), vy = m_velocity.y();
    axis(x, vx, minimum.x(), maximum.x());
    axis(y, vy, minimum.y(), maximum.y());
    m_velocity = QPointF(vx, vy);
    applyOffset(QPointF(x, y));
    // Callbacks inside applyOffset may have stopped the motion.
    if (m_motion != Motion::Decelerating)
        return;
    const QPointF now2 = contentOffset();
    if (vx == 0 && vy == 0 && clampedOffset(now2) == now2)
        finishMotion();
}

// The flags are read before the state is reset, and the delegate is told only afterwards, so a
// delegate may start new motion from its callback. Zooming is reported first, then the end of
// deceleration or of an animated scroll.
void ScrollView::finishMotion()
{
    const bool decelerating = m_decelerating;
    const bool scrolling = m_scrollingAnimation;
    const bool zooming = m_zooming;
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    m_motion = Motion::None;
    m_decelerating = false;
    m_scrollingAnimation = false;
    m_zooming = false;
    m_velocity = QPointF();
    flashIndicators();
    if (!m_delegate)
        return;
    if (zooming)
        m_delegate->scrollViewDidEndZooming(*this, viewForZooming(), m_zoomScale);
    if (decelerating)
        m_delegate->scrollViewDidEndDecelerating(*this);
    else if (scrolling)
        m_delegate->scrollViewDidEndScrollingAnimation(*this);
}

// The factor multiplies the current scale within the limits. point is in bounds coordinates, so
// subtracting the offset gives its place in the visible frame: at offset (0, 100), the point (50,
// 150) anchors at (50, 50). Pinches are ignored when the limits leave no room or the factor is not
// positive.
bool ScrollView::pinched(double factor, const QPointF &point)
{
    View *zoomView = viewForZooming();
    if (!zoomView || m_maximumZoomScale <= m_minimumZoomScale || factor <= 0)
        return false;
    const double scale = std::clamp(m_zoomScale * factor, m_minimumZoomScale, m_maximumZoomScale);
    stopMotion();
    // The point under the fingers stays where it is.
    applyZoom(scale, point - contentOffset());
    if (m_delegate)
        m_delegate->scrollViewDidEndZooming(*this, zoomView, m_zoomScale);
    return true;
}

bool ScrollView::wheelScrolled(QPointF delta)
{
    if (!m_scrollEnabled)
        return false;
    const auto modifiers = QGuiApplication::keyboardModifiers();
    // With Control held, the wheel zooms by 1.0015 raised to the vertical delta: a delta of 120
    // multiplies the scale by about 1.2.
    if ((modifiers & Qt::ControlModifier) && viewForZooming() && m_maximumZoomScale > m_minimumZoomScale) {
        setZoomScale(m_zoomScale * std::pow(1.0015, delta.y()), false);
        return true;
    }
    if (!canScrollHorizontally())
        delta.setX(0);
    if (!canScrollVertically())
        delta.setY(0);
    if (delta.isNull())
        return false;
    const QPointF before = contentOffset();
    // Wheel scrolling is clamped, with no rubber band. It returns false when nothing moved, so the
    // event counts as unhandled. A deceleration or animated scroll is stopped, but a zoom
    // animation is not.
    const QPointF target = clampedOffset(before + delta);
    if (target == before)
        return false;
    if (m_motion == Motion::Decelerating || m_scrollingAnimation)
        stopMotion();
    applyOffset(target);
    flashIndicators();
    return true;
}

void ScrollView::boundsSizeChanged(const QSizeF &oldSize)
{
    View::boundsSizeChanged(oldSize);
    // The indicators are repositioned for the new size.
    updateIndicators();
}

void ScrollView::didAddSubview(View *subview)
{
    View::didAddSubview(subview);
    // The indicators stay above the content.
    if (subview != m_verticalIndicator && subview != m_horizontalIndicator && m_verticalIndicator
        && m_horizontalIndicator) {
        // The vertical indicator is raised last, so it ends above the horizontal one.
        bringSubviewToFront(m_horizontalIndicator);
        bringSubviewToFront(m_verticalIndicator);
    }
}

void ScrollView::flashIndicators()
{
    // The indicators stay visible for the fade delay. The update scheduled just after it finds the
    // deadline passed and hides them unless the view is moving.
    m_indicatorsVisibleUntil = platform::Scheduler::instance().now() + kIndicatorFadeDelay;
    updateIndicators();
    platform::Scheduler::instance().after(kIndicatorFadeDelay + 1e-6, platform::guard(this, [this] { updateIndicators(); }));
}

void ScrollView::updateIndicators()
{
    if (!m_verticalIndicator || !m_horizontalIndicator)
        return;
    const bool moving = m_dragging || m_motion != Motion::None
        || platform::Scheduler::instance().now() < m_indicatorsVisibleUntil;
    // Bounds coordinates start at the offset, so the visible rect puts the indicators at the
    // visible edges.
    const QPointF offset = contentOffset();
    const QRectF visible(offset, size());
    const EdgeInsets &in = m_indicatorInsets;

    const double contentHeight = m_contentSize.height() + m_contentInset.vertical();
    const bool showVertical = moving && m_showsVerticalIndicator && contentHeight > height() + 1e-9;
    m_verticalIndicator->setHidden(!showVertical);
    if (showVertical) {
        // The length is proportional to the visible share of the content, at least three widths,
        // and the position follows the progress through the scroll range. Example: height 600, no
        // insets, content 3000 give a track of 595 and a length of 119; at offset 1200 the
        // progress is 0.5, so y = 1200 + 2.5 + 238 = 1440.5.
        const double track = height() - in.top - in.bottom - 2 * kIndicatorMargin;
        const double length = std::max(kIndicatorWidth * 3, track * height() / contentHeight);
        const double range = contentHeight - height();
        const double progress =
            range > 0 ? (offset.y() + m_contentInset.top) / range : 0.0;
        const double y = visible.top() + in.top + kIndicatorMargin
            + std::clamp(progress, 0.0, 1.0) * (track - length);
        m_verticalIndicator->setFrame(QRectF(visible.right() - in.right - kIndicatorMargin
                                                 - kIndicatorWidth,
                                             y, kIndicatorWidth, length));
    }

    const double contentWidth = m_contentSize.width() + m_contentInset.horizontal();
    const bool showHorizontal =
        moving && m_showsHorizontalIndicator && contentWidth > width() + 1e-9;
    m_horizontalIndicator->setHidden(!showHorizontal);
    if (showHorizontal) {
        // The same as the vertical case, along the width and the left and right insets.
        const double track = width() - in.left - in.right - 2 * kIndicatorMargin;
        const double length = std::max(kIndicatorWidth * 3, track * width() / contentWidth);
        const double range = contentWidth - width();
        const double progress =
            range > 0 ? (offset.x() + m_contentInset.left) / range : 0.0;
        const double x = visible.left() + in.left + kIndicatorMargin
            + std::clamp(progress, 0.0, 1.0) * (track - length);
        m_horizontalIndicator->setFrame(QRectF(x,
                                               visible.bottom() - in.bottom - kIndicatorMargin
                                                   - kIndicatorWidth,
                                               length, kIndicatorWidth));
    }
}

} // namespace ui
