#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/views/Geometry.h"
#include "platform/views/View.h"

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>

#include <functional>
#include <memory>

namespace platform {
class Timer;
}

namespace ui {

class PanGestureRecognizer;
class ScrollView;

// What a scroll view tells the object that manages it. Every callback is optional.
class ScrollViewDelegate : public platform::WeakAnchor {
public:
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView &scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewWillBeginDragging(ScrollView &scrollView) { Q_UNUSED(scrollView); }
    // `targetContentOffset` is where the view would come to rest; the delegate may change it.
    virtual void scrollViewWillEndDragging(ScrollView &scrollView, QPointF velocity,
                                           QPointF *targetContentOffset)
    {
        Q_UNUSED(scrollView);
        Q_UNUSED(velocity);
        Q_UNUSED(targetContentOffset);
    }
    virtual void scrollViewDidEndDragging(ScrollView &scrollView, bool willDecelerate)
    {
        Q_UNUSED(scrollView);
        Q_UNUSED(willDecelerate);
    }
    virtual void scrollViewWillBeginDecelerating(ScrollView &scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewDidEndDecelerating(ScrollView &scrollView) { Q_UNUSED(scrollView); }
    // After setContentOffset(…, true) or scrollRectToVisible(…, true) comes to rest.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView &scrollView) { Q_UNUSED(scrollView); }
    virtual View *viewForZoomingInScrollView(ScrollView &scrollView)
    {
        Q_UNUSED(scrollView);
        return nullptr;
    }
    virtual void scrollViewDidZoom(ScrollView &scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewDidEndZooming(ScrollView &scrollView, View *view, double scale)
    {
        Q_UNUSED(scrollView);
        Q_UNUSED(view);
        Q_UNUSED(scale);
    }
    virtual bool scrollViewShouldScrollToTop(ScrollView &scrollView)
    {
        Q_UNUSED(scrollView);
        return true;
    }
    virtual void scrollViewDidScrollToTop(ScrollView &scrollView) { Q_UNUSED(scrollView); }
};

// Attachments such as refresh headers watch the scroll view through this, leaving the one
// delegate slot to the screen.
class ScrollViewObserver {
public:
    virtual ~ScrollViewObserver() = default;
    virtual void scrollViewContentOffsetChanged(ScrollView &scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewContentSizeChanged(ScrollView &scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewContentInsetChanged(ScrollView &scrollView) { Q_UNUSED(scrollView); }
    // Dragging began (isDragging() true) or ended (false; called before did-end-dragging).
    virtual void scrollViewDraggingChanged(ScrollView &scrollView) { Q_UNUSED(scrollView); }
};

// A view that shows a movable window onto a larger content.
//
// Every subview lives in content coordinates and the content offset is the bounds origin, so
// views placed above the content (negative y), such as refresh headers, scroll with it.
// layoutSubviews() runs on every offset change.
//
// The offset may leave the allowed range [-inset.top, contentHeight + inset.bottom - height]
// (and likewise horizontally) while the user drags and the view bounces; on release it
// decelerates (exponential decay on the scheduler's clock) and springs back into range.
// A drag through the window moves the offset by the finger's movement inside the range and by
// half of it beyond an edge (rubber band). The test hook dragTo() sets the offset exactly.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(const QRectF &frame = QRectF());
    ~ScrollView() override;

    QString className() const override { return QStringLiteral("ScrollView"); }

    // Not owned; held weakly (forgotten when the delegate is destroyed).
    ScrollViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate *delegate) { m_delegate = delegate; }
    void addObserver(ScrollViewObserver *observer);
    void removeObserver(ScrollViewObserver *observer);

    QPointF contentOffset() const { return boundsOrigin(); }
    // Inside ui::animate the move is animated by the animation engine.
    void setContentOffset(const QPointF &offset);
    // Animated: moves over 0.3 s on the scheduler's clock, with did-scroll on every step and
    // did-end-scrolling-animation at the end.
    void setContentOffset(const QPointF &offset, bool animated);
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);
    // Changing the insets outside a drag or deceleration brings the offset back into the new
    // range (inside ui::animate, animated).
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets &insets);
    EdgeInsets scrollIndicatorInsets() const { return m_indicatorInsets; }
    void setScrollIndicatorInsets(const EdgeInsets &insets) { m_indicatorInsets = insets; }

    // The offsets the view rests at.
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;
    QPointF clampedOffset(const QPointF &offset) const;

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // Bounce (and drag) along an axis even when the content fits.
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounce) { m_alwaysBounceHorizontal = bounce; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows);
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }
    // Seconds of the exponential decay of the release speed (0.5 ~ normal, 0.1 ~ fast).
    double decelerationTime() const { return m_decelerationTime; }
    void setDecelerationTime(double seconds) { m_decelerationTime = seconds; }

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    // Whether an indicator is on screen now (shown while the content moves).
    bool isVerticalScrollIndicatorVisible() const;
    bool isHorizontalScrollIndicatorVisible() const;
    // Whether `view` is one of the scroll view's own indicators (they live among its subviews).
    bool isScrollIndicator(const View *view) const
    {
        return view && (view == m_verticalIndicator || view == m_horizontalIndicator);
    }

    // The pan that drags the content; other code may observe it or require it to fail.
    PanGestureRecognizer *panGestureRecognizer() const { return m_pan; }

    // Moves the least distance that shows `rect` (content coordinates).
    void scrollRectToVisible(const QRectF &rect, bool animated);
    // What a tap on the status bar does: scroll to the top when scrollsToTop allows it and the
    // delegate agrees. Returns whether it scrolled.
    bool scrollToTop();

    // Zoom: the delegate's view for zooming is scaled; the content size follows it.
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale) { m_minimumZoomScale = scale; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale) { m_maximumZoomScale = scale; }
    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double scale);
    void setZoomScale(double scale, bool animated);
    // `rect` in the zooming view's own coordinates.
    void zoomToRect(const QRectF &rect, bool animated);
    bool isZooming() const { return m_zooming; }
    View *viewForZooming();

    // Test hooks. dragTo() begins a drag when none is under way (will-begin-dragging) and puts
    // the offset exactly at `offset`, with no rubber band. releaseDrag() ends it as a finger
    // lifted at `velocity` (points per second, in the direction the offset moves).
    void dragTo(const QPointF &offset);
    void releaseDrag(const QPointF &velocity = QPointF());

    // View
    bool wheelScrolled(QPointF delta) override;
    // Zooms by the factor around the point (within the zoom limits) when it zooms at all.
    bool pinched(double factor, const QPointF &point) override;
    void touchesBegan(const Touch &touch) override;

protected:
    // Called after every offset change, before layoutSubviews.
    virtual void contentOffsetChanged() {}
    void boundsSizeChanged(const QSizeF &oldSize) override;
    void didAddSubview(View *subview) override;
    // Stops a deceleration or scrolling animation without the end callbacks (a new drag).
    void stopMotion();
    // A finger on moving content holds it where it is (not while it springs back from beyond
    // an edge). Returns whether something was stopped.
    bool stopMotionForTouch();

private:
    enum class Motion { None, Decelerating, Animating };

    void applyOffset(const QPointF &offset);
    void beginDrag();
    void dragBy(const QPointF &translation);
    void endDrag(QPointF velocity);
    void cancelDrag();
    void onPan();
    QPointF rubberBanded(const QPointF &wanted) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    QPointF pageTarget(const QPointF &velocity) const;
    void startDeceleration(const QPointF &velocity);
    void startAnimation(const QPointF &target, double duration, double targetScale);
    void startTimer();
    void tick();
    void finishMotion();
    void applyZoom(double scale, const QPointF &anchorInView);
    void updateIndicators();
    void flashIndicators();
    void notifyObservers(void (ScrollViewObserver::*method)(ScrollView &));

    platform::WeakSlot<ScrollViewDelegate> m_delegate;
    QList<ScrollViewObserver *> m_observers;
    PanGestureRecognizer *m_pan { nullptr };
    QSizeF m_contentSize;
    EdgeInsets m_contentInset;
    EdgeInsets m_indicatorInsets;
    bool m_scrollEnabled { true };
    bool m_pagingEnabled { false };
    bool m_bounces { true };
    bool m_alwaysBounceVertical { false };
    bool m_alwaysBounceHorizontal { false };
    bool m_showsVerticalIndicator { true };
    bool m_showsHorizontalIndicator { true };
    bool m_scrollsToTop { true };
    double m_decelerationTime { 0.5 };
    bool m_tracking { false };
    bool m_dragging { false };
    bool m_decelerating { false };
    bool m_scrollingAnimation { false };
    bool m_zooming { false };
    QPointF m_dragStartOffset;
    double m_minimumZoomScale { 1 };
    double m_maximumZoomScale { 1 };
    double m_zoomScale { 1 };

    Motion m_motion { Motion::None };
    QPointF m_velocity;
    QPointF m_animationFrom;
    QPointF m_animationTo;
    double m_animationScaleFrom { 1 };
    double m_animationScaleTo { 1 };
    double m_animationStart { 0 };
    double m_animationDuration { 0 };
    double m_lastTick { 0 };
    std::shared_ptr<platform::Timer> m_timer;

    // Subviews like any other, so code that empties the scroll view may delete them.
    QPointer<View> m_verticalIndicator;
    QPointer<View> m_horizontalIndicator;
    double m_indicatorsVisibleUntil { 0 };
};

} // namespace ui
