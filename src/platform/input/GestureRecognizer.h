#pragma once

#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"

#include <QtCore/QFlags>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QPointer>

#include <deque>
#include <functional>

namespace ui {

class TouchDispatcher;
class View;
struct Touch;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Turns the touches of a view (and its subviews) into a gesture. Every recognizer on the hit
// view and its ancestors sees the touches; the first to begin (or recognize) wins and the others
// fail unless shouldRecognizeSimultaneously says otherwise. When it wins and
// cancelsTouchesInView is set, the hit view gets touchesCancelled.
class GestureRecognizer {
public:
    using Action = std::function<void(GestureRecognizer &recognizer)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addAction(std::move(action)); }
    // The action of a target object, dropped once the target is destroyed.
    GestureRecognizer(QObject *target, Action action) { addTarget(target, std::move(action)); }
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer &) = delete;
    GestureRecognizer &operator=(const GestureRecognizer &) = delete;

    View *view() const { return m_view; }
    GestureState state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }

    // Called on every state change past Possible (began, changed, ended/recognized, cancelled).
    // Several observers may add actions.
    void addAction(Action action) { m_actions.push_back(std::move(action)); }
    // An action of `target`, held weakly: it does nothing once the target is destroyed.
    void addTarget(QObject *target, Action action) { addAction(platform::guard(target, std::move(action))); }

    // Asked when the recognizer is about to begin or recognize; false makes it fail.
    std::function<bool(GestureRecognizer &self)> shouldBegin;
    // Asked when both would run at once; true lets both run.
    std::function<bool(GestureRecognizer &self, GestureRecognizer &other)> shouldRecognizeSimultaneously;
    // This recognizer recognizes only after `other` has failed (a single tap waiting for a
    // double tap).
    void requireToFail(GestureRecognizer *other);

    // Where the touch is now, in `target`'s coordinates (null: window coordinates).
    QPointF locationInView(const View *target) const;

    virtual bool isTap() const { return false; }

    // Touch delivery (the dispatcher calls these).
    virtual void touchesBegan(const Touch &touch);
    virtual void touchesMoved(const Touch &touch);
    virtual void touchesEnded(const Touch &touch);
    virtual void touchesCancelled(const Touch &touch);
    // Back to Possible, forgetting the gesture in progress.
    virtual void reset();

protected:
    // Asks shouldBegin and the dispatcher; on success moves to `state` (Began or Ended).
    bool tryToRecognize(GestureState state);
    void setState(GestureState state);
    void fail() { setState(GestureState::Failed); }
    double now() const { return platform::Scheduler::instance().now(); }
    QPointF m_windowLocation;

private:
    friend class View;
    friend class TouchDispatcher;
    void setView(View *view) { m_view = view; }
    void discard();
    void dependencyFinished(GestureRecognizer *other, bool failed);

    View *m_view { nullptr };
    GestureState m_state { GestureState::Possible };
    bool m_enabled { true };
    bool m_cancelsTouchesInView { true };
    std::vector<Action> m_actions;
    TouchDispatcher *m_dispatcher { nullptr };
    QList<GestureRecognizer *> m_mustFail;
    QList<GestureRecognizer *> m_waiting; // recognizers that require this one to fail
    bool m_pendingRecognition { false };
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = std::max(1, taps); }
    bool isTap() const override { return true; }

    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    void reset() override;

    static constexpr double MaximumTapInterval = 0.35;
    static constexpr qreal AllowableMovement = 10;

private:
    int m_tapsRequired { 1 };
    int m_count { 0 };
    QPointF m_start;
    platform::ScheduledHandle m_timeout;
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double minimumPressDuration() const { return m_minimumDuration; }
    void setMinimumPressDuration(double seconds) { m_minimumDuration = seconds; }
    qreal allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(qreal points) { m_allowableMovement = points; }

    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    void touchesCancelled(const Touch &touch) override;
    void reset() override;

private:
    double m_minimumDuration { 0.5 };
    qreal m_allowableMovement { 10 };
    QPointF m_start;
    platform::ScheduledHandle m_timer;
};

enum SwipeDirection {
    SwipeRight = 1 << 0,
    SwipeLeft = 1 << 1,
    SwipeUp = 1 << 2,
    SwipeDown = 1 << 3,
};
Q_DECLARE_FLAGS(SwipeDirections, SwipeDirection)
Q_DECLARE_OPERATORS_FOR_FLAGS(SwipeDirections)

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    SwipeDirections direction() const { return m_direction; }
    void setDirection(SwipeDirections direction) { m_direction = direction; }

    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;

    static constexpr qreal MinimumDistance = 30;

private:
    void evaluate(const Touch &touch, bool final);
    SwipeDirections m_direction { SwipeRight };
    QPointF m_start;
};

// Continuous: begins once the touch has moved 10 points, then changes on every move.
// translationInView() is measured from the touch-down point (setTranslation() rebases it).
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    QPointF translationInView(const View *target) const;
    void setTranslation(const QPointF &translation, const View *target);
    // Points per second over the last 0.1 s of movement, in `target`'s coordinates.
    QPointF velocityInView(const View *target) const;

    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    void touchesCancelled(const Touch &touch) override;
    void reset() override;

    static constexpr qreal Hysteresis = 10;

private:
    QPointF windowVelocity() const;
    QPointF m_origin; // window point where the translation is zero
    QPointF m_downPoint;
    struct Sample {
        double time;
        QPointF point;
    };
    std::deque<Sample> m_samples;
    QPointF m_lastVelocity;
};

} // namespace ui
