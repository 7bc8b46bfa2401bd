/*
 * Runs the state machine shared by gesture recognizers, plus four kinds fed touch by touch: tap,
 * long press, swipe and pan. Touch handlers record the window location, then call tryToRecognize
 * or fail. tryToRecognize checks the shouldBegin hook, the recognizers this one must wait on, and
 * the dispatcher, before setState runs the actions. Failure requirements are kept in both
 * directions: m_mustFail on the waiter and m_waiting on the other. setState walks m_waiting, so a
 * deferred recognition settles when its dependencies finish.
 */
#include "platform/input/GestureRecognizer.h"

#include "platform/input/Touch.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/views/View.h"

#include <QtCore/QLineF>

#include <cmath>

namespace ui {

GestureRecognizer::~GestureRecognizer()
{
    // Unlinks this recognizer from its dispatcher, its peers in both directions and its view, so
    // none of them keeps a pointer to it.
    if (m_dispatcher)
        m_dispatcher->forget(this);
    for (GestureRecognizer *other : m_mustFail)
        other->m_waiting.removeOne(this);
    for (GestureRecognizer *waiter : m_waiting)
        waiter->m_mustFail.removeOne(this);
    if (m_view)
        m_view->m_gestureRecognizers.removeOne(this);
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        // An active gesture is reported as Cancelled to its actions before reset returns it to
        // Possible.
        if (m_state == GestureState::Began || m_state == GestureState::Changed)
            setState(GestureState::Cancelled);
        if (m_dispatcher)
            m_dispatcher->forget(this);
        reset();
    }
}

void GestureRecognizer::requireToFail(GestureRecognizer *other)
{
    // Null, self and repeated requirements are ignored, so each pair is linked once in both lists.
    if (!other || other == this || m_mustFail.contains(other))
        return;
    m_mustFail.append(other);
    other->m_waiting.append(this);
}

QPointF GestureRecognizer::locationInView(const View *target) const
{
    return target ? target->convertPointFrom(m_windowLocation, nullptr) : m_windowLocation;
}

void GestureRecognizer::touchesBegan(const Touch &touch) { m_windowLocation = touch.windowLocation; }
void GestureRecognizer::touchesMoved(const Touch &touch) { m_windowLocation = touch.windowLocation; }
void GestureRecognizer::touchesEnded(const Touch &touch) { m_windowLocation = touch.windowLocation; }

void GestureRecognizer::touchesCancelled(const Touch &touch)
{
    m_windowLocation = touch.windowLocation;
    // An active gesture reports Cancelled; one still Possible fails, which also releases
    // recognizers waiting on it.
    if (m_state == GestureState::Began || m_state == GestureState::Changed)
        setState(GestureState::Cancelled);
    else if (m_state == GestureState::Possible)
        fail();
}

void GestureRecognizer::reset()
{
    m_state = GestureState::Possible;
    m_pendingRecognition = false;
}

void GestureRecognizer::discard()
{
    if (m_dispatcher)
        m_dispatcher->forget(this);
    reset();
}

bool GestureRecognizer::tryToRecognize(GestureState state)
{
    if (m_state != GestureState::Possible)
        return false;
    if (shouldBegin && !shouldBegin(*this)) {
        fail();
        return false;
    }
    // Example: a single tap that requires a double tap to fail is deferred while the double tap is
    // Possible, and fails if the double tap has reached any state other than Failed.
    for (GestureRecognizer *other : m_mustFail) {
        if (other->state() == GestureState::Possible) {
            // Decided once the other recognizer fails or recognizes.
            m_pendingRecognition = true;
            return false;
        }
        if (other->state() != GestureState::Failed) {
            fail();
            return false;
        }
    }
    // The dispatcher may refuse this recognition, and then this recognizer fails.
    if (m_dispatcher && !m_dispatcher->requestRecognition(this)) {
        fail();
        return false;
    }
    setState(state);
    return true;
}

void GestureRecognizer::dependencyFinished(GestureRecognizer *other, bool failed)
{
    Q_UNUSED(other);
    // Only a recognition deferred by tryToRecognize reacts to its dependencies.
    if (!m_pendingRecognition)
        return;
    const bool stillWaiting = std::any_of(m_mustFail.begin(), m_mustFail.end(), [](GestureRecognizer *r) {
        return r->state() == GestureState::Possible;
    });
    // A dependency that recognized makes this fail at once, even if others are still Possible.
    if (!failed) {
        m_pendingRecognition = false;
        fail();
        return;
    }
    if (stillWaiting)
        return;
    m_pendingRecognition = false;
    // Once all dependencies have failed, the deferred recognition completes as Ended, whatever
    // state tryToRecognize was first asked for.
    setState(GestureState::Ended);
}

void GestureRecognizer::setState(GestureState state)
{
    m_state = state;
    if (state == GestureState::Failed) {
        // Waiters are notified from a copy, so list changes made during notification do not
        // disturb the loop.
        const QList<GestureRecognizer *> waiting = m_waiting;
        for (GestureRecognizer *waiter : waiting)
            waiter->dependencyFinished(this, true);
        return;
    }
    if (state == GestureState::Possible)
        return;
    // Only Began and Ended count as recognized for waiters; Changed and Cancelled run the actions
    // without notifying them.
    if (state == GestureState::Began || state == GestureState::Ended) {
        const QList<GestureRecognizer *> waiting = m_waiting;
        for (GestureRecognizer *waiter : waiting)
            waiter->dependencyFinished(this, false);
    }
    // Actions run from a copy, so an action that adds or removes actions does not disturb the
    // loop.
    const std::vector<Action> actions = m_actions;
    for (const Action &action : actions)
        action(*this);
}

// Tap

void TapGestureRecognizer::touchesBegan(const Touch &touch)
{
    GestureRecognizer::touchesBegan(touch);
    m_timeout.cancel();
    // A new touch more than twice AllowableMovement from the previous tap's start restarts the
    // count, so the taps of a multi-tap must land near each other.
    if (m_count > 0 && QLineF(m_start, touch.windowLocation).length() > 2 * AllowableMovement)
        m_count = 0;
    m_start = touch.windowLocation;
}

void TapGestureRecognizer::touchesMoved(const Touch &touch)
{
    GestureRecognizer::touchesMoved(touch);
    if (QLineF(m_start, touch.windowLocation).length() > AllowableMovement) {
        m_count = 0;
        fail();
    }
}

void TapGestureRecognizer::touchesEnded(const Touch &touch)
{
    GestureRecognizer::touchesEnded(touch);
    if (state() != GestureState::Possible)
        return;
    ++m_count;
    // Example with m_tapsRequired 2: the first end makes the count 1 and starts the timeout; the
    // next touch cancels it, and the second end reaches 2 and tries to recognize.
    if (m_count >= m_tapsRequired) {
        m_count = 0;
        tryToRecognize(GestureState::Ended);
        return;
    }
    // If no new touch begins within MaximumTapInterval, the count is dropped and a still-possible
    // tap fails.
    m_timeout = platform::Scheduler::instance().after(MaximumTapInterval, [this] {
        m_count = 0;
        if (state() == GestureState::Possible)
            fail();
    });
}

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    // A reset while the interval timer is pending keeps the count for the next tap.
    if (!m_timeout.isPending())
        m_count = 0;
}

// Long press

void LongPressGestureRecognizer::touchesBegan(const Touch &touch)
{
    GestureRecognizer::touchesBegan(touch);
    m_start = touch.windowLocation;
    m_timer.cancel();
    // Begins once the touch has been held for m_minimumDuration; movement, ending, cancelling or
    // reset cancel the timer first.
    m_timer = platform::Scheduler::instance().after(m_minimumDuration, [this] {
        if (state() == GestureState::Possible)
            tryToRecognize(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const Touch &touch)
{
    GestureRecognizer::touchesMoved(touch);
    if (state() == GestureState::Possible) {
        if (QLineF(m_start, touch.windowLocation).length() > m_allowableMovement) {
            m_timer.cancel();
            fail();
        }
        return;
    }
    // After it has begun, every move reports Changed.
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Changed);
}

void LongPressGestureRecognizer::touchesEnded(const Touch &touch)
{
    GestureRecognizer::touchesEnded(touch);
    m_timer.cancel();
    // Lifting before the timer fires fails the press.
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        fail();
}

void LongPressGestureRecognizer::touchesCancelled(const Touch &touch)
{
    m_timer.cancel();
    GestureRecognizer::touchesCancelled(touch);
}

void LongPressGestureRecognizer::reset()
{
    m_timer.cancel();
    GestureRecognizer::reset();
}

// Swipe

void SwipeGestureRecognizer::touchesBegan(const Touch &touch)
{
    GestureRecognizer::touchesBegan(touch);
    m_start = touch.windowLocation;
}

void SwipeGestureRecognizer::touchesMoved(const Touch &touch)
{
    GestureRecognizer::touchesMoved(touch);
    evaluate(touch, false);
}

void SwipeGestureRecognizer::touchesEnded(const Touch &touch)
{
    GestureRecognizer::touchesEnded(touch);
    evaluate(touch, true);
}

void SwipeGestureRecognizer::evaluate(const Touch &touch, bool final)
{
    if (state() != GestureState::Possible)
        return;
    const QPointF d = touch.windowLocation - m_start;
    const qreal ax = std::abs(d.x());
    const qreal ay = std::abs(d.y());
    SwipeDirection seen {};
    // A direction needs MinimumDistance along one axis and at least twice the movement on the
    // other. For example, d = (60, 20) reads as SwipeRight when MinimumDistance is at most 60.
    if (ax >= MinimumDistance && ax >= 2 * ay)
        seen = d.x() > 0 ? SwipeRight : SwipeLeft;
    else if (ay >= MinimumDistance && ay >= 2 * ax)
        seen = d.y() > 0 ? SwipeDown : SwipeUp;
    if (seen != SwipeDirection {}) {
        // A clear move in a direction that m_direction does not allow fails at once.
        if (m_direction & seen)
            tryToRecognize(GestureState::Ended);
        else
            fail();
        return;
    }
    // During moves an unclear direction keeps waiting; on lift it fails.
    if (final)
        fail();
}

// Pan

void PanGestureRecognizer::touchesBegan(const Touch &touch)
{
    GestureRecognizer::touchesBegan(touch);
    m_downPoint = touch.windowLocation;
    m_origin = touch.windowLocation;
    m_samples.clear();
    m_samples.push_back({ now(), touch.windowLocation });
    m_lastVelocity = QPointF();
}

void PanGestureRecognizer::touchesMoved(const Touch &touch)
{
    GestureRecognizer::touchesMoved(touch);
    const double t = now();
    m_samples.push_back({ t, touch.windowLocation });
    // Keeps samples from the last 0.1 time units of now(), but never fewer than two, so the
    // velocity reflects the recent stretch.
    while (m_samples.size() > 2 && t - m_samples.front().time > 0.1)
        m_samples.pop_front();
    const QPointF v = windowVelocity();
    // The last nonzero velocity is kept for velocityInView when the current samples give none.
    if (!v.isNull())
        m_lastVelocity = v;
    if (state() == GestureState::Possible) {
        // m_origin stays at the down point, so the translation reported after beginning includes
        // the Hysteresis distance.
        if (QLineF(m_downPoint, touch.windowLocation).length() >= Hysteresis)
            tryToRecognize(GestureState::Began);
        return;
    }
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Changed);
}

void PanGestureRecognizer::touchesEnded(const Touch &touch)
{
    GestureRecognizer::touchesEnded(touch);
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        fail();
}

void PanGestureRecognizer::touchesCancelled(const Touch &touch)
{
    GestureRecognizer::touchesCancelled(touch);
}

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_samples.clear();
    m_lastVelocity = QPointF();
}

QPointF PanGestureRecognizer::windowVelocity() const
{
    if (m_samples.size() < 2)
        return QPointF();
    const Sample &first = m_samples.front();
    const Sample &last = m_samples.back();
    const double dt = last.time - first.time;
    if (dt <= 0)
        return QPointF();
    // Example: samples (0, 0) at t 0.00 and (10, 0) at t 0.05 give (200, 0) per time unit of
    // now().
    return (last.point - first.point) / dt;
}

namespace {

// A window-space vector in a view's coordinates (rotation and scale, no translation).
QPointF vectorIn(const View *target, const QPointF &vector)
{
    if (!target)
        return vector;
    // Subtracting the converted origin cancels the translation, leaving rotation and scale.
    return target->convertPointFrom(vector, nullptr) - target->convertPointFrom(QPointF(0, 0), nullptr);
}

QPointF vectorToWindow(const View *target, const QPointF &vector)
{
    if (!target)
        return vector;
    return target->convertPointTo(vector, nullptr) - target->convertPointTo(QPointF(0, 0), nullptr);
}

} // namespace

QPointF PanGestureRecognizer::translationInView(const View *target) const
{
    return vectorIn(target, m_windowLocation - m_origin);
}

void PanGestureRecognizer::setTranslation(const QPointF &translation, const View *target)
{
    // Moves the origin so that translationInView(target) returns `translation` now; passing (0, 0)
    // makes later translation count from the current location.
    m_origin = m_windowLocation - vectorToWindow(target, translation);
}

QPointF PanGestureRecognizer::velocityInView(const View *target) const
{
    const QPointF v = windowVelocity();
    return vectorIn(target, v.isNull() ? m_lastVelocity : v);
}

} // namespace ui
