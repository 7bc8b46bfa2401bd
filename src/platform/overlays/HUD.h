#pragma once

#include "platform/views/View.h"

#include "platform/runtime/Scheduler.h"

#include <functional>

namespace ui {

class ActivityIndicator;
class Label;
class ProgressView;

// A progress notice over a view: a dark rounded box with a spinner (or text only), a label
// and a details label, centred (moved by yOffset). It covers the view it is added to, so the
// view takes no touches while it shows.
//
// Hiding fades it out (when animated); then, with removeFromSuperViewOnHide, it is removed and
// deleted on the next turn (hold it in a QPointer); otherwise it stays hidden for reuse.
class HUD : public View {
    Q_OBJECT
public:
    // Determinate: a progress bar (0..1) under the label instead of the spinner.
    enum class Mode { Indeterminate, Determinate, Text, CustomView };

    explicit HUD(View *view);
    ~HUD() override;

    QString className() const override { return QStringLiteral("HUD"); }

    static HUD *showHUDAddedTo(View *view, bool animated);
    static bool hideHUDForView(View *view, bool animated);
    static HUD *HUDForView(View *view);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString labelText() const;
    void setLabelText(const QString &text);
    QString detailsLabelText() const;
    void setDetailsLabelText(const QString &text);
    qreal margin() const { return m_margin; }
    void setMargin(qreal margin);
    qreal yOffset() const { return m_yOffset; }
    void setYOffset(qreal offset);
    View *customView() const { return m_customView; }
    void setCustomView(View *view);
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }
    bool isShowing() const { return m_showing; }
    // Whether a hide(animated, delay) is still to come.
    bool isHidePending() const { return m_hideTimer.isPending(); }
    // Determinate mode's progress, 0..1.
    float progress() const { return m_progress; }
    void setProgress(float progress);
    // Whether the HUD takes its superview's bounds on layout (the default); off, it keeps the
    // frame it is given.
    bool fillsSuperview() const { return m_fillsSuperview; }
    void setFillsSuperview(bool fills) { m_fillsSuperview = fills; }
    View *progressBar() const;
    // Called after the HUD has hidden.
    std::function<void()> completion;

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double delay);

    Label *label() const { return m_label; }
    Label *detailsLabel() const { return m_detailsLabel; }
    View *box() const { return m_box; }
    void layoutSubviews() override;
    // Covers the view below it.
    void touchesBegan(const Touch &) override {}
    void touchesMoved(const Touch &) override {}
    void touchesEnded(const Touch &) override {}
    void touchesCancelled(const Touch &) override {}

private:
    void done();

    Mode m_mode { Mode::Indeterminate };
    qreal m_margin { 20 };
    qreal m_yOffset { 0 };
    bool m_removeOnHide { false };
    bool m_showing { false };
    bool m_fillsSuperview { true };
    float m_progress { 0 };
    ProgressView *m_progressBar { nullptr };
    View *m_box { nullptr };
    ActivityIndicator *m_indicator { nullptr };
    Label *m_label { nullptr };
    Label *m_detailsLabel { nullptr };
    View *m_customView { nullptr };
    platform::ScheduledHandle m_hideTimer;
};

} // namespace ui
