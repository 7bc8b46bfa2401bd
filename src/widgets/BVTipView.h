#pragma once

#include "shell/LoadStateView.h"

#include <QtGui/QColor>

#include <functional>

// The full-area notice laid over a list when there is nothing to show: the load-state view's
// cover, in four kinds with their own picture, text and button. The button hides the tip and
// hands control back.
class BVTipView : public LoadStateView {
    Q_OBJECT
public:
    enum Type : qint64 { LoginNeeded = 0, Empty = 1, NoNetwork = 2, Forbidden = 3 };
    using Callback = std::function<void(BVTipView *tip, qint64 type)>;

    // An invalid theme colour means black.
    BVTipView(const QRectF &frame, qint64 type, const QColor &themeColor, Callback callback);

    QString className() const override { return QStringLiteral("BVTipView"); }

    // Shows the tip; a known kind sets its picture, text and button (an unknown one keeps them).
    void showByType(qint64 type);
    qint64 tipType() const { return m_type; }
    // The button's action: hides the tip and calls the callback; nothing without a callback.
    void btnClick();

    ui::ImageView *ivTip() const { return pictureView(); }
    ui::Label *laTip() const { return messageLabel(); }
    ui::Button *btnOperation() const { return actionButton(); }

private:
    qint64 m_type { Empty };
    Callback m_btnClick;
};
