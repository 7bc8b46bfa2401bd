/*
 * Runs one pointer's touch sequence. On press, it hit-tests and collects the enabled recognizers
 * of the hit view and its ancestors. Move, release and cancel then forward the touch to those
 * recognizers still in play, and afterwards to the hit view. Recognizers call requestRecognition
 * to begin; it refuses while a conflicting recognizer is active, and otherwise fails the Possible
 * ones and may cancel the view's touch. Each recognizer points back at one dispatcher through
 * m_dispatcher, which endSequence, forget and the destructor clear.
 */
#include "platform/input/TouchDispatcher.h"

#include "platform/input/GestureRecognizer.h"
#include "platform/runtime/Scheduler.h"
#include "platform/views/View.h"

#include <QtCore/QLineF>

#include <algorithm>

namespace ui {

TouchDispatcher::TouchDispatcher(HitTest hitTest) : m_hitTest(std::move(hitTest)) {}

// Remaining candidates (Possible ones kept between sequences) are left holding no pointer to a
// destroyed dispatcher.
TouchDispatcher::~TouchDispatcher()
{
    for (GestureRecognizer *r : m_candidates)
        r->m_dispatcher = nullptr;
}

void TouchDispatcher::press(const QPointF &point)
{
    // A press during a touch cancels the old sequence first, so only one touch is in flight.
    if (m_touching)
        cancel();
    View *hit = m_hitTest ? m_hitTest(point) : nullptr;
    if (!hit)
        return;
    // A press within 0.35 s and 20 points of the last release adds a tap. For example, a release
    // at t=1.0 followed by a press at t=1.3 five points away gives tapCount 2; a press at t=1.4
    // gives 1. A time of -1 means nothing has been released yet.
    const double now = platform::Scheduler::instance().now();
    if (m_lastTapTime >= 0 && now - m_lastTapTime <= MultiTapInterval
        && QLineF(m_lastTapPoint, point).length() <= 20)
        ++m_tapCount;
    else
        m_tapCount = 1;
    m_touching = true;
    m_deliverToView = true;
    m_touch = Touch();
    m_touch.phase = TouchPhase::Began;
    m_touch.windowLocation = point;
    m_touch.previousWindowLocation = point;
    m_touch.startWindowLocation = point;
    m_touch.view = hit;
    m_touch.tapCount = m_tapCount;
    m_touch.timestamp = now;

    // Recognizers of the hit view first, then of each ancestor. A tap on a control does not
    // start the tap recognizers of the control's ancestors.
    m_candidates.clear();
    // Set once a control has been passed, so its ancestors' tap recognizers are skipped while the
    // control's own recognizers stay.
    bool belowIsControl = false;
    for (View *v = hit; v; v = v->superview()) {
        for (GestureRecognizer *r : v->gestureRecognizers()) {
            if (!r->isEnabled() || (belowIsControl && r->isTap()))
                continue;
            m_candidates.push_back(r);
        }
        belowIsControl = belowIsControl || v->isControl();
    }
    for (GestureRecognizer *r : m_candidates) {
        // A recognizer still held by another dispatcher is taken over from it, and any state but
        // Possible is reset so each sequence starts fresh.
        if (r->m_dispatcher && r->m_dispatcher != this)
            r->m_dispatcher->forget(r);
        r->m_dispatcher = this;
        if (r->state() != GestureState::Possible)
            r->reset();
    }
    // Iterates a copy because delivery may change m_candidates; the find skips any recognizer
    // removed meanwhile.
    const std::vector<GestureRecognizer *> candidates = m_candidates;
    for (GestureRecognizer *r : candidates) {
        if (std::find(m_candidates.begin(), m_candidates.end(), r) != m_candidates.end())
            r->touchesBegan(m_touch);
    }
    // The flag is false when a winning recognizer that cancels touches won during touchesBegan, so
    // the view never sees this press.
    if (m_deliverToView && m_touch.view)
        m_touch.view->touchesBegan(m_touch);
}

void TouchDispatcher::move(const QPointF &point)
{
    if (!m_touching)
        return;
    m_touch.previousWindowLocation = m_touch.windowLocation;
    m_touch.windowLocation = point;
    m_touch.phase = TouchPhase::Moved;
    m_touch.timestamp = platform::Scheduler::instance().now();
    const std::vector<GestureRecognizer *> candidates = m_candidates;
    for (GestureRecognizer *r : candidates) {
        if (std::find(m_candidates.begin(), m_candidates.end(), r) == m_candidates.end())
            continue;
        const GestureState s = r->state();
        // Ended, Cancelled and Failed recognizers get no further touches.
        if (s == GestureState::Possible || s == GestureState::Began || s == GestureState::Changed)
            r->touchesMoved(m_touch);
    }
    if (m_deliverToView && m_touch.view)
        m_touch.view->touchesMoved(m_touch);
}

void TouchDispatcher::release(const QPointF &point)
{
    if (!m_touching)
        return;
    m_touch.previousWindowLocation = m_touch.windowLocation;
    m_touch.windowLocation = point;
    m_touch.phase = TouchPhase::Ended;
    m_touch.timestamp = platform::Scheduler::instance().now();
    const std::vector<GestureRecognizer *> candidates = m_candidates;
    for (GestureRecognizer *r : candidates) {
        if (std::find(m_candidates.begin(), m_candidates.end(), r) == m_candidates.end())
            continue;
        const GestureState s = r->state();
        if (s == GestureState::Possible || s == GestureState::Began || s == GestureState::Changed)
            r->touchesEnded(m_touch);
    }
    // Cleared before the view hears the end, so requestRecognition stops counting Ended
    // recognizers as active.
    m_touching = false;
    if (m_deliverToView && m_touch.view) {
        m_deliverToView = false;
        m_touch.view->touchesEnded(m_touch);
    }
    // Feeds the tap counting of the next press.
    m_lastTapTime = m_touch.timestamp;
    m_lastTapPoint = point;
    endSequence();
}

void TouchDispatcher::cancel()
{
    if (!m_touching)
        return;
    m_touch.phase = TouchPhase::Cancelled;
    const std::vector<GestureRecognizer *> candidates = m_candidates;
    for (GestureRecognizer *r : candidates) {
        if (std::find(m_candidates.begin(), m_candidates.end(), r) != m_candidates.end())
            r->touchesCancelled(m_touch);
    }
    m_touching = false;
    // The hit view gets touchesCancelled unless a winning recognizer already cancelled it.
    cancelTouchesInView();
    endSequence();
}

void TouchDispatcher::endSequence()
{
    for (GestureRecognizer *r : m_candidates) {
        // A multi-tap recognizer waiting for its next tap keeps its place.
        if (r->state() != GestureState::Possible)
            r->m_dispatcher = nullptr;
    }
    // Leaves only recognizers still Possible, with their back-pointer intact, between sequences.
    m_candidates.erase(std::remove_if(m_candidates.begin(), m_candidates.end(),
                                      [](GestureRecognizer *r) { return r->m_dispatcher == nullptr; }),
                       m_candidates.end());
}

void TouchDispatcher::cancelTouchesInView()
{
    // Runs at most once per sequence, because the flag is cleared before the view is called.
    if (!m_deliverToView)
        return;
    m_deliverToView = false;
    if (m_touch.view) {
        // A copy carries the Cancelled phase, so m_touch keeps its own.
        Touch cancelled = m_touch;
        cancelled.phase = TouchPhase::Cancelled;
        m_touch.view->touchesCancelled(cancelled);
    }
}

bool TouchDispatcher::requestRecognition(GestureRecognizer *recognizer)
{
    // First pass: another recognizer that has begun, is changing, or ended during the current
    // touch blocks the request, unless either side's shouldRecognizeSimultaneously returns true.
    for (GestureRecognizer *other : m_candidates) {
        if (other == recognizer)
            continue;
        const GestureState s = other->state();
        const bool active = s == GestureState::Began || s == GestureState::Changed
            || (s == GestureState::Ended && m_touching);
        if (!active)
            continue;
        const bool together = (recognizer->shouldRecognizeSimultaneously
                               && recognizer->shouldRecognizeSimultaneously(*recognizer, *other))
            || (other->shouldRecognizeSimultaneously && other->shouldRecognizeSimultaneously(*other, *recognizer));
        if (!together)
            return false;
    }
    // Second pass over a copy, since fail() runs other code: Possible recognizers that can't run
    // alongside this one fail.
    const std::vector<GestureRecognizer *> candidates = m_candidates;
    for (GestureRecognizer *other : candidates) {
        if (other == recognizer || other->state() != GestureState::Possible)
            continue;
        const bool together = (recognizer->shouldRecognizeSimultaneously
                               && recognizer->shouldRecognizeSimultaneously(*recognizer, *other))
            || (other->shouldRecognizeSimultaneously && other->shouldRecognizeSimultaneously(*other, *recognizer));
        // A recognizer waiting for this one to fail learns the outcome through its dependency.
        if (!together && !other->m_mustFail.contains(recognizer))
            other->fail();
    }
    if (recognizer->cancelsTouchesInView())
        cancelTouchesInView();
    return true;
}

void TouchDispatcher::forget(GestureRecognizer *recognizer)
{
    // A recognizer not listed changes nothing. The back-pointer is cleared only when it points
    // here, so a recognizer taken over by another dispatcher keeps its new owner.
    m_candidates.erase(std::remove(m_candidates.begin(), m_candidates.end(), recognizer), m_candidates.end());
    if (recognizer->m_dispatcher == this)
        recognizer->m_dispatcher = nullptr;
}

} // namespace ui
