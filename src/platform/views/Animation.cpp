/*
 * Drives property animations. animate() pushes a context holding a shared Block (start time,
 * duration, options, easing curve, completion) while the caller's changes run. Each
 * animateProperty() call made inside that context records a PropertyAnimation tied to that block
 * and paints its first blended value at once. A repeating timer of about 60 Hz calls tick(), which
 * recomputes every running animation from its block's progress at the scheduler's time and stops
 * the timer once none remain. Completions are scheduled apart with scheduler.after(), and the
 * block's completed flag keeps them from also running when removeAnimations() ends a block early.
 */
#include "platform/views/Animation.h"

#include "platform/runtime/Scheduler.h"
#include "platform/views/Geometry.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QTransform>

#include <algorithm>
#include <cmath>

namespace ui {

// Shared by every property animation started in one animate() block; the timed completion and
// removeAnimations() both read and set completed, so whichever comes first wins.
struct AnimationEngine::Block {
    double begin { 0 };
    double duration { 0 };
    AnimationOptions options;
    QEasingCurve curve;
    AnimationCompletion completion;
    platform::ScheduledHandle completionHandle;
    bool completed { false };

    // Maps a time to eased progress. Example: begin 10, duration 2, now 11 gives t 0.5. With
    // Repeat and Autoreverse, now 13 gives t 1.5; cycle 1 is odd, so t becomes 1 - 0.5 = 0.5,
    // running backwards. With Autoreverse alone, t 0.75 becomes (1 - 0.75) * 2 = 0.5, so the whole
    // out-and-back fits in one duration.
    qreal progressAt(double now) const
    {
        // A zero or negative duration jumps straight to the end, and the division below never sees
        // zero.
        if (duration <= 0)
            return 1;
        double t = (now - begin) / duration;
        // During the delay before begin, the value is held at the curve's start.
        if (t <= 0)
            return curve.valueForProgress(0);
        if (options & AnimationRepeat) {
            const double cycle = std::floor(t);
            t -= cycle;
            if ((options & AnimationAutoreverse) && int(cycle) % 2 == 1)
                t = 1 - t;
        } else if (t >= 1) {
            // Past the end, a one-shot animation rests at 1, or back at 0 when it reverses.
            return (options & AnimationAutoreverse) ? 0 : 1;
        } else if (options & AnimationAutoreverse) {
            t = t < 0.5 ? t * 2 : (1 - t) * 2;
        }
        return curve.valueForProgress(t);
    }
    bool isOver(double now) const
    {
        // A repeating block never ends by time; only removeAnimations() takes its animations away.
        return !(options & AnimationRepeat) && now >= begin + duration;
    }
};

namespace {

qreal lerp(qreal a, qreal b, qreal t) { return a + (b - a) * t; }

} // namespace

QVariant interpolate(const QVariant &from, const QVariant &to, qreal t)
{
    // Values of different or invalid types cannot be blended, so the target is returned at once.
    if (!from.isValid() || from.metaType() != to.metaType())
        return to;
    switch (to.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
        // Int and Float are blended through double as well, so the result holds a double.
        return lerp(from.toDouble(), to.toDouble(), t);
    case QMetaType::QPointF: {
        const QPointF a = from.toPointF(), b = to.toPointF();
        return QPointF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t));
    }
    case QMetaType::QSizeF: {
        const QSizeF a = from.toSizeF(), b = to.toSizeF();
        return QSizeF(lerp(a.width(), b.width(), t), lerp(a.height(), b.height(), t));
    }
    case QMetaType::QRectF: {
        const QRectF a = from.toRectF(), b = to.toRectF();
        return QRectF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
                      lerp(a.height(), b.height(), t));
    }
    case QMetaType::QColor: {
        const QColor a = from.value<QColor>(), b = to.value<QColor>();
        // If either end is an invalid colour, the blend jumps to the target.
        if (!a.isValid() || !b.isValid())
            return to;
        return QColor::fromRgbF(float(lerp(a.redF(), b.redF(), t)), float(lerp(a.greenF(), b.greenF(), t)),
                                float(lerp(a.blueF(), b.blueF(), t)), float(lerp(a.alphaF(), b.alphaF(), t)));
    }
    case QMetaType::QTransform: {
        const QTransform a = from.value<QTransform>(), b = to.value<QTransform>();
        // Each of the nine matrix entries is blended on its own, not split into rotation and
        // scale.
        return QVariant::fromValue(QTransform(lerp(a.m11(), b.m11(), t), lerp(a.m12(), b.m12(), t),
                                              lerp(a.m13(), b.m13(), t), lerp(a.m21(), b.m21(), t),
                                              lerp(a.m22(), b.m22(), t), lerp(a.m23(), b.m23(), t),
                                              lerp(a.m31(), b.m31(), t), lerp(a.m32(), b.m32(), t),
                                              lerp(a.m33(), b.m33(), t)));
    }
    default:
        break;
    }
    // EdgeInsets is a registered custom type with no fixed id in the switch, so it is checked
    // after it.
    if (to.canConvert<EdgeInsets>() && from.canConvert<EdgeInsets>()) {
        const EdgeInsets a = from.value<EdgeInsets>(), b = to.value<EdgeInsets>();
        return QVariant::fromValue(EdgeInsets(lerp(a.top, b.top, t), lerp(a.left, b.left, t),
                                              lerp(a.bottom, b.bottom, t), lerp(a.right, b.right, t)));
    }
    // Any other type snaps: the start value until progress reaches 1, then the target.
    return t < 1 ? from : to;
}

AnimationEngine &AnimationEngine::instance()
{
    // A function-local static, built on first use, so every caller shares one engine.
    static AnimationEngine engine;
    return engine;
}

bool AnimationEngine::isInsideAnimationBlock() const
{
    // Only the innermost context counts, so performWithoutAnimation() inside animate() pushes a
    // null block and turns animation off until it pops.
    return !m_contexts.empty() && m_contexts.back().block != nullptr;
}

void AnimationEngine::animateProperty(QObject *target, const QString &key, const QVariant &from,
                                      const QVariant &to, Apply apply)
{
    // A newer change of the property replaces the running animation (its block still completes).
    m_running.erase(std::remove_if(m_running.begin(), m_running.end(),
                                   [&](const PropertyAnimation &a) {
                                       // Matches on the raw address, which still compares after
                                       // the QPointer target has been cleared.
                                       return a.targetKey == target && a.key == key;
                                   }),
                    m_running.end());
    // The erase above has already stopped any running animation of this property, so applying
    // directly leaves nothing behind.
    if (!isInsideAnimationBlock() || from == to) {
        apply(to);
        return;
    }
    PropertyAnimation animation;
    animation.target = target;
    // targetKey keeps the address for matching; target turns null if the object is destroyed, and
    // tick() then drops the animation.
    animation.targetKey = target;
    animation.key = key;
    animation.from = from;
    animation.to = to;
    animation.apply = std::move(apply);
    animation.block = m_contexts.back().block;
    const double now = platform::Scheduler::instance().now();
    // Paints the first frame at once, so the view does not show the new model value until the next
    // tick.
    animation.apply(interpolate(from, to, animation.block->progressAt(now)));
    m_running.push_back(std::move(animation));
    ensureTicker();
}

bool AnimationEngine::isAnimating(const QObject *target, const QString &key) const
{
    return std::any_of(m_running.begin(), m_running.end(), [&](const PropertyAnimation &a) {
        // An empty key matches every property of the target.
        return a.targetKey == target && (key.isEmpty() || a.key == key);
    });
}

void AnimationEngine::removeAnimations(QObject *target, Completion completion)
{
    std::vector<PropertyAnimation> removed;
    // stable_partition moves the target's animations to the tail and keeps the others in order.
    auto it = std::stable_partition(m_running.begin(), m_running.end(),
                                    [&](const PropertyAnimation &a) { return a.targetKey != target; });
    std::move(it, m_running.end(), std::back_inserter(removed));
    m_running.erase(it, m_running.end());
    for (PropertyAnimation &a : removed) {
        // A destroyed target gets no final apply.
        if (completion == Completion::Run && a.target)
            a.apply(a.to);
        const std::shared_ptr<Block> block = a.block;
        // A block ends early only once no animation of any target still uses it.
        const bool blockStillRunning = std::any_of(m_running.begin(), m_running.end(),
                                                   [&](const PropertyAnimation &r) { return r.block == block; });
        if (!blockStillRunning && !block->completed) {
            block->completed = true;
            // Cancelling the timed completion keeps it from running a second time with true.
            block->completionHandle.cancel();
            if (completion == Completion::Run && block->completion) {
                AnimationCompletion done = block->completion;
                // Posted, so the completion runs on a later turn, never inside this call. With
                // Skip, the block is still marked completed, so its completion never runs.
                platform::Scheduler::instance().post([done] { done(false); });
            }
        }
    }
}

void AnimationEngine::ensureTicker()
{
    // A ticker whose entry the scheduler dropped (Scheduler::reset()) is replaced.
    if (m_ticker && m_ticker->isScheduled())
        return;
    if (m_ticker)
        m_ticker->invalidate();
    // Repeats every 1/60 s until tick() finds nothing left to run.
    m_ticker = platform::Timer::scheduled(1.0 / 60.0, true, [](platform::Timer &) {
        AnimationEngine::instance().tick();
    });
}

void AnimationEngine::tick()
{
    const double now = platform::Scheduler::instance().now();
    std::vector<PropertyAnimation> running;
    // Swapping lets apply callbacks that start new animations push into an empty m_running instead
    // of the vector being walked.
    running.swap(m_running);
    std::vector<PropertyAnimation> keep;
    for (PropertyAnimation &a : running) {
        if (!a.target)
            continue;
        // A finished animation gets its exact target value, then is dropped.
        if (a.block->isOver(now)) {
            a.apply(a.to);
            continue;
        }
        a.apply(interpolate(a.from, a.to, a.block->progressAt(now)));
        keep.push_back(std::move(a));
    }
    // Animations added by callbacks during this tick are already in m_running.
    for (PropertyAnimation &a : m_running)
        keep.push_back(std::move(a));
    m_running.swap(keep);
    // The timer stops when idle; the next animateProperty() restarts it through ensureTicker().
    if (m_running.empty() && m_ticker) {
        m_ticker->invalidate();
        m_ticker.reset();
    }
}

void animate(double duration, AnimationChanges changes, AnimationCompletion completion)
{
    // No delay, with the ease-in-out curve.
    animate(duration, 0, AnimationCurveEaseInOut, std::move(changes), std::move(completion));
}

void animate(double duration, double delay, AnimationOptions options, AnimationChanges changes,
             AnimationCompletion completion)
{
    AnimationEngine &engine = AnimationEngine::instance();
    auto &scheduler = platform::Scheduler::instance();
    // A negative duration counts as 0, and 0 makes no block, so the changes apply at once.
    duration = std::max(0.0, duration);
    delay = std::max(0.0, delay);
    std::shared_ptr<AnimationEngine::Block> block;
    if (duration > 0) {
        block = std::make_shared<AnimationEngine::Block>();
        block->begin = scheduler.now() + delay;
        block->duration = duration;
        block->options = options;
        // Linear wins over EaseIn, which wins over EaseOut. EaseInOut has the value 0, so it is
        // the default when no curve flag is set.
        QEasingCurve::Type type = QEasingCurve::InOutQuad;
        if (options & AnimationCurveLinear)
            type = QEasingCurve::Linear;
        else if (options & AnimationCurveEaseIn)
            type = QEasingCurve::InQuad;
        else if (options & AnimationCurveEaseOut)
            type = QEasingCurve::OutQuad;
        block->curve = QEasingCurve(type);
        block->completion = completion;
    }
    // Nested animate() calls push their own context; each changes call sees the innermost one.
    engine.m_contexts.push_back({ duration, delay, options, block });
    if (changes)
        changes();
    engine.m_contexts.pop_back();
    if (!completion)
        return;
    if (!block) {
        // Without a block, the completion still runs on a later turn, with true.
        scheduler.post([completion] { completion(true); });
        return;
    }
    if (options & AnimationRepeat)
        return; // a repeating animation ends only when removed
    // A weak pointer, so the pending completion does not keep the block alive. If the block is
    // gone, the completion runs with true.
    std::weak_ptr<AnimationEngine::Block> weak = block;
    block->completionHandle = scheduler.after(delay + duration, [weak, completion] {
        std::shared_ptr<AnimationEngine::Block> b = weak.lock();
        if (b && b->completed)
            return;
        if (b)
            b->completed = true;
        completion(true);
    });
}

void performWithoutAnimation(const AnimationChanges &changes)
{
    AnimationEngine &engine = AnimationEngine::instance();
    // A null block makes isInsideAnimationBlock() false for everything done inside.
    engine.m_contexts.push_back({ 0, 0, {}, nullptr });
    if (changes)
        changes();
    engine.m_contexts.pop_back();
}

} // namespace ui
