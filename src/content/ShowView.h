#pragma once

#include "platform/runtime/WeakSlot.h"
#include "platform/views/View.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantMap>

#include <memory>

class ContextModel;

namespace ui {
class Button;
class Label;
class TapGestureRecognizer;
} // namespace ui

// Told which button of the more-actions sheet was tapped: 0 comment, 1 favourite, 2 share,
// 3 up, 4 down.
class ShowViewDelegate : public platform::WeakAnchor {
public:
    virtual ~ShowViewDelegate() = default;
    virtual void showViewBtnClick(int index) { (void)index; }
};

// The more-actions sheet of the text details: one instance for the process. Over a dimmed
// screen a white 251-point panel titled "更多操作" drops in with comment, favourite, share, up
// and down; the caller says per opening which of them may be used. A usable button hides the
// sheet and tells the delegate half a second later, unless the delegate has gone meanwhile.
// Its two layers live in the key window's sheet overlay (made again when the window changes).
class ShowView : public ui::View {
    Q_OBJECT
public:
    static constexpr double kPanelSize = 251;
    static constexpr double kDropDuration = 0.4;
    static constexpr double kSettleDuration = 0.18;
    static constexpr double kCallDelay = 0.5;

    static ShowView *shareLoadingView();
    // Drops the instance (tests start without one).
    static void resetForTesting();

    QString className() const override { return QStringLiteral("ShowView"); }

    // Keys "BtnColor", "IsCommect", "HasCollect", "canCollect"; an absent value counts as 0.
    void showView(const QVariantMap &info);
    void showViewWithAnimator();
    void hiddenViewWithAnimator();
    void btnClick(ui::Button *sender);
    void Actiondo();

    ShowViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(ShowViewDelegate *delegate) { m_delegate = delegate; }
    std::shared_ptr<ContextModel> getModel() const { return m_getModel; }
    void setGetModel(std::shared_ptr<ContextModel> model) { m_getModel = std::move(model); }

    ui::View *bgView() const { return m_bgView.data(); }
    ui::View *reallView() const { return m_reallView.data(); }
    // Button i (0..4), tag i + 1 in the panel.
    ui::Button *button(int index) const;
    bool isShown() const { return m_shown; }

private:
    explicit ShowView(const QRectF &frame);
    void buildLayers();
    QSizeF screenSize() const;
    double panelX() const { return screenSize().width() / 2 - 125.5; }

    QPointer<ui::View> m_bgView;
    QPointer<ui::View> m_reallView;
    ui::TapGestureRecognizer *m_tapGesture { nullptr };
    bool m_tapAttached { false };
    bool m_shown { false };
    std::shared_ptr<ContextModel> m_getModel;
    platform::WeakSlot<ShowViewDelegate> m_delegate;
};
