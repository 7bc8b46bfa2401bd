/*
 * Declares the control state flags, the events that actions can be attached to, the content
 * alignment choices, and Control, the base view that turns touches into those events. Subclasses
 * react to state changes through stateChanged and to taps through tapped. state() combines the
 * highlighted, disabled and selected flags into one bitmask.
 */
#pragma once

#include "platform/views/View.h"

#include <functional>
#include <map>
#include <vector>

namespace ui {

enum ControlStateFlag {
    // Zero: state() returns it when no flag is set, and per-state tables use it as the fallback
    // key.
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};
// ControlState is a QFlags over these bits, so states combine with | and convert to int for use as
// map keys.
Q_DECLARE_FLAGS(ControlState, ControlStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlState)

enum class ControlEvent {
    TouchDown,
    TouchUpInside,
    TouchUpOutside,
    TouchCancel,
    ValueChanged,
    EditingDidBegin,
    EditingChanged,
    EditingDidEnd,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into events: highlighted while pressed inside, touch-up-inside on
// release inside its bounds. A disabled control takes no touches (they go to the view below).
class Control : public View {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit Control(const QRectF &frame = QRectF());

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    ControlState state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    void addAction(ControlEvent event, Action action);
    void removeActions(ControlEvent event);
    void sendActions(ControlEvent event);
    bool isTracking() const { return m_tracking; }

    bool isControl() const override { return true; }
    View *hitTest(const QPointF &point) override;
    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    void touchesCancelled(const Touch &touch) override;

protected:
    // Called whenever enabled, selected or highlighted changes.
    virtual void stateChanged() {}
    // Called at touch-up-inside before the actions run (a switch toggles here).
    virtual void tapped() {}

private:
    bool m_enabled { true };
    bool m_selected { false };
    bool m_highlighted { false };
    // True only from a touchesBegan on an enabled control until the matching end or cancel; a
    // move, end or cancel that arrives without it is ignored.
    bool m_tracking { false };
    ContentHorizontalAlignment m_horizontalAlignment { ContentHorizontalAlignment::Center };
    ContentVerticalAlignment m_verticalAlignment { ContentVerticalAlignment::Center };
    // For each event, the actions in the order they were added; sendActions runs them in that
    // order.
    std::map<ControlEvent, std::vector<Action>> m_actions;
};

} // namespace ui
