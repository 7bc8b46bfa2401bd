#pragma once

#include "platform/input/Touch.h"

#include <QtCore/QPointF>
#include <QtCore/QPointer>

#include <functional>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;

// Delivers one pointer's touch sequence (press, moves, release) to the hit view and to the
// gesture recognizers of the hit view and its ancestors. Points are window coordinates.
class TouchDispatcher {
public:
    using HitTest = std::function<View *(const QPointF &windowPoint)>;

    explicit TouchDispatcher(HitTest hitTest);
    ~TouchDispatcher();

    void press(const QPointF &windowPoint);
    void move(const QPointF &windowPoint);
    void release(const QPointF &windowPoint);
    void cancel();
    bool isTouching() const { return m_touching; }
    View *touchedView() const { return m_touch.view.data(); }

    // A recognizer asks to begin or recognize; true when it may (the others fail).
    bool requestRecognition(GestureRecognizer *recognizer);
    void forget(GestureRecognizer *recognizer);

    static constexpr double MultiTapInterval = 0.35;

private:
    void cancelTouchesInView();
    void endSequence();

    HitTest m_hitTest;
    Touch m_touch;
    bool m_touching { false };
    bool m_deliverToView { false };
    std::vector<GestureRecognizer *> m_candidates;
    double m_lastTapTime { -1 };
    QPointF m_lastTapPoint;
    int m_tapCount { 0 };
};

} // namespace ui
