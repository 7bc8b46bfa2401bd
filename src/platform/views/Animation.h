#pragma once

#include <QtCore/QFlags>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {
class Timer;
}

namespace ui {

enum AnimationOption {
    AnimationCurveEaseInOut = 0,
    AnimationCurveEaseIn = 1 << 0,
    AnimationCurveEaseOut = 1 << 1,
    AnimationCurveLinear = 1 << 2,
    AnimationAllowUserInteraction = 1 << 3,
    AnimationBeginFromCurrentState = 1 << 4,
    AnimationRepeat = 1 << 5,
    AnimationAutoreverse = 1 << 6,
};
Q_DECLARE_FLAGS(AnimationOptions, AnimationOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(AnimationOptions)

using AnimationChanges = std::function<void()>;
using AnimationCompletion = std::function<void(bool finished)>;

// Property changes made inside `changes` animate from their old to their new values: the
// model values (what getters return) change at once, what is painted moves over `duration`.
// The completion runs through the scheduler after delay + duration with finished = true; an
// animation replaced by a newer one of the same property still completes at its own time with
// true; one removed (AnimationEngine::removeAnimations) completes at once with false. A duration
// of 0 applies the changes without animation and runs the completion on the next turn.
void animate(double duration, AnimationChanges changes, AnimationCompletion completion = {});
void animate(double duration, double delay, AnimationOptions options, AnimationChanges changes,
             AnimationCompletion completion = {});
// Changes made inside apply at once even within an animate() block.
void performWithoutAnimation(const AnimationChanges &changes);

// Interpolates double, QPointF, QSizeF, QRectF, QColor, QTransform and EdgeInsets values.
QVariant interpolate(const QVariant &from, const QVariant &to, qreal progress);

// Runs the presentation side of animate(). Views register their properties here; other
// animatable properties (a scroll view's content insets) register the same way.
class AnimationEngine {
public:
    enum class Completion { Run, Skip };
    using Apply = std::function<void(const QVariant &value)>;

    static AnimationEngine &instance();

    // True inside the changes of an animate() block with a positive duration.
    bool isInsideAnimationBlock() const;
    // Inside an animation block: animates the property `key` of `target` from `from` to `to`,
    // calling `apply` with the painted value on every frame and finally with `to`. Outside one
    // (or with equal values): stops a running animation of that property and applies `to`.
    void animateProperty(QObject *target, const QString &key, const QVariant &from,
                         const QVariant &to, Apply apply);
    bool isAnimating(const QObject *target, const QString &key = QString()) const;
    // Stops the target's animations at their final values; their completions run with false
    // (unless skipped).
    void removeAnimations(QObject *target, Completion completion = Completion::Run);
    // Moves every running animation to the current scheduler time (the frame ticker calls it).
    void tick();

private:
    struct Block;
    struct PropertyAnimation {
        QPointer<QObject> target;
        const QObject *targetKey { nullptr };
        QString key;
        QVariant from;
        QVariant to;
        Apply apply;
        std::shared_ptr<Block> block;
    };
    struct Context {
        double duration;
        double delay;
        AnimationOptions options;
        std::shared_ptr<Block> block;
    };

    AnimationEngine() = default;
    void ensureTicker();
    friend void animate(double, double, AnimationOptions, AnimationChanges, AnimationCompletion);
    friend void performWithoutAnimation(const AnimationChanges &);

    std::vector<Context> m_contexts;
    std::vector<PropertyAnimation> m_running;
    std::shared_ptr<platform::Timer> m_ticker;
};

} // namespace ui
